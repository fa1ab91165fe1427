// SPDX-License-Identifier: MIT
#include "xgeo/projections/XLambertCone.h"

#include <cmath>

// Builds Lambert conformal conic cones and projects points on them both ways. Both builders reduce
// their definition to the same constants, so the other functions need not know whether a cone was
// tangent or secant. A parallel becomes a circle around the apex with radius c * exp(-n *
// isometric latitude), and a longitude becomes the angle n * (lambda - lambda_c).
XLambertCone LambertTangentParameters(const XEllipsoid& ell, double lambda0, double phi0, double k0,
                                      double x0, double y0) {
  XLambertCone cone;
  cone.ell = ell;
  cone.n = std::sin(phi0);
  // Radius of the tangent parallel, which also places the apex r0 north of the origin. The equator
  // has no such radius, as tan(phi0) is zero.
  const double r0 = k0 * ell.N(phi0) / std::tan(phi0);
  cone.c = r0 * std::exp(cone.n * IsometricLatitude(phi0, ell.E()));
  cone.xs = x0;
  cone.ys = y0 + r0;
  cone.lambda_c = lambda0;
  return cone;
}

XLambertCone LambertSecantParameters(const XEllipsoid& ell, double lambda0, double phi0,
                                     double phi1, double phi2, double x0, double y0) {
  const double e = ell.E();
  const double l1 = IsometricLatitude(phi1, e);
  const double l2 = IsometricLatitude(phi2, e);
  const double m1 = ell.N(phi1) * std::cos(phi1);
  const double m2 = ell.N(phi2) * std::cos(phi2);
  XLambertCone cone;
  cone.ell = ell;
  // The two parallels must differ, but their order does not matter: swapping them flips both
  // signs. In the southern hemisphere n and c come out negative.
  cone.n = std::log(m2 / m1) / (l1 - l2);
  cone.c = m1 * std::exp(cone.n * l1) / cone.n;
  cone.xs = x0;
  // A cone whose origin is the pole has its apex there.
  if (std::fabs(phi0 - XGEO_PI / 2.0) < 1e-9) {
    cone.ys = y0;
  } else {
    cone.ys = y0 + cone.c * std::exp(-cone.n * IsometricLatitude(phi0, e));
  }
  cone.lambda_c = lambda0;
  return cone;
}

XPt2D LambertDirect(const XLambertCone& cone, double lambda, double phi) {
  const double r = cone.c * std::exp(-cone.n * IsometricLatitude(phi, cone.ell.E()));
  const double gamma = cone.n * (lambda - cone.lambda_c);
  return XPt2D(cone.xs + r * std::sin(gamma), cone.ys - r * std::cos(gamma));
}

XPt2D LambertInverse(const XLambertCone& cone, double x, double y, double tolerance) {
  const double dx = x - cone.xs;
  const double dy = y - cone.ys;
  const double r = std::sqrt(dx * dx + dy * dy);
  // Plain atan suits both hemispheres: on a southern cone the radius is negative and its sign
  // cancels in the quotient, where atan2 would be half a turn off.
  const double gamma = std::atan(dx / -dy);
  const double lambda = cone.lambda_c + gamma / cone.n;
  const double phi =
      LatitudeFromIsometric(-std::log(std::fabs(r / cone.c)) / cone.n, cone.ell.E(), tolerance);
  return XPt2D(lambda, phi);
}

double LambertScaleFactor(const XLambertCone& cone, double /*lambda*/, double phi) {
  // Ratio of the drawn parallel to the true one: 1 on a secant parallel, giving 0, while 1.0001
  // gives 10 cm per km.
  const double k = cone.n * cone.c * std::exp(-cone.n * IsometricLatitude(phi, cone.ell.E())) /
                   (cone.ell.N(phi) * std::cos(phi));
  return (k - 1.0) * 100000.0;
}
