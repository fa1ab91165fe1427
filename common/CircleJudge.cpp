// SPDX-License-Identifier: MIT
#include "common/CircleJudge.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far a point must lie outside the circle: in units of the rounding of
// the computation from relative coordinates, and as a multiple of its
// difference from the insertion's own computation.
constexpr double kDoubtUnits = 64;
constexpr double kRoundingSlack = 4;

}  // namespace

template <class T>
CircleJudge::Relative<T>::Relative(const XPt2D& a, const XPt2D& b, const XPt2D& c)
    : ax(static_cast<T>(a.x)), ay(static_cast<T>(a.y)) {
  const T bx = static_cast<T>(b.x) - ax;
  const T by = static_cast<T>(b.y) - ay;
  const T cx = static_cast<T>(c.x) - ax;
  const T cy = static_cast<T>(c.y) - ay;
  const T det = 2 * (bx * cy - by * cx);
  if (det == 0) return;
  const T b2 = bx * bx + by * by;
  const T c2 = cx * cx + cy * cy;
  ux = (cy * b2 - by * c2) / det;
  uy = (bx * c2 - cx * b2) / det;
  u2 = ux * ux + uy * uy;
  // The centre is off by about (b2 + c2) / |det| times the rounding of the
  // sides and the radius.
  conditioning = (b2 + c2) / std::fabs(det);
  reach = std::sqrt(b2 + c2) + std::sqrt(u2);
  ok = true;
}

template <class T>
CircleJudge::Clearance<T> CircleJudge::ClearanceOf(const Relative<T>& circle, const XPt2D& d) {
  if (!circle.ok) return {0, std::numeric_limits<T>::infinity()};
  const T dx = static_cast<T>(d.x) - circle.ax;
  const T dy = static_cast<T>(d.y) - circle.ay;
  const T ex = dx - circle.ux;
  const T ey = dy - circle.uy;
  const T e2 = ex * ex + ey * ey;
  // The value moves by twice the centre's error times |d|.
  const T spread =
      e2 + circle.u2 + circle.conditioning * std::sqrt(dx * dx + dy * dy) * circle.reach;
  return {e2 - circle.u2, static_cast<T>(kDoubtUnits) * std::numeric_limits<T>::epsilon() * spread};
}

// Whether the clearance, less its doubt, exceeds kRoundingSlack times the
// gap to the insertion's own value plus that doubt.
template <class T>
bool CircleJudge::Beyond(const Clearance<T>& clearance, double rounded) {
  const T gap = std::fabs(clearance.value - static_cast<T>(rounded)) + clearance.doubt;
  return clearance.value - clearance.doubt > static_cast<T>(kRoundingSlack) * gap;
}

CircleJudge::CircleJudge(const XPt2D& a, const XPt2D& b, const XPt2D& c,
                         const XDelaunay::Circle& circle)
    : a_(a), b_(b), c_(c), circle_(circle), near_(a, b, c) {}

CircleJudge::Verdict CircleJudge::Of(const XPt2D& d) const {
  if (!circle_.valid || !(circle_.r2 >= 0.0)) return Verdict::kDoubt;
  const double px = d.x - circle_.xc;
  const double py = d.y - circle_.yc;
  const double rounded = px * px + py * py - circle_.r2;
  if (rounded > 0.0 && Beyond(ClearanceOf(near_, d), rounded)) return Verdict::kClear;
  const Clearance<long double> accurate = ClearanceOf(Relative<long double>(a_, b_, c_), d);
  if (rounded > 0.0 && Beyond(accurate, rounded)) return Verdict::kClear;
  // Near enough to the circle for the rounding of the insertion's own
  // computations to decide, as it decides for four points on one circle:
  // within its gap to the accurate value, or within what rounding the
  // coordinates' magnitude moves a circle of this size by.
  const long double gap = std::fabs(accurate.value - static_cast<long double>(rounded));
  const double magnitude =
      std::max({std::fabs(a_.x), std::fabs(a_.y), std::fabs(d.x), std::fabs(d.y)});
  const double noise = kRoundingSlack * std::numeric_limits<double>::epsilon() * magnitude * 4.0 *
                       std::sqrt(circle_.r2);
  if (std::fabs(accurate.value) - accurate.doubt <=
      static_cast<long double>(kRoundingSlack) * (gap + accurate.doubt) + noise)
    return Verdict::kTie;
  return Verdict::kDoubt;
}
