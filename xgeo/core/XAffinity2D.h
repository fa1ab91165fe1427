// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "xgeo/core/XPt2D.h"

class XError;
class XParserXML;

// Planar affine transformation with six coefficients:
//   x' = Tx + R11 * x + R12 * y
//   y' = Ty + R21 * x + R22 * y
// A new one is all zeros (it maps everything to the origin), not the identity.
class XAffinity2D {
 public:
  double Tx = 0.0;
  double Ty = 0.0;
  double R11 = 0.0;
  double R12 = 0.0;
  double R21 = 0.0;
  double R22 = 0.0;

  XAffinity2D() = default;
  virtual ~XAffinity2D() = default;
  // Element affinity2d with children Tx, Ty, R11, R12, R21, R22, written in
  // fixed notation with 2 decimals. Defined in xml/XAffinity2DXml.cpp, beside
  // the XML parser, so that core does not depend on it.
  virtual bool XmlRead(XParserXML* parser, uint32_t num, XError* error);
  virtual bool XmlWrite(std::ostream* out) const;
  XAffinity2D(const XAffinity2D&) = default;
  XAffinity2D& operator=(const XAffinity2D&) = default;

  XPt2D Apply(const XPt2D& p) const {
    return XPt2D(Tx + R11 * p.x + R12 * p.y, Ty + R21 * p.x + R22 * p.y);
  }

  // True when all six coefficients are finite numbers; a fit on a degenerate
  // point set (all sources on one line) is not.
  bool IsFinite() const;

  // Least-squares fit mapping source[i] onto target[i]. Fails, leaving the
  // coefficients untouched, when the lists differ in length or hold fewer
  // than 3 points.
  [[nodiscard]] bool Estimate(const std::vector<XPt2D>& target, const std::vector<XPt2D>& source);

  // Fit, then drop the worst correspondence and refit while its residual is
  // more than k times the mean residual. Returns the number of
  // correspondences kept, 0 on failure. The caller's lists are not changed.
  std::size_t EstimateRobust(const std::vector<XPt2D>& target, const std::vector<XPt2D>& source,
                             double k);
};
