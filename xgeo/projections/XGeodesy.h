// SPDX-License-Identifier: MIT
#pragma once

#include "xgeo/core/XMath.h"
#include "xgeo/core/XPt2D.h"
#include "xgeo/core/XPt3D.h"

// Geodetic building blocks shared by every converter: ellipsoids, isometric
// latitude, geographic <-> geocentric coordinates and the seven-parameter
// similarity between two datums. Geographic points are XPt2D with x the
// longitude and y the latitude, in radians.

// Factor from radians to degrees of every output in degrees.
constexpr double XGEO_RAD_TO_DEG = 57.29577951308232;

constexpr double DegToRad(double degrees) {
  return degrees * XGEO_PI / 180.0;
}
// Arc seconds (how datum rotations are published) to radians.
constexpr double SecondsToRad(double seconds) {
  return seconds * XGEO_PI / (180.0 * 3600.0);
}

// A reference ellipsoid: semi-major axis in metres and squared first
// eccentricity.
struct XEllipsoid {
  double a = 0.0;
  double e2 = 0.0;

  double E() const;
  // Radius of curvature in the prime vertical at the latitude phi.
  double N(double phi) const;
};

// Seven-parameter similarity on geocentric coordinates (position vector
// rotations): translations in metres, d the scale change (factor 1 + d),
// rotations in radians.
struct XSimilarity {
  double tx = 0.0;
  double ty = 0.0;
  double tz = 0.0;
  double d = 0.0;
  double rx = 0.0;
  double ry = 0.0;
  double rz = 0.0;

  // Parameters as published: scale in parts per million, rotations in arc
  // seconds.
  static constexpr XSimilarity FromPublished(double tx, double ty, double tz, double d_ppm,
                                             double rx_sec, double ry_sec, double rz_sec) {
    return XSimilarity{
        tx, ty, tz, d_ppm * 1e-6, SecondsToRad(rx_sec), SecondsToRad(ry_sec), SecondsToRad(rz_sec)};
  }
};

double IsometricLatitude(double phi, double e);
// Inverse of IsometricLatitude by fixed-point iteration, to within tolerance
// (radians).
double LatitudeFromIsometric(double iso, double e, double tolerance);

XPt3D GeographicToCartesian(const XEllipsoid& ell, double lambda, double phi, double h);
// Longitude and latitude of a geocentric point; the longitude is the
// arctangent of Y / X, so it lies within +/- pi/2 of Greenwich. The ellipsoidal
// height is written to *h when h is not null.
XPt2D CartesianToGeographic(const XEllipsoid& ell, const XPt3D& p, double tolerance,
                            double* h = nullptr);

XPt3D Similarity(const XSimilarity& s, const XPt3D& p);
// Exact solution of Similarity for the same parameters.
XPt3D InverseSimilarity(const XSimilarity& s, const XPt3D& p);
