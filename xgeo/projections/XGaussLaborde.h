// SPDX-License-Identifier: MIT
#pragma once

#include "xgeo/core/XPt2D.h"
#include "xgeo/projections/XGeodesy.h"

// Constants of the Gauss-Laborde projection (conformal sphere, then transverse
// Mercator on it), as used on Reunion: the sphere exponent c, the latitude
// constant n1, the sphere radius r, the planar origin (xs, ys) and the central
// meridian lambda_c.
struct XGaussLaborde {
  XEllipsoid ell;
  double c = 0.0;
  double n1 = 0.0;
  double r = 0.0;
  double xs = 0.0;
  double ys = 0.0;
  double lambda_c = 0.0;
};

XGaussLaborde GaussLabordeParameters(const XEllipsoid& ell, double lambda0, double phi0, double x0,
                                     double y0);
XPt2D GaussLabordeDirect(const XGaussLaborde& gl, double lambda, double phi);
// Planar to geographic, the latitude to within tolerance (radians).
XPt2D GaussLabordeInverse(const XGaussLaborde& gl, double x, double y, double tolerance);
