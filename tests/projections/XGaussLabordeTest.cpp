// SPDX-License-Identifier: MIT
#include "xgeo/projections/XGaussLaborde.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const XEllipsoid kInternational{6378388.0, 0.006722670022};
constexpr double kDeg = XGEO_PI / 180.0;

// The origin latitude is in radians, about 21.1167 degrees south; the last two values are the
// false easting and northing.
XGaussLaborde Reunion() {
  return GaussLabordeParameters(kInternational, 55.53333333333333 * kDeg, -0.36855536037946923,
                                160000.0, 50000.0);
}

TEST(GaussLabordeTest, OriginMapsToTheFalseOrigin) {
  const XPt2D p = GaussLabordeDirect(Reunion(), 55.53333333333333 * kDeg, -0.36855536037946923);
  EXPECT_NEAR(p.x, 160000.0, 1e-6);
  EXPECT_NEAR(p.y, 50000.0, 1e-6);
}

TEST(GaussLabordeTest, ConstantsFollowTheirDefinitions) {
  const XGaussLaborde gl = Reunion();
  const double c0 = std::cos(-0.36855536037946923);
  // The square of C is 1 + e'^2 cos^4(phi0), with e'^2 = e2 / (1 - e2). Here that is about 1 +
  // 0.006768 x 0.7573 = 1.005125.
  EXPECT_NEAR(gl.c * gl.c, 1.0 + kInternational.e2 * std::pow(c0, 4) / (1.0 - kInternational.e2),
              1e-15);
  EXPECT_EQ(gl.xs, 160000.0);
  EXPECT_LT(gl.ys, 50000.0 + 2.4e6);  // Ys = Y0 - R phi_c with phi_c < 0
  EXPECT_GT(gl.ys, 50000.0);
}

TEST(GaussLabordeTest, RoundTripsOverTheIsland) {
  // The grid lies on both sides of the origin in longitude and latitude, so offsets of either sign
  // are tried. The tolerance of 1e-11 radians is about 0.06 mm on the ground.
  for (double lon : {55.2, 55.5, 55.85}) {
    for (double lat : {-21.4, -21.1, -20.85}) {
      SCOPED_TRACE(::testing::Message() << lon << ", " << lat);
      const XPt2D p = GaussLabordeDirect(Reunion(), lon * kDeg, lat * kDeg);
      const XPt2D g = GaussLabordeInverse(Reunion(), p.x, p.y, 1e-12);
      EXPECT_NEAR(g.x, lon * kDeg, 1e-11);
      EXPECT_NEAR(g.y, lat * kDeg, 1e-11);
    }
  }
}

}  // namespace
