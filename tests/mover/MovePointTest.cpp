#include "mover/MovePoint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "MoverTestFeatures.h"
#include "mover/ParcelSelection.h"
#include "mover/XPolygonInterpolator.h"
#include "mover/XTrigField.h"

namespace {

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
    return MovePoint(q, sheets.Flat(), parcels.Flat(), interpolator, field);
  }

  PairList sheets;
  PairList parcels;
  XPolygonInterpolator interpolator{0.01};
  XTrigField field;
};

TEST_F(MovePointTest, NoSheetLeavesThePoint) {
  const std::vector<XGeoVector*> none;
  EXPECT_EQ(MovePoint(XPt2D(15, 15), none, parcels.Flat(), interpolator, field), XPt2D(15, 15));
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
  EXPECT_EQ(MovePoint(XPt2D(0.005, 99.995), two.Flat(), parcels.Flat(), interpolator, field),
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
  const XPt2D s = MovePoint(XPt2D(30, 15), sheets.Flat(), none, interpolator, field);
  EXPECT_EQ(s, r);
}

TEST_F(MovePointTest, ParcelsWithAShorterAfterPolygonArePassedOver) {
  PairList bad;
  bad.Add(Square(40, 40, 10), {XPt2D(40, 40), XPt2D(50, 40), XPt2D(50, 50)});
  const XPt2D r = MovePoint(XPt2D(44, 46), sheets.Flat(), bad.Flat(), interpolator, field);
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
        const XPt2D direct = MovePoint(q, many.Flat(), parcels.Flat(), interpolator, field);
        const XPt2D indexed =
            MovePoint(q, many.Flat(), parcels.Flat(), interpolator, field, &index);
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
    const XPt2D indexed = MovePoint(q, many.Flat(), parcels.Flat(), interpolator, field, &index);
    const XPt2D direct = MovePoint(q, many.Flat(), parcels.Flat(), interpolator, field);
    for (const XPt2D& r : {indexed, direct}) {
      EXPECT_EQ(std::memcmp(&r.x, &q.x, sizeof q.x), 0);
      EXPECT_EQ(std::memcmp(&r.y, &q.y, sizeof q.y), 0);
    }
  }
}

}  // namespace
