// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoClass.h"

#include <utility>

#include "xgeo/model/XGeoVector.h"

// Keeps a class's name and representation, and lists the features attached to it while gathering
// their extents.
XGeoClass::XGeoClass(XGeoLayer* layer, std::string class_name)
    : name_(std::move(class_name)), layer_(layer) {}

XGeoClass::~XGeoClass() = default;

int XGeoClass::ObjectKind() const {
  return 4;
}
std::string XGeoClass::Name() {
  return name_;
}
void XGeoClass::SetName(std::string class_name) {
  name_ = std::move(class_name);
}
XGeoRepres* XGeoClass::Repres() {
  return &repres_;
}

// The feature must not be null, and nothing here stops it from being listed twice.
void XGeoClass::AddFeature(XGeoVector* feature) {
  feature->owner_class = this;
  features_.push_back(feature);
  frame += feature->Frame();
}
