// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "xgeo/formats/XShapefile.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoMLine.h"
#include "xgeo/model/XGeoPoint.h"

// Second base of every shapefile feature: the map and the record the feature
// was read from. The record index counts every record of the .shp, null ones
// included, so it is also the record number in the dBASE table.
class XShapefileVector {
 public:
  XShapefile* map = nullptr;  // not owned
  int32_t record_index = 0;
  // The record does not hold what it declares, or holds a coordinate that
  // is not a finite number: every load fails.
  bool unreadable = false;
  // The record holds measures after its vertices (and elevations): they are
  // read on demand, for the outputs that carry them.
  bool measured = false;

  // Clears the list, then reads the feature's dBASE record.
  bool ReadShapeAttributes(std::vector<std::string>& list) const;
  // The named field of the feature's record; empty when there is no table, no
  // such field or the record cannot be read.
  std::string FindShapeAttribute(const std::string& name, bool lower) const;
  // The nb_pt measures stored at offset of the .shp (after the measure
  // range); false, out empty, when the record holds none, they cannot be
  // read, or every one is "no data".
  bool ReadShapeMeasures(uint64_t offset, uint32_t nb_pt, std::vector<double>& out) const;
};

// Measures below this value mean "no data" in a shapefile.
inline constexpr double kShapefileNoMeasure = -1e38;
// A "no data" measure (or one that is no number).
inline bool IsNoMeasure(double m) {
  return !(m >= kShapefileNoMeasure);
}

// The overrides every shapefile class shares, on top of its geometry class.
template <class Geom>
class XShapefileFeature : public Geom, public XShapefileVector {
 public:
  XGeoMap* Map() const override { return map; }
  int32_t RecordIndex() const override { return record_index; }
  std::string FindAttribute(std::string name, bool lower) override {
    return FindShapeAttribute(name, lower);
  }
  bool ReadAttributes(std::vector<std::string>& out) override { return ReadShapeAttributes(out); }
};

// Lazy classes also know where their arrays start in the .shp: the part start
// array (classes with parts and single-part classes) or the vertex array
// (multi-points).
template <class Geom>
class XShapefileLazy : public XShapefileFeature<Geom> {
 public:
  uint32_t geom_offset = 0;

  // The measures follow the part starts, the vertices and, in the Z types,
  // the elevation range and elevations; then come the measure range and
  // the measures.
  bool ReadMeasures(std::vector<double>& out) const override {
    out.clear();
    if (!this->measured) return false;
    constexpr bool kMultiPoint = std::is_base_of_v<XGeoMPoint2D, Geom>;
    uint64_t part_count = 0;
    if constexpr (std::is_base_of_v<XGeoPartArray, Geom>) {
      part_count = this->nb_part;
    } else if constexpr (!kMultiPoint) {
      part_count = 1;
    }
    const uint64_t n = this->nb_pt;
    const uint64_t elevations = this->Is3D() ? 16 + 8 * n : 0;
    const uint64_t offset = geom_offset + 4 * part_count + 16 * n + elevations + 16;
    return this->ReadShapeMeasures(offset, this->nb_pt, out);
  }
};

class XShapefilePoint2D : public XShapefileFeature<XGeoPoint2D> {
 public:
  ~XShapefilePoint2D() override;
  [[nodiscard]] bool LoadGeom() override { return !unreadable; }
  bool IsLoaded() const override { return !unreadable; }
};

class XShapefilePoint3D : public XShapefileFeature<XGeoPoint3D> {
 public:
  ~XShapefilePoint3D() override;
  [[nodiscard]] bool LoadGeom() override { return !unreadable; }
  bool IsLoaded() const override { return !unreadable; }
};

// Points whose record holds a measure (other than "no data") keep it; the
// others hold none, so that a point layer without measures costs nothing
// more.
class XShapefilePointM : public XShapefilePoint2D {
 public:
  double m = 0.0;
  ~XShapefilePointM() override;
  bool ReadMeasures(std::vector<double>& out) const override;
};

class XShapefilePointZM : public XShapefilePoint3D {
 public:
  double m = 0.0;
  ~XShapefilePointZM() override;
  bool ReadMeasures(std::vector<double>& out) const override;
};

class XShapefileMPoint2D : public XShapefileLazy<XGeoMPoint2D> {
 public:
  ~XShapefileMPoint2D() override;
  [[nodiscard]] bool LoadGeom() override;
};

class XShapefileMPoint3D : public XShapefileLazy<XGeoMPoint3D> {
 public:
  ~XShapefileMPoint3D() override;
  [[nodiscard]] bool LoadGeom() override;
  [[nodiscard]] bool LoadGeom2D() override;
};

class XShapefileLine2D : public XShapefileLazy<XGeoLine2D> {
 public:
  ~XShapefileLine2D() override;
  [[nodiscard]] bool LoadGeom() override;
};

class XShapefileMLine2D : public XShapefileLazy<XGeoMLine2D> {
 public:
  ~XShapefileMLine2D() override;
  [[nodiscard]] bool LoadGeom() override;
};

class XShapefilePoly2D : public XShapefileLazy<XGeoPoly2D> {
 public:
  ~XShapefilePoly2D() override;
  [[nodiscard]] bool LoadGeom() override;
};

class XShapefileMPoly2D : public XShapefileLazy<XGeoMPoly2D> {
 public:
  ~XShapefileMPoly2D() override;
  [[nodiscard]] bool LoadGeom() override;
};

class XShapefileLine3D : public XShapefileLazy<XGeoLine3D> {
 public:
  ~XShapefileLine3D() override;
  [[nodiscard]] bool LoadGeom() override;
  [[nodiscard]] bool LoadGeom2D() override;
};

class XShapefileMLine3D : public XShapefileLazy<XGeoMLine3D> {
 public:
  ~XShapefileMLine3D() override;
  [[nodiscard]] bool LoadGeom() override;
  [[nodiscard]] bool LoadGeom2D() override;
};

class XShapefilePoly3D : public XShapefileLazy<XGeoPoly3D> {
 public:
  ~XShapefilePoly3D() override;
  [[nodiscard]] bool LoadGeom() override;
  [[nodiscard]] bool LoadGeom2D() override;
};

class XShapefileMPoly3D : public XShapefileLazy<XGeoMPoly3D> {
 public:
  ~XShapefileMPoly3D() override;
  [[nodiscard]] bool LoadGeom() override;
  [[nodiscard]] bool LoadGeom2D() override;
};
