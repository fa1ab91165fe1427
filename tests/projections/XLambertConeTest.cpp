// SPDX-License-Identifier: MIT
#include "xgeo/projections/XLambertCone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The eccentricity itself, which LambertI() squares. The ellipsoids below hold the squared value
// directly.
constexpr double kEClarke = 0.0824832568;
const XEllipsoid kClarkeIgn{6378249.2, 0.006803487646};
const XEllipsoid kGrs80{6378137.0, 0.006694380036};

// Lambert I on its published constants, as in the IGN's test values.
XLambertCone LambertI() {
  // Filled by position, so the values must follow the order of the members of XLambertCone.
  return XLambertCone{XEllipsoid{6378249.2, kEClarke * kEClarke},
                      0.760405966,
                      11603796.9767,
                      600000.0,
                      5657616.674,
                      0.04079234433};
}

TEST(LambertConeTest, DirectMatchesPublishedValues) {
  const XPt2D p = LambertDirect(LambertI(), 0.145512099, 0.872664626);
  EXPECT_NEAR(p.x, 1029705.0818, 1e-3);
  EXPECT_NEAR(p.y, 272723.8510, 1e-3);
}

TEST(LambertConeTest, InverseMatchesPublishedValues) {
  // The plane coordinates are rounded to the millimetre, so the angles can only be expected to
  // about 1e-9 radians, some 6 mm on the ground.
  const XPt2D g = LambertInverse(LambertI(), 1029705.083, 272723.849, 1e-11);
  EXPECT_NEAR(g.x, 0.145512099, 1e-9);
  EXPECT_NEAR(g.y, 0.872664626, 1e-9);
}

TEST(LambertConeTest, TangentConeOfLambertIIExtended) {
  const XLambertCone c = LambertTangentParameters(
      kClarkeIgn, 0.04079234433203481, 0.8168140899333463, 0.99987742, 600000.0, 2200000.0);
  // 0.72896862742 is the sine of 46.8 degrees, the latitude where this cone touches the ellipsoid.
  EXPECT_NEAR(c.n, 0.72896862742, 5e-12);
  EXPECT_NEAR(c.c, 11745793.393, 5e-4);
  // Exact comparison, because the false easting and the central meridian are stored as given,
  // without any arithmetic.
  EXPECT_EQ(c.xs, 600000.0);
  EXPECT_NEAR(c.ys, 8199695.768, 5e-4);
  EXPECT_EQ(c.lambda_c, 0.04079234433203481);
}

TEST(LambertConeTest, SecantConeOfLambert93) {
  const double deg = XGEO_PI / 180.0;
  const XLambertCone c =
      LambertSecantParameters(kGrs80, 3 * deg, 46.5 * deg, 44 * deg, 49 * deg, 700000, 6600000);
  EXPECT_NEAR(c.n, 0.72560776505, 5e-12);
  EXPECT_NEAR(c.c, 11754255.426, 5e-4);
  EXPECT_NEAR(c.ys, 12655612.050, 5e-4);
  // The origin maps to the false origin; both standard parallels keep their
  // lengths.
  const XPt2D o = LambertDirect(c, 3 * deg, 46.5 * deg);
  EXPECT_NEAR(o.x, 700000.0, 1e-6);
  EXPECT_NEAR(o.y, 6600000.0, 1e-6);
  // The function returns the deviation of the scale from 1 in centimetres per kilometre, not the
  // scale itself. A true length gives 0, and a scale of 0.99905109 gives -94.891.
  EXPECT_NEAR(LambertScaleFactor(c, 0.0, 44 * deg), 0.0, 1e-6);
  EXPECT_NEAR(LambertScaleFactor(c, 0.0, 49 * deg), 0.0, 1e-6);
  // Lambert 93's scale factor at its origin (PROJ: 0.99905109).
  EXPECT_NEAR(LambertScaleFactor(c, 0.0, 46.5 * deg), (0.99905109 - 1.0) * 100000.0, 1e-3);
}

TEST(LambertConeTest, PolarOriginPutsTheApexAtTheFalseOrigin) {
  const double deg = XGEO_PI / 180.0;
  const XLambertCone c =
      LambertSecantParameters(kGrs80, 0.0, XGEO_PI / 2.0, 60 * deg, 70 * deg, 1000.0, 2000.0);
  // The parallel of origin shrinks to a point at the pole, so its radius must add exactly nothing
  // to the false northing of 2000.
  EXPECT_EQ(c.ys, 2000.0);
}

TEST(LambertConeTest, SouthernConeRoundTrips) {
  // New Caledonia's cone has a negative exponent.
  const double deg = XGEO_PI / 180.0;
  const XLambertCone c =
      LambertSecantParameters(kGrs80, 166 * deg, -21.5 * deg, -20.666666666666664 * deg,
                              -22.333333333333332 * deg, 400000, 300000);
  EXPECT_LT(c.n, 0.0);
  const XPt2D o = LambertDirect(c, 166 * deg, -21.5 * deg);
  EXPECT_NEAR(o.x, 400000.0, 1e-6);
  EXPECT_NEAR(o.y, 300000.0, 1e-6);
  // A point north of neither origin nor parallel bounds would hide a sign error; this one lies
  // east and south of the origin, so x must grow and y must fall although the exponent is
  // negative.
  const XPt2D p = LambertDirect(c, 167.2 * deg, -22.1 * deg);
  EXPECT_GT(p.x, 400000.0);
  EXPECT_LT(p.y, 300000.0);
  const XPt2D g = LambertInverse(c, p.x, p.y, 1e-12);
  EXPECT_NEAR(g.x, 167.2 * deg, 1e-11);
  EXPECT_NEAR(g.y, -22.1 * deg, 1e-11);
  EXPECT_NEAR(LambertScaleFactor(c, 0.0, -20.666666666666664 * deg), 0.0, 1e-6);
}

}  // namespace
