// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <iosfwd>

class XError;
class XParserXML;

// A planar point in the unit of the projection in force.
class XPt2D final {
 public:
  double x = 0.0;
  double y = 0.0;

  XPt2D() = default;
  XPt2D(double px, double py) : x(px), y(py) {}

  // Element pt2d with children x and y. Defined in xml/XCoreXml.cpp, beside
  // the XML parser, so that core does not depend on it.
  virtual bool XmlRead(XParserXML* parser, uint32_t num, XError* error);
  virtual bool XmlWrite(std::ostream* out) const;
};

inline bool operator==(const XPt2D& a, const XPt2D& b) {
  return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const XPt2D& a, const XPt2D& b) {
  return !(a == b);
}
