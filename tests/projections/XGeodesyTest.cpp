// SPDX-License-Identifier: MIT
#include "xgeo/projections/XGeodesy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Eccentricities of the IGN's published test values.
constexpr double kEIntl = 0.08199188998;
constexpr double kEClarke = 0.08248325679;
const XEllipsoid kClarkeIgn{6378249.2, kEClarke* kEClarke};

struct IsometricCase {
  const char* name;
  double phi;
  double iso;
};

class IsometricLatitudeTest : public ::testing::TestWithParam<IsometricCase> {};

TEST_P(IsometricLatitudeTest, MatchesPublishedValues) {
  EXPECT_NEAR(IsometricLatitude(GetParam().phi, kEIntl), GetParam().iso, 1e-10);
  EXPECT_NEAR(LatitudeFromIsometric(GetParam().iso, kEIntl, 1e-11), GetParam().phi, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Published, IsometricLatitudeTest,
                         ::testing::Values(IsometricCase{"North50", 0.872664626, 1.00552653649},
                                           IsometricCase{"South", -0.3, -0.30261690063},
                                           IsometricCase{"Low", 0.19998903370, 0.2}),
                         [](const ::testing::TestParamInfo<IsometricCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(LatitudeFromIsometricTest, RefinesAtLeastOnceAndStopsOnNonFiniteInput) {
  // On a sphere the first estimate is exact; the refinement must still run and
  // leave it unchanged.
  EXPECT_NEAR(LatitudeFromIsometric(IsometricLatitude(0.5, 0.0), 0.0, 1e-12), 0.5, 1e-15);
  // A non-finite isometric latitude would never settle: the iteration ends.
  EXPECT_TRUE(std::isnan(LatitudeFromIsometric(std::nan(""), kEIntl, 1e-11)));
  EXPECT_NEAR(LatitudeFromIsometric(INFINITY, kEIntl, 1e-11), XGEO_PI / 2.0, 1e-15);
}

TEST(GeographicToCartesianTest, MatchesPublishedValues) {
  const XPt3D p = GeographicToCartesian(kClarkeIgn, 0.01745329248, 0.02036217457, 100.0);
  EXPECT_NEAR(p.x, 6376064.6955, 1e-3);
  EXPECT_NEAR(p.y, 111294.6230, 1e-3);
  EXPECT_NEAR(p.z, 128984.7250, 1e-3);
  // On the equator the radius is a + h.
  const XPt3D q = GeographicToCartesian(kClarkeIgn, 0.5, 0.0, 10.0);
  EXPECT_NEAR(q.x, 6378259.2 * std::cos(0.5), 1e-6);
  EXPECT_NEAR(q.y, 6378259.2 * std::sin(0.5), 1e-6);
  EXPECT_NEAR(q.z, 0.0, 1e-6);
}

TEST(CartesianToGeographicTest, MatchesPublishedValues) {
  double h = 0.0;
  const XPt2D g =
      CartesianToGeographic(kClarkeIgn, XPt3D(6376064.695, 111294.623, 128984.725), 1e-11, &h);
  EXPECT_NEAR(g.x, 0.01745329248, 1e-11);
  EXPECT_NEAR(g.y, 0.02036217457, 1e-11);
  EXPECT_NEAR(h, 99.9995, 1e-4);
  const XPt2D e = CartesianToGeographic(
      kClarkeIgn, XPt3D(6378259.2 * std::cos(0.5), 6378259.2 * std::sin(0.5), 0.0), 1e-11, &h);
  EXPECT_NEAR(e.x, 0.5, 1e-12);
  EXPECT_NEAR(e.y, 0.0, 1e-12);
  EXPECT_NEAR(h, 10.0, 1e-6);
}

TEST(CartesianToGeographicTest, LongitudeStaysWithinAQuarterTurnOfGreenwich) {
  // The longitude is an arctangent of Y / X: a point at 166 degrees east comes
  // back 180 degrees away, which the New Caledonia converter corrects.
  const double lambda = 166.0 * XGEO_PI / 180.0;
  const XPt3D p = GeographicToCartesian(kClarkeIgn, lambda, -0.38, 0.0);
  const XPt2D g = CartesianToGeographic(kClarkeIgn, p, 1e-11);
  EXPECT_NEAR(g.x, lambda - XGEO_PI, 1e-12);
  EXPECT_NEAR(g.y, -0.38, 1e-11);
}

TEST(SimilarityTest, AppliesPositionVectorRotations) {
  XSimilarity s;
  s.tx = 1.0;
  s.ty = 2.0;
  s.tz = 3.0;
  s.d = 1e-5;
  s.rz = 1e-5;
  const XPt3D p = Similarity(s, XPt3D(6000000.0, 0.0, 0.0));
  EXPECT_NEAR(p.x, 6000000.0 * (1.0 + 1e-5) + 1.0, 1e-6);
  EXPECT_NEAR(p.y, 2.0 + 60.0, 1e-6);  // RZ * X
  EXPECT_NEAR(p.z, 3.0, 1e-6);
}

TEST(SimilarityTest, InverseSimilarityIsExact) {
  // Large parameters, as for Piton des Neiges, where a first-order inverse
  // would be off by metres.
  const XSimilarity s =
      XSimilarity::FromPublished(789.524, -626.486, -89.904, -32.3241, 0.6006, 76.7946, -10.5788);
  EXPECT_NEAR(s.ry, 76.7946 * XGEO_PI / 648000.0, 1e-18);
  EXPECT_NEAR(s.d, -32.3241e-6, 1e-18);
  const XPt3D p(3401000.0, 5101000.0, -2281000.0);
  const XPt3D q = InverseSimilarity(s, Similarity(s, p));
  EXPECT_NEAR(q.x, p.x, 1e-6);
  EXPECT_NEAR(q.y, p.y, 1e-6);
  EXPECT_NEAR(q.z, p.z, 1e-6);
}

}  // namespace
