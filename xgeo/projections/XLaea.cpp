// SPDX-License-Identifier: MIT
#include "xgeo/projections/XLaea.h"

#include <cmath>

namespace {

// Projects longitude and latitude to the plane and back with the ellipsoidal Lambert azimuthal
// equal-area formulas. LaeaParameters derives the constants once and both directions read them, so
// changing the ellipsoid or centre means deriving them again. The direct way turns latitude into
// the equal-area quantity q and q into a radius; the inverse recovers q from the radius and
// iterates back to a latitude. AspectOf selects the same branch for both ways, which keeps them
// inverse to each other. Angles are in radians.
enum class Aspect { North, South, Oblique };

constexpr double kPoleTolerance = 1e-10;
// The latitude iteration converges in a few steps; the cap only guards
// against a non-finite input.
constexpr int kMaxIterations = 100;

// A polar centre needs its own branch because cos(phi0) and cos(beta1) both vanish there, which
// leaves d without a usable value. The polar branches therefore never read d, beta1 or rq.
Aspect AspectOf(const XLaea& laea) {
  if (std::fabs(laea.phi0 - XGEO_PI / 2.0) < kPoleTolerance) return Aspect::North;
  if (std::fabs(laea.phi0 + XGEO_PI / 2.0) < kPoleTolerance) return Aspect::South;
  return Aspect::Oblique;
}

// Odd in phi, so the south pole gives -qp. The eccentricity must not be zero, since the logarithm
// term is divided by 2e.
double Q(const XEllipsoid& ell, double phi) {
  const double e = ell.E();
  const double s = std::sin(phi);
  return (1.0 - ell.e2) *
         (s / (1.0 - ell.e2 * s * s) - std::log((1.0 - e * s) / (1.0 + e * s)) / (2.0 * e));
}

double LatitudeFromQ(const XLaea& laea, double q) {
  // Handles the poles before the loop, whose step divides by cos(phi); rounding can also push q
  // slightly past qp.
  if (std::fabs(q) >= laea.qp) return q > 0.0 ? XGEO_PI / 2.0 : -XGEO_PI / 2.0;
  const double e = laea.ell.E();
  const double e2 = laea.ell.e2;
  // On a sphere q equals 2 sin(phi), which makes this a close first guess.
  double phi = std::asin(q / 2.0);
  for (int i = 0; i < kMaxIterations; ++i) {
    const double s = std::sin(phi);
    const double w = 1.0 - e2 * s * s;
    const double step =
        w * w / (2.0 * std::cos(phi)) *
        (q / (1.0 - e2) - s / w + std::log((1.0 - e * s) / (1.0 + e * s)) / (2.0 * e));
    phi += step;
    // Negated so that a NaN step, for which every comparison is false, also ends the loop.
    if (!(std::fabs(step) > 1e-12)) break;
  }
  return phi;
}

}  // namespace

XLaea LaeaParameters(const XEllipsoid& ell, double lambda0, double phi0, double fe, double fn) {
  XLaea laea;
  laea.ell = ell;
  laea.lambda0 = lambda0;
  laea.phi0 = phi0;
  laea.fe = fe;
  laea.fn = fn;
  laea.qp = Q(ell, XGEO_PI / 2.0);
  laea.beta1 = std::asin(Q(ell, phi0) / laea.qp);
  laea.rq = ell.a * std::sqrt(laea.qp / 2.0);
  const double s0 = std::sin(phi0);
  laea.d =
      ell.a * std::cos(phi0) / (std::sqrt(1.0 - ell.e2 * s0 * s0) * laea.rq * std::cos(laea.beta1));
  return laea;
}

XPt2D LaeaDirect(const XLaea& laea, double lambda, double phi) {
  const double dl = lambda - laea.lambda0;
  const double q = Q(laea.ell, phi);
  switch (AspectOf(laea)) {
    case Aspect::North: {
      const double rho = laea.ell.a * std::sqrt(laea.qp - q);
      return XPt2D(laea.fe + rho * std::sin(dl), laea.fn - rho * std::cos(dl));
    }
    case Aspect::South: {
      const double rho = laea.ell.a * std::sqrt(laea.qp + q);
      return XPt2D(laea.fe + rho * std::sin(dl), laea.fn + rho * std::cos(dl));
    }
    case Aspect::Oblique:
      break;
  }
  const double beta = std::asin(q / laea.qp);
  const double sb1 = std::sin(laea.beta1);
  const double cb1 = std::cos(laea.beta1);
  const double b =
      laea.rq * std::sqrt(2.0 / (1.0 + sb1 * std::sin(beta) + cb1 * std::cos(beta) * std::cos(dl)));
  // East is multiplied by d and north divided by it, so the two factors cancel in the area.
  return XPt2D(
      laea.fe + b * laea.d * std::cos(beta) * std::sin(dl),
      laea.fn + (b / laea.d) * (cb1 * std::sin(beta) - sb1 * std::cos(beta) * std::cos(dl)));
}

XPt2D LaeaInverse(const XLaea& laea, double x, double y) {
  const double dx = x - laea.fe;
  const double dy = y - laea.fn;
  const double a = laea.ell.a;
  switch (AspectOf(laea)) {
    case Aspect::North: {
      const double rho = std::sqrt(dx * dx + dy * dy);
      const double q = laea.qp - (rho / a) * (rho / a);
      return XPt2D(laea.lambda0 + std::atan2(dx, -dy), LatitudeFromQ(laea, q));
    }
    case Aspect::South: {
      const double rho = std::sqrt(dx * dx + dy * dy);
      const double q = (rho / a) * (rho / a) - laea.qp;
      return XPt2D(laea.lambda0 + std::atan2(dx, dy), LatitudeFromQ(laea, q));
    }
    case Aspect::Oblique:
      break;
  }
  const double d = laea.d;
  const double rho = std::sqrt((dx / d) * (dx / d) + (d * dy) * (d * dy));
  // The centre itself: q below would divide zero by zero.
  if (rho == 0.0) return XPt2D(laea.lambda0, laea.phi0);
  const double ce = 2.0 * std::asin(rho / (2.0 * laea.rq));
  const double sb1 = std::sin(laea.beta1);
  const double cb1 = std::cos(laea.beta1);
  const double q = laea.qp * (std::cos(ce) * sb1 + d * dy * std::sin(ce) * cb1 / rho);
  const double lambda =
      laea.lambda0 +
      std::atan2(dx * std::sin(ce), d * rho * cb1 * std::cos(ce) - d * d * dy * sb1 * std::sin(ce));
  return XPt2D(lambda, LatitudeFromQ(laea, q));
}
