// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <iosfwd>

#include "xgeo/core/XPt2D.h"

class XError;
class XParserXML;

// Axis-aligned bounding rectangle. All four fields at zero is the one and only
// "empty" state, so a frame reduced to the point (0, 0) also counts as empty.
class XFrame final {
 public:
  double xmin = 0.0;
  double ymin = 0.0;
  double xmax = 0.0;
  double ymax = 0.0;

  XFrame() = default;
  XFrame(double x0, double y0, double x1, double y1) : xmin(x0), ymin(y0), xmax(x1), ymax(y1) {}

  // Element frame with children xmin, ymin, xmax, ymax. Defined in
  // xml/XCoreXml.cpp, beside the XML parser, so that core does not depend on it.
  virtual bool XmlRead(XParserXML* parser, uint32_t num, XError* error);
  virtual bool XmlWrite(std::ostream* out) const;

  bool IsEmpty() const { return xmin == 0.0 && ymin == 0.0 && xmax == 0.0 && ymax == 0.0; }

  // Union in place; an empty frame on either side takes the other.
  XFrame& operator+=(const XFrame& other);
  // Extension by a point in place.
  XFrame& operator+=(const XPt2D& p);

  // Closed-interval overlap: frames that only touch overlap. No emptiness test.
  bool Intersect(const XFrame& other) const;

  double Width() const { return xmax - xmin; }
  double Height() const { return ymax - ymin; }
};

inline bool operator==(const XFrame& a, const XFrame& b) {
  return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax;
}
inline bool operator!=(const XFrame& a, const XFrame& b) {
  return !(a == b);
}
