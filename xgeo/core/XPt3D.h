// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <iosfwd>

class XError;
class XParserXML;

// A 3-D point, also used as a plain triple of doubles.
class XPt3D final {
 public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  XPt3D() = default;
  XPt3D(double px, double py, double pz) : x(px), y(py), z(pz) {}

  // Element pt3d with children x, y and z. Defined in xml/XCoreXml.cpp,
  // beside the XML parser, so that core does not depend on it.
  virtual bool XmlRead(XParserXML* parser, uint32_t num, XError* error);
  virtual bool XmlWrite(std::ostream* out) const;
};
