// SPDX-License-Identifier: MIT
#include "mover/SmoothFit.h"

#include <algorithm>
#include <cmath>

namespace {

// The unit of the local coordinates, in metres.
constexpr double kUnit = 1000.0;
// Added to the kernel's diagonal: the fit may then miss each known
// displacement by a little, so that centimetres of noise on neighbouring
// vectors do not make the spline swing between them; small enough that it
// still follows waves of a metre over a kilometre (units: km^5).
constexpr double kSmoothing = 0.01;
// A pivot below this share of the largest entry: the points do not fix the
// fit (on a line, or twice the same).
constexpr double kSingular = 1e-12;
constexpr std::size_t kTerms = 6;

double Kernel(double dx, double dy) {
  const double r2 = dx * dx + dy * dy;
  return -r2 * r2 * std::sqrt(r2);
}

void Terms(const XPt2D& p, double out[kTerms]) {
  out[0] = 1.0;
  out[1] = p.x;
  out[2] = p.y;
  out[3] = p.x * p.x;
  out[4] = p.x * p.y;
  out[5] = p.y * p.y;
}

// Solves a x = b in place for the two right-hand sides bx and by, a being
// n by n, row after row, by elimination with partial pivoting. False when a
// pivot is too small to trust.
bool Solve(std::vector<double>& a, std::vector<double>& bx, std::vector<double>& by,
           std::size_t n) {
  double largest = 0.0;
  for (const double v : a)
    largest = std::max(largest, std::fabs(v));
  if (!(largest > 0.0) || !std::isfinite(largest)) return false;
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t pivot = k;
    for (std::size_t i = k + 1; i < n; ++i) {
      if (std::fabs(a[i * n + k]) > std::fabs(a[pivot * n + k])) pivot = i;
    }
    if (!(std::fabs(a[pivot * n + k]) > kSingular * largest)) return false;
    if (pivot != k) {
      std::swap_ranges(a.begin() + static_cast<std::ptrdiff_t>(k * n),
                       a.begin() + static_cast<std::ptrdiff_t>((k + 1) * n),
                       a.begin() + static_cast<std::ptrdiff_t>(pivot * n));
      std::swap(bx[k], bx[pivot]);
      std::swap(by[k], by[pivot]);
    }
    const double* row = &a[k * n];
    for (std::size_t i = k + 1; i < n; ++i) {
      double* target = &a[i * n];
      const double f = target[k] / row[k];
      if (f == 0.0) continue;
      for (std::size_t j = k + 1; j < n; ++j)
        target[j] -= f * row[j];
      target[k] = 0.0;
      bx[i] -= f * bx[k];
      by[i] -= f * by[k];
    }
  }
  for (std::size_t k = n; k-- > 0;) {
    const double* row = &a[k * n];
    double sx = bx[k];
    double sy = by[k];
    for (std::size_t j = k + 1; j < n; ++j) {
      sx -= row[j] * bx[j];
      sy -= row[j] * by[j];
    }
    bx[k] = sx / row[k];
    by[k] = sy / row[k];
    if (!std::isfinite(bx[k]) || !std::isfinite(by[k])) return false;
  }
  return true;
}

}  // namespace

XPt2D SmoothFit::Local(const XPt2D& p) const {
  return XPt2D((p.x - origin_.x) / kUnit, (p.y - origin_.y) / kUnit);
}

bool SmoothFit::Fit(const std::vector<XPt2D>& at, const std::vector<XPt2D>& moves) {
  centres_.clear();
  weights_.clear();
  const std::size_t n = std::min(at.size(), moves.size());
  if (n < kFewestPoints) return false;
  double sx = 0.0;
  double sy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sx += at[i].x;
    sy += at[i].y;
  }
  origin_ = XPt2D(sx / static_cast<double>(n), sy / static_cast<double>(n));
  std::vector<XPt2D> local(n);
  for (std::size_t i = 0; i < n; ++i)
    local[i] = Local(at[i]);

  // [K + s I, P; P', 0] [w; c] = [d; 0]
  const std::size_t size = n + kTerms;
  std::vector<double> a(size * size, 0.0);
  std::vector<double> bx(size, 0.0);
  std::vector<double> by(size, 0.0);
  double terms[kTerms];
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j)
      a[i * size + j] = Kernel(local[i].x - local[j].x, local[i].y - local[j].y);
    a[i * size + i] += kSmoothing;
    Terms(local[i], terms);
    for (std::size_t t = 0; t < kTerms; ++t) {
      a[i * size + n + t] = terms[t];
      a[(n + t) * size + i] = terms[t];
    }
    bx[i] = moves[i].x;
    by[i] = moves[i].y;
  }
  if (!Solve(a, bx, by, size)) return false;
  centres_ = std::move(local);
  weights_.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    weights_[i] = XPt2D(bx[i], by[i]);
  for (std::size_t t = 0; t < kTerms; ++t)
    poly_[t] = XPt2D(bx[n + t], by[n + t]);
  return true;
}

XPt2D SmoothFit::At(const XPt2D& p) const {
  if (centres_.empty()) return XPt2D(0.0, 0.0);
  const XPt2D q = Local(p);
  double terms[kTerms];
  Terms(q, terms);
  double dx = 0.0;
  double dy = 0.0;
  for (std::size_t t = 0; t < kTerms; ++t) {
    dx += terms[t] * poly_[t].x;
    dy += terms[t] * poly_[t].y;
  }
  for (std::size_t i = 0; i < centres_.size(); ++i) {
    const double k = Kernel(q.x - centres_[i].x, q.y - centres_[i].y);
    dx += k * weights_[i].x;
    dy += k * weights_[i].y;
  }
  return XPt2D(dx, dy);
}
