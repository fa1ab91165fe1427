// SPDX-License-Identifier: MIT
#include "xgeo/core/XFrame.h"

// Grows a frame in place by another frame or by a point, replacing an empty frame instead of
// merging it so that its zeros do not pull the bounds to the origin, and tests two frames for
// overlap.
XFrame& XFrame::operator+=(const XFrame& other) {
  if (other.IsEmpty()) return *this;
  if (IsEmpty()) {
    *this = other;
    return *this;
  }
  if (other.xmin < xmin) xmin = other.xmin;
  if (other.ymin < ymin) ymin = other.ymin;
  if (other.xmax > xmax) xmax = other.xmax;
  if (other.ymax > ymax) ymax = other.ymax;
  return *this;
}

XFrame& XFrame::operator+=(const XPt2D& p) {
  if (IsEmpty()) {
    xmin = xmax = p.x;
    ymin = ymax = p.y;
    return *this;
  }
  if (p.x <= xmin) xmin = p.x;
  if (p.y <= ymin) ymin = p.y;
  if (p.x >= xmax) xmax = p.x;
  if (p.y >= ymax) ymax = p.y;
  return *this;
}

bool XFrame::Intersect(const XFrame& other) const {
  return xmin <= other.xmax && other.xmin <= xmax && ymin <= other.ymax && other.ymin <= ymax;
}
