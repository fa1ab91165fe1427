// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "xgeo/core/XPt2D.h"

class XError;
class XParserXML;

// A simple polygon: its vertex list. Geometric work is done by the features.
class XPolygone2D {
 public:
  XPolygone2D() = default;
  virtual ~XPolygone2D() = default;
  // Element polygon2d: nb_pt, then nb_pt x and y children. Reading appends
  // the points to the existing ones. Defined in xml/XCoreXml.cpp, beside the
  // XML parser, so that core does not depend on it.
  virtual bool XmlRead(XParserXML* parser, uint32_t num, XError* error);
  virtual bool XmlWrite(std::ostream* out) const;
  XPolygone2D(const XPolygone2D&) = default;
  XPolygone2D& operator=(const XPolygone2D&) = default;

  std::vector<XPt2D>& Points() { return points_; }
  const std::vector<XPt2D>& Points() const { return points_; }
  void AddPt(const XPt2D& p) { points_.push_back(p); }
  std::size_t NbPt() const { return points_.size(); }

 private:
  std::vector<XPt2D> points_;  // owned
};
