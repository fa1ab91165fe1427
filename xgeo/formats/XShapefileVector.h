// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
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

  // Clears the list, then reads the feature's dBASE record.
  bool ReadShapeAttributes(std::vector<std::string>& list) const;
  // The named field of the feature's record; empty when there is no table, no
  // such field or the record cannot be read.
  std::string FindShapeAttribute(const std::string& name, bool lower) const;
};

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
