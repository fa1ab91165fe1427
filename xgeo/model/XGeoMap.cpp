// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoMap.h"

#include <utility>

#include "xgeo/model/XGeoVector.h"

// Owns a map's features in file order, ends each one according to where it was made, and passes
// state and visibility changes on to them.
XGeoMap::~XGeoMap() {
  for (XGeoVector* f : features_) {
    // Placed features only get their destructor run: their bytes belong to slabs_, which frees
    // whole blocks after this body.
    if (slabs_.Holds(f))
      f->~XGeoVector();
    else
      delete f;
  }
}

int XGeoMap::ObjectKind() const {
  return 1;
}

void XGeoMap::SetState04(bool on) {
  XGeoObject::SetState04(on);
  for (XGeoVector* f : features_)
    f->SetState04(on);
}

void XGeoMap::SetVisible(bool on) {
  XGeoObject::SetVisible(on);
  for (XGeoVector* f : features_)
    f->SetVisible(on);
}

double XGeoMap::Zmin() const {
  return zmin_;
}
double XGeoMap::Zmax() const {
  return zmax_;
}
std::string XGeoMap::Name() {
  return name_;
}
void XGeoMap::SetName(std::string map_name) {
  name_ = std::move(map_name);
}

void XGeoMap::AppendFeature(XGeoVector* feature) {
  features_.push_back(feature);
}
