// SPDX-License-Identifier: MIT
#include "xgeo/projections/XWebMercator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "xgeo/projections/XGeodesy.h"

namespace {

// Conversions to and from Web Mercator, index 100, are compared with the spherical formula on a
// radius of 6378137 m. The pair is set first, by SetPair or SetSystems. Index 0 is geographic, in
// radians for Convert and in degrees for ConvertDegrees.
constexpr double kDeg = XGEO_PI / 180.0;

TEST(XWebMercatorTest, OriginAnd45North) {
  XWebMercator wm;
  wm.SetPair(0, 100);
  // Starting at 1 shows that the zeros are really written.
  double x = 1.0;
  double y = 1.0;
  ASSERT_TRUE(wm.Convert(0.0, 0.0, x, y));
  EXPECT_EQ(x, 0.0);
  EXPECT_NEAR(y, 0.0, 1e-9);
  ASSERT_TRUE(wm.Convert(0.0, 45 * kDeg, x, y));
  // 67.5 is 45 / 2 + 45, the angle in y = R ln(tan(lat / 2 + 45 degrees)).
  EXPECT_NEAR(y, 6378137.0 * std::log(std::tan(67.5 * kDeg)), 1e-6);
  EXPECT_NEAR(y, 5621521.486, 1e-3);
  ASSERT_TRUE(wm.Convert(1.0, 0.0, x, y));
  EXPECT_EQ(x, 6378137.0);
}

TEST(XWebMercatorTest, InverseReturnsTheGeographicPoint) {
  XWebMercator wm;
  wm.SetPair(100, 0);
  const double x0 = 6378137.0 * 2.35 * kDeg;
  const double y0 = 6378137.0 * std::log(std::tan(48.85 * kDeg / 2.0 + XGEO_PI / 4.0));
  double lon = 0.0;
  double lat = 0.0;
  ASSERT_TRUE(wm.ConvertDegrees(x0, y0, lon, lat));
  EXPECT_NEAR(lon, 2.35, 1e-12);
  EXPECT_NEAR(lat, 48.85, 1e-12);
  wm.SetPair(0, 100);
  double x = 0.0;
  double y = 0.0;
  ASSERT_TRUE(wm.ConvertDegrees(lon, lat, x, y));
  EXPECT_NEAR(x, x0, 1e-6);
  EXPECT_NEAR(y, y0, 1e-6);
}

TEST(XWebMercatorTest, OtherSystemsGoThroughGeographic) {
  XWebMercator wm;
  ASSERT_TRUE(wm.SetSystems(6, 100));
  double x = 0.0;
  double y = 0.0;
  ASSERT_TRUE(wm.Convert(700000.0, 6600000.0, x, y));
  // The Lambert 93 point is that projection's origin, at 3 degrees east.
  EXPECT_NEAR(x, 6378137.0 * 3 * kDeg, 1e-6);
  ASSERT_TRUE(wm.SetSystems(100, 6));
  double xl = 0.0;
  double yl = 0.0;
  ASSERT_TRUE(wm.Convert(x, y, xl, yl));
  EXPECT_NEAR(xl, 700000.0, 1e-5);
  EXPECT_NEAR(yl, 6600000.0, 1e-5);
  // Pairs without Web Mercator, or towards a system out of reach, are refused.
  ASSERT_TRUE(wm.SetSystems(6, 7));
  EXPECT_FALSE(wm.Convert(700000.0, 6600000.0, x, y));
  // SetSystems accepts this pair; the refusal comes only from Convert, so its result must be
  // checked too.
  ASSERT_TRUE(wm.SetSystems(100, 56));
  EXPECT_FALSE(wm.Convert(0.0, 0.0, x, y));
  EXPECT_EQ(wm.ScaleError(100, 0.0, 0.0), 0.0);
}

}  // namespace
