// SPDX-License-Identifier: MIT
#include "xgeo/projections/XGaussLaborde.h"

#include <cmath>

// Projects in two stages: the ellipsoid is mapped conformally to a sphere by a linear change of
// isometric latitude (factor c, offset n1), then the sphere goes through a transverse Mercator.
// The constants computed here have to be ready before either direction is used, and the inverse
// undoes the stages in the opposite order. Angles are in radians.
XGaussLaborde GaussLabordeParameters(const XEllipsoid& ell, double lambda0, double phi0, double x0,
                                     double y0) {
  XGaussLaborde gl;
  gl.ell = ell;
  const double cos2 = std::cos(phi0) * std::cos(phi0);
  const double sin0 = std::sin(phi0);
  gl.c = std::sqrt(1.0 + ell.e2 * cos2 * cos2 / (1.0 - ell.e2));
  const double phi_c = std::asin(sin0 / gl.c);
  gl.n1 = std::log(std::tan(XGEO_PI / 4.0 + phi_c / 2.0)) - gl.c * IsometricLatitude(phi0, ell.E());
  gl.r = ell.a * std::sqrt(1.0 - ell.e2) / (1.0 - ell.e2 * sin0 * sin0);
  gl.xs = x0;
  // Shifts the northing so that the origin lands on (x0, y0): there the arctangent in
  // GaussLabordeDirect equals phi_c, and r * phi_c cancels out.
  gl.ys = y0 - gl.r * phi_c;
  gl.lambda_c = lambda0;
  return gl;
}

XPt2D GaussLabordeDirect(const XGaussLaborde& gl, double lambda, double phi) {
  const double big_lambda = gl.c * (lambda - gl.lambda_c);
  const double big_l = gl.c * IsometricLatitude(phi, gl.ell.E()) + gl.n1;
  const double p = std::asin(std::sin(big_lambda) / std::cosh(big_l));
  return XPt2D(gl.xs + gl.r * std::log(std::tan(XGEO_PI / 4.0 + p / 2.0)),
               gl.ys + gl.r * std::atan(std::sinh(big_l) / std::cos(big_lambda)));
}

XPt2D GaussLabordeInverse(const XGaussLaborde& gl, double x, double y, double tolerance) {
  const double xr = (x - gl.xs) / gl.r;
  const double yr = (y - gl.ys) / gl.r;
  const double p = std::asin(std::sin(yr) / std::cosh(xr));
  const double lambda = gl.lambda_c + std::atan(std::sinh(xr) / std::cos(yr)) / gl.c;
  const double phi = LatitudeFromIsometric(
      (std::log(std::tan(XGEO_PI / 4.0 + p / 2.0)) - gl.n1) / gl.c, gl.ell.E(), tolerance);
  return XPt2D(lambda, phi);
}
