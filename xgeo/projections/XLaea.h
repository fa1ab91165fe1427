// SPDX-License-Identifier: MIT
#pragma once

#include "xgeo/core/XPt2D.h"
#include "xgeo/projections/XGeodesy.h"

// Constants of the ellipsoidal Lambert azimuthal equal-area projection
// (Snyder): the centre (lambda0, phi0), the false easting and northing, and the
// derived qp, beta1, Rq and D.
struct XLaea {
  XEllipsoid ell;
  double lambda0 = 0.0;
  double phi0 = 0.0;
  double fe = 0.0;
  double fn = 0.0;
  double qp = 0.0;
  double beta1 = 0.0;
  double rq = 0.0;
  double d = 0.0;
};

XLaea LaeaParameters(const XEllipsoid& ell, double lambda0, double phi0, double fe, double fn);
XPt2D LaeaDirect(const XLaea& laea, double lambda, double phi);
XPt2D LaeaInverse(const XLaea& laea, double x, double y);
