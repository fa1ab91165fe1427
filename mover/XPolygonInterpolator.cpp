// SPDX-License-Identifier: MIT
#include "mover/XPolygonInterpolator.h"

#include <algorithm>
#include <cmath>

#include "xgeo/model/XGeoVector.h"

namespace {

double Distance(const XPt2D& a, const XPt2D& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Primitive of 1 / (g2 s^2 + t s + o) scaled by the edge length, at s = 0
// (argument t) or s = 1 (argument w = 2 g2 + t): arctangent form for a
// positive discriminant, logarithmic form for a negative one.
double Primitive(double arg, double u, double c) {
  if (u > 0.0) return 2.0 * std::atan(arg / c) / c;
  return std::log((1.0 + arg / c) / (1.0 - arg / c)) * 0.5 * (-2.0) / c;
}

using Ring = XPolygonInterpolator::Ring;

XPt2D At(const double* pts, uint32_t i) {
  return XPt2D(pts[2 * static_cast<std::size_t>(i)], pts[2 * static_cast<std::size_t>(i) + 1]);
}

// Even-odd crossing test of q against the ring closed on itself.
bool RingHolds(const double* pts, const Ring& ring, const XPt2D& q) {
  bool inside = false;
  for (uint32_t i = ring.first, j = ring.end - 1; i < ring.end; j = i++) {
    const XPt2D a = At(pts, i);
    const XPt2D b = At(pts, j);
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

double RingArea(const double* pts, const Ring& ring) {
  double twice = 0.0;
  for (uint32_t i = ring.first, j = ring.end - 1; i < ring.end; j = i++) {
    const XPt2D a = At(pts, j);
    const XPt2D b = At(pts, i);
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) * 0.5;
}

}  // namespace

std::vector<Ring> XPolygonInterpolator::RingsAround(const XGeoVector& before, const XPt2D& q) {
  std::vector<Ring> rings;
  const uint32_t nb_part = before.NbPart();
  const uint32_t n = before.NbPt();
  for (uint32_t p = 0; p < nb_part; ++p) {
    const uint32_t first = before.Part(p);
    const uint32_t end = p + 1 < nb_part ? before.Part(p + 1) : n;
    if (first < end && end <= n) rings.push_back(Ring{first, end});
  }
  if (rings.size() <= 1) return rings;
  const double* pts = before.Pts();

  // The innermost ring holding q is the smallest one holding it.
  std::size_t outer = rings.size();
  double outer_area = 0.0;
  for (std::size_t r = 0; r < rings.size(); ++r) {
    if (!RingHolds(pts, rings[r], q)) continue;
    const double area = RingArea(pts, rings[r]);
    if (outer == rings.size() || area < outer_area) {
      outer = r;
      outer_area = area;
    }
  }
  if (outer == rings.size()) return rings;

  // Its holes: rings inside it that do not hold q, leaving out islands that
  // lie in one of those holes.
  std::vector<Ring> inner;
  for (std::size_t r = 0; r < rings.size(); ++r) {
    if (r == outer || RingHolds(pts, rings[r], q)) continue;
    if (RingHolds(pts, rings[outer], At(pts, rings[r].first))) inner.push_back(rings[r]);
  }
  std::vector<Ring> around = {rings[outer]};
  for (const Ring& hole : inner) {
    bool island = false;
    for (const Ring& other : inner)
      island = island || (&other != &hole && RingHolds(pts, other, At(pts, hole.first)));
    if (!island) around.push_back(hole);
  }
  return around;
}

XPt2D XPolygonInterpolator::Interpolate(const double* before, const double* after, unsigned n,
                                        const XPt2D& q) {
  return Average(before, after, {Ring{0, n}}, q);
}

XPt2D XPolygonInterpolator::InterpolateInRing(const XGeoVector& before, const double* after,
                                              const XPt2D& q) {
  return Average(before.Pts(), after, RingsAround(before, q), q);
}

XPt2D XPolygonInterpolator::Average(const double* before, const double* after,
                                    const std::vector<Ring>& rings, const XPt2D& q) {
  // Summed edge by edge, in ring order: the sums of a list of the terms
  // taken in that order, without the list.
  weight_sum_ = 0.0;
  x_sum_ = 0.0;
  y_sum_ = 0.0;
  if (before == nullptr || after == nullptr) return XPt2D(0.0, 0.0);

  for (const Ring& ring : rings) {
    for (uint32_t i = ring.first; i < ring.end; ++i) {
      const uint32_t k = i + 1 == ring.end ? ring.first : i + 1;
      if (EdgeIntegrals(At(before, i), At(after, i), At(before, k), At(after, k), q) ==
          EdgeResult::OnEdge) {
        return on_edge_;
      }
    }
  }

  // Every edge skipped (degenerate ring): no boundary to average, no move.
  if (weight_sum_ == 0.0) return XPt2D(0.0, 0.0);
  return XPt2D(x_sum_ / weight_sum_, y_sum_ / weight_sum_);
}

XPolygonInterpolator::EdgeResult XPolygonInterpolator::EdgeIntegrals(
    const XPt2D& a, const XPt2D& a_after, const XPt2D& b, const XPt2D& b_after, const XPt2D& q) {
  const double tol = tolerance_;
  const double g2 = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
  const double g = std::sqrt(g2);
  // A zero-length edge (a ring stored closed repeats its first vertex) adds
  // nothing.
  if (g < tol) return EdgeResult::Skipped;

  const double da_x = a_after.x - a.x;
  const double da_y = a_after.y - a.y;
  const double db_x = b_after.x - b.x;
  const double db_y = b_after.y - b.y;

  // Squared distance to q along the edge, as g2 s^2 + t s + o for s in [0, 1];
  // u = 4 g2 o - t^2 is four times the squared cross product, zero when q is on
  // the edge's line.
  const double t = 2.0 * ((b.x - a.x) * (a.x - q.x) + (b.y - a.y) * (a.y - q.y));
  const double o = (q.x - a.x) * (q.x - a.x) + (q.y - a.y) * (q.y - a.y);
  const double u = 4.0 * g2 * o - t * t;

  if (edge_by_distance_) {
    // u / (4 g2) is the squared distance from q to the edge's line; s0 the
    // position of q's projection along the edge.
    const double line_distance = std::sqrt(std::max(u, 0.0) / (4.0 * g2));
    const double s0 = -t / (2.0 * g2);
    if (line_distance < tol) {
      const double slack = tol / g;
      if (s0 >= -slack && s0 <= 1.0 + slack) {
        const double s = std::min(std::max(s0, 0.0), 1.0);
        on_edge_ = XPt2D(da_x + (db_x - da_x) * s, da_y + (db_y - da_y) * s);
        return EdgeResult::OnEdge;
      }
      if (!(u > 0.0)) {
        AddAlongLine(g, s0, da_x, da_y, db_x, db_y);
        return EdgeResult::Contributed;
      }
    }
  } else if (-tol < u && u < tol) {
    const double da = Distance(a, q);
    const double db = Distance(b, q);
    if (da > g || db > g) return EdgeResult::Skipped;
    on_edge_ =
        XPt2D((da_x * (g - da) + db_x * (g - db)) / g, (da_y * (g - da) + db_y * (g - db)) / g);
    return EdgeResult::OnEdge;
  }

  const double w = 2.0 * g2 + t;
  const double c = u > 0.0 ? std::sqrt(u) : std::sqrt(-u);
  const double i0 = Primitive(t, u, c);
  const double i1 = Primitive(w, u, c);
  weight_sum_ += (i1 - i0) * g;

  const double log_end = std::log(t + g2 + o);
  const double log_start = std::log(o);
  const auto integral = [&](double d_a, double d_b) {
    const double f = d_b - d_a;
    const double d = d_a - f * t / (2.0 * g2);
    return (log_end * f / (2.0 * g2) + d * i1 - (log_start * f / (2.0 * g2) + d * i0)) * g;
  };
  x_sum_ += integral(da_x, db_x);
  y_sum_ += integral(da_y, db_y);
  return EdgeResult::Contributed;
}

void XPolygonInterpolator::AddAlongLine(double g, double s0, double da_x, double da_y, double db_x,
                                        double db_y) {
  // Along the line the squared distance is g2 (s - s0)^2, s0 outside [0, 1]:
  // the integrals of 1 / (s - s0)^2 and (dA + (dB - dA) s) / (s - s0)^2
  // over [0, 1], times g / g2.
  const double j0 = -1.0 / (1.0 - s0) - 1.0 / s0;
  const double j1 = std::log(std::fabs((1.0 - s0) / s0));
  weight_sum_ += j0 / g;
  x_sum_ += ((da_x + (db_x - da_x) * s0) * j0 + (db_x - da_x) * j1) / g;
  y_sum_ += ((da_y + (db_y - da_y) * s0) * j0 + (db_y - da_y) * j1) / g;
}
