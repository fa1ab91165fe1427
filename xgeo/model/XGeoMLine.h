// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "xgeo/core/XPt2D.h"
#include "xgeo/core/XPt3D.h"
#include "xgeo/model/XGeoArrays.h"
#include "xgeo/model/XGeoElevated.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoPolygonal.h"

// A multi-part line: part k runs from vertex parts[k] to the vertex before
// the next part's start (the last part to the last vertex).
class XGeoMLine2D : public XGeoLine2D, public XGeoPartArray {
 public:
  XGeoMLine2D() = default;

  bool IsNear(const XPt2D& p, double d) override;
  int Type() const override;
  uint32_t NbPart() const override;
  uint32_t Part(uint32_t i) const override;
  uint32_t* Parts() const override;
  void Unload() override;

  void SetParts(const std::vector<uint32_t>& starts);
};

class XGeoMLine3D : public XGeoElevated<XGeoMLine2D> {
 public:
  XGeoMLine3D() = default;

  int Type() const override;
};

class XGeoMPoly2D : public XGeoPolygonal<XGeoMLine2D> {
 public:
  XGeoMPoly2D() = default;

  int Type() const override;
};

class XGeoMPoly3D : public XGeoPolygonal<XGeoMLine3D> {
 public:
  XGeoMPoly3D() = default;

  int Type() const override;
};
