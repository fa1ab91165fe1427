// SPDX-License-Identifier: MIT
#pragma once

#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPt2D.h"
#include "xgeo/model/XGeoVector.h"

// One known displacement: a polygon vertex before (held as a point frame, so
// that the triangulation takes it as the item's position) and after.
class XTrigVector : public XGeoVector {
 public:
  XTrigVector() = default;
  XTrigVector(const XPt2D& before, const XPt2D& after) { Set(before, after); }

  void Set(const XPt2D& before, const XPt2D& after) {
    frame = XFrame(before.x, before.y, before.x, before.y);
    after_x = after.x;
    after_y = after.y;
  }

  XPt2D Before() const { return XPt2D(frame.xmin, frame.ymax); }
  XPt2D After() const { return XPt2D(after_x, after_y); }

  double after_x = 0.0;
  double after_y = 0.0;
};
