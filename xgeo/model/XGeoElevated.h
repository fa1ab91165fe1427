// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "xgeo/core/XPt3D.h"
#include "xgeo/model/XGeoArrays.h"

// The 3-D twin of a vertex-array geometry class: the same geometry with one
// elevation per vertex and the elevation range. Each 3-D class derives from
// the twin of its 2-D class and adds only its type code.
template <class Geom2D>
class XGeoElevated : public Geom2D, public XGeoZArray {
 public:
  double Zmin() const override { return RangeMin(); }
  double Zmax() const override { return RangeMax(); }
  double* Zs() const override { return zs; }
  double Z(uint32_t i) const override { return ZAt(i, this->nb_pt); }
  double* ZRange() const override { return z_range; }
  bool Is3D() const override { return true; }
  void Unload() override {
    Geom2D::Unload();
    ReleaseZ();
  }

  using Geom2D::SetPoints;
  void SetPoints(const std::vector<XPt3D>& points) {
    this->AssignPts(points, this->frame);
    AssignZ(points);
  }
};
