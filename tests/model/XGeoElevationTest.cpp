// SPDX-License-Identifier: MIT
// Elevation checks, filling, slopes, climbs, samples and statistics.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoMLine.h"
#include "xgeo/model/XGeoPoint.h"

namespace {

using model_test::FileFeature;
using model_test::Flat;

// A 3-D line along x with unit segments and the given elevations.
std::vector<XPt3D> UnitLine(const std::vector<double>& zs) {
  // The x of a vertex equals its index, so a reported position tells directly which vertex was
  // meant.
  std::vector<XPt3D> pts;
  for (std::size_t i = 0; i < zs.size(); ++i)
    pts.emplace_back(static_cast<double>(i), 0.0, zs[i]);
  return pts;
}

::testing::AssertionResult SameValues(const std::vector<double>& actual,
                                      const std::vector<double>& expected) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure()
           << actual.size() << " values, expected " << expected.size();
  }
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // Interpolated elevations carry rounding errors, hence the tolerance instead of an exact
    // comparison.
    if (std::abs(actual[i] - expected[i]) > 1e-9) {
      return ::testing::AssertionFailure()
             << "value " << i << " is " << actual[i] << ", expected " << expected[i];
    }
  }
  return ::testing::AssertionSuccess();
}

// ---- CheckZSpikes ------------------------------------------------------

TEST(CheckZSpikesTest, JumpWithinThreeDeviationsPasses) {
  // The steps are 1, -1, 60 and -59. In so short a line the two large ones widen the deviation so
  // much that they stay within three times its value.
  FileFeature<XGeoLine3D> line(UnitLine({100, 101, 100, 160, 101}));
  XPt3D where(1, 2, 3);
  EXPECT_TRUE(line.CheckZSpikes(where, 0.0));
  // The output point is reset even when the check passes, so the values from before the call are
  // gone.
  EXPECT_EQ(where.x, NULL_VALUE);
  EXPECT_EQ(where.z, NULL_VALUE);
  EXPECT_FALSE(line.IsLoaded());
  EXPECT_EQ(line.loads, line.unloads);
}

TEST(CheckZSpikesTest, SpikeIsReportedAtTheVertexAfterTheJump) {
  std::vector<double> zs(20, 100.0);
  // This makes 21 vertices and 20 steps, all zero except +300 and -300. Their root mean square is
  // about 95, and three times that is about 285, so 300 stands out.
  zs.insert(zs.begin() + 12, 400.0);
  FileFeature<XGeoLine3D> line(UnitLine(zs));
  XPt3D where;
  EXPECT_FALSE(line.CheckZSpikes(where, 0.0));
  EXPECT_EQ(where.x, 12.0);
  EXPECT_EQ(where.y, 0.0);
  // The z of the result is the height of the jump, 400 - 100 = 300, and not the elevation of the
  // vertex.
  EXPECT_DOUBLE_EQ(where.z, 300.0);
}

TEST(CheckZSpikesTest, ElevationAtOrBelowTheMinimumFails) {
  FileFeature<XGeoLine3D> line(UnitLine({100, 5, 100}));
  XPt3D where;
  // An elevation equal to the minimum already fails; lowering the minimum to 4.9 lets the same
  // line pass.
  EXPECT_FALSE(line.CheckZSpikes(where, 5.0));
  EXPECT_TRUE(line.CheckZSpikes(where, 4.9));
}

TEST(CheckZSpikesTest, NeutralCases) {
  XPt3D where;
  FileFeature<XGeoLine2D> flat(Flat({{0, 0}, {1, 1}}));
  EXPECT_TRUE(flat.CheckZSpikes(where, 0.0));
  // A flat feature passes without being loaded at all.
  EXPECT_EQ(flat.loads, 0);
  FileFeature<XGeoLine3D> single(UnitLine({10}));
  // One vertex makes no step, so the line passes although its elevation of 10 is below the minimum
  // of 100.
  EXPECT_TRUE(single.CheckZSpikes(where, 100.0));
  FileFeature<XGeoLine3D> broken(UnitLine({10, 20}));
  broken.fail_load = true;
  // When the vertices cannot be read the check fails rather than passing unverified.
  EXPECT_FALSE(broken.CheckZSpikes(where, 0.0));
}

// ---- CheckZNotNull -----------------------------------------------------

class CheckZNotNullTest : public ::testing::Test {
 protected:
  // The zero in the middle is the elevation that CheckZNotNull has to find.
  CheckZNotNullTest() : line(UnitLine({12, 0, 14})) {}
  FileFeature<XGeoLine3D> line;
};

TEST_F(CheckZNotNullTest, ZeroElevationNamesTheSource) {
  line.attributes = std::vector<std::string>{"ID", "3", "SOURCE", "LIDAR"};
  std::string source = "unset";
  EXPECT_FALSE(line.CheckZNotNull(source));
  EXPECT_EQ(source, "LIDAR");
  EXPECT_FALSE(line.IsLoaded());
}

TEST_F(CheckZNotNullTest, SourceNameIsCaseSensitive) {
  line.attributes = std::vector<std::string>{"Source", "LIDAR"};
  std::string source;
  EXPECT_FALSE(line.CheckZNotNull(source));
  // SOURCE is looked up by exact spelling. Without a match, or without any attributes as below,
  // the fallback text is written.
  EXPECT_EQ(source, "inconnue");
  line.attributes.reset();
  source.clear();
  EXPECT_FALSE(line.CheckZNotNull(source));
  EXPECT_EQ(source, "inconnue");
}

TEST_F(CheckZNotNullTest, AllElevationsSetOrNotThreeDimensional) {
  // CheckZNotNull accepts an elevation as small as 0.001, unlike FillZ, which treats 0.05 as
  // missing.
  FileFeature<XGeoLine3D> good(UnitLine({0.001, 3}));
  std::string source = "unset";
  EXPECT_TRUE(good.CheckZNotNull(source));
  // On success the source is not written, so it holds a meaningful value only after a false
  // result.
  EXPECT_EQ(source, "unset");
  FileFeature<XGeoLine2D> flat(Flat({{0, 0}, {1, 0}}));
  EXPECT_TRUE(flat.CheckZNotNull(source));
}

// ---- FillZ -------------------------------------------------------------

TEST(FillZTest, EndsCopiedInteriorInterpolated) {
  // The first vertex copies 10 from its neighbour. Between 10 at x = 1 and 40 at x = 4 the rise is
  // 10 per unit, which gives 20 and 30.
  FileFeature<XGeoLine3D> line(UnitLine({0, 10, 0, 0, 40}));
  ASSERT_TRUE(line.FillZ());
  EXPECT_TRUE(line.IsLoaded()) << "left loaded";
  EXPECT_TRUE(
      SameValues({line.Z(0), line.Z(1), line.Z(2), line.Z(3), line.Z(4)}, {10, 10, 20, 30, 40}));
  // The elevation range must follow the filled values; the zeros no longer count towards the
  // minimum.
  EXPECT_EQ(line.Zmin(), 10.0);
  EXPECT_EQ(line.Zmax(), 40.0);
}

TEST(FillZTest, InterpolatesAlongTheLineNotByIndex) {
  // Segments of lengths 1, 3: the missing vertex sits at a quarter of the way.
  FileFeature<XGeoLine3D> line({{0, 0, 10}, {1, 0, 0}, {4, 0, 50}});
  ASSERT_TRUE(line.FillZ());
  // The vertex is 1 along a length of 4, so it gets 10 + 40 / 4 = 20. Going by index would give
  // 30.
  EXPECT_DOUBLE_EQ(line.Z(1), 20.0);
}

TEST(FillZTest, TrailingGapAndThresholds) {
  FileFeature<XGeoLine3D> line(UnitLine({5, 0.1, 0.05}));
  ASSERT_TRUE(line.FillZ());
  // Only 5 is usable as a source. The gap at the end therefore starts right after it, and 0.1 is
  // overwritten together with 0.05.
  EXPECT_TRUE(SameValues({line.Z(0), line.Z(1), line.Z(2)}, {5, 5, 5}));
}

TEST(FillZTest, NothingOrEverythingMissing) {
  FileFeature<XGeoLine3D> full(UnitLine({5, 6}));
  EXPECT_TRUE(full.FillZ());
  FileFeature<XGeoLine3D> empty(UnitLine({0, 0.05, 0}));
  // All three values count as missing, so there is no elevation to copy from.
  EXPECT_FALSE(empty.FillZ());
  FileFeature<XGeoLine3D> tenths(UnitLine({0.1, 0.1}));
  EXPECT_TRUE(tenths.FillZ()) << "0.1 does not count as missing";
  FileFeature<XGeoLine3D> nothing_usable(UnitLine({0.1, 0.05}));
  EXPECT_FALSE(nothing_usable.FillZ()) << "nor can it be copied into a gap";
  FileFeature<XGeoLine2D> flat(Flat({{0, 0}, {1, 0}}));
  EXPECT_FALSE(flat.FillZ());
  XGeoLine3D in_memory;
  in_memory.SetPoints(UnitLine({0, 5}));
  EXPECT_FALSE(in_memory.FillZ()) << "works on features it can reload";
}

// ---- Slopes and climb --------------------------------------------------

TEST(SlopeTest, MeanSlopeAndExtremes) {
  FileFeature<XGeoLine3D> line({{0, 0, 0}, {10, 0, 10}, {20, 0, 5}});
  double min = 7;
  double max = 7;
  // The segments have slopes 1 and -0.5, and their signs are kept: the mean is 0.25, which is also
  // the net rise of 5 over 20.
  EXPECT_DOUBLE_EQ(line.Slope(min, max), 0.25);
  EXPECT_DOUBLE_EQ(min, -0.5);
  EXPECT_DOUBLE_EQ(max, 1.0);
  EXPECT_FALSE(line.IsLoaded());
}

TEST(SlopeTest, ExtremesNeverCrossZero) {
  FileFeature<XGeoLine3D> rising({{0, 0, 0}, {10, 0, 10}, {20, 0, 30}});
  double min = 7;
  double max = 7;
  rising.Slope(min, max);
  // Both segments climb, with slopes 1 and 2, yet the minimum is 0 and not 1. The extremes take in
  // zero even if no segment is level.
  EXPECT_EQ(min, 0.0);
  EXPECT_DOUBLE_EQ(max, 2.0);
}

TEST(SlopeTest, StepsLongerThanTheLongestSegment) {
  FileFeature<XGeoLine3D> line({{0, 0, 0}, {10, 0, 10}, {20, 0, 5}});
  double min = 7;
  double max = 7;
  // On the line of the first slope test the mean is unchanged, but longer steps smooth the
  // extremes: the maximum falls from 1.0 to about 0.17 and the minimum rises from -0.5 to 0.
  EXPECT_DOUBLE_EQ(line.SlopeStats(min, max), 0.25);
  EXPECT_EQ(min, 0.0);
  EXPECT_DOUBLE_EQ(max, 5.0 / 30.0);
}

TEST(SlopeTest, NeutralOnFlatFeatures) {
  FileFeature<XGeoLine2D> flat(Flat({{0, 0}, {10, 0}}));
  double min = 7;
  double max = 8;
  EXPECT_EQ(flat.Slope(min, max), 0.0);
  EXPECT_EQ(flat.SlopeStats(min, max), 0.0);
  // The two different start values show that neither output is written or swapped on a flat
  // feature.
  EXPECT_EQ(min, 7.0);
  EXPECT_EQ(max, 8.0);
}

TEST(ClimbTest, AscentAndDescent) {
  FileFeature<XGeoLine3D> line(UnitLine({10, 15, 12, 20}));
  double up = -1;
  double down = -1;
  // The steps are 5, -3 and 8. Ascent adds up to 13, descent is given as a positive 3, and the
  // result is the net 10.
  EXPECT_DOUBLE_EQ(line.Climb(up, down), 10.0);
  EXPECT_DOUBLE_EQ(up, 13.0);
  EXPECT_DOUBLE_EQ(down, 3.0);
  FileFeature<XGeoLine2D> flat(Flat({{0, 0}, {10, 0}}));
  EXPECT_EQ(flat.Climb(up, down), 0.0);
  // Unlike Slope, Climb does write its outputs on a flat feature and sets both to zero.
  EXPECT_EQ(up, 0.0);
  EXPECT_EQ(down, 0.0);
}

// ---- ZSamples ----------------------------------------------------------

TEST(ZSamplesTest, EveryStepAlongTheLine) {
  FileFeature<XGeoLine3D> line({{0, 0, 10}, {20, 0, 30}});
  std::vector<double> out{-1};
  EXPECT_TRUE(line.ZSamples(out, 5.0));
  // The start is taken twice, then the distances 5, 10, 15 and 20 give 15 to 30. A caller who
  // reuses the vector has to clear it first.
  EXPECT_TRUE(SameValues(out, {-1, 10, 10, 15, 20, 25, 30})) << "appended, not cleared";
  EXPECT_FALSE(line.IsLoaded());
}

TEST(ZSamplesTest, MissingStartIsFilledFirst) {
  FileFeature<XGeoLine3D> line({{0, 0, 0}, {20, 0, 30}});
  std::vector<double> out;
  EXPECT_TRUE(line.ZSamples(out, 5.0));
  // A start of 0 counts as missing and copies the 30 from the other end, so the whole line becomes
  // level before sampling.
  EXPECT_TRUE(SameValues(out, {30, 30, 30, 30, 30, 30}));
}

TEST(ZSamplesTest, SampleOnAVertexIsTakenTwice) {
  FileFeature<XGeoLine3D> line({{0, 0, 10}, {5, 0, 20}, {10, 0, 10}});
  std::vector<double> out;
  EXPECT_TRUE(line.ZSamples(out, 5.0));
  // The vertex at 5 ends one segment and starts the next, so its 20 is recorded by both.
  EXPECT_TRUE(SameValues(out, {10, 10, 20, 20, 10}));
}

TEST(ZSamplesTest, RefusedCases) {
  FileFeature<XGeoLine3D> line({{0, 0, 10}, {20, 0, 30}});
  std::vector<double> out;
  EXPECT_FALSE(line.ZSamples(out, 0.1));
  // Two steps of 10.5 make 21, more than the line's length of 20.
  EXPECT_FALSE(line.ZSamples(out, 10.5)) << "shorter than two steps";
  EXPECT_TRUE(out.empty());
  // Dividing this length by the step gives a number no integer type here could hold, so the
  // refusal must come before anything is counted or appended.
  FileFeature<XGeoLine3D> absurd({{0, 0, 10}, {1e300, 0, 30}});
  EXPECT_FALSE(absurd.ZSamples(out, 1.0)) << "too many steps to count";
  EXPECT_TRUE(out.empty());
}

// ---- ZInFrame, ZMean, IsNear3D -----------------------------------------

TEST(ZInFrameTest, StatisticsOfTheVerticesInside) {
  FileFeature<XGeoLine3D> line({{0, 0, 10}, {5, 5, 20}, {6, 6, 40}, {20, 20, 99}});
  double zmax = 0;
  double zmin = 0;
  double zmean = 0;
  // The frame's edge belongs to it, so (6, 6) counts along with (5, 5). The 99 lies outside and
  // affects neither the maximum nor the mean of (20 + 40) / 2. The outputs are passed maximum
  // first.
  EXPECT_EQ(line.ZInFrame(XFrame(4, 4, 6, 6), zmax, zmin, zmean), 2u);
  EXPECT_EQ(zmax, 40.0);
  EXPECT_EQ(zmin, 20.0);
  EXPECT_EQ(zmean, 30.0);
  EXPECT_FALSE(line.IsLoaded());
}

TEST(ZInFrameTest, NoVertexInsideLeavesNullValues) {
  FileFeature<XGeoLine3D> line({{0, 0, 10}, {10, 10, 20}});
  double zmax = 0;
  double zmin = 0;
  double zmean = 0;
  EXPECT_EQ(line.ZInFrame(XFrame(4, 4, 6, 6), zmax, zmin, zmean), 0u);  // crossed, no vertex
  // The frames overlap, so the line may have to be loaded; returning early with no vertex must not
  // leave it loaded.
  EXPECT_EQ(line.loads, line.unloads);
  EXPECT_EQ(zmax, NULL_VALUE);
  EXPECT_EQ(zmin, NULL_VALUE);
  EXPECT_EQ(zmean, NULL_VALUE);
  EXPECT_EQ(line.ZInFrame(XFrame(40, 40, 50, 50), zmax, zmin, zmean), 0u);
}

TEST(ZMeanTest, MeanOfPresentElevations) {
  FileFeature<XGeoMPoint3D> m({{0, 0, 10}, {1, 1, 20}, {2, 2, NULL_VALUE}});
  // The vertex without elevation drops out of both the sum and the count: 30 / 2 = 15 instead of a
  // third of a distorted sum.
  EXPECT_DOUBLE_EQ(m.ZMean(), 15.0);
  EXPECT_FALSE(m.IsLoaded());
  FileFeature<XGeoLine2D> flat(Flat({{0, 0}, {1, 1}}));
  EXPECT_EQ(flat.ZMean(), NULL_VALUE);
  XGeoPoint3D point(1, 2, 33);
  EXPECT_EQ(point.ZMean(), 33.0);
}

TEST(IsNear3DTest, ProjectedVertexWithinD) {
  FileFeature<XGeoLine3D> line({{10, 90, 5}, {50, 50, 0}});
  const XFrame origin(0, 0, 100, 100);
  const XPt3D row1(1, 0, 0);
  const XPt3D row2(0, 1, 1);
  // Vertex 0: u = 10, v = 100 - 90 = 10, w = 20 - 5 * 2 = 10 -> (10, 20).
  EXPECT_TRUE(line.IsNear3D(XPt2D(10, 20.5), 1.0, origin, nullptr, 20.0, row1, row2, 2.0));
  // Here the distance to (10, 20) is exactly 1.0, which no longer counts as near. Vertex 1
  // projects to (50, 50 + 20) = (50, 70) and is far away.
  EXPECT_FALSE(line.IsNear3D(XPt2D(10, 21), 1.0, origin, nullptr, 20.0, row1, row2, 2.0));
  EXPECT_FALSE(line.IsLoaded());
  FileFeature<XGeoLine2D> flat(Flat({{10, 90}, {50, 50}}));
  // Even a distance of 100 finds nothing, because a feature without elevations is never near in
  // this sense.
  EXPECT_FALSE(flat.IsNear3D(XPt2D(10, 10), 100.0, origin, nullptr, 0.0, row1, row2, 0.0));
}

}  // namespace
