// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "xgeo/model/XGeoObject.h"
#include "xgeo/model/XGeoRepres.h"
#include "xgeo/model/XGeoSchema.h"

class XGeoLayer;
class XGeoVector;

// A named kind of feature with one schema and one representation. The class
// only lists its features: they are owned by the map that read them.
class XGeoClass : public XGeoObject {
 public:
  XGeoClass() = default;
  explicit XGeoClass(XGeoLayer* layer, std::string class_name = std::string());
  ~XGeoClass() override;
  XGeoClass(const XGeoClass&) = delete;
  XGeoClass& operator=(const XGeoClass&) = delete;

  int ObjectKind() const override;
  std::string Name() override;
  void SetName(std::string class_name) override;
  XGeoRepres* Repres() override;
  bool XmlRead(XParserXML* parser, uint32_t num, XError* error) override;
  bool XmlWrite(std::ostream* out) override;

  // Attaches a feature: sets its owner class, lists it and grows the frame.
  void AddFeature(XGeoVector* feature);
  // Room for count more features, so that adding a whole map's takes no
  // more than they need.
  void ReserveFeatures(std::size_t count) { features_.reserve(features_.size() + count); }

  const std::vector<XGeoVector*>& Features() const { return features_; }
  XGeoLayer* Layer() const { return layer_; }
  void SetLayer(XGeoLayer* layer) { layer_ = layer; }
  XGeoSchema& Schema() { return schema_; }
  const XGeoSchema& Schema() const { return schema_; }
  void SetSchema(const XGeoSchema& schema) { schema_ = schema; }
  const std::string& Description() const { return description_; }
  void SetDescription(std::string description) { description_ = std::move(description); }

 private:
  std::string name_;
  std::string description_;
  XGeoLayer* layer_ = nullptr;  // not owned: the layer owns the class
  XGeoRepres repres_ = XGeoRepres::Default();
  XGeoSchema schema_;
  std::vector<XGeoVector*> features_;  // not owned: the maps own the features
};
