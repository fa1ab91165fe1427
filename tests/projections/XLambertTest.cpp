// SPDX-License-Identifier: MIT
#include "xgeo/projections/XLambert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double kDeg = XGEO_PI / 180.0;

TEST(XLambertTest, StartsOnLambert93AndZone31) {
  const XLambert lambert;
  // A new object can be used before SetSystems: 6 is Lambert 93 and 19 the transverse Mercator
  // zone centred on 3 degrees east.
  EXPECT_EQ(lambert.CurrentConeSystem(), 6);
  EXPECT_EQ(lambert.CurrentTransverseMercatorSystem(), 19);
  EXPECT_NEAR(lambert.CurrentCone().n, 0.72560776505, 5e-12);
  EXPECT_NEAR(lambert.CurrentCone().c, 11754255.426, 5e-4);
  EXPECT_NEAR(lambert.CurrentCone().ys, 12655612.050, 5e-4);
}

TEST(XLambertTest, ComputesTheExtendedLambertIICone) {
  const XLambert lambert;
  // This cone is held apart from the current one, so it is available while Lambert 93 is still the
  // current cone.
  const XLambertCone& c = lambert.ExtendedLambert2Cone();
  EXPECT_NEAR(c.n, 0.72896862742, 5e-12);
  EXPECT_NEAR(c.c, 11745793.393, 5e-4);
  EXPECT_EQ(c.xs, 600000.0);
  EXPECT_NEAR(c.ys, 8199695.768, 5e-4);
}

// Origin in degrees from Greenwich and the false easting and northing in metres that it must map
// to.
struct ConeCase {
  const char* name;
  int32_t system;
  double lon0;
  double lat0;
  double x0;
  double y0;
};

class ConeOriginTest : public ::testing::TestWithParam<ConeCase> {};

TEST_P(ConeOriginTest, OriginMapsToTheFalseOrigin) {
  XLambert lambert;
  // System 0 as source means that Convert takes longitude and latitude in radians.
  ASSERT_TRUE(lambert.SetSystems(0, GetParam().system));
  double x = 0.0;
  double y = 0.0;
  ASSERT_TRUE(lambert.Convert(GetParam().lon0 * kDeg, GetParam().lat0 * kDeg, x, y));
  EXPECT_NEAR(x, GetParam().x0, 1e-6);
  EXPECT_NEAR(y, GetParam().y0, 1e-6);
  // Systems up to 16 are conic and must have become the current cone. 17 is azimuthal and 18 to 20
  // are transverse Mercator, so the cone is not checked for them.
  if (GetParam().system <= 16) {
    EXPECT_EQ(lambert.CurrentConeSystem(), GetParam().system);
  }
}

INSTANTIATE_TEST_SUITE_P(Systems, ConeOriginTest,
                         ::testing::Values(ConeCase{"L93", 6, 3, 46.5, 700000, 6600000},
                                           ConeCase{"CC42", 7, 3, 42, 1700000, 1200000},
                                           ConeCase{"CC46", 11, 3, 46, 1700000, 5200000},
                                           ConeCase{"CC50", 15, 3, 50, 1700000, 9200000},
                                           ConeCase{"ETRS89LCC", 16, 10, 52, 4000000, 2800000},
                                           ConeCase{"ETRS89LAEA", 17, 10, 52, 4321000, 3210000},
                                           ConeCase{"TM30", 18, -3, 0, 500000, 0},
                                           ConeCase{"TM31", 19, 3, 0, 500000, 0},
                                           ConeCase{"TM32", 20, 9, 0, 500000, 0}),
                         [](const ::testing::TestParamInfo<ConeCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(XLambertTest, ZoneNumberInTheNorthingIsRemoved) {
  const XLambert lambert;
  // A northing of 1200000 in zone 1 carries the zone number in its millions and stands for 200000.
  // Both calls must then work on the same number, hence the exact comparison.
  const XPt2D carto = lambert.NtfZoneToZone(1, 5, 600000.0, 1200000.0);
  const XPt2D plain = lambert.NtfZoneToZone(1, 5, 600000.0, 200000.0);
  EXPECT_EQ(carto.x, plain.x);
  EXPECT_EQ(carto.y, plain.y);
  // Lambert IV written with its zone number (4185861.369) is its origin.
  const XPt2D corse = lambert.NtfZoneToZone(4, 4, 234.358, 4185861.369);
  EXPECT_NEAR(corse.x, 234.358, 1e-6);
  EXPECT_NEAR(corse.y, 185861.369, 1e-6);
  // The extended zone's northing is never reduced.
  const XPt2D extended = lambert.NtfZoneToZone(5, 5, 600000.0, 2200000.0);
  EXPECT_NEAR(extended.y, 2200000.0, 1e-6);
}

TEST(XLambertTest, ZoneToZoneOnTheSameConeShiftsTheNorthing) {
  // Lambert II and II extended share their cone, two million metres apart.
  const XLambert lambert;
  // Same cone, so the easting stays and the northing goes from 234567 to 234567 + 2000000 =
  // 2234567; the way back below removes the same amount.
  const XPt2D p = lambert.NtfZoneToZone(2, 5, 612345.0, 234567.0);
  EXPECT_NEAR(p.x, 612345.0, 1e-6);
  EXPECT_NEAR(p.y, 2234567.0, 1e-6);
  const XPt2D q = lambert.NtfZoneToZone(5, 2, 612345.0, 2234567.0);
  EXPECT_NEAR(q.x, 612345.0, 1e-6);
  EXPECT_NEAR(q.y, 234567.0, 1e-6);
}

TEST(XLambertTest, ZoneConversionsAgreeBetweenTheirPaths) {
  // Lambert I to Lambert 93 goes through the extended zone: the same as doing
  // both steps by hand.
  XLambert lambert;
  ASSERT_TRUE(lambert.SetSystems(1, 6));
  double x = 0.0;
  double y = 0.0;
  // The northing 1180000 again includes the zone number, so this also checks that Convert reduces
  // it as NtfZoneToZone does.
  ASSERT_TRUE(lambert.Convert(650000.0, 1180000.0, x, y));
  const XPt2D l2e = lambert.NtfZoneToZone(1, 5, 650000.0, 1180000.0);
  ASSERT_TRUE(lambert.SetSystems(5, 6));
  double x2 = 0.0;
  double y2 = 0.0;
  ASSERT_TRUE(lambert.Convert(l2e.x, l2e.y, x2, y2));
  // Exact equality holds only if the direct call runs the same arithmetic as the two steps. A
  // shortcut with its own rounding would fail here.
  EXPECT_EQ(x, x2);
  EXPECT_EQ(y, y2);
}

TEST(XLambertTest, ConvertDegreesUsesDegreesOnTheGeographicSide) {
  XLambert lambert;
  ASSERT_TRUE(lambert.SetSystems(0, 6));
  double x = 0.0;
  double y = 0.0;
  // Degrees in, metres out: only the geographic side changes unit. The result must equal that of
  // Convert on the same angles in radians, to the last bit.
  ASSERT_TRUE(lambert.ConvertDegrees(2.35, 48.85, x, y));
  double xr = 0.0;
  double yr = 0.0;
  ASSERT_TRUE(lambert.Convert(2.35 * kDeg, 48.85 * kDeg, xr, yr));
  EXPECT_EQ(x, xr);
  EXPECT_EQ(y, yr);
  ASSERT_TRUE(lambert.SetSystems(6, 0));
  double lon = 0.0;
  double lat = 0.0;
  // On the way back the degrees are on the output side. The tolerance of 1e-10 degrees is about a
  // hundredth of a millimetre.
  ASSERT_TRUE(lambert.ConvertDegrees(x, y, lon, lat));
  EXPECT_NEAR(lon, 2.35, 1e-10);
  EXPECT_NEAR(lat, 48.85, 1e-10);
}

TEST(XLambertTest, HeightEntersTheDatumChange) {
  XLambert lambert;
  ASSERT_TRUE(lambert.SetSystems(5, 6));
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
  // The last argument is the ellipsoidal height in metres. The verticals of the two ellipsoids are
  // slightly inclined to each other, so raising a point by 2000 m moves its converted position
  // sideways. The bounds of 0.01 m and 0.5 m correspond to angles of about 1 and 52 arc seconds.
  ASSERT_TRUE(lambert.Convert(600000.0, 2400000.0, x0, y0, 0.0));
  ASSERT_TRUE(lambert.Convert(600000.0, 2400000.0, x1, y1, 2000.0));
  const double moved = std::hypot(x1 - x0, y1 - y0);
  EXPECT_GT(moved, 0.01);
  EXPECT_LT(moved, 0.5);
}

TEST(XLambertTest, RefusesSystemsOutsideTheMainland) {
  XLambert lambert;
  double x = 0.0;
  double y = 0.0;
  // SetSystems accepts these indices and returns true; it is Convert that refuses them. A caller
  // must therefore test the result of both. The cases cover an unsupported target, a negative
  // source and a source from another region.
  ASSERT_TRUE(lambert.SetSystems(0, 21));
  EXPECT_FALSE(lambert.Convert(0.0, 0.0, x, y));
  ASSERT_TRUE(lambert.SetSystems(-1, 6));
  EXPECT_FALSE(lambert.Convert(0.0, 0.0, x, y));
  ASSERT_TRUE(lambert.SetSystems(54, 6));
  EXPECT_FALSE(lambert.Convert(0.0, 0.0, x, y));
  XPt2D out;
  // Both systems are on the mainland, yet this pair is refused too, so a mainland index on each
  // side is not enough for ViaGeographic.
  EXPECT_FALSE(lambert.ViaGeographic(6, 7, 700000.0, 6600000.0, out, 0.0));
}

TEST(XLambertTest, SameSystemCopies) {
  XLambert lambert;
  ASSERT_TRUE(lambert.SetSystems(1, 1));
  double x = 0.0;
  double y = 0.0;
  // The coordinates come back untouched: the northing keeps its zone number and is not reduced to
  // 200000, as it would be in a conversion between zones.
  ASSERT_TRUE(lambert.Convert(600000.0, 1200000.0, x, y));
  EXPECT_EQ(x, 600000.0);
  EXPECT_EQ(y, 1200000.0);
}

// A point in the coordinates of its system, radians for system 0 and metres otherwise, with the
// expected deviation of the scale from 1 times 100000. A scale of 0.99987734 gives -12.266, and
// 0.9996 on the central meridian of a transverse Mercator zone gives -40.
struct ScaleCase {
  const char* name;
  int32_t system;
  double x;
  double y;
  double expected;  // cm/km
};

class ScaleErrorTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleErrorTest, GivesTheAlterationAtThePoint) {
  XLambert lambert;
  // The system is passed as an argument, so SetSystems is not needed first. The tolerance of 2e-3
  // cm/km is 2e-8 in the scale, enough for expected factors rounded to eight decimals.
  EXPECT_NEAR(lambert.ScaleError(GetParam().system, GetParam().x, GetParam().y),
              GetParam().expected, 2e-3);
}

// At the origin of a tangent zone the alteration is that of its scale factor
// k0; each NTF zone on its own cone.
INSTANTIATE_TEST_SUITE_P(
    Systems, ScaleErrorTest,
    ::testing::Values(ScaleCase{"Geographic", 0, 0.04, 0.8, 0.0},
                      ScaleCase{"LambertI", 1, 600000, 200000, (0.99987734 - 1) * 1e5},
                      ScaleCase{"LambertICarto", 1, 600000, 1200000, (0.99987734 - 1) * 1e5},
                      ScaleCase{"LambertIII", 3, 600000, 3200000, (0.9998775 - 1) * 1e5},
                      ScaleCase{"LambertIV", 4, 234.358, 185861.369, (0.99994471 - 1) * 1e5},
                      ScaleCase{"LambertIIExtended", 5, 600000, 2200000, (0.99987742 - 1) * 1e5},
                      ScaleCase{"Lambert93Origin", 6, 700000, 6600000, (0.99905109 - 1) * 1e5},
                      ScaleCase{"CC46Origin", 11, 1700000, 5200000, (0.99991460 - 1) * 1e5},
                      ScaleCase{"TM31CentralMeridian", 19, 500000, 5000000, -40.0},
                      ScaleCase{"Laea", 17, 4321000, 3210000, 0.0}),
    [](const ::testing::TestParamInfo<ScaleCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
