// SPDX-License-Identifier: MIT
#include "xgeo/projections/XLaea.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const XEllipsoid kGrs80{6378137.0, 0.006694380036};
constexpr double kDeg = XGEO_PI / 180.0;

// Centre in radians, longitude first, then the false origin in metres. The parameters are rebuilt
// on each call, so the tests share no state.
XLaea Europe() {
  return LaeaParameters(kGrs80, 10 * kDeg, 52 * kDeg, 4321000.0, 3210000.0);
}

TEST(LaeaTest, MatchesTheEtrs89Example) {
  // ETRS89 / LAEA Europe, the worked example of the EPSG guidance.
  const XPt2D p = LaeaDirect(Europe(), 5 * kDeg, 50 * kDeg);
  // The expected values are rounded to the centimetre, hence half a centimetre of tolerance; 1e-9
  // radians below is about 6 mm.
  EXPECT_NEAR(p.x, 3962799.45, 0.005);
  EXPECT_NEAR(p.y, 2999718.85, 0.005);
  const XPt2D g = LaeaInverse(Europe(), 3962799.45, 2999718.85);
  EXPECT_NEAR(g.x, 5 * kDeg, 1e-9);
  EXPECT_NEAR(g.y, 50 * kDeg, 1e-9);
}

TEST(LaeaTest, CentreMapsToTheFalseOrigin) {
  const XPt2D p = LaeaDirect(Europe(), 10 * kDeg, 52 * kDeg);
  EXPECT_NEAR(p.x, 4321000.0, 1e-6);
  EXPECT_NEAR(p.y, 3210000.0, 1e-6);
  const XPt2D g = LaeaInverse(Europe(), 4321000.0, 3210000.0);
  // Exact equality: at the centre the distance is zero and no direction is defined, so the inverse
  // has to return the centre itself.
  EXPECT_EQ(g.x, 10 * kDeg);
  EXPECT_EQ(g.y, 52 * kDeg);
}

TEST(LaeaTest, PolarAspectsRoundTrip) {
  const XLaea north = LaeaParameters(kGrs80, 0.0, XGEO_PI / 2.0, 0.0, 0.0);
  const XLaea south = LaeaParameters(kGrs80, 0.0, -XGEO_PI / 2.0, 0.0, 0.0);
  const XPt2D pole = LaeaDirect(north, 0.3, XGEO_PI / 2.0);
  EXPECT_NEAR(pole.x, 0.0, 1e-6);
  EXPECT_NEAR(pole.y, 0.0, 1e-6);
  // Only the latitude is checked, as a pole has no definite longitude.
  EXPECT_NEAR(LaeaInverse(north, 0.0, 0.0).y, XGEO_PI / 2.0, 1e-12);
  // Longitudes of both signs and beyond 90 degrees reveal an arctangent that loses the quadrant,
  // in either polar aspect.
  for (double lon : {-120.0, 15.0, 170.0}) {
    SCOPED_TRACE(lon);
    const XPt2D n = LaeaDirect(north, lon * kDeg, 70 * kDeg);
    EXPECT_NEAR(LaeaInverse(north, n.x, n.y).x, lon * kDeg, 1e-11);
    EXPECT_NEAR(LaeaInverse(north, n.x, n.y).y, 70 * kDeg, 1e-11);
    const XPt2D s = LaeaDirect(south, lon * kDeg, -70 * kDeg);
    EXPECT_NEAR(LaeaInverse(south, s.x, s.y).x, lon * kDeg, 1e-11);
    EXPECT_NEAR(LaeaInverse(south, s.x, s.y).y, -70 * kDeg, 1e-11);
  }
}

}  // namespace
