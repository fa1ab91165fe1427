// SPDX-License-Identifier: MIT
#include "xgeo/projections/XNCGeod.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// These tests convert points between New Caledonia systems, and between them and the geographic
// index 0. A pair must be accepted by SetSystems before Convert can succeed. Convert takes
// geographic angles in radians, hence kDeg, while ConvertDegrees takes and returns degrees. Each
// test builds its own converter, so no pair carries over.
constexpr double kDeg = XGEO_PI / 180.0;

TEST(XNCGeodTest, RefusesIgn72WithNea74AndUnknownSystems) {
  XNCGeod nc;
  EXPECT_FALSE(nc.SetSystems(110, 111));
  EXPECT_FALSE(nc.SetSystems(111, 110));
  EXPECT_FALSE(nc.SetSystems(0, 54));
  EXPECT_FALSE(nc.SetSystems(116, 0));
  EXPECT_FALSE(nc.SetSystems(112, 6));
  double x = 0.0;
  double y = 0.0;
  // No pair has been accepted since nc was built, so there is nothing to convert with and the call
  // must fail.
  EXPECT_FALSE(nc.Convert(400000.0, 300000.0, x, y));
  EXPECT_TRUE(nc.SetSystems(0, 112));
  EXPECT_TRUE(nc.SetSystems(110, 113));
  EXPECT_TRUE(nc.SetSystems(115, 111));
}

TEST(XNCGeodTest, LambertNcOriginIsItsFalseOrigin) {
  XNCGeod nc;
  ASSERT_TRUE(nc.SetSystems(0, 112));
  double x = 0.0;
  double y = 0.0;
  ASSERT_TRUE(nc.Convert(166 * kDeg, -21.5 * kDeg, x, y));
  EXPECT_NEAR(x, 400000.0, 1e-6);
  EXPECT_NEAR(y, 300000.0, 1e-6);
  ASSERT_TRUE(nc.SetSystems(0, 114));
  // The point lies on the equator at the central meridian, so only the false easting and northing
  // remain.
  ASSERT_TRUE(nc.Convert(165 * kDeg, 0.0, x, y));
  EXPECT_NEAR(x, 500000.0, 1e-6);
  EXPECT_NEAR(y, 10000000.0, 1e-6);
}

TEST(XNCGeodTest, LocalDatumsComeBackEastOfGreenwich) {
  XNCGeod nc;
  ASSERT_TRUE(nc.SetSystems(110, 0));
  double lon = 0.0;
  double lat = 0.0;
  ASSERT_TRUE(nc.ConvertDegrees(650000.0, 7560000.0, lon, lat));
  EXPECT_GT(lon, 166.0);
  EXPECT_LT(lon, 167.0);
  EXPECT_LT(lat, -22.0);
  EXPECT_GT(lat, -22.5);
  // The shift of IGN72 is some hundred metres.
  ASSERT_TRUE(nc.SetSystems(0, 114));
  double x = 0.0;
  double y = 0.0;
  ASSERT_TRUE(nc.ConvertDegrees(lon, lat, x, y));
  // The lower bound catches a datum shift that was skipped, the upper one a shift applied with
  // wrong values.
  EXPECT_GT(std::hypot(x - 650000.0, y - 7560000.0), 10.0);
  EXPECT_LT(std::hypot(x - 650000.0, y - 7560000.0), 1000.0);
}

TEST(XNCGeodTest, BackToLocalDatumsGivesTheHeightOffset) {
  // RGNC91-93 points go back to IGN72 at 60.447 m above the ellipsoid, which
  // is what the forward conversion leaves them at: a round trip through
  // RGNC91-93 closes.
  XNCGeod nc;
  ASSERT_TRUE(nc.SetSystems(110, 112));
  double x = 0.0;
  double y = 0.0;
  ASSERT_TRUE(nc.Convert(650000.0, 7560000.0, x, y));
  ASSERT_TRUE(nc.SetSystems(112, 110));
  double xb = 0.0;
  double yb = 0.0;
  ASSERT_TRUE(nc.Convert(x, y, xb, yb));
  EXPECT_NEAR(xb, 650000.0, 0.002);
  EXPECT_NEAR(yb, 7560000.0, 0.002);
  // Without the offset the point would land elsewhere.
  double xh = 0.0;
  double yh = 0.0;
  ASSERT_TRUE(nc.Convert(x, y, xh, yh, -60.447));
  // The comparison is with the first return point, not the start, because 1 mm is below the 2 mm
  // allowed for the round trip.
  EXPECT_GT(std::hypot(xh - xb, yh - yb), 0.001);
}

TEST(XNCGeodTest, ScaleErrorIsZero) {
  XNCGeod nc;
  EXPECT_EQ(nc.ScaleError(112, 400000.0, 300000.0), 0.0);
}

}  // namespace
