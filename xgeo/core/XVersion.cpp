// SPDX-License-Identifier: MIT
#include "xgeo/core/XVersion.h"

// The build gives the project's version; a build without it says so.
#ifndef XGEO_VERSION_TEXT
#define XGEO_VERSION_TEXT "inconnue"
#endif

const char* XGeoVersion() {
  return XGEO_VERSION_TEXT;
}
