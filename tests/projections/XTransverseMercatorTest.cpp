// SPDX-License-Identifier: MIT
#include "xgeo/projections/XTransverseMercator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The transverse Mercator functions are checked here on the GRS80 ellipsoid, given by its
// semi-major axis and squared eccentricity. Parameters are built first, then handed to the direct,
// inverse and scale functions. Angles are in radians; a point holds easting and northing after the
// direct formula, longitude and latitude after the inverse.
const XEllipsoid kGrs80{6378137.0, 0.006694380036};
constexpr double kDeg = XGEO_PI / 180.0;
// Length of the GRS80 quarter meridian.
constexpr double kQuarterMeridian = 10001965.7293;

// The false northing is 0, so points south of the equator get a negative y.
XTransverseMercator Utm31() {
  return TransverseMercatorParameters(kGrs80, 3 * kDeg, 0.0, 0.9996, 500000.0, 0.0);
}

TEST(MeridianArcTest, QuarterMeridianOfGrs80) {
  EXPECT_EQ(MeridianArc(0.0, kGrs80.e2), 0.0);
  // MeridianArc returns the arc for a semi-major axis of 1, so it is multiplied by a to give
  // metres.
  EXPECT_NEAR(kGrs80.a * MeridianArc(XGEO_PI / 2.0, kGrs80.e2), kQuarterMeridian, 1e-3);
}

TEST(TransverseMercatorTest, ParametersPlaceTheOrigin) {
  const XTransverseMercator tm =
      TransverseMercatorParameters(kGrs80, 3 * kDeg, 45 * kDeg, 1.0, 100.0, 200.0);
  // With a latitude of origin of 45 degrees, y is 200 only if the arc from the equator to that
  // latitude has been subtracted.
  const XPt2D o = TransverseMercatorDirect(tm, 3 * kDeg, 45 * kDeg);
  EXPECT_NEAR(o.x, 100.0, 1e-6);
  EXPECT_NEAR(o.y, 200.0, 1e-6);
}

TEST(TransverseMercatorTest, PoleIsOnTheCentralMeridian) {
  // Every meridian meets the central one at the pole, a quarter meridian from
  // the equator, whatever the longitude given.
  for (double lambda : {3.0, 10.0, -40.0}) {
    SCOPED_TRACE(lambda);
    const XPt2D n = TransverseMercatorDirect(Utm31(), lambda * kDeg, XGEO_PI / 2.0);
    EXPECT_NEAR(n.x, 500000.0, 1e-6);
    EXPECT_NEAR(n.y, 0.9996 * kQuarterMeridian, 1e-3);
    const XPt2D s = TransverseMercatorDirect(Utm31(), lambda * kDeg, -XGEO_PI / 2.0);
    EXPECT_NEAR(s.x, 500000.0, 1e-6);
    EXPECT_NEAR(s.y, -0.9996 * kQuarterMeridian, 1e-3);
  }
  // And the special case joins the general formula.
  const XPt2D near = TransverseMercatorDirect(Utm31(), 4 * kDeg, XGEO_PI / 2.0 - 1e-9);
  EXPECT_NEAR(near.x, 500000.0, 0.01);
  EXPECT_NEAR(near.y, 0.9996 * kQuarterMeridian, 0.01);
}

TEST(TransverseMercatorTest, RoundTripsAcrossTheZone) {
  const XTransverseMercator tm = Utm31();
  for (double lon : {-3.0, 0.5, 3.0, 6.0, 9.0}) {
    for (double lat : {-60.0, -10.0, 0.0, 43.0, 51.0, 80.0}) {
      SCOPED_TRACE(::testing::Message() << lon << ", " << lat);
      const XPt2D p = TransverseMercatorDirect(tm, lon * kDeg, lat * kDeg);
      const XPt2D g = TransverseMercatorInverse(tm, p.x, p.y, 1e-12);
      // 1e-10 radian is about 0.6 mm on the ground.
      EXPECT_NEAR(g.x, lon * kDeg, 1e-10);
      EXPECT_NEAR(g.y, lat * kDeg, 1e-10);
    }
  }
}

TEST(TransverseMercatorTest, ScaleErrorIsK0OnTheCentralMeridian) {
  // The error is (k - 1) * 1e5, in centimetres per kilometre: 0.9996 gives -40.
  EXPECT_NEAR(TransverseMercatorScaleError(Utm31(), 3 * kDeg, 45 * kDeg), -40.0, 1e-9);
  // 3 degrees off at 45 degrees: k = 0.9996 (1 + c^2 (1 + eta^2) / 2 + ...),
  // c = cos(45) * 3 degrees.
  const double c = std::cos(45 * kDeg) * 3 * kDeg;
  const double eta2 = kGrs80.e2 * 0.5 / (1.0 - kGrs80.e2);
  // 5 - 4 is 5 - 4 tan^2 at 45 degrees, where the tangent is 1. The result is an error of about
  // +28.8.
  const double k = 0.9996 * (1.0 + c * c * (1.0 + eta2) / 2.0 + (5.0 - 4.0) * c * c * c * c / 24.0);
  EXPECT_NEAR(TransverseMercatorScaleError(Utm31(), 6 * kDeg, 45 * kDeg), (k - 1.0) * 1e5, 1e-9);
}

}  // namespace
