// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "xgeo/core/XFileMapping.h"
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
  // What the last import found wrong with a file it could read (French, one
  // line): why it returned null, or, for a shapefile read short on purpose,
  // the warning to give. Empty when nothing was found.
  const std::string& OpenProblem() const { return open_problem_; }
  // A shapefile whose .shp holds fewer records than its .shx or .dbf
  // announce is refused unless this is set: then what it holds is read, and
  // OpenProblem says how many records are missing.
  void SetReadShortShapefiles(bool read) { read_short_shapefiles_ = read; }
  // For a reader of geometry alone: a MIF whose .mid rows do not follow its
  // objects is read all the same (its attributes are then not to be used).
  void SetGeometryOnly(bool geometry_only) { geometry_only_ = geometry_only; }
  // The next imports make a feature of each record without geometry
  // (STATE_NO_GEOMETRY), in its place; by default such a record makes none.
  void SetGeometrylessKept(bool kept) { geometryless_kept_ = kept; }
  bool GeometrylessKept() const { return geometryless_kept_; }
  // Files the next imports read of at most this many bytes are held whole in
  // memory; larger ones are read through a bounded buffer that notices a
  // change by another program (XFileMapping, XFileBuf).
  void SetHoldLimit(std::size_t limit) { hold_limit_ = limit; }
  std::size_t HoldLimit() const { return hold_limit_; }
  // The first file of the base's maps that another program changed while it
  // was read; empty when none did.
  std::string ChangedFile() const;
  // XGeoMap::LetGoOfHeldFiles on every map of the base.
  void LetGoOfHeldFiles();

  const std::vector<XGeoMap*>& Maps() const { return maps_; }
  const std::vector<XGeoLayer*>& Layers() const { return layers_; }
  const std::vector<XGeoClass*>& SortedClasses() const { return sorted_classes_; }

 private:
  std::vector<XGeoMap*> maps_;              // owned
  std::vector<XGeoLayer*> layers_;          // owned
  std::vector<XGeoClass*> sorted_classes_;  // not owned: classes belong to layers
  std::string open_problem_;
  bool read_short_shapefiles_ = false;
  bool geometry_only_ = false;
  bool geometryless_kept_ = false;
  std::size_t hold_limit_ = XFileMapping::kCopyLimit;
};
