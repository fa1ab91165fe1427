// SPDX-License-Identifier: MIT
#pragma once

#include "xgeo/core/XPt2D.h"
#include "xgeo/projections/XGeodesy.h"

// Constants of a transverse Mercator projection: n = k0 * a, the planar
// coordinates (xs, ys) of the equator on the central meridian lambda_c.
struct XTransverseMercator {
  XEllipsoid ell;
  double n = 0.0;
  double xs = 0.0;
  double ys = 0.0;
  double lambda_c = 0.0;
};

// Length of the meridian from the equator to phi, in units of the semi-major
// axis.
double MeridianArc(double phi, double e2);

XTransverseMercator TransverseMercatorParameters(const XEllipsoid& ell, double lambda0, double phi0,
                                                 double k0, double x0, double y0);
XPt2D TransverseMercatorDirect(const XTransverseMercator& tm, double lambda, double phi);
// Planar to geographic, the latitude to within tolerance (radians).
XPt2D TransverseMercatorInverse(const XTransverseMercator& tm, double x, double y,
                                double tolerance);

// Linear alteration at (lambda, phi) in centimetres per kilometre, from the
// series of the point scale factor.
double TransverseMercatorScaleError(const XTransverseMercator& tm, double lambda, double phi);
