// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

#include "xgeo/core/XPt2D.h"

// A smooth deformation through known displacements: the polyharmonic spline
// of order three (kernel -r^5, with a quadratic), smoothed, that bends least
// in its third derivatives. Where the known vectors leave a gap of hundreds
// of metres (a sheet's margin beyond the outermost parcels), it follows the
// waves of a re-survey across the gap instead of the straight line of a
// triangle, and it gives the same answer for the same points in any order.
class SmoothFit {
 public:
  // Fits the displacements moves[i] known at points at[i]. False, and no
  // fit, with fewer than kFewestPoints points, points that do not fix a
  // quadratic (all on one line), or a system that cannot be solved.
  [[nodiscard]] bool Fit(const std::vector<XPt2D>& at, const std::vector<XPt2D>& moves);
  bool Fitted() const { return !centres_.empty(); }

  // The displacement at p (the null one without a fit).
  XPt2D At(const XPt2D& p) const;

  // Fewer points say nothing of a quadratic and its bends.
  static constexpr std::size_t kFewestPoints = 12;

 private:
  // Coordinates are taken from the points' centre in kilometres, so that
  // the kernel and the smoothing keep their meaning whatever the place.
  XPt2D Local(const XPt2D& p) const;

  XPt2D origin_;
  std::vector<XPt2D> centres_;  // local coordinates
  std::vector<XPt2D> weights_;  // per centre, x and y displacement
  XPt2D poly_[6];               // 1, x, y, x^2, xy, y^2
};
