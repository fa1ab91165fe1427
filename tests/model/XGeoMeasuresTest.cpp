// SPDX-License-Identifier: MIT
// Frame, segment and disc tests, repeated vertices, lengths and area.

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
using model_test::Square10;

// A query on an unloaded feature loads it once at most and leaves it unloaded.
template <class T>
::testing::AssertionResult LeftUnloaded(const FileFeature<T>& f) {
  // A query must give back what it took: one load of either kind needs one Unload. A feature that
  // was never loaded also passes, with 0 loads for 0 unloads.
  if (f.IsLoaded()) return ::testing::AssertionFailure() << "still loaded";
  // Both kinds of load are added up because some queries load in 2-D only, and either kind must be
  // matched by an Unload.
  if (f.loads + f.loads_2d != f.unloads) {
    return ::testing::AssertionFailure()
           << (f.loads + f.loads_2d) << " loads for " << f.unloads << " unloads";
  }
  return ::testing::AssertionSuccess();
}

// ---- Lengths -----------------------------------------------------------

TEST(LengthTest, GapBetweenPartsIsNotCounted) {
  // The parts start at vertices 0 and 2, so the segments are (0,0)-(3,4), of length 5, and
  // (10,0)-(10,2), of length 2: 7 in all. Counting the pair (3,4)-(10,0) that joins the parts
  // would add about 8.06.
  FileFeature<XGeoMLine2D> m(Flat({{0, 0}, {3, 4}, {10, 0}, {10, 2}}), {0, 2});
  EXPECT_DOUBLE_EQ(m.Length(), 7.0);
  // No length can be -1, so a value left at -1 would show that SegmentLengths did not write it.
  double shortest = -1;
  double longest = -1;
  EXPECT_DOUBLE_EQ(m.SegmentLengths(shortest, longest), 7.0);
  EXPECT_DOUBLE_EQ(shortest, 2.0);
  EXPECT_DOUBLE_EQ(longest, 5.0);
  EXPECT_TRUE(LeftUnloaded(m));
}

TEST(LengthTest, FeaturesWithoutSegmentsMeasureZero) {
  // Having no segment is not an error: both outputs are set to 0, where they would otherwise keep
  // the -1 they start with.
  FileFeature<XGeoMPoint2D> mpoint(Flat({{0, 0}, {3, 4}}));
  double shortest = -1;
  double longest = -1;
  EXPECT_EQ(mpoint.SegmentLengths(shortest, longest), 0.0);
  EXPECT_EQ(shortest, 0.0);
  EXPECT_EQ(longest, 0.0);
  EXPECT_EQ(mpoint.Length(), 0.0);
  // A multipoint has no segments whatever its vertices are, so neither call may load it.
  EXPECT_EQ(mpoint.loads, 0);
  XGeoPoint2D point(1, 1);
  EXPECT_EQ(point.Length(), 0.0);
}

TEST(LengthTest, ThreeDimensionalLength) {
  // The rise of 12 is added to the plane length of 5: sqrt(9 + 16 + 144) = 13. Length() leaves the
  // elevation out and stays at 5.
  FileFeature<XGeoLine3D> line({{0, 0, 0}, {3, 4, 12}});
  EXPECT_DOUBLE_EQ(line.Length3D(), 13.0);
  EXPECT_DOUBLE_EQ(line.Length(), 5.0);
  EXPECT_TRUE(LeftUnloaded(line));
  FileFeature<XGeoLine2D> flat(Flat({{0, 0}, {3, 4}, {3, 10}}));
  // Without elevations the 3-D length falls back to the plane one, here 5 + 6 = 11.
  EXPECT_DOUBLE_EQ(flat.Length3D(), flat.Length());
  // The parts measure 13 and 1. The jump from (3,4,12) to (50,50,50) is no segment in 3-D either.
  FileFeature<XGeoMLine3D> parts({{0, 0, 0}, {3, 4, 12}, {50, 50, 50}, {50, 51, 50}}, {0, 2});
  EXPECT_DOUBLE_EQ(parts.Length3D(), 14.0);
}

TEST(LengthTest, FailedLoadMeasuresZero) {
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {3, 4}}));
  // A failed load gives 0 and no error, so a caller cannot tell it from a feature whose length or
  // area really is 0.
  line.fail_load = true;
  EXPECT_EQ(line.Length(), 0.0);
  EXPECT_EQ(line.Area(), 0.0);
}

// ---- Area --------------------------------------------------------------

TEST(AreaTest, SignFollowsOrientation) {
  // This ring goes up the left side and then right along the top, which is clockwise and counts as
  // positive. The same square walked the other way gives -100 below, so code that needs a size
  // must take the absolute value.
  FileFeature<XGeoPoly2D> clockwise(Flat({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}));
  EXPECT_DOUBLE_EQ(clockwise.Area(), 100.0);
  EXPECT_TRUE(LeftUnloaded(clockwise));
  FileFeature<XGeoPoly2D> anticlockwise(Flat(Square10()));
  EXPECT_DOUBLE_EQ(anticlockwise.Area(), -100.0);
  // The last vertex is (10,0), and the edge back to (0,0) is not stored. The sum adds it, so
  // closed and open rings give the same area.
  FileFeature<XGeoPoly2D> open_ring(Flat({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
  EXPECT_DOUBLE_EQ(open_ring.Area(), 100.0) << "the closing term closes the ring";
}

TEST(AreaTest, HolesAreSubtractedAndShortPartsAddNothing) {
  // The rings start at vertices 0, 5 and 10. The outer one is clockwise and gives +100, the 2 by 2
  // hole runs the other way and gives -4, and the last part has two vertices and encloses nothing:
  // 96. The hole lowers the sum through its orientation.
  FileFeature<XGeoMPoly2D> holed(Flat({{0, 0},
                                       {0, 10},
                                       {10, 10},
                                       {10, 0},
                                       {0, 0},  // clockwise
                                       {2, 2},
                                       {4, 2},
                                       {4, 4},
                                       {2, 4},
                                       {2, 2},  // anticlockwise
                                       {20, 20},
                                       {30, 30}}),
                                 {0, 5, 10});
  EXPECT_DOUBLE_EQ(holed.Area(), 96.0);
}

TEST(AreaTest, LineGivesTheAreaItsVerticesWouldClose) {
  // Area does not ask whether the feature is closed. The edge (10,0)-(0,0) is implied, which makes
  // a clockwise right triangle of 10 * 10 / 2 = 50.
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {0, 10}, {10, 0}}));
  EXPECT_DOUBLE_EQ(line.Area(), 50.0);
}

// ---- ContainsFrame, ContainsDisc ---------------------------------------

TEST(ContainsFrameTest, AllFourCornersInside) {
  FileFeature<XGeoPoly2D> square(Flat(Square10()));
  EXPECT_TRUE(square.ContainsFrame(XFrame(2, 2, 8, 8)));
  // The two corners at x = 2 are inside and the two at x = 12 are not; one corner outside is
  // enough to refuse the frame.
  EXPECT_FALSE(square.ContainsFrame(XFrame(2, 2, 12, 8)));
  EXPECT_EQ(square.loads, 2) << "loaded once per call, not once per corner";
  EXPECT_TRUE(LeftUnloaded(square));
  // The same vertices as a line enclose nothing, since a line is not a closed feature even when
  // its ends meet.
  FileFeature<XGeoLine2D> line(Flat(Square10()));
  EXPECT_FALSE(line.ContainsFrame(XFrame(2, 2, 8, 8)));
}

// The diamond |x - 5| + |y - 5| <= 4.5 holds the probes of d = 4 at 4 along
// the axes and at sqrt(4) = 2 along both axes for the diagonals; diagonal
// probes at d / sqrt(2) would fall outside it.
TEST(ContainsDiscTest, DiagonalProbesLieAtSquareRootOfD) {
  FileFeature<XGeoPoly2D> diamond(Flat({{5, 0.5}, {9.5, 5}, {5, 9.5}, {0.5, 5}, {5, 0.5}}));
  EXPECT_TRUE(diamond.ContainsDisc(XPt2D(5, 5), 4.0));
  // With d = 4.6 the axis probe (9.6,5) is 4.6 from the centre, past the limit of 4.5. The
  // diagonal probes, at sqrt(4.6) or about 2.14 along both axes, sum to 4.29 and are still inside,
  // so the axis probes decide.
  EXPECT_FALSE(diamond.ContainsDisc(XPt2D(5, 5), 4.6)) << "axis probe outside";
  EXPECT_FALSE(diamond.ContainsDisc(XPt2D(20, 5), 0.1)) << "centre outside";
  EXPECT_TRUE(LeftUnloaded(diamond));
}

TEST(ContainsDiscTest, SquareCentre) {
  FileFeature<XGeoPoly2D> square(Flat(Square10()));
  // The feature is loaded before the queries, which must then leave it loaded: unloading it would
  // take the vertices away from the caller that loaded them.
  ASSERT_TRUE(square.LoadGeom());
  EXPECT_TRUE(square.ContainsDisc(XPt2D(5, 5), 4.0));
  // The axis probe lands at x = 10.5, outside the square, while d = 4 above reaches no further
  // than x = 9.
  EXPECT_FALSE(square.ContainsDisc(XPt2D(5, 5), 5.5));
  EXPECT_TRUE(square.IsLoaded());
  EXPECT_EQ(square.unloads, 0);
}

// ---- CrossesSegment, SegmentRelation -----------------------------------

TEST(CrossesSegmentTest, EndOnSegmentCountsVertexOnSegmentDoesNot) {
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {10, 0}, {10, 10}}));
  EXPECT_TRUE(line.CrossesSegment(XPt2D(5, -5), XPt2D(5, 5)));
  EXPECT_TRUE(line.CrossesSegment(XPt2D(5, 0), XPt2D(5, 5))) << "end of ab on the segment";
  // The segment ab starts 1 above the first segment and stays 5 to the left of the second, so it
  // touches neither.
  EXPECT_FALSE(line.CrossesSegment(XPt2D(5, 1), XPt2D(5, 5)));
  // ab passes through the vertex (10, 0): the vertex lies on ab, neither
  // segment has its ends strictly on both sides.
  EXPECT_FALSE(line.CrossesSegment(XPt2D(8, -2), XPt2D(12, 2)));
  EXPECT_TRUE(LeftUnloaded(line));
}

TEST(CrossesSegmentTest, GapBetweenPartsIsNoSegment) {
  FileFeature<XGeoMLine2D> m(Flat({{0, 0}, {4, 0}, {6, 0}, {10, 0}}), {0, 2});
  // At x = 5 the probe passes between the end of part one at x = 4 and the start of part two at x
  // = 6. The probe at x = 7 below meets a real segment of part two.
  EXPECT_FALSE(m.CrossesSegment(XPt2D(5, -1), XPt2D(5, 1)));
  EXPECT_TRUE(m.CrossesSegment(XPt2D(7, -1), XPt2D(7, 1)));
}

// The expected values, as the cases use them: 3 when a and b are both ends of one segment, 2 when
// an end is shared, 1 for a crossing, 0 for no contact, and -1 when ab lies along a segment
// without matching it.
struct RelationCase {
  const char* name;
  XPt2D a;
  XPt2D b;
  int expected;
};

class SegmentRelationTest : public ::testing::TestWithParam<RelationCase> {};

TEST_P(SegmentRelationTest, AgainstAPolyline) {
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {10, 0}, {10, 10}, {20, 10}}));
  // The tolerance of 0.01 is what lets WithinTolerance match, whose ends are off by 0.005.
  EXPECT_EQ(line.SegmentRelation(GetParam().a, GetParam().b, 0.01), GetParam().expected);
  EXPECT_TRUE(LeftUnloaded(line));
}

// SegmentBackwards shows that the order of a and b does not matter. AlongASegment shares the
// vertex (0,0) as well, yet gives -1 and not 2, because (5,0) lies on the first segment's own
// line. In the three cases that give 2, ab leaves the polyline at once and meets it nowhere else.
INSTANTIATE_TEST_SUITE_P(Cases, SegmentRelationTest,
                         ::testing::Values(RelationCase{"SameSegment", {0, 0}, {10, 0}, 3},
                                           RelationCase{"SegmentBackwards", {10, 10}, {10, 0}, 3},
                                           RelationCase{
                                               "WithinTolerance", {10.005, 0}, {0, 0.005}, 3},
                                           RelationCase{"AlongASegment", {0, 0}, {5, 0}, -1},
                                           RelationCase{"SharesAnEndOnly", {0, 0}, {-5, -7}, 2},
                                           RelationCase{"SharesTheLastEnd", {20, 10}, {5, 20}, 2},
                                           RelationCase{"SharesTheFirstEnd", {0, 0}, {15, -5}, 2},
                                           RelationCase{"Crosses", {5, -5}, {5, 5}, 1},
                                           RelationCase{"NoContact", {30, 30}, {40, 40}, 0}),
                         model_test::ParamName());

// A crossing outranks a shared end, so the walk may not stop with 2 at the first match; it has to
// look at the later segments too.
TEST(SegmentRelationTest, SharedEndThenACrossingLaterOn) {
  // a is the vertex (0,0) and b lies off the first segment's line; ab then
  // crosses the second segment (10,0)-(10,10).
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {10, 0}, {10, 10}, {20, 10}}));
  // The line from (0,0) to (30,20) reaches x = 10 at y = 6.67, between the ends (10,0) and (10,10)
  // of the second segment.
  EXPECT_EQ(line.SegmentRelation(XPt2D(0, 0), XPt2D(30, 20), 0.01), 1);
}

// ---- Intersects --------------------------------------------------------

TEST(IntersectsTest, FrameInsideOrTwoCornersInside) {
  // The line's frame is (2,2)-(4,3). It fits whole in the first rectangle, while the second stops
  // at y = 2.5 and holds just the corners (2,2) and (4,2). A line that joins the left and right
  // sides of its frame must then enter the rectangle, so the vertices are not needed.
  FileFeature<XGeoLine2D> line(Flat({{2, 2}, {4, 3}}));
  EXPECT_TRUE(line.Intersects(XFrame(0, 0, 10, 10)));
  EXPECT_TRUE(line.Intersects(XFrame(0, 0, 10, 2.5))) << "bottom corners inside";
  EXPECT_EQ(line.loads, 0) << "decided on the frames";
}

TEST(IntersectsTest, OneCornerOverlapNeedsACrossingOrTheFirstVertex) {
  // Frame (0,0)-(10,10); f covers only its corner (10,10). The line runs
  // along the left and bottom edges, far from f.
  const XFrame f(9.5, 9.5, 12, 12);
  FileFeature<XGeoLine2D> away(Flat({{10, 0}, {0, 0}, {0, 10}}));
  EXPECT_FALSE(away.Intersects(f));
  EXPECT_TRUE(LeftUnloaded(away));
  FileFeature<XGeoLine2D> crossing(Flat({{0, 0}, {10, 10}}));
  // The diagonal enters f at (9.5,9.5) and leaves through its top at (9.8,9.8). Neither of its
  // vertices is in f, so testing vertices alone would miss it.
  EXPECT_TRUE(crossing.Intersects(XFrame(9.5, 9, 12, 9.8))) << "crosses the left edge of f";
  // The first vertex (9.8,9.7) is in f, and the segment to (0,0) leaves through the bottom edge
  // near x = 9.6.
  FileFeature<XGeoLine2D> leaving(Flat({{9.8, 9.7}, {0, 0}, {0, 1}}));
  EXPECT_TRUE(leaving.Intersects(f)) << "starts in f and leaves it through an edge";
}

TEST(IntersectsTest, PolygonAroundTheRectangle) {
  // Neither rectangle holds a vertex of the square. One sticks out above y = 10 and the other
  // beyond x = 10, so their sides cross the square's edges.
  FileFeature<XGeoPoly2D> square(Flat(Square10()));
  EXPECT_TRUE(square.Intersects(XFrame(4, 4, 6, 12)));
  EXPECT_TRUE(square.Intersects(XFrame(4, 4, 12, 6)));
}

TEST(IntersectsTest, MultiPointTestsItsVertices) {
  FileFeature<XGeoMPoint2D> m(Flat({{0, 0}, {10, 10}}));
  EXPECT_TRUE(m.Intersects(XFrame(-1, -1, 11, 11)));
  EXPECT_FALSE(m.Intersects(XFrame(4, 4, 6, 6))) << "the frame crosses, no vertex inside";
  // One vertex inside is enough: (10,10) is in the rectangle and (0,0) is not.
  EXPECT_TRUE(m.Intersects(XFrame(9, 9, 12, 12)));
  EXPECT_TRUE(LeftUnloaded(m));
}

// ---- Repeated and double vertices --------------------------------------

TEST(FindRepeatedVertexTest, ClosingVertexOfARingIsNoRepetition) {
  // The first and last vertices are equal in any closed ring, so that pair has to be left out or
  // each such polygon would be reported.
  FileFeature<XGeoPoly2D> ring(Flat(Square10()));
  XPt2D where(-1, -1);
  EXPECT_FALSE(ring.FindRepeatedVertex(where, false));
  EXPECT_FALSE(ring.FindRepeatedVertex(where, true));
  EXPECT_TRUE(LeftUnloaded(ring));
}

TEST(FindRepeatedVertexTest, FigureEightRingRepeatsVertexTwo) {
  // The point (5,5) is vertex 2 and again vertex 5. The two are neither neighbours nor the ends of
  // the ring, so this is a true repetition.
  FileFeature<XGeoPoly2D> eight(
      Flat({{0, 0}, {5, 0}, {5, 5}, {10, 5}, {10, 10}, {5, 5}, {0, 5}, {0, 0}}));
  XPt2D where;
  EXPECT_TRUE(eight.FindRepeatedVertex(where, false));
  EXPECT_EQ(where, XPt2D(5, 5));
}

TEST(FindRepeatedVertexTest, AdjacentFlagComparesNeighbours) {
  // Vertices 1 and 2 are equal and next to each other. With false the search passes over
  // neighbours and finds nothing; with true it reports the pair.
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {1, 1}, {1, 1}, {2, 0}}));
  XPt2D where;
  EXPECT_FALSE(line.FindRepeatedVertex(where, false));
  EXPECT_TRUE(line.FindRepeatedVertex(where, true));
  EXPECT_EQ(where, XPt2D(1, 1));
}

TEST(FindRepeatedVertexTest, RingClosuresOfAMultiPolygonDoNotCount) {
  FileFeature<XGeoMPoly2D> two(Flat({{0, 0},
                                     {1, 0},
                                     {1, 1},
                                     {0, 0},  // ring 1, closed
                                     {5, 5},
                                     {6, 5},
                                     {6, 6},
                                     {5, 5}}),
                               {0, 4});
  XPt2D where(-1, -1);
  // Both rings close on their own first vertex, 0 with 3 and 4 with 7, and both matches are
  // discarded. The output point is written on the way, so a caller may use it only when the result
  // is true.
  EXPECT_FALSE(two.FindRepeatedVertex(where, false));
  EXPECT_EQ(where, XPt2D(0, 0)) << "holds the last discarded match";
  // Vertex 2 of the first ring equals vertex 4, where the second ring starts. This match spans two
  // rings, so it is no closure and counts.
  FileFeature<XGeoMPoly2D> shared(
      Flat({{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 1}}), {0, 4});
  EXPECT_TRUE(shared.FindRepeatedVertex(where, false));
  EXPECT_EQ(where, XPt2D(1, 1)) << "two rings sharing a vertex";
}

TEST(FindRepeatedVertexTest, TooFewVertices) {
  // The two vertices are equal, but a feature this short is refused on its count, before any load.
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {0, 0}}));
  XPt2D where;
  EXPECT_FALSE(line.FindRepeatedVertex(where, true));
  EXPECT_EQ(line.loads, 0);
}

TEST(FindDoubleVertexTest, WithinPartsOnly) {
  // The second part starts at vertex 2, so the equal vertices 1 and 2 are the end of one part and
  // the start of the next. The line below has the same pair within a single part, and there it is
  // found.
  FileFeature<XGeoMLine2D> m(Flat({{0, 0}, {1, 1}, {1, 1}, {2, 2}, {3, 3}}), {0, 2});
  XPt2D where(-1, -1);
  EXPECT_FALSE(m.FindDoubleVertex(where)) << "(1,1) twice spans the two parts";
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {1, 1}, {1, 1}, {2, 2}}));
  EXPECT_TRUE(line.FindDoubleVertex(where));
  EXPECT_EQ(where, XPt2D(1, 1));
  EXPECT_TRUE(LeftUnloaded(line));
}

}  // namespace
