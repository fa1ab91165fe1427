// SPDX-License-Identifier: MIT
#include "xgeo/projections/XTransverseMercator.h"

#include <array>
#include <cmath>

namespace {

// Each row: coefficients of e^0, e^2, e^4, e^6, e^8.
using Row = std::array<double, 5>;

// Sums the row as a polynomial in e squared: the coefficient at position k multiplies e2 to the
// power k.
double Poly(const Row& row, double e2) {
  double sum = 0.0;
  double power = 1.0;
  for (double coefficient : row) {
    sum += coefficient * power;
    power *= e2;
  }
  return sum;
}

// Row 0 multiplies phi and row k multiplies sin(2k phi). Row k starts at e^(2k), hence the leading
// zeros, and every row stops at e^8.
constexpr std::array<Row, 5> kArc = {{
    {1.0, -1.0 / 4.0, -3.0 / 64.0, -5.0 / 256.0, -175.0 / 16384.0},
    {0.0, -3.0 / 8.0, -3.0 / 32.0, -45.0 / 1024.0, -105.0 / 4096.0},
    {0.0, 0.0, 15.0 / 256.0, 45.0 / 1024.0, 525.0 / 16384.0},
    {0.0, 0.0, 0.0, -35.0 / 3072.0, -175.0 / 12288.0},
    {0.0, 0.0, 0.0, 0.0, 315.0 / 131072.0},
}};

// Weights of the harmonics added to the transverse coordinates of the sphere. Row 0 is the same as
// in kArc, so all the series share one mean scale.
constexpr std::array<Row, 5> kDirect = {{
    {1.0, -1.0 / 4.0, -3.0 / 64.0, -5.0 / 256.0, -175.0 / 16384.0},
    {0.0, 1.0 / 8.0, -1.0 / 96.0, -9.0 / 1024.0, -901.0 / 184320.0},
    {0.0, 0.0, 13.0 / 768.0, 17.0 / 5120.0, -311.0 / 737280.0},
    {0.0, 0.0, 0.0, 61.0 / 15360.0, 899.0 / 430080.0},
    {0.0, 0.0, 0.0, 0.0, 49561.0 / 41287680.0},
}};

// Weights of the harmonics subtracted on the way back. They are not those of kDirect with the sign
// changed, so the two tables are not interchangeable.
constexpr std::array<Row, 5> kInverse = {{
    {1.0, -1.0 / 4.0, -3.0 / 64.0, -5.0 / 256.0, -175.0 / 16384.0},
    {0.0, 1.0 / 8.0, 1.0 / 48.0, 7.0 / 2048.0, 1.0 / 61440.0},
    {0.0, 0.0, 1.0 / 768.0, 3.0 / 1280.0, 559.0 / 368640.0},
    {0.0, 0.0, 0.0, 17.0 / 30720.0, 283.0 / 430080.0},
    {0.0, 0.0, 0.0, 0.0, 4397.0 / 41287680.0},
}};

// With e2 = 0 the result is {1, 0, 0, 0, 0}: the corrections vanish and the formulas reduce to
// those of the sphere.
std::array<double, 5> Coefficients(const std::array<Row, 5>& table, double e2) {
  std::array<double, 5> c{};
  for (std::size_t k = 0; k < c.size(); ++k)
    c[k] = Poly(table[k], e2);
  return c;
}

}  // namespace

double MeridianArc(double phi, double e2) {
  const std::array<double, 5> c = Coefficients(kArc, e2);
  return c[0] * phi + c[1] * std::sin(2.0 * phi) + c[2] * std::sin(4.0 * phi) +
         c[3] * std::sin(6.0 * phi) + c[4] * std::sin(8.0 * phi);
}

XTransverseMercator TransverseMercatorParameters(const XEllipsoid& ell, double lambda0, double phi0,
                                                 double k0, double x0, double y0) {
  XTransverseMercator tm;
  tm.ell = ell;
  tm.n = k0 * ell.a;
  tm.xs = x0;
  // Removing the arc up to phi0 makes the origin (lambda0, phi0) land on (x0, y0). With phi0 = 0
  // the arc is 0 and ys is y0.
  tm.ys = y0 - tm.n * MeridianArc(phi0, ell.e2);
  tm.lambda_c = lambda0;
  return tm;
}

XPt2D TransverseMercatorDirect(const XTransverseMercator& tm, double lambda, double phi) {
  const std::array<double, 5> d = Coefficients(kDirect, tm.ell.e2);
  const double iso = IsometricLatitude(phi, tm.ell.E());
  double p = 0.0;
  double big_lambda = 0.0;
  // The isometric latitude grows without limit towards a pole. The test on phi also catches a pole
  // where rounding leaves iso finite.
  if (!std::isfinite(iso) || std::fabs(phi) >= XGEO_PI / 2.0) {
    // At a pole every meridian meets the central one: on it (P = 0), a quarter
    // meridian from the equator.
    p = 0.0;
    big_lambda = phi > 0.0 ? XGEO_PI / 2.0 : -XGEO_PI / 2.0;
  } else {
    p = std::asin(std::sin(lambda - tm.lambda_c) / std::cosh(iso));
    // atan returns a value between -pi/2 and pi/2, so lambda must lie less than a quarter turn
    // from the central meridian.
    big_lambda = std::atan(std::sinh(iso) / std::cos(lambda - tm.lambda_c));
  }
  const double big_l = std::log(std::tan(XGEO_PI / 4.0 + p / 2.0));
  double x = d[0] * big_l;
  double y = d[0] * big_lambda;
  for (int k = 1; k <= 4; ++k) {
    const double dk = d[static_cast<std::size_t>(k)];
    // The x and y terms are the imaginary and real parts of dk * sin(2k z), with z = big_lambda +
    // i * big_l. Both must change together or the projection is no longer conformal.
    x += dk * std::sinh(2.0 * k * big_l) * std::cos(2.0 * k * big_lambda);
    y += dk * std::cosh(2.0 * k * big_l) * std::sin(2.0 * k * big_lambda);
  }
  return XPt2D(tm.xs + tm.n * x, tm.ys + tm.n * y);
}

XPt2D TransverseMercatorInverse(const XTransverseMercator& tm, double x, double y,
                                double tolerance) {
  const std::array<double, 5> f = Coefficients(kInverse, tm.ell.e2);
  const double lambda1 = (y - tm.ys) / (tm.n * f[0]);
  const double l1 = (x - tm.xs) / (tm.n * f[0]);
  double big_lambda = lambda1;
  double big_l = l1;
  for (int k = 1; k <= 4; ++k) {
    const double fk = f[static_cast<std::size_t>(k)];
    // The series is written in the uncorrected lambda1 and l1; feeding the partly corrected values
    // back in would give another result.
    big_lambda -= fk * std::cosh(2.0 * k * l1) * std::sin(2.0 * k * lambda1);
    big_l -= fk * std::sinh(2.0 * k * l1) * std::cos(2.0 * k * lambda1);
  }
  // These are the sphere formulas of the direct conversion with the two coordinates exchanged. The
  // p that follows is a latitude on the sphere, and its isometric latitude is also that of phi on
  // the ellipsoid.
  const double lambda = tm.lambda_c + std::atan(std::sinh(big_l) / std::cos(big_lambda));
  const double p = std::asin(std::sin(big_lambda) / std::cosh(big_l));
  const double phi =
      LatitudeFromIsometric(std::log(std::tan(XGEO_PI / 4.0 + p / 2.0)), tm.ell.E(), tolerance);
  return XPt2D(lambda, phi);
}

double TransverseMercatorScaleError(const XTransverseMercator& tm, double lambda, double phi) {
  // k0 is not stored, so it is recovered from n = k0 * a.
  const double k0 = tm.n / tm.ell.a;
  const double cos_phi = std::cos(phi);
  const double tan_phi = std::tan(phi);
  const double c = cos_phi * (tm.lambda_c - lambda);
  const double c2 = c * c;
  const double k =
      k0 * (1.0 + c2 * (1.0 + tm.ell.e2 * cos_phi * cos_phi / (1.0 - tm.ell.e2)) / 2.0 +
            (5.0 - 4.0 * tan_phi * tan_phi) * c2 * c2 / 24.0);
  // A kilometre holds 100000 cm. On the central meridian c is 0 and k equals k0, so k0 = 0.9996
  // gives -40.
  return (k - 1.0) * 100000.0;
}
