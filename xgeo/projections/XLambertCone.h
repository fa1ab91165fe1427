// SPDX-License-Identifier: MIT
#pragma once

#include "xgeo/core/XPt2D.h"
#include "xgeo/projections/XGeodesy.h"

// Constants of a Lambert conformal conic projection on an ellipsoid: the cone
// exponent n, the radius constant C, the planar coordinates (xs, ys) of the
// cone's apex and the central meridian lambda_c (radians).
struct XLambertCone {
  XEllipsoid ell;
  double n = 0.0;
  double c = 0.0;
  double xs = 0.0;
  double ys = 0.0;
  double lambda_c = 0.0;
};

// Cone tangent at phi0 with the scale factor k0 on that parallel.
XLambertCone LambertTangentParameters(const XEllipsoid& ell, double lambda0, double phi0, double k0,
                                      double x0, double y0);
// Cone secant along phi1 and phi2, with the false origin at (lambda0, phi0).
XLambertCone LambertSecantParameters(const XEllipsoid& ell, double lambda0, double phi0,
                                     double phi1, double phi2, double x0, double y0);

XPt2D LambertDirect(const XLambertCone& cone, double lambda, double phi);
// Planar to geographic, the latitude to within tolerance (radians).
XPt2D LambertInverse(const XLambertCone& cone, double x, double y, double tolerance);

// Linear alteration of the cone at (lambda, phi), in centimetres per
// kilometre.
double LambertScaleFactor(const XLambertCone& cone, double lambda, double phi);
