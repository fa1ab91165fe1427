// SPDX-License-Identifier: MIT
// Point queries: FrameIntersects, IsNear, Contains, FindPoint, IsEndPoint,
// and the name and importance of point features.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoMLine.h"
#include "xgeo/model/XGeoPoint.h"

namespace {

using model_test::AttributedPoint;
using model_test::FileFeature;
using model_test::Flat;
using model_test::Square10;

// ---- Contains ----------------------------------------------------------

struct ContainsCase {
  const char* name;
  XPt2D p;
  bool inside;
};

class SquareContainsTest : public ::testing::TestWithParam<ContainsCase> {};

// The query has to load the square itself and release it again; for points outside the frame both
// counters stay at 0.
TEST_P(SquareContainsTest, UnloadedSquare) {
  FileFeature<XGeoPoly2D> square(Flat(Square10()));
  EXPECT_EQ(square.Contains(GetParam().p), GetParam().inside);
  EXPECT_FALSE(square.IsLoaded());
  EXPECT_EQ(square.loads, square.unloads);
}

// The same points must get the same answers from a one-part multi-polygon, and a feature loaded
// beforehand must not be unloaded.
TEST_P(SquareContainsTest, LoadedSquareAsMultiPolygon) {
  FileFeature<XGeoMPoly2D> square(Flat(Square10()), {0});
  ASSERT_TRUE(square.LoadGeom());
  EXPECT_EQ(square.Contains(GetParam().p), GetParam().inside);
  EXPECT_TRUE(square.IsLoaded());
  EXPECT_EQ(square.unloads, 0);
}

// The boundary is not treated alike on all sides: points on the left and bottom edges are inside
// and those on the right and top edges are outside. Vertices are inside wherever they lie, even
// (10,10), where the two outside edges meet.
INSTANTIATE_TEST_SUITE_P(
    Cases, SquareContainsTest,
    ::testing::Values(
        ContainsCase{"Centre", {5, 5}, true},  // ray through (0,0): one restart
        ContainsCase{"InnerPoint", {2, 8}, true}, ContainsCase{"VertexOrigin", {0, 0}, true},
        ContainsCase{"VertexTopRight", {10, 10}, true}, ContainsCase{"BottomEdge", {5, 0}, true},
        ContainsCase{"LeftEdge", {0, 5}, true}, ContainsCase{"RightEdge", {10, 5}, false},
        ContainsCase{"TopEdge", {5, 10}, false}, ContainsCase{"OutsideRight", {11, 5}, false},
        ContainsCase{"OutsideBelow", {5, -0.5}, false}),
    model_test::ParamName());

TEST(ContainsTest, PointOnFrameEdgeOutsideTriangleIsOutside) {
  // The long side is x + y = 10. The points (10,10) and (10,5) pass the frame test, as its edges
  // are included, but their sums of 20 and 15 put them beyond that side.
  FileFeature<XGeoPoly2D> triangle(Flat({{0, 0}, {10, 0}, {0, 10}, {0, 0}}));
  EXPECT_FALSE(triangle.Contains(XPt2D(10, 10)));
  EXPECT_FALSE(triangle.Contains(XPt2D(10, 5)));
  EXPECT_TRUE(triangle.Contains(XPt2D(2, 3)));
}

// The ray from (0,0) grazes the notch tip (5,5), whose two neighbours lie on
// the same side of it. Counting there without restarting would give two
// crossings (outside); the shifted ray crosses both notch edges and the right
// edge: three, inside.
TEST(ContainsTest, RayThroughAGrazedVertexRestartsShifted) {
  FileFeature<XGeoPoly2D> notched(
      Flat({{-10, -12}, {20, -10}, {20, 0}, {5, 5}, {20, 10}, {20, 30}, {-10, 30}, {-10, -12}}));
  EXPECT_TRUE(notched.Contains(XPt2D(0, 0)));
  EXPECT_EQ(notched.loads, 1) << "a restart walks again without reloading";
  EXPECT_EQ(notched.unloads, 1);
  // At x = 15 the notch is open between y = 1.67 and y = 8.33, so y = 5 is in the gap.
  EXPECT_FALSE(notched.Contains(XPt2D(15, 5))) << "inside the notch";
}

TEST(ContainsTest, HoleOfAMultiPolygonIsOutside) {
  // The second ring is the hole, from 3 to 7 on both axes. Crossings of both rings count together,
  // so the centre of the hole comes out even and is outside. The vertex (3,3) is inside all the
  // same, by the rule for vertices.
  FileFeature<XGeoMPoly2D> holed(
      Flat({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {3, 3}, {7, 3}, {7, 7}, {3, 7}, {3, 3}}),
      {0, 5});
  EXPECT_FALSE(holed.Contains(XPt2D(5, 5)));
  EXPECT_TRUE(holed.Contains(XPt2D(1, 2)));
  EXPECT_TRUE(holed.Contains(XPt2D(8, 2)));
  EXPECT_TRUE(holed.Contains(XPt2D(3, 3))) << "vertex of the hole";
}

TEST(ContainsTest, OnlyClosedFeaturesContain) {
  FileFeature<XGeoLine2D> line(Flat(Square10()));
  // A line is refused by its kind before anything is read, so even its own vertex (0,0) is not
  // contained and no load takes place.
  EXPECT_FALSE(line.Contains(XPt2D(5, 5)));
  EXPECT_FALSE(line.Contains(XPt2D(0, 0)));
  EXPECT_EQ(line.loads, 0);
  FileFeature<XGeoMLine2D> mline(Flat(Square10()), {0});
  EXPECT_FALSE(mline.Contains(XPt2D(5, 5)));
  XGeoPoint2D point(1, 1);
  EXPECT_FALSE(point.Contains(XPt2D(1, 1)));
}

TEST(ContainsTest, OutsideTheFrameDoesNotLoad) {
  FileFeature<XGeoPoly2D> square(Flat(Square10()));
  // The frame is known without loading, so a point outside it costs no read.
  EXPECT_FALSE(square.Contains(XPt2D(-1, 5)));
  EXPECT_EQ(square.loads, 0);
}

TEST(ContainsTest, FailedLoadIsOutside) {
  FileFeature<XGeoPoly2D> square(Flat(Square10()));
  square.fail_load = true;
  EXPECT_FALSE(square.Contains(XPt2D(5, 5)));
  // The counter shows one attempt, and it is not repeated. As the load failed, there is nothing to
  // unload.
  EXPECT_EQ(square.loads, 1);
  EXPECT_FALSE(square.IsLoaded());
}

TEST(ContainsTest, NoPartNoContent) {
  XGeoMPoly2D poly;
  // The rings of a multi-polygon are found through its part array, so vertices without parts
  // enclose nothing.
  poly.SetPoints(Square10());  // vertices but no part array
  EXPECT_FALSE(poly.Contains(XPt2D(5, 5)));
}

// With coordinates so large that the 0.05 shift is absorbed, the ray would
// stop on the same vertex for ever; the walk ends after a bounded number of
// restarts.
TEST(ContainsTest, HugeCoordinatesDoNotHang) {
  XGeoPoly2D square;
  // Near 1e17 neighbouring doubles are 16 apart, so adding 0.05 gives the same number back. The
  // point lies on the diagonal through the vertices (0,0) and (4e17,4e17), where a ray can meet a
  // vertex.
  square.SetPoints({{0, 0}, {4e17, 0}, {4e17, 4e17}, {0, 4e17}, {0, 0}});
  // Besides ending, the walk has to keep the right answer once the restarts are used up.
  EXPECT_TRUE(square.Contains(XPt2D(1e17, 1e17)));
}

// ---- FindPoint ---------------------------------------------------------

class FindPointTest : public ::testing::Test {
 protected:
  // Vertices 3 at (10,20) and 5 at (10.3,20) are close enough for one tolerance to cover both. The
  // frame runs from (0,0) to (20,30).
  FindPointTest()
      : line(Flat({{0, 0}, {5, 20}, {8, 25}, {10, 20}, {12, 22}, {10.3, 20}, {20, 30}})) {}
  FileFeature<XGeoLine2D> line;
};

TEST_F(FindPointTest, FirstQualifyingVertexWinsNotTheNearest) {
  uint32_t index = 99;
  // The point is 0.4 from vertex 3 and 0.1 from vertex 5. Both are within 0.5, and the search
  // stops at the lower index.
  EXPECT_TRUE(line.FindPoint(XPt2D(10.4, 20), index, 0.5));
  EXPECT_EQ(index, 3u);
  EXPECT_FALSE(line.IsLoaded());
  EXPECT_EQ(line.loads_2d, 1) << "vertex search loads in 2-D";
  EXPECT_EQ(line.unloads, 1);
}

TEST_F(FindPointTest, ToleranceIsASquareWithEdgesIncluded) {
  uint32_t index = 99;
  // Vertex 6 at (20,30) is 0.5 away on each axis, which is 0.71 in a straight line. It matches
  // because x and y are compared separately; at x = 19.4 the difference is 0.6 and the match is
  // lost.
  EXPECT_TRUE(line.FindPoint(XPt2D(19.5, 29.5), index, 0.5));
  EXPECT_EQ(index, 6u);
  index = 99;
  EXPECT_FALSE(line.FindPoint(XPt2D(19.4, 29.5), index, 0.5));
  EXPECT_EQ(index, 99u) << "index untouched when nothing qualifies";
}

TEST_F(FindPointTest, OutsideTheFrameIsFalseEvenWithinTolerance) {
  uint32_t index = 99;
  // The frame test comes first and is not widened by the tolerance, so a vertex 0.1 away is never
  // looked at.
  EXPECT_FALSE(line.FindPoint(XPt2D(20.1, 30), index, 0.5));  // vertex (20,30) is the frame corner
  EXPECT_EQ(index, 99u);
  EXPECT_EQ(line.loads_2d, 0);
}

TEST_F(FindPointTest, LoadedFeatureStaysLoaded) {
  ASSERT_TRUE(line.LoadGeom());
  uint32_t index = 0;
  // A tolerance of 0 still finds a vertex whose coordinates are equal.
  EXPECT_TRUE(line.FindPoint(XPt2D(8, 25), index, 0.0));
  EXPECT_EQ(index, 2u);
  EXPECT_TRUE(line.IsLoaded());
  EXPECT_EQ(line.unloads, 0);
}

TEST_F(FindPointTest, FailedLoadFindsNothing) {
  line.fail_load = true;
  uint32_t index = 99;
  EXPECT_FALSE(line.FindPoint(XPt2D(8, 25), index, 0.0));
  EXPECT_EQ(index, 99u);
}

TEST(FindPointPointTest, PointFeatureMatchesItself) {
  XGeoPoint2D p(3, 4);
  uint32_t index = 5;
  // The index is overwritten with 0, the single vertex of a point.
  EXPECT_TRUE(p.FindPoint(XPt2D(3, 4), index, 0.0));
  EXPECT_EQ(index, 0u);
}

// ---- IsEndPoint --------------------------------------------------------

TEST(IsEndPointTest, FirstAndLastVertexOnly) {
  FileFeature<XGeoLine3D> line({{0, 0, 1}, {5, 5, 2}, {10, 0, 3}});
  EXPECT_TRUE(line.IsEndPoint(XPt2D(0, 0)));
  EXPECT_TRUE(line.IsEndPoint(XPt2D(10, 0)));
  EXPECT_FALSE(line.IsEndPoint(XPt2D(5, 5)));
  // The comparison is exact: a millionth off the last vertex is no longer an end.
  EXPECT_FALSE(line.IsEndPoint(XPt2D(10, 0.000001)));
  EXPECT_FALSE(line.IsEndPoint(XPt2D(11, 0)));  // outside the frame, no load
  // Of the five calls, the one at (11,0) stops at the frame and the other four each load and
  // unload. The load is the 2-D one although the line has elevations.
  EXPECT_EQ(line.loads_2d, 4);
  EXPECT_EQ(line.unloads, 4);
  EXPECT_EQ(line.loads, 0);
}

// ---- IsNear ------------------------------------------------------------

struct NearCase {
  const char* name;
  XPt2D p;
  double d;
  bool line_near;   // XGeoLine2D (0,0)-(10,0)-(10,10)
  // This differs from the line's answer only in the case where the distance is exactly d.
  bool mline_near;  // the same vertices as a one-part XGeoMLine2D
};

class IsNearLinesTest : public ::testing::TestWithParam<NearCase> {};

TEST_P(IsNearLinesTest, LineAndMultiLine) {
  const auto pts = Flat({{0, 0}, {10, 0}, {10, 10}});
  FileFeature<XGeoLine2D> line(pts);
  FileFeature<XGeoMLine2D> mline(pts, {0});
  EXPECT_EQ(line.IsNear(GetParam().p, GetParam().d), GetParam().line_near);
  EXPECT_EQ(mline.IsNear(GetParam().p, GetParam().d), GetParam().mline_near);
  EXPECT_FALSE(line.IsLoaded());
  EXPECT_FALSE(mline.IsLoaded());
}

// The point (5,2) is exactly 2 from the first segment: the line accepts a distance equal to d, the
// multi-line needs a smaller one. In the last case the frame widened by 2 starts at x = -2, so
// (-3,0) is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsNearLinesTest,
    ::testing::Values(NearCase{"ExactlyAtDistance", {5, 2}, 2.0, true, false},
                      NearCase{"Closer", {5, 1.5}, 2.0, true, true},
                      NearCase{"Farther", {5, 2.5}, 2.0, false, false},
                      NearCase{"SecondSegment", {11, 5}, 2.0, true, true},
                      NearCase{"InsideCornerFarFromBoth", {5, 5}, 2.0, false, false},
                      NearCase{"OutsideWidenedFrame", {-3, 0}, 2.0, false, false}),
    model_test::ParamName());

TEST(IsNearTest, MultiLineIgnoresTheGapBetweenParts) {
  // Parts (0,0)-(4,0) and (6,0)-(10,0): the joining pair (4,0)-(6,0) is no segment.
  FileFeature<XGeoMLine2D> mline(Flat({{0, 0}, {4, 0}, {6, 0}, {10, 0}}), {0, 2});
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {4, 0}, {6, 0}, {10, 0}}));
  // The nearest real ends, (4,0) and (6,0), are about 1.12 away, beyond 0.6. The single line does
  // have a segment there, 0.5 below the point.
  EXPECT_FALSE(mline.IsNear(XPt2D(5, 0.5), 0.6));
  EXPECT_TRUE(line.IsNear(XPt2D(5, 0.5), 0.6));
}

TEST(IsNearTest, LineWithFewerThanTwoVerticesIsNeverNear) {
  XGeoLine2D line;
  // One vertex makes no segment to measure against, so the answer is false even for the vertex
  // itself.
  line.SetPoints({{1, 1}});
  EXPECT_FALSE(line.IsNear(XPt2D(1, 1), 5.0));
}

TEST(IsNearTest, LoadedLineStaysLoaded) {
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {10, 0}}));
  ASSERT_TRUE(line.LoadGeom());
  EXPECT_TRUE(line.IsNear(XPt2D(5, 1), 2.0));
  EXPECT_TRUE(line.IsLoaded());
  EXPECT_EQ(line.unloads, 0);
}

TEST(IsNearTest, FailedLoadIsNotNear) {
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {10, 0}}));
  line.fail_load = true;
  EXPECT_FALSE(line.IsNear(XPt2D(5, 1), 2.0));
}

TEST(IsNearTest, MultiPointNeedsStrictlyLessThanD) {
  FileFeature<XGeoMPoint2D> mpoint(Flat({{0, 0}, {5, 0}, {20, 20}}));
  EXPECT_FALSE(mpoint.IsNear(XPt2D(5, 2), 2.0)) << "distance exactly d";
  EXPECT_TRUE(mpoint.IsNear(XPt2D(5, 1.9), 2.0));
  // The offsets of 1.5 on each axis are within 2, but the distance is about 2.12. A multipoint
  // measures a circle around its vertices.
  EXPECT_FALSE(mpoint.IsNear(XPt2D(6.5, 1.5), 2.0)) << "in the square, outside the circle";
  EXPECT_EQ(mpoint.loads, 3);
  EXPECT_EQ(mpoint.unloads, 3);
}

TEST(IsNearTest, PointUsesTheWidenedFrameSquare) {
  XGeoPoint2D p(5, 5);
  // A single point tests a square instead: (7,7) is 2 away on each axis and accepted, although its
  // distance is about 2.83.
  EXPECT_TRUE(p.IsNear(XPt2D(7, 7), 2.0));
  EXPECT_FALSE(p.IsNear(XPt2D(7.1, 5), 2.0));
}

TEST(IsNearTest, PolygonIsNearOnlyWhenItContainsThePoint) {
  FileFeature<XGeoPoly2D> square(Flat(Square10()));
  EXPECT_TRUE(square.IsNear(XPt2D(5, 5), 0.001));
  // The point is 1 from the right edge and d is 100, yet the result is false: for polygons the
  // distance does not widen the shape.
  EXPECT_FALSE(square.IsNear(XPt2D(11, 5), 100.0)) << "whatever d";
  EXPECT_FALSE(square.IsNear(XPt2D(20, 5), 1.0));
  FileFeature<XGeoMPoly3D> square3d({{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}, {0, 0, 1}},
                                    {0});
  EXPECT_TRUE(square3d.IsNear(XPt2D(2, 8), 0.0));
  EXPECT_FALSE(square3d.IsLoaded());
}

// ---- FrameIntersects ---------------------------------------------------

TEST(FrameIntersectsTest, PointsWidenTheRectangleByFivePercent) {
  const XFrame f(0, 0, 10, 10);  // widened by 0.5 on every side
  EXPECT_TRUE(XGeoPoint2D(10.5, 5).FrameIntersects(f));
  EXPECT_FALSE(XGeoPoint2D(10.6, 5).FrameIntersects(f));
  EXPECT_TRUE(XGeoPoint3D(-0.4, -0.4, 1).FrameIntersects(f));
  XGeoMPoint2D mpoint;
  // The frame is (10.2,10.4)-(12,11), and its lower left corner is within the widened limit of
  // 10.5. Neither vertex is, so the test works on the frame and not on the vertices.
  mpoint.SetPoints({{10.2, 11}, {12, 10.4}});
  EXPECT_TRUE(mpoint.FrameIntersects(f));
}

TEST(FrameIntersectsTest, OtherFeaturesUseTheFrameAsItIs) {
  XGeoLine2D line;
  line.SetPoints({{10.2, 5}, {12, 6}});
  // The line's frame starts at x = 10.2. The margin of 0.5 given to points would have let it in;
  // without it the rectangle has to reach 10.2 itself, as in the next check.
  EXPECT_FALSE(line.FrameIntersects(XFrame(0, 0, 10, 10)));
  EXPECT_TRUE(line.FrameIntersects(XFrame(0, 0, 10.2, 10)));
}

// ---- Name and Importance -----------------------------------------------

struct NameCase {
  const char* name;
  // Names and values alternate: the entry after an attribute's name is its value.
  std::vector<std::string> attributes;
  std::string expected;
};

class PointNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PointNameTest, FirstOfToponymeNomOrNameInAnyCase) {
  AttributedPoint<XGeoPoint2D> p(1, 2);
  p.attributes = GetParam().attributes;
  EXPECT_EQ(p.Name(), GetParam().expected);
  // The multipoint class must take its name from the attributes in the same way as the single
  // point.
  AttributedPoint<XGeoMPoint3D> m;
  m.attributes = GetParam().attributes;
  EXPECT_EQ(m.Name(), GetParam().expected);
}

// Names are compared whole, whatever the case: Nomenclature begins with "Nom" but does not match.
// Other attributes, such as ID, are passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointNameTest,
    ::testing::Values(NameCase{"Nom", {"NOM", "Paris"}, "Paris"},
                      NameCase{"NameAfterId", {"ID", "4", "Name", "x"}, "x"},
                      NameCase{"ToponymeFirst", {"Toponyme", "Lyon", "nom", "y"}, "Lyon"},
                      NameCase{"NoneOfTheNames", {"ID", "4", "Nomenclature", "z"}, ""},
                      NameCase{"NoAttributes", {}, ""}),
    model_test::ParamName());

TEST(PointNameTest, UnreadableAttributesGiveEmptyName) {
  // Attributes are never assigned here, unlike the case with an empty list, and the name is empty
  // in both.
  AttributedPoint<XGeoPoint2D> p(1, 2);
  EXPECT_EQ(p.Name(), "");
  XGeoLine2D line;
  EXPECT_EQ(line.Name(), "") << "only point classes name themselves";
}

struct ImportanceCase {
  const char* name;
  std::vector<std::string> attributes;
  // The result has 16 bits, so larger numbers in the attribute wrap around.
  uint16_t expected;
};

class PointImportanceTest : public ::testing::TestWithParam<ImportanceCase> {};

TEST_P(PointImportanceTest, ParsedFromTheImportanceAttribute) {
  AttributedPoint<XGeoPoint2D> p(1, 2);
  p.attributes = GetParam().attributes;
  EXPECT_EQ(p.Importance(), GetParam().expected);
}

// Leading blanks are skipped and parsing stops at the first character that is no digit, so "3b"
// gives 3. Text without a number gives 1, as does a missing attribute. The value 65543 is 65536 +
// 7 and comes back as 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointImportanceTest,
    ::testing::Values(ImportanceCase{"Seven", {"IMPORTANCE", "7"}, 7},
                      ImportanceCase{"LeadingBlanks", {"importance", "  12"}, 12},
                      ImportanceCase{"TrailingText", {"Importance", "3b"}, 3},
                      ImportanceCase{"Empty", {"IMPORTANCE", ""}, 1},
                      ImportanceCase{"Absent", {"NOM", "x"}, 1},
                      ImportanceCase{"NotANumber", {"IMPORTANCE", "haute"}, 1},
                      ImportanceCase{"Wraps16Bits", {"IMPORTANCE", "65543"}, 7}),
    model_test::ParamName());

TEST(PointImportanceTest, OtherFeaturesAreTen) {
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {1, 1}}));
  // The attribute is present and readable but ignored: a line answers the fixed value 10 where a
  // point would give 7.
  line.attributes = std::vector<std::string>{"IMPORTANCE", "7"};
  EXPECT_EQ(line.Importance(), 10);
}

}  // namespace
