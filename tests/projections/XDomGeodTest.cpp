// SPDX-License-Identifier: MIT
#include "xgeo/projections/XDomGeod.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "projections/GeodTestSystems.h"

namespace {

constexpr double kDeg = XGEO_PI / 180.0;
// The second value is the squared eccentricity, not the flattening.
const XEllipsoid kGrs80{6378137.0, 0.0066943800229};

// Relies on the enumerators of Set being consecutive from A = 0, so that Set::I, with value 8,
// gives 'I'. Reordering them would break the comparison with the expected letters.
char SetLetter(XDomGeod::Set set) {
  return static_cast<char>('A' + static_cast<int>(set));
}

// Tries 122 x 122 ordered pairs, including indices below the catalogue and numbers it does not
// use. One converter serves for all of them, so a refused pair must not spoil the next accepted
// one.
TEST(XDomGeodTest, ChoosesTheSetOfEveryPairAndRefusesTheOthers) {
  XDomGeod dom;
  int accepted = 0;
  for (int32_t f = -1; f <= 120; ++f) {
    for (int32_t t = -1; t <= 120; ++t) {
      const char expected = geod_test::ExpectedDomSet(f, t);
      ASSERT_EQ(dom.SetSystems(f, t), expected != 0) << f << " -> " << t;
      if (expected == 0) continue;
      ++accepted;
      EXPECT_EQ(SetLetter(dom.CurrentSet()), expected) << f << " -> " << t;
      EXPECT_EQ(dom.FromSystem(), f);
      EXPECT_EQ(dom.ToSystem(), t);
    }
  }
  // Pins the total independently of the loop: if the expected table and the converter both lost
  // the same pair, the comparisons above would still agree.
  EXPECT_EQ(accepted, 56);
}

TEST(XDomGeodTest, GuyaneUtm22AndRgfg95ShareSetI) {
  XDomGeod dom;
  ASSERT_TRUE(dom.SetSystems(0, 62));
  EXPECT_EQ(dom.CurrentSet(), XDomGeod::Set::I);
  ASSERT_TRUE(dom.SetSystems(0, 63));
  EXPECT_EQ(dom.CurrentSet(), XDomGeod::Set::I);
}

// The coordinates are radians, about 61.3 degrees west and 14.3 north, and would suit the earlier
// pair 0 to 54. The false result thus shows that the refusal cleared that pair rather than leaving
// it in force.
TEST(XDomGeodTest, RefusedPairLeavesNothingToConvert) {
  XDomGeod dom;
  ASSERT_TRUE(dom.SetSystems(0, 54));
  ASSERT_FALSE(dom.SetSystems(51, 52));
  double x = 0.0;
  double y = 0.0;
  EXPECT_FALSE(dom.Convert(-1.07, 0.25, x, y));
}

// The translation tx is enough to recognise which parameter set was chosen, since it differs
// between the three bands.
struct BandCase {
  const char* name;
  double phi;  // radians
  double tx;
};

class LatitudeBandTest : public ::testing::TestWithParam<BandCase> {};

// The pair has to be set first, because the band replaces parameters that belong to 54 -> 55. The
// exact comparison requires tx to be kept as published, without any unit conversion.
TEST_P(LatitudeBandTest, SelectsTheParametersOfTheBand) {
  XDomGeod dom;
  ASSERT_TRUE(dom.SetSystems(54, 55));
  dom.ApplyLatitudeBand(GetParam().phi);
  EXPECT_EQ(dom.CurrentSimilarity().tx, GetParam().tx);
}

// The bounds are inclusive. In degrees, the southern band runs from about 14.274 to 15.001 and the
// northern one starts at about 17.824; latitudes outside both, including 14.2 just below the
// southern band, fall back to 1.2239, the tx of set A.
INSTANTIATE_TEST_SUITE_P(Latitudes, LatitudeBandTest,
                         ::testing::Values(BandCase{"South", 14.5 * kDeg, 0.7696},
                                           BandCase{"SouthLowerBound", 0.2491282974296706, 0.7696},
                                           BandCase{"SouthUpperBound", 0.26181684109166936, 0.7696},
                                           BandCase{"BelowSouth", 14.2 * kDeg, 1.2239},
                                           BandCase{"Between", 15.5 * kDeg, 1.2239},
                                           BandCase{"Guadeloupe", 16.0 * kDeg, 1.2239},
                                           BandCase{"Gap", 17.0 * kDeg, 1.2239},
                                           BandCase{"NorthBound", 0.3110874858754693, 14.6642},
                                           BandCase{"North", 18.0 * kDeg, 14.6642}),
                         [](const ::testing::TestParamInfo<BandCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// RRAF -> RGAF09 by hand with the given similarity, on UTM 20.
XPt2D RrafToRgaf09(double x, double y, const XSimilarity& s) {
  // Longitude -63 is the central meridian of zone 20, and both ends of the conversion use this
  // same projection.
  const XTransverseMercator utm =
      TransverseMercatorParameters(kGrs80, -63 * kDeg, 0.0, 0.9996, 500000.0, 0.0);
  const XPt2D g = TransverseMercatorInverse(utm, x, y, 1e-9);
  // The height is taken as zero before the similarity, and whatever height results is dropped on
  // the way back to the plane.
  const XPt3D p = Similarity(s, GeographicToCartesian(kGrs80, g.x, g.y, 0.0));
  const XPt2D r = CartesianToGeographic(kGrs80, p, 1e-9);
  return TransverseMercatorDirect(utm, r.x, r.y);
}

TEST(XDomGeodTest, RrafToRgaf09UsesTheBandOfThePoint) {
  const XSimilarity band =
      XSimilarity::FromPublished(0.7696, -0.8692, -12.0631, 0.2529, -0.32511, -0.21041, -0.0239);
  const XSimilarity set_a =
      XSimilarity::FromPublished(1.2239, 2.4156, -1.7598, 0.2387, 0.038, -0.16101, -0.04925);
  XDomGeod dom;
  ASSERT_TRUE(dom.SetSystems(54, 55));
  // Martinique, 14.5 degrees north.
  double x = 0.0;
  double y = 0.0;
  ASSERT_TRUE(dom.Convert(710000.0, 1603000.0, x, y));
  const XPt2D expected = RrafToRgaf09(710000.0, 1603000.0, band);
  EXPECT_NEAR(x, expected.x, 1e-6);
  EXPECT_NEAR(y, expected.y, 1e-6);
  // Guadeloupe, 16 degrees north, keeps set A.
  ASSERT_TRUE(dom.Convert(650000.0, 1770000.0, x, y));
  // The converter has just used the southern band for Martinique. Matching set A here shows that
  // the band is chosen again for each point and does not stick from the previous one.
  const XPt2D a = RrafToRgaf09(650000.0, 1770000.0, set_a);
  EXPECT_NEAR(x, a.x, 1e-6);
  EXPECT_NEAR(y, a.y, 1e-6);
  // The two parameter sets differ by centimetres here.
  const XPt2D other = RrafToRgaf09(650000.0, 1770000.0, band);
  // Makes the micrometre comparisons meaningful: the wrong set would miss by more than 5 cm.
  EXPECT_GT(std::hypot(other.x - a.x, other.y - a.y), 0.05);
  // And back.
  ASSERT_TRUE(dom.SetSystems(55, 54));
  // The way back is held to a millimetre only, since the height produced by the first datum change
  // was dropped.
  double xb = 0.0;
  double yb = 0.0;
  ASSERT_TRUE(dom.Convert(x, y, xb, yb));
  EXPECT_NEAR(xb, 650000.0, 1e-3);
  EXPECT_NEAR(yb, 1770000.0, 1e-3);
}

// The expected point applies the parameters for the direction 0 -> 71 as they stand. Inverting a
// set published for the other direction would not be an equivalent substitute at the 1e-6
// tolerance used here.
TEST(XDomGeodTest, PitonDesNeigesUsesItsOwnReverseParameters) {
  const XEllipsoid intl{6378388.0, 0.006722670022};
  const XSimilarity reverse =
      XSimilarity::FromPublished(-789.99, 627.333, 89.685, 32.2083, -0.6072, -76.8019, 10.568);
  const XGaussLaborde gl = GaussLabordeParameters(intl, 55.53333333333333 * kDeg,
                                                  -0.36855536037946923, 160000.0, 50000.0);
  const double lambda = 55.5 * kDeg;
  const double phi = -21.1 * kDeg;
  const XPt3D p = Similarity(reverse, GeographicToCartesian(kGrs80, lambda, phi, 0.0));
  const XPt2D l = CartesianToGeographic(intl, p, 1e-9);
  const XPt2D expected = GaussLabordeDirect(gl, l.x, l.y);
  XDomGeod dom;
  ASSERT_TRUE(dom.SetSystems(0, 71));
  double x = 0.0;
  double y = 0.0;
  ASSERT_TRUE(dom.Convert(lambda, phi, x, y));
  EXPECT_NEAR(x, expected.x, 1e-6);
  EXPECT_NEAR(y, expected.y, 1e-6);
}

// Only system 0 is in degrees; the projected side stays in metres. Longitude -51 is the central
// meridian of UTM 22, so the easting must be the false easting of 500000, which also requires that
// the datum step leave the longitude unchanged.
TEST(XDomGeodTest, ConvertDegreesOnBothGeographicSides) {
  XDomGeod dom;
  ASSERT_TRUE(dom.SetSystems(0, 63));
  double x = 0.0;
  double y = 0.0;
  ASSERT_TRUE(dom.ConvertDegrees(-51.0, 4.0, x, y));
  EXPECT_NEAR(x, 500000.0, 1e-6);
  ASSERT_TRUE(dom.SetSystems(63, 0));
  double lon = 0.0;
  double lat = 0.0;
  ASSERT_TRUE(dom.ConvertDegrees(x, y, lon, lat));
  EXPECT_NEAR(lon, -51.0, 1e-10);
  EXPECT_NEAR(lat, 4.0, 1e-10);
}

// The value is in centimetres per kilometre: on the central meridian, (0.9996 - 1) x 100000 = -40.
// The system is passed as an argument and need not belong to the pair in force, as 54, 72 and 93
// show, while 51 and 55 give exactly zero.
TEST(XDomGeodTest, ScaleErrorOnlyForGlobalSystems) {
  XDomGeod dom;
  ASSERT_TRUE(dom.SetSystems(51, 55));
  EXPECT_NEAR(dom.ScaleError(54, 500000.0, 1600000.0), -40.0, 1e-9);
  EXPECT_NEAR(dom.ScaleError(72, 500000.0, 7650000.0), -40.0, 1e-9);
  // Off the central meridian the projection stretches.
  EXPECT_GT(dom.ScaleError(93, 700000.0, 8600000.0), -40.0);
  EXPECT_EQ(dom.ScaleError(51, 500000.0, 1600000.0), 0.0);
  EXPECT_EQ(dom.ScaleError(55, 500000.0, 1600000.0), 0.0);
  // The pair in force is left alone.
  EXPECT_EQ(dom.FromSystem(), 51);
  EXPECT_EQ(dom.CurrentSet(), XDomGeod::Set::C);
}

}  // namespace
