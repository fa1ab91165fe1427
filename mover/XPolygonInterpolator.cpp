#include "mover/XPolygonInterpolator.h"

#include <cmath>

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

}  // namespace

XPt2D XPolygonInterpolator::Interpolate(const double* before, const double* after, unsigned n,
                                        const XPt2D& q) {
  weights_.clear();
  x_integrals_.clear();
  y_integrals_.clear();
  if (before == nullptr || after == nullptr) return XPt2D(0.0, 0.0);

  for (unsigned i = 0; i < n; ++i) {
    const unsigned k = (i + 1) % n;
    const XPt2D a(before[2 * i], before[2 * i + 1]);
    const XPt2D a_after(after[2 * i], after[2 * i + 1]);
    const XPt2D b(before[2 * k], before[2 * k + 1]);
    const XPt2D b_after(after[2 * k], after[2 * k + 1]);
    if (EdgeIntegrals(a, a_after, b, b_after, q) == EdgeResult::OnEdge) return on_edge_;
  }

  double sw = 0.0, sx = 0.0, sy = 0.0;
  for (std::size_t i = 0; i < weights_.size(); ++i) {
    sw += weights_[i];
    sx += x_integrals_[i];
    sy += y_integrals_[i];
  }
  // Every edge skipped (degenerate ring): no boundary to average, no move.
  if (sw == 0.0) return XPt2D(0.0, 0.0);
  return XPt2D(sx / sw, sy / sw);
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

  if (-tol < u && u < tol) {
    const double da = Distance(a, q);
    const double db = Distance(b, q);
    if (da > g || db > g) return EdgeResult::Skipped;
    on_edge_ =
        XPt2D((da_x * (g - da) + db_x * (g - db)) / g, (da_y * (g - da) + db_y * (g - db)) / g);
    return EdgeResult::OnEdge;
  }

  const double w = 2.0 * g2 + t;
  const double c = u >= tol ? std::sqrt(u) : std::sqrt(-u);
  const double i0 = Primitive(t, u, c);
  const double i1 = Primitive(w, u, c);
  weights_.push_back((i1 - i0) * g);

  const double log_end = std::log(t + g2 + o);
  const double log_start = std::log(o);
  const auto integral = [&](double d_a, double d_b) {
    const double f = d_b - d_a;
    const double d = d_a - f * t / (2.0 * g2);
    return (log_end * f / (2.0 * g2) + d * i1 - (log_start * f / (2.0 * g2) + d * i0)) * g;
  };
  x_integrals_.push_back(integral(da_x, db_x));
  y_integrals_.push_back(integral(da_y, db_y));
  return EdgeResult::Contributed;
}
