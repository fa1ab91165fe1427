// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ogr/XOgrMap.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoMLine.h"
#include "xgeo/model/XGeoPoint.h"

// What every OGR feature adds to its geometry class: its map and its record
// (the position of the OGR feature in the layer, those without geometry
// included).
template <class Geom>
class XOgrFeature : public Geom {
 public:
  // Must be set before LoadGeom, since Fill follows it without a null test; the map must also
  // outlive the feature.
  XOgrMap* map = nullptr;  // not owned
  // Indexes the map's per-record arrays, so numbers may skip: if the second of three OGR features
  // has no geometry and makes none here, the others carry 0 and 2.
  int32_t record_index = 0;

  XGeoMap* Map() const override { return map; }
  int32_t RecordIndex() const override { return record_index; }
  bool ReadAttributes(std::vector<std::string>& out) override {
    // Cleared first, so that a null map leaves an empty list and not the previous feature's
    // values.
    out.clear();
    return map != nullptr && map->ReadValues(record_index, out);
  }
  bool ReadMeasures(std::vector<double>& out) const override {
    out.clear();
    if (map != nullptr) out = map->Measures(record_index);
    // An empty result counts as failure: no map, or a layer without measures.
    return !out.empty();
  }
};

// Derives from XOgrFeature directly: with no vertex arrays to load, it needs no Fill.
class XOgrPoint2D : public XOgrFeature<XGeoPoint2D> {
 public:
  ~XOgrPoint2D() override;
};

class XOgrPoint3D : public XOgrFeature<XGeoPoint3D> {
 public:
  ~XOgrPoint3D() override;
};

// The classes with vertex arrays load them from the map's copy.
template <class Geom>
class XOgrLazy : public XOgrFeature<Geom> {
 public:
  [[nodiscard]] bool LoadGeom() override {
    // The virtual call lets the derived class choose which arrays are refilled.
    return XGeoReload(*this, [this] { return this->Fill(); });
  }

 protected:
  virtual bool Fill() = 0;
};

// Arrays of each geometry class: vertices, parts, elevations.
template <class Geom>
class XOgrPlain : public XOgrLazy<Geom> {
 protected:
  bool Fill() override {
    // The object is itself the vertex array, by inheritance; the null arguments leave out parts
    // and elevations.
    return this->map->FillArrays(this->record_index, *this, nullptr, nullptr);
  }
};

template <class Geom>
class XOgrParted : public XOgrLazy<Geom> {
 protected:
  bool Fill() override { return this->map->FillArrays(this->record_index, *this, this, nullptr); }
};

template <class Geom>
class XOgrPlainZ : public XOgrLazy<Geom> {
 protected:
  bool Fill() override { return this->map->FillArrays(this->record_index, *this, nullptr, this); }
};

template <class Geom>
class XOgrPartedZ : public XOgrLazy<Geom> {
 protected:
  // The same object is passed three times, each converting to a different base: vertices, parts,
  // elevations.
  bool Fill() override { return this->map->FillArrays(this->record_index, *this, this, this); }
};

class XOgrMPoint2D : public XOgrPlain<XGeoMPoint2D> {
 public:
  ~XOgrMPoint2D() override;
};
class XOgrMPoint3D : public XOgrPlainZ<XGeoMPoint3D> {
 public:
  ~XOgrMPoint3D() override;
};
class XOgrLine2D : public XOgrPlain<XGeoLine2D> {
 public:
  ~XOgrLine2D() override;
};
class XOgrLine3D : public XOgrPlainZ<XGeoLine3D> {
 public:
  ~XOgrLine3D() override;
};
class XOgrMLine2D : public XOgrParted<XGeoMLine2D> {
 public:
  ~XOgrMLine2D() override;
};
class XOgrMLine3D : public XOgrPartedZ<XGeoMLine3D> {
 public:
  ~XOgrMLine3D() override;
};
// Receives no part array, so ring limits are not kept; several rings need XOgrMPoly2D.
class XOgrPoly2D : public XOgrPlain<XGeoPoly2D> {
 public:
  ~XOgrPoly2D() override;
};
class XOgrPoly3D : public XOgrPlainZ<XGeoPoly3D> {
 public:
  ~XOgrPoly3D() override;
};
class XOgrMPoly2D : public XOgrParted<XGeoMPoly2D> {
 public:
  ~XOgrMPoly2D() override;
};
class XOgrMPoly3D : public XOgrPartedZ<XGeoMPoly3D> {
 public:
  ~XOgrMPoly3D() override;
};
