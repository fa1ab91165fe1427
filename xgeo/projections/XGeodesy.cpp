// SPDX-License-Identifier: MIT
#include "xgeo/projections/XGeodesy.h"

#include <cmath>

namespace {

// The iterations below converge in a handful of steps on any real point; the
// cap only stops them on a non-finite input, which would never settle.
constexpr int kMaxIterations = 100;

}  // namespace

double XEllipsoid::E() const {
  return std::sqrt(e2);
}

// Grows from a at the equator to a / sqrt(1 - e2) at the poles.
double XEllipsoid::N(double phi) const {
  const double s = std::sin(phi);
  return a / std::sqrt(1.0 - e2 * s * s);
}

// The spherical term plus a correction for the eccentricity, which vanishes when e is 0. The value
// grows without bound towards the poles.
double IsometricLatitude(double phi, double e) {
  const double es = e * std::sin(phi);
  return std::log(std::tan(XGEO_PI / 4.0 + phi / 2.0)) +
         (e / 2.0) * std::log((1.0 - es) / (1.0 + es));
}

double LatitudeFromIsometric(double iso, double e, double tolerance) {
  const double expl = std::exp(iso);
  double previous = 100.0;  // forces at least one refinement
  // Starts from the spherical latitude; each pass then recomputes the eccentricity correction from
  // the previous estimate.
  double phi = 2.0 * std::atan(expl) - XGEO_PI / 2.0;
  // The negated comparison keeps a NaN looping until the cap, since a NaN is never within the
  // tolerance.
  for (int i = 0; i < kMaxIterations && !(std::fabs(phi - previous) <= tolerance); ++i) {
    previous = phi;
    const double es = e * std::sin(previous);
    phi = 2.0 * std::atan(std::pow((1.0 + es) / (1.0 - es), e / 2.0) * expl) - XGEO_PI / 2.0;
  }
  return phi;
}

XPt3D GeographicToCartesian(const XEllipsoid& ell, double lambda, double phi, double h) {
  const double n = ell.N(phi);
  return XPt3D((n + h) * std::cos(phi) * std::cos(lambda),
               (n + h) * std::cos(phi) * std::sin(lambda),
               (n * (1.0 - ell.e2) + h) * std::sin(phi));
}

XPt2D CartesianToGeographic(const XEllipsoid& ell, const XPt3D& p, double tolerance, double* h) {
  const double lambda = std::atan(p.y / p.x);
  const double r = std::sqrt(p.x * p.x + p.y * p.y);
  const double ae2 = ell.a * ell.e2;
  double previous = 0.0;
  // A first estimate close to the answer. With z = 0 it is 0, equal to previous, so the loop is
  // skipped with the right latitude. Since r is a divisor, the point has to lie off the polar
  // axis.
  double phi = std::atan(p.z / (r * (1.0 - ae2 / std::sqrt(r * r + p.z * p.z))));
  for (int i = 0; i < kMaxIterations && !(std::fabs(phi - previous) <= tolerance); ++i) {
    previous = phi;
    const double s = std::sin(previous);
    phi = std::atan((p.z / r) /
                    (1.0 - ae2 * std::cos(previous) / (r * std::sqrt(1.0 - ell.e2 * s * s))));
  }
  if (h != nullptr) *h = r / std::cos(phi) - ell.N(phi);
  return XPt2D(lambda, phi);
}

// The rotations are linearised (angles in place of sines, cosines taken as 1), and the scale
// multiplies the diagonal terms only.
XPt3D Similarity(const XSimilarity& s, const XPt3D& p) {
  const double k = 1.0 + s.d;
  return XPt3D(k * p.x + s.tx + s.ry * p.z - s.rz * p.y, k * p.y + s.ty + s.rz * p.x - s.rx * p.z,
               k * p.z + s.tz + s.rx * p.y - s.ry * p.x);
}

XPt3D InverseSimilarity(const XSimilarity& s, const XPt3D& p) {
  // Here d is the whole factor 1 + s.d, not the scale change itself.
  const double d = 1.0 + s.d;
  // The determinant of the matrix in Similarity; the rows below are its adjugate, applied once the
  // translation is removed. Without rotations k is d cubed and each axis reduces to its difference
  // divided by d.
  const double k = d * (d * d + s.rx * s.rx + s.ry * s.ry + s.rz * s.rz);
  const double dx = p.x - s.tx;
  const double dy = p.y - s.ty;
  const double dz = p.z - s.tz;
  return XPt3D(
      ((d * d + s.rx * s.rx) * dx + (s.rx * s.ry + d * s.rz) * dy + (s.rx * s.rz - d * s.ry) * dz) /
          k,
      ((s.rx * s.ry - d * s.rz) * dx + (d * d + s.ry * s.ry) * dy + (s.ry * s.rz + d * s.rx) * dz) /
          k,
      ((s.rx * s.rz + d * s.ry) * dx + (s.ry * s.rz - d * s.rx) * dy + (d * d + s.rz * s.rz) * dz) /
          k);
}
