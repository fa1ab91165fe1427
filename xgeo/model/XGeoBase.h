// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "xgeo/model/XGeoObject.h"

class XGeoClass;
class XGeoLayer;
class XGeoMap;

// Owns every map and layer of a run. Readers register what they read with
// AddClass and AddMap.
class XGeoBase : public XGeoObject {
 public:
  XGeoBase() = default;
  ~XGeoBase() override;
  XGeoBase(const XGeoBase&) = delete;
  XGeoBase& operator=(const XGeoBase&) = delete;

  // Deletes every map (with its features), then every layer (with its classes).
  virtual void Clear();

  // Takes ownership of the map unless it is already registered; grows the frame.
  bool AddMap(XGeoMap* map);
  // The class of that name in the layer of that name, both created when
  // missing. Names are compared byte for byte, case included.
  XGeoClass* AddClass(const char* layer_name, const char* class_name);
  // Rebuilds the drawing order of all classes (stable by zorder); returns its size.
  uint32_t SortClasses();

  // Imports a shapefile (with its dBASE table) or a MIF/MID pair; null when
  // the file cannot be read. Defined in formats/XGeoBaseImport.cpp: the
  // readers build on the model, so the model cannot include them.
  XGeoClass* OpenShapefile(const char* path);
  XGeoClass* OpenMifMid(const char* path);

  const std::vector<XGeoMap*>& Maps() const { return maps_; }
  const std::vector<XGeoLayer*>& Layers() const { return layers_; }
  const std::vector<XGeoClass*>& SortedClasses() const { return sorted_classes_; }

 private:
  std::vector<XGeoMap*> maps_;              // owned
  std::vector<XGeoLayer*> layers_;          // owned
  std::vector<XGeoClass*> sorted_classes_;  // not owned: classes belong to layers
};
