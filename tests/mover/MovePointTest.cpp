// SPDX-License-Identifier: MIT
#include "mover/MovePoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "MoverTestFeatures.h"
#include "mover/ParcelSelection.h"
#include "mover/XPolygonInterpolator.h"
#include "mover/XTrigField.h"
#include "xgeo/model/XGeoMLine.h"

namespace {

using mover_test::Closed;
using mover_test::PairList;
using mover_test::Shifted;
using mover_test::Square;

// One sheet (0..100) shifted by (3, 3) and one parcel (10..20) shifted by
// (1, 2); the field holds the parcel then the sheet, as the driver builds it.
class MovePointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sheets.Add(Square(0, 0, 100), Shifted(Square(0, 0, 100), 3, 3));
    parcels.Add(Square(10, 10, 10), Shifted(Square(10, 10, 10), 1, 2));
    field.Features() = parcels.Flat();
    for (XGeoVector* f : sheets.Flat())
      field.Features().push_back(f);
  }

  XPt2D Move(const XPt2D& q) {
    return MovePoint(q, sheets.Flat(), parcels.Flat(), interpolator, field, rules).position;
  }

  PairList sheets;
  PairList parcels;
  XPolygonInterpolator interpolator{0.01};
  XTrigField field;
  MoveRules rules;
};

TEST_F(MovePointTest, NoSheetLeavesThePoint) {
  const std::vector<XGeoVector*> none;
  EXPECT_EQ(MovePoint(XPt2D(15, 15), none, parcels.Flat(), interpolator, field, rules).position,
            XPt2D(15, 15));
}

TEST_F(MovePointTest, OutsideEverySheetStaysPutWhateverTheParcels) {
  // A parcel outside the sheet, containing the point: still not moved.
  parcels.Add(Square(200, 200, 10), Shifted(Square(200, 200, 10), 5, 5));
  EXPECT_EQ(Move(XPt2D(205, 205)), XPt2D(205, 205));
}

TEST_F(MovePointTest, SheetVertexSnapsToTheAfterSheetVertex) {
  EXPECT_EQ(Move(XPt2D(99.992, 99.991)), XPt2D(103, 103));
  // Within the tolerance but outside the sheet's frame: no snap, and outside
  // the sheet.
  EXPECT_EQ(Move(XPt2D(100.008, 99.991)), XPt2D(100.008, 99.991));
}

TEST_F(MovePointTest, SheetThatContainsThePointEndsTheSheetScan) {
  // A second sheet with a vertex at the point: never tried, since the first
  // sheet contains the point. The point is then a parcel vertex.
  sheets.Add({XPt2D(20, 20), XPt2D(30, 20), XPt2D(30, 30)},
             {XPt2D(50, 50), XPt2D(30, 20), XPt2D(30, 30)});
  EXPECT_EQ(Move(XPt2D(20, 20)), XPt2D(21, 22));
}

TEST_F(MovePointTest, SheetScanGoesOnToTheNextSheet) {
  PairList two;
  two.Add(Square(500, 500, 10), Shifted(Square(500, 500, 10), 9, 9));
  two.Add(Square(0, 0, 100), Shifted(Square(0, 0, 100), 3, 3));
  EXPECT_EQ(MovePoint(XPt2D(0.005, 99.995), two.Flat(), parcels.Flat(), interpolator, field, rules)
                .position,
            XPt2D(3, 103));
}

TEST_F(MovePointTest, ParcelVertexSnapsWithinOneMillimetre) {
  EXPECT_EQ(Move(XPt2D(20.0009, 10.0009)), XPt2D(21, 12));
}

TEST_F(MovePointTest, InsideAParcelMovesByItsInterpolation) {
  const XPt2D r = Move(XPt2D(15, 15));
  EXPECT_DOUBLE_EQ(r.x, 16.0);
  EXPECT_DOUBLE_EQ(r.y, 17.0);
}

TEST_F(MovePointTest, JustOutsideTheParcelSnapToleranceInterpolates) {
  // 0.002 off the corner: no snap, but inside the parcel. So close to the
  // corner the point counts as lying on the two edges' lines and takes the
  // first edge's linear value, which is not exactly the translation.
  const XPt2D r = Move(XPt2D(10.002, 10.002));
  EXPECT_NE(r, XPt2D(11, 12));
  EXPECT_NEAR(r.x, 11.002, 1e-3);
  EXPECT_NEAR(r.y, 12.002, 1e-3);
}

TEST_F(MovePointTest, InsideTheSheetOutsideParcelsUsesTheField) {
  // The sheet's corners enter the triangulation (all moved by (3, 3)), with
  // the parcel's (moved by (1, 2)): the result lies between both.
  const XPt2D r = Move(XPt2D(30, 15));
  EXPECT_GT(r.x, 31.0);
  EXPECT_LT(r.x, 33.0);
  EXPECT_GT(r.y, 17.0);
  EXPECT_LT(r.y, 18.0);
  // The same point with no selection still goes to the field.
  const std::vector<XGeoVector*> none;
  const XPt2D s =
      MovePoint(XPt2D(30, 15), sheets.Flat(), none, interpolator, field, rules).position;
  EXPECT_EQ(s, r);
}

TEST_F(MovePointTest, ParcelsWithAShorterAfterPolygonArePassedOver) {
  PairList bad;
  bad.Add(Square(40, 40, 10), {XPt2D(40, 40), XPt2D(50, 40), XPt2D(50, 50)});
  const XPt2D r =
      MovePoint(XPt2D(44, 46), sheets.Flat(), bad.Flat(), interpolator, field, rules).position;
  // Moved by the field instead (sheet and parcel corners), never to the null
  // point.
  EXPECT_GT(r.x, 45.0);
  EXPECT_LE(r.x, 47.0);
  EXPECT_GE(r.y, 47.0);
  EXPECT_LE(r.y, 49.0);
}

// Overlapping sheets, sheets sharing corners, a triangle sheet with an after
// polygon too short for one of its corners and an unpaired last sheet: the
// sheet index answers every point of a lattice over them, corners and edges
// included, as the scan of every sheet does.
TEST_F(MovePointTest, SheetIndexGivesTheScanPositions) {
  PairList many;
  many.Add(Square(0, 0, 100), Shifted(Square(0, 0, 100), 3, 3));
  many.Add(Square(50, 50, 100), Shifted(Square(50, 50, 100), -2, 1));
  many.Add(Square(100, 0, 100), Shifted(Square(100, 0, 100), 1, -1));
  many.Add({XPt2D(0, 100), XPt2D(50, 150), XPt2D(0, 150)}, {XPt2D(1, 101), XPt2D(51, 151)});
  many.Flat().push_back(many.Flat()[0]);
  SheetIndex index;
  index.grid = PairGrid(many.Flat());
  int snapped_or_moved = 0;
  for (double x = -10; x <= 210; x += 2.5) {
    for (double y = -10; y <= 160; y += 2.5) {
      for (const double dx : {0.0, 0.005}) {
        const XPt2D q(x + dx, y - dx);
        const XPt2D direct =
            MovePoint(q, many.Flat(), parcels.Flat(), interpolator, field, rules).position;
        const XPt2D indexed =
            MovePoint(q, many.Flat(), parcels.Flat(), interpolator, field, rules, &index).position;
        ASSERT_EQ(direct, indexed) << q.x << " " << q.y;
        snapped_or_moved += !(direct == q);
      }
    }
  }
  EXPECT_GT(snapped_or_moved, 1000);
  // Points no frame holds by comparison stay put either way.
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const XPt2D& q : {XPt2D(nan, 50), XPt2D(50, nan), XPt2D(inf, 50), XPt2D(-inf, -inf)}) {
    const XPt2D indexed =
        MovePoint(q, many.Flat(), parcels.Flat(), interpolator, field, rules, &index).position;
    const XPt2D direct =
        MovePoint(q, many.Flat(), parcels.Flat(), interpolator, field, rules).position;
    for (const XPt2D& r : {indexed, direct}) {
      EXPECT_EQ(std::memcmp(&r.x, &q.x, sizeof q.x), 0);
      EXPECT_EQ(std::memcmp(&r.y, &q.y, sizeof q.y), 0);
    }
  }
}

// Three parcels around the corner (50, 50), all moved by (1, 2), except for
// the damage each case gives to the after corner of some of them.
struct SharedCornerCase {
  const char* name;
  int parcels;      // the first 2 or all 3 of the parcels around the corner
  XPt2D damage[3];  // added to each parcel's after corner
  bool checks;
  VertexMove how;
  XPt2D expected;  // when how is kParcelVertex
};

class SharedCornerTest : public MovePointTest,
                         public ::testing::WithParamInterface<SharedCornerCase> {};

TEST_P(SharedCornerTest, TakesThePositionMostParcelsAgreeOn) {
  const SharedCornerCase& c = GetParam();
  const std::vector<XPt2D> rings[3] = {Square(40, 40, 10), Square(50, 40, 10), Square(40, 50, 10)};
  const std::size_t corner[3] = {2, 3, 1};  // index of (50, 50) in each square
  PairList around;
  for (int k = 0; k < c.parcels; ++k) {
    std::vector<XPt2D> after = Shifted(rings[k], 1, 2);
    after[corner[k]].x += c.damage[k].x;
    after[corner[k]].y += c.damage[k].y;
    around.Add(rings[k], after);
  }
  MoveRules r;
  r.majority_at_shared_corners = c.checks;
  const MovedVertex m =
      MovePoint(XPt2D(50, 50), sheets.Flat(), around.Flat(), interpolator, field, r);
  EXPECT_EQ(m.how, c.how);
  if (c.how == VertexMove::kParcelVertex) {
    EXPECT_EQ(m.position, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedCornerTest,
                         ::testing::Values(
                             SharedCornerCase{
                                 "AllAgree", 3, {}, true, VertexMove::kParcelVertex, XPt2D(51, 52)},
                             SharedCornerCase{"FirstDamagedIsOutvoted",
                                              3,
                                              {XPt2D(5.3, 0), XPt2D(), XPt2D()},
                                              true,
                                              VertexMove::kParcelVertex,
                                              XPt2D(51, 52)},
                             SharedCornerCase{"LastDamagedIsOutvoted",
                                              3,
                                              {XPt2D(), XPt2D(), XPt2D(0, -4)},
                                              true,
                                              VertexMove::kParcelVertex,
                                              XPt2D(51, 52)},
                             // Within the agreement distance: the first parcel's corner, as always.
                             SharedCornerCase{"SmallDifferenceIsAgreement",
                                              3,
                                              {XPt2D(0.3, 0), XPt2D(), XPt2D(0, 0.2)},
                                              true,
                                              VertexMove::kParcelVertex,
                                              XPt2D(51.3, 52)},
                             // The agreement distance, 0.5 m, from both sides.
                             SharedCornerCase{"JustWithinTheAgreement",
                                              3,
                                              {XPt2D(0.49, 0), XPt2D(), XPt2D()},
                                              true,
                                              VertexMove::kParcelVertex,
                                              XPt2D(51.49, 52)},
                             SharedCornerCase{"JustBeyondTheAgreement",
                                              3,
                                              {XPt2D(0.51, 0), XPt2D(), XPt2D()},
                                              true,
                                              VertexMove::kParcelVertex,
                                              XPt2D(51, 52)},
                             SharedCornerCase{"WithoutChecksTheFirstWins",
                                              3,
                                              {XPt2D(5.3, 0), XPt2D(), XPt2D()},
                                              false,
                                              VertexMove::kParcelVertex,
                                              XPt2D(56.3, 52)},
                             // One against one: no majority, no snap.
                             SharedCornerCase{"TwoThatDisagreeHaveNoMajority",
                                              2,
                                              {XPt2D(5.3, 0), XPt2D(), XPt2D()},
                                              true,
                                              VertexMove::kParcelInterpolated,
                                              XPt2D()},
                             SharedCornerCase{"ThreeThatDisagreeHaveNoMajority",
                                              3,
                                              {XPt2D(5.3, 0), XPt2D(0, 3), XPt2D()},
                                              true,
                                              VertexMove::kParcelInterpolated,
                                              XPt2D()}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A parcel of two parts, (30..40) and (60..70) squared, moved by (1, 2), with
// one corner of the second part's after ring 5 m off: with the checks a point
// of the first part moves by the first part's displacement alone.
TEST_F(MovePointTest, TwoPartParcelInterpolatesInThePartHoldingThePoint) {
  const std::vector<XPt2D> a = Closed(Square(30, 30, 10));
  const std::vector<XPt2D> b = Closed(Square(60, 30, 10));
  std::vector<XPt2D> before = a;
  before.insert(before.end(), b.begin(), b.end());
  std::vector<XPt2D> after = Shifted(before, 1, 2);
  after[7].x += 5.0;  // (70, 40) of the second part
  XGeoMPoly2D before_poly, after_poly;
  before_poly.SetPoints(before);
  before_poly.SetParts({0, 5});
  after_poly.SetPoints(after);
  after_poly.SetParts({0, 5});
  const std::vector<XGeoVector*> selection = {&before_poly, &after_poly};

  for (const XPt2D& q : {XPt2D(35, 35), XPt2D(31, 39), XPt2D(39.5, 30.5)}) {
    const MovedVertex m = MovePoint(q, sheets.Flat(), selection, interpolator, field, rules);
    EXPECT_EQ(m.how, VertexMove::kParcelInterpolated);
    EXPECT_NEAR(m.position.x, q.x + 1, 1e-9) << q.x << " " << q.y;
    EXPECT_NEAR(m.position.y, q.y + 2, 1e-9) << q.x << " " << q.y;
  }
  // The damaged part's own points still follow its boundary.
  const MovedVertex in_b =
      MovePoint(XPt2D(69, 39), sheets.Flat(), selection, interpolator, field, rules);
  EXPECT_GT(in_b.position.x, 69 + 1 + 1.0);

  // All parts as one ring, without the checks: the damage and the jumps
  // between the parts reach the first part.
  MoveRules off;
  off.interpolation_per_ring = false;
  const MovedVertex old =
      MovePoint(XPt2D(35, 35), sheets.Flat(), selection, interpolator, field, off);
  EXPECT_GT(std::fabs(old.position.x - 36) + std::fabs(old.position.y - 37), 0.01);
}

struct KindCase {
  const char* name;
  XPt2D q;
  VertexMove how;
};

class VertexMoveTest : public MovePointTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(VertexMoveTest, SaysHowTheVertexWasPlaced) {
  const MovedVertex m =
      MovePoint(GetParam().q, sheets.Flat(), parcels.Flat(), interpolator, field, rules);
  EXPECT_EQ(m.how, GetParam().how);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VertexMoveTest,
    ::testing::Values(KindCase{"SheetCorner", XPt2D(100, 0), VertexMove::kSheetVertex},
                      KindCase{"ParcelCorner", XPt2D(20, 10), VertexMove::kParcelVertex},
                      KindCase{"InParcel", XPt2D(15, 12), VertexMove::kParcelInterpolated},
                      KindCase{"InTriangle", XPt2D(30, 15), VertexMove::kTriangulated},
                      // 5 mm from a parcel corner: beyond the parcel snap, within
                      // the triangulation's.
                      KindCase{"NearKnownVertex", XPt2D(20.005, 20.005), VertexMove::kFieldVertex},
                      KindCase{"OutsideSheets", XPt2D(150, 50), VertexMove::kOutsideSheets}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace

namespace {

// The distances of the rules, each pinned from both sides: just within it
// the rule applies, just beyond it the next one does. The sheet snap and the
// known-vertex snap are 1 cm, the parcel snap 1 mm (sheet and parcel snaps
// per coordinate, within the polygon's frame; the known-vertex snap by
// distance).
struct ToleranceCase {
  const char* name;
  XPt2D q;
  VertexMove how;
};

class PinnedToleranceTest : public MovePointTest,
                            public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(PinnedToleranceTest, RuleChangesAtTheTolerance) {
  EXPECT_EQ(MovePoint(GetParam().q, sheets.Flat(), parcels.Flat(), interpolator, field, rules).how,
            GetParam().how);
}

INSTANTIATE_TEST_SUITE_P(
    Tolerances, PinnedToleranceTest,
    ::testing::Values(
        ToleranceCase{"SheetSnapWithin", XPt2D(99.9901, 99.995), VertexMove::kSheetVertex},
        ToleranceCase{"SheetSnapBeyond", XPt2D(99.9899, 99.995), VertexMove::kTriangulated},
        ToleranceCase{"ParcelSnapWithin", XPt2D(19.99901, 10.0005), VertexMove::kParcelVertex},
        ToleranceCase{"ParcelSnapBeyond", XPt2D(19.99899, 10.0005),
                      VertexMove::kParcelInterpolated},
        ToleranceCase{"KnownVertexWithin", XPt2D(20.0099, 10), VertexMove::kFieldVertex},
        ToleranceCase{"KnownVertexBeyond", XPt2D(20.0101, 10), VertexMove::kTriangulated}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Closed triangle edges alone flipped: a point on the sheet's lower side,
// an edge of the triangulation, is interpolated in its triangle, or stays
// put.
TEST_F(MovePointTest, ClosedTriangleEdgesMoveAPointOnAnEdge) {
  const MovedVertex closed =
      MovePoint(XPt2D(50, 0), sheets.Flat(), parcels.Flat(), interpolator, field, rules);
  EXPECT_EQ(closed.how, VertexMove::kTriangulated);
  EXPECT_NEAR(closed.position.x, 53, 1e-9);
  EXPECT_NEAR(closed.position.y, 3, 1e-9);
  MoveRules open = rules;
  open.closed_triangle_edges = false;
  const MovedVertex stays =
      MovePoint(XPt2D(50, 0), sheets.Flat(), parcels.Flat(), interpolator, field, open);
  EXPECT_EQ(stays.how, VertexMove::kUnmovedInSheet);
  EXPECT_EQ(stays.position, XPt2D(50, 0));
}

}  // namespace
