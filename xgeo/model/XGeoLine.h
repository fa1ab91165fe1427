// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "xgeo/core/XPt2D.h"
#include "xgeo/core/XPt3D.h"
#include "xgeo/model/XGeoArrays.h"
#include "xgeo/model/XGeoElevated.h"
#include "xgeo/model/XGeoPolygonal.h"
#include "xgeo/model/XGeoVector.h"

// A single-part line. The base classes cannot load: an in-memory line counts
// as loaded only when whoever built it set its arrays.
class XGeoLine2D : public XGeoVector, public XGeoPtArray {
 public:
  XGeoLine2D() = default;

  bool IsNear(const XPt2D& p, double d) override;
  int Type() const override;
  uint32_t NbPt() const override;
  double* Pts() const override;
  XPt2D Pt(uint32_t i) const override;
  uint32_t NbPart() const override;
  void Unload() override;
  bool IsLoaded() const override;

  // Builds an in-memory line; the frame becomes the vertices' extent.
  void SetPoints(const std::vector<XPt2D>& points);
};

class XGeoLine3D : public XGeoElevated<XGeoLine2D> {
 public:
  XGeoLine3D() = default;

  int Type() const override;
};

// Polygons do not close their rings: the first vertex is repeated at the end
// only when the source repeats it.
class XGeoPoly2D : public XGeoPolygonal<XGeoLine2D> {
 public:
  XGeoPoly2D() = default;

  int Type() const override;
};

class XGeoPoly3D : public XGeoPolygonal<XGeoLine3D> {
 public:
  XGeoPoly3D() = default;

  int Type() const override;
};
