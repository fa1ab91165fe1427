// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoRepres.h"

XGeoRepres::~XGeoRepres() = default;

// Built once, on the first call, even when several threads arrive together.
const XGeoRepres& XGeoRepres::Default() {
  static const XGeoRepres default_repres;
  return default_repres;
}

void XGeoRepres::CopyDefault() {
  *this = Default();
}
