// SPDX-License-Identifier: MIT
#pragma once

#include "xgeo/core/XPt2D.h"
#include "xgeo/model/XGeoWalk.h"

// The polygon made of the rings of a line class (one ring per part). Each
// polygon class derives from the polygon of its line class and adds only its
// type code.
template <class Line>
class XGeoPolygonal : public Line {
 public:
  // Near means inside; d only widens the frame tested first.
  bool IsNear(const XPt2D& p, double d) override {
    return xgeo_walk::InWidenedFrame(this->frame, p, d) && this->Contains(p);
  }
  bool IsClosed() const override { return true; }
};
