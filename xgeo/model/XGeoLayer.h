// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "xgeo/model/XGeoObject.h"

class XGeoClass;

// A named group of classes (a theme); owns its classes.
class XGeoLayer : public XGeoObject {
 public:
  XGeoLayer() = default;
  ~XGeoLayer() override;
  XGeoLayer(const XGeoLayer&) = delete;
  XGeoLayer& operator=(const XGeoLayer&) = delete;

  int ObjectKind() const override;
  XFrame Frame() const override;
  std::string Name() override;
  void SetName(std::string layer_name) override;
  bool XmlRead(XParserXML* parser, uint32_t num, XError* error) override;
  bool XmlWrite(std::ostream* out) override;

  // The class of that name (exact bytes), created when missing.
  XGeoClass* FindOrAddClass(const char* class_name);

  const std::vector<XGeoClass*>& Classes() const { return classes_; }
  const std::string& Description() const { return description_; }
  void SetDescription(std::string description) { description_ = std::move(description); }

 private:
  std::string name_ = "Sans nom";
  std::string description_ = "Pas de description";
  std::vector<XGeoClass*> classes_;  // owned
};
