// SPDX-License-Identifier: MIT
// Label, centroid, mean and inner points; densified and simplified vertices.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoMLine.h"
#include "xgeo/model/XGeoPoint.h"

namespace {

using model_test::FileFeature;
using model_test::Flat;
using model_test::Square10;

::testing::AssertionResult SamePoints(const std::vector<XPt2D>& actual,
                                      const std::vector<XPt2D>& expected) {
  // Sizes are compared first because the loop below indexes both vectors with the same i.
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure()
           << actual.size() << " points, expected " << expected.size();
  }
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // The comparison is exact, without a tolerance. That works because the points expected by the
    // callers are input vertices copied through unchanged, not computed ones.
    if (actual[i] != expected[i]) {
      return ::testing::AssertionFailure()
             << "point " << i << " is (" << actual[i].x << ", " << actual[i].y << "), expected ("
             << expected[i].x << ", " << expected[i].y << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// U-shaped polygon whose frame centre (5, 5) lies in the gap between its arms.
std::vector<XPt2D> UShape() {
  // The arms span x from 0 to 3 and from 7 to 10, and the base reaches up to y = 3. Above that, x
  // between 3 and 7 is outside.
  return {{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}, {0, 0}};
}

// ---- LabelPoint --------------------------------------------------------

struct LabelCase {
  const char* name;
  std::vector<XPt2D> points;
  XPt2D expected;
  int16_t angle;
};

class LabelPointTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelPointTest, PositionAndAngle) {
  FileFeature<XGeoLine2D> line(Flat(GetParam().points));
  // No case expects -1, so a LabelPoint that forgot to write the angle would fail.
  int16_t angle = -1;
  EXPECT_EQ(line.LabelPoint(&angle), GetParam().expected);
  EXPECT_EQ(angle, GetParam().angle);
  // The feature was not loaded before the call, so the query has to load it and then unload it
  // again.
  EXPECT_FALSE(line.IsLoaded());
  // The angle is optional: a null pointer must still give the same position.
  EXPECT_EQ(line.LabelPoint(nullptr), GetParam().expected);
}

// With two vertices the angle is rounded to tens: 45 becomes 50, and -45, which is 315, becomes
// 320. The leftward line points at 225 degrees but gives 50 like the rising one, so the label is
// not upside down. With three, the label sits in the middle of the segment that holds half the
// length: for lengths 10 and 30 half is 20, which falls in the second segment, so the result is
// (10, 15) and not (10, 10).
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelPointTest,
    ::testing::Values(
        LabelCase{"TwoVerticesRisingRoundedToTens", {{0, 0}, {10, 10}}, {5, 5}, 50},
        LabelCase{"TwoVerticesFalling", {{0, 10}, {10, 0}}, {5, 5}, 320},
        LabelCase{"TwoVerticesLeftwardsDescending", {{10, 10}, {0, 0}}, {5, 5}, 50},
        LabelCase{"ThreeVerticesMiddleOfHalfLength", {{0, 0}, {10, 0}, {10, 30}}, {10, 15}, 90},
        LabelCase{"ThreeVerticesWholeDegrees", {{0, 0}, {20, 0}, {30, 1}}, {10, 0}, 0},
        LabelCase{"ZeroLengthSegment", {{3, 3}, {3, 3}, {3, 3}}, {3, 3}, 0}),
    model_test::ParamName());

TEST(LabelPointPointTest, PointIsItsOwnLabel) {
  XGeoPoint2D p(4, 7);
  int16_t angle = 99;
  EXPECT_EQ(p.LabelPoint(&angle), XPt2D(4, 7));
  EXPECT_EQ(angle, 0);
}

// ---- Centroid, MeanPoint -----------------------------------------------

TEST(CentroidTest, RepeatedClosingVertexCountsTwice) {
  FileFeature<XGeoPoly2D> ring(Flat(Square10()));
  // With corners at 0 and 10 and the start repeated at the end, x sums to 20 over five vertices,
  // giving 4. The centre of the square would be 5.
  EXPECT_EQ(ring.Centroid(), XPt2D(4, 4));
  EXPECT_FALSE(ring.IsLoaded());
  ring.fail_load = true;
  // A failed load is reported through the null point, so callers have to compare with NULL_VALUE
  // before using the result.
  EXPECT_EQ(ring.Centroid(), XPt2D(NULL_VALUE, NULL_VALUE));
  XGeoPoint2D p(4, 7);
  EXPECT_EQ(p.Centroid(), XPt2D(4, 7));
}

TEST(MeanPointTest, ThinsCloseVertices) {
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {1, 0}, {2, 0}, {10, 0}}));
  // At 5.0 the vertices at 1 and 2 are too close to the first and are skipped, leaving (0 + 10) /
  // 2 = 5. At 0.0 all four count.
  EXPECT_EQ(line.MeanPoint(5.0), XPt2D(5, 0));
  EXPECT_EQ(line.MeanPoint(0.0), XPt2D(13.0 / 4.0, 0));
  // A distance equal to the limit is enough to keep a vertex: 2 stays, and (0 + 2 + 10) / 3 = 4.
  EXPECT_EQ(line.MeanPoint(2.0), XPt2D(4, 0)) << "(0,0), (2,0) and the last vertex";
  EXPECT_FALSE(line.IsLoaded());
}

// ---- Inner points ------------------------------------------------------

TEST(InnerPointFastTest, ConvexPolygonGivesItsFrameCentre) {
  FileFeature<XGeoPoly2D> square(Flat(Square10()));
  EXPECT_EQ(square.InnerPointFast(), XPt2D(5, 5));
  EXPECT_FALSE(square.IsLoaded());
}

TEST(InnerPointFastTest, UShapeFindsAPointInAnArm) {
  FileFeature<XGeoPoly2D> u(Flat(UShape()));
  const XPt2D p = u.InnerPointFast();
  EXPECT_NE(p, XPt2D(NULL_VALUE, NULL_VALUE));
  // The frame centre is the obvious first candidate but lies in the gap. The test does not fix
  // which point comes back, only that it is inside.
  EXPECT_NE(p, XPt2D(5, 5));
  EXPECT_TRUE(u.Contains(p)) << p.x << " " << p.y;
  EXPECT_FALSE(u.IsLoaded());
}

TEST(InnerPointFastTest, NotClosedGivesTheFrameCentre) {
  // The same vertices as a line are not treated as an area, even though the last repeats the
  // first. The centre then comes from the frame alone, without a load.
  FileFeature<XGeoLine2D> line(Flat(UShape()));
  EXPECT_EQ(line.InnerPointFast(), XPt2D(5, 5));
  EXPECT_EQ(line.loads, 0);
}

TEST(InnerPointTest, RoomAroundThePoint) {
  FileFeature<XGeoPoly2D> square(Flat(Square10()));
  EXPECT_EQ(square.InnerPoint(1.0), XPt2D(5, 5));
  FileFeature<XGeoPoly2D> u(Flat(UShape()));
  const XPt2D p = u.InnerPoint(1.0);
  // The disc has radius 0.5, half the value passed to InnerPoint, so 1.0 is tested as a width and
  // not as a radius.
  EXPECT_TRUE(u.ContainsDisc(p, 0.5)) << p.x << " " << p.y;
  EXPECT_FALSE(u.IsLoaded());
}

TEST(InnerPointTest, DegenerateFrameDoesNotLoopForever) {
  XGeoPoly2D flat;
  // All vertices coincide, so the frame has no width or height and a step derived from its size
  // would be zero. Returning at all is the point here; both the vertex and the null point are
  // accepted.
  flat.SetPoints({{2, 2}, {2, 2}, {2, 2}, {2, 2}});
  const XPt2D p = flat.InnerPoint(0.0);
  EXPECT_TRUE(p == XPt2D(2, 2) || p == XPt2D(NULL_VALUE, NULL_VALUE));
  const XPt2D q = flat.InnerPoint(1.0);
  EXPECT_TRUE(q == XPt2D(2, 2) || q == XPt2D(NULL_VALUE, NULL_VALUE));
}

// ---- Densify -----------------------------------------------------------

TEST(DensifyTest, PointsEveryStep) {
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {10, 0}}));
  std::vector<XPt3D> out{{9, 9, 9}};
  // Steps of 4 land on 0, 4 and 8; the next would pass the end, so the end vertex 10 closes the
  // list. The point put into out beforehand is discarded.
  EXPECT_TRUE(line.Densify(out, 4.0));
  ASSERT_EQ(out.size(), 4u);
  const double xs[] = {0, 4, 8, 10};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(out[i].x, xs[i]);
    EXPECT_EQ(out[i].y, 0.0);
    EXPECT_EQ(out[i].z, 0.0);
  }
  EXPECT_FALSE(line.IsLoaded());
}

TEST(DensifyTest, WholeMultipleRepeatsTheVertex) {
  FileFeature<XGeoLine3D> line({{0, 0, 7}, {10, 0, 9}});
  std::vector<XPt3D> out;
  EXPECT_TRUE(line.Densify(out, 5.0));
  // The steps give 0, 5 and 10, then the end vertex adds 10 once more. Callers must cope with two
  // equal points in a row.
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[2].x, 10.0);
  EXPECT_EQ(out[3].x, 10.0);
  EXPECT_EQ(out[3].z, 0.0) << "elevations are not carried";
}

TEST(DensifyTest, RefusedCases) {
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {10, 0}}));
  std::vector<XPt3D> out{{1, 1, 1}};
  // A step of 0.1 is refused, yet out is emptied all the same, so old contents do not survive a
  // failure.
  EXPECT_FALSE(line.Densify(out, 0.1));
  EXPECT_TRUE(out.empty());
  XGeoPoint2D point(1, 1);
  EXPECT_FALSE(point.Densify(out, 1.0));
}

// ---- Simplify ----------------------------------------------------------

TEST(SimplifyTest, StraightMiddleVertexAndLastVertexDropped) {
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {5, 0}, {10, 0}}));
  std::vector<XPt2D> out;
  EXPECT_TRUE(line.Simplify(out, 0.1));
  // The middle vertex makes no turn, and the last vertex of the line is not written either, so
  // only the start is left.
  EXPECT_TRUE(SamePoints(out, {{0, 0}}));
  EXPECT_FALSE(line.IsLoaded());
}

TEST(SimplifyTest, RingKeepsItsCorners) {
  FileFeature<XGeoPoly2D> ring(Flat({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  std::vector<XPt2D> out;
  EXPECT_TRUE(ring.Simplify(out, 0.1));
  // The vertex (5, 0) goes because it lies on a straight side. The closing (0, 0) is missing from
  // the result, so a caller needing a closed ring has to add it.
  EXPECT_TRUE(SamePoints(out, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST(SimplifyTest, FewVerticesAreCopied) {
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {5, 1}}));
  std::vector<XPt2D> out{{9, 9}};
  EXPECT_TRUE(line.Simplify(out, 0.1));
  EXPECT_TRUE(SamePoints(out, {{0, 0}, {5, 1}}));
}

TEST(SimplifyTest, RepeatedVertexMakesNoTurn) {
  // The segment between the two equal vertices has no length and hence no direction. It must not
  // count as a turn, and (10, 0) must come out once.
  FileFeature<XGeoPoly2D> ring(Flat({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  std::vector<XPt2D> out;
  EXPECT_TRUE(ring.Simplify(out, 0.1));
  EXPECT_TRUE(SamePoints(out, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

// ---- SimplifyByArea ----------------------------------------------------

TEST(SimplifyByAreaTest, SmallestTriangleGoesFirst) {
  FileFeature<XGeoPoly2D> ring(Flat({{0, 0}, {10, 0}, {10, 10}, {5, 10.05}, {0, 10}, {0, 0}}));
  std::vector<XPt2D> out;
  EXPECT_TRUE(ring.SimplifyByArea(out, 4));
  // The triangle at (5, 10.05) has base 10 and height 0.05, an area of 0.25, while its neighbours
  // have 25 or more. The count of 4 leaves out the closing vertex, so five points come back.
  EXPECT_TRUE(SamePoints(out, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  EXPECT_FALSE(ring.IsLoaded());
}

TEST(SimplifyByAreaTest, RingStartsAtItsLowestLeftmostPoint) {
  FileFeature<XGeoPoly2D> ring(Flat({{10, 0}, {0, 0.005}, {0, 10}, {10, 10}, {10, 0}}));
  std::vector<XPt2D> out;
  // The count exceeds the number of vertices, so nothing is removed and only the reordering of the
  // ring shows.
  EXPECT_TRUE(ring.SimplifyByArea(out, 10));
  // (0, 0.005) lies within 0.01 of the lowest y and further left: the ring is
  // rotated to start there, then reversed since its first x is smaller than
  // its last, and closed again.
  EXPECT_TRUE(SamePoints(out, {{10, 0}, {10, 10}, {0, 10}, {0, 0.005}, {10, 0}}));
}

TEST(SimplifyByAreaTest, ZeroCountLeavesNothing) {
  FileFeature<XGeoPoly2D> ring(Flat(Square10()));
  std::vector<XPt2D> out{{1, 1}};
  // With a count of zero even the closing vertex is left out, and the call still succeeds.
  EXPECT_TRUE(ring.SimplifyByArea(out, 0));
  EXPECT_TRUE(out.empty());
}

TEST(SimplifyByAreaTest, FewVerticesAreCopied) {
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {5, 1}}));
  std::vector<XPt2D> out;
  // Two vertices are already minimal: they are copied although the count asks for one.
  EXPECT_TRUE(line.SimplifyByArea(out, 1));
  EXPECT_TRUE(SamePoints(out, {{0, 0}, {5, 1}}));
}

}  // namespace
