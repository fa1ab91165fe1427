// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoLayer.h"

#include <memory>
#include <utility>

#include "xgeo/model/XGeoClass.h"

// Keeps a layer's classes in one owning list: name lookups add to it, the frame is accumulated
// over it, and destruction deletes its entries.
XGeoLayer::~XGeoLayer() {
  for (XGeoClass* c : classes_)
    delete c;
}

int XGeoLayer::ObjectKind() const {
  return 3;
}

XFrame XGeoLayer::Frame() const {
  XFrame f;
  for (const XGeoClass* c : classes_)
    f += c->Frame();
  return f;
}

std::string XGeoLayer::Name() {
  return name_;
}
void XGeoLayer::SetName(std::string layer_name) {
  name_ = std::move(layer_name);
}

XGeoClass* XGeoLayer::FindOrAddClass(const char* class_name) {
  const std::string wanted = class_name != nullptr ? class_name : "";
  for (XGeoClass* c : classes_) {
    if (c->Name() == wanted) return c;
  }
  // The unique_ptr holds the class until the list has it, so a throwing push_back leaks nothing.
  auto created = std::make_unique<XGeoClass>(this, wanted);
  classes_.push_back(created.get());
  return created.release();
}
