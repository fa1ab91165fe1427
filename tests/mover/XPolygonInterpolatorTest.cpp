// SPDX-License-Identifier: MIT
#include "mover/XPolygonInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "xgeo/model/XGeoMLine.h"

namespace {

std::vector<double> Flat(const std::vector<XPt2D>& pts) {
  std::vector<double> out;
  for (const XPt2D& p : pts) {
    out.push_back(p.x);
    out.push_back(p.y);
  }
  return out;
}

// The ring is left open: the edge from (0, 10) back to (0, 0) is implied.
const std::vector<XPt2D> kSquare = {XPt2D(0, 0), XPt2D(10, 0), XPt2D(10, 10), XPt2D(0, 10)};
// Only the corner (10, 10) moves, to (12, 10).
const std::vector<XPt2D> kStretched = {XPt2D(0, 0), XPt2D(10, 0), XPt2D(12, 10), XPt2D(0, 10)};

XPt2D Interpolate(const std::vector<XPt2D>& before, const std::vector<XPt2D>& after,
                  const XPt2D& q) {
  // A new interpolator for each call, so no result can depend on a point handled before.
  XPolygonInterpolator interpolator(0.01);
  const std::vector<double> b = Flat(before);
  const std::vector<double> a = Flat(after);
  // The count is in vertices, not doubles: the square passes 4 for arrays of 8 values.
  return interpolator.Interpolate(b.data(), a.data(), static_cast<unsigned>(before.size()), q);
}

struct TranslationCase {
  std::string name;
  XPt2D q;
};

class TranslatedSquareTest : public ::testing::TestWithParam<TranslationCase> {};

// When every vertex moves alike, a weighted mean returns that same displacement whatever the
// weights, so the expected value is the same near a corner, off centre and on an edge.
TEST_P(TranslatedSquareTest, EveryInsidePointMovesByTheTranslation) {
  std::vector<XPt2D> after;
  for (const XPt2D& p : kSquare)
    after.emplace_back(p.x + 1, p.y + 2);
  const XPt2D d = Interpolate(kSquare, after, GetParam().q);
  EXPECT_DOUBLE_EQ(d.x, 1.0);
  EXPECT_DOUBLE_EQ(d.y, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Points, TranslatedSquareTest,
                         ::testing::Values(TranslationCase{"Centre", XPt2D(5, 5)},
                                           TranslationCase{"NearCorner", XPt2D(0.5, 0.25)},
                                           TranslationCase{"OffCentre", XPt2D(7.5, 2)},
                                           TranslationCase{"OnEdge", XPt2D(10, 3)}),
                         [](const auto& param_info) { return param_info.param.name; });

TEST(XPolygonInterpolatorTest, CentreOfStretchedSquareMovesByHalfTheCorner) {
  const XPt2D d = Interpolate(kSquare, kStretched, XPt2D(5, 5));
  // The corner moves by 2 in x, so the two edges that meet there average 1 and the other two 0.
  // Seen from the centre the four edges weigh the same: (1 + 1 + 0 + 0) / 4 = 0.5.
  EXPECT_NEAR(d.x, 0.5, 1e-12);
  EXPECT_NEAR(d.y, 0.0, 1e-12);
}

TEST(XPolygonInterpolatorTest, PointOnAnEdgeTakesTheLinearValue) {
  XPolygonInterpolator interpolator(0.01);
  const std::vector<double> b = Flat(kSquare);
  const std::vector<double> a = Flat(kStretched);
  const XPt2D d = interpolator.Interpolate(b.data(), a.data(), 4, XPt2D(10, 5));
  // (10, 5) is halfway along the edge whose ends move by 0 and 2 in x, hence 1.
  EXPECT_DOUBLE_EQ(d.x, 1.0);
  EXPECT_DOUBLE_EQ(d.y, 0.0);
}

TEST(XPolygonInterpolatorTest, ClosedRingGivesTheSameResultAsOpenRing) {
  std::vector<XPt2D> before = kSquare;
  std::vector<XPt2D> after = kStretched;
  // Repeating the first vertex raises the count to 5 and adds an edge of no length, which must not
  // change the result.
  before.push_back(before.front());
  after.push_back(after.front());
  for (const XPt2D& q : {XPt2D(5, 5), XPt2D(2, 8), XPt2D(9, 1)}) {
    const XPt2D open = Interpolate(kSquare, kStretched, q);
    const XPt2D closed = Interpolate(before, after, q);
    EXPECT_DOUBLE_EQ(open.x, closed.x) << q.x << " " << q.y;
    EXPECT_DOUBLE_EQ(open.y, closed.y) << q.x << " " << q.y;
  }
}

TEST(XPolygonInterpolatorTest, ZeroLengthEdgeIsSkipped) {
  XPolygonInterpolator interpolator(0.01);
  // Arguments are the start before and after, the end before and after, then the point. The length
  // that counts is the one before: 0.005, under the 0.01 given to the constructor, although the
  // ends are far apart afterwards.
  EXPECT_EQ(interpolator.EdgeIntegrals(XPt2D(3, 3), XPt2D(4, 4), XPt2D(3.005, 3), XPt2D(9, 9),
                                       XPt2D(0, 0)),
            XPolygonInterpolator::EdgeResult::Skipped);
}

TEST(XPolygonInterpolatorTest, PointOnTheLineBeyondTheEdgeIsSkipped) {
  XPolygonInterpolator interpolator(0.01);
  EXPECT_EQ(
      interpolator.EdgeIntegrals(XPt2D(0, 0), XPt2D(0, 0), XPt2D(10, 0), XPt2D(0, 0), XPt2D(15, 0)),
      XPolygonInterpolator::EdgeResult::Skipped);
  EXPECT_EQ(interpolator.EdgeIntegrals(XPt2D(0, 0), XPt2D(0, 0), XPt2D(10, 0), XPt2D(12, 0),
                                       XPt2D(2.5, 0)),
            XPolygonInterpolator::EdgeResult::OnEdge);
  // Read after an OnEdge result. The point is a quarter of the way along, and the ends move by 0
  // and 2: 2.5 / 10 * 2 = 0.5.
  EXPECT_DOUBLE_EQ(interpolator.OnEdgeDisplacement().x, 0.5);
}

TEST(XPolygonInterpolatorTest, EveryEdgeSkippedGivesNoDisplacement) {
  // A ring collapsed onto one point: no edge has a length, no weight at all.
  const std::vector<XPt2D> before = {XPt2D(1, 1), XPt2D(1, 1), XPt2D(1, 1)};
  // All vertices move by (2, 2), yet the result must be zero: with a total weight of zero there is
  // no mean to take, and a division by it would give NaN, which fails both comparisons.
  const std::vector<XPt2D> after = {XPt2D(3, 3), XPt2D(3, 3), XPt2D(3, 3)};
  const XPt2D d = Interpolate(before, after, XPt2D(5, 5));
  EXPECT_EQ(d.x, 0.0);
  EXPECT_EQ(d.y, 0.0);
}

TEST(XPolygonInterpolatorTest, ResultIsAWeightedMeanOfTheBoundary) {
  // Only the corner (10, 10) moves: points nearer to it move more, and never
  // more than the corner itself.
  const XPt2D near = Interpolate(kSquare, kStretched, XPt2D(9, 9));
  const XPt2D far = Interpolate(kSquare, kStretched, XPt2D(1, 1));
  EXPECT_GT(near.x, far.x);
  EXPECT_GT(far.x, 0.0);
  // The other corners do not move, so a mean with positive weights lies strictly between 0 and the
  // corner's 2.
  EXPECT_LT(near.x, 2.0);
}

// A parcel of four rings: an outer square (0..30), a hole in it (10..20), an
// island in the hole (13..17), and a second part apart (40..50).
struct RingsCase {
  const char* name;
  XPt2D q;
  std::vector<uint32_t> firsts;  // first vertex of each ring expected
};

class RingsAroundTest : public ::testing::TestWithParam<RingsCase> {};

TEST_P(RingsAroundTest, TakesTheRingHoldingThePointAndItsHoles) {
  std::vector<XPt2D> pts;
  std::vector<uint32_t> parts;
  struct Square {
    double x0, y0, side;
  };
  for (const Square& r :
       {Square{0, 0, 30}, Square{10, 10, 10}, Square{13, 13, 4}, Square{40, 0, 10}}) {
    // Taken before the ring's vertices are added, so it is the index of its first one. Each ring
    // is closed and takes 5 vertices, giving starts of 0, 5, 10 and 15.
    parts.push_back(static_cast<uint32_t>(pts.size()));
    for (const XPt2D& p :
         {XPt2D(r.x0, r.y0), XPt2D(r.x0 + r.side, r.y0), XPt2D(r.x0 + r.side, r.y0 + r.side),
          XPt2D(r.x0, r.y0 + r.side), XPt2D(r.x0, r.y0)})
      pts.push_back(p);
  }
  XGeoMPoly2D poly;
  poly.SetPoints(pts);
  poly.SetParts(parts);
  std::vector<uint32_t> firsts;
  for (const XPolygonInterpolator::Ring& r :
       XPolygonInterpolator::RingsAround(poly, GetParam().q)) {
    firsts.push_back(r.first);
    // The end is one past the last vertex, and the range includes the repeated closing vertex.
    EXPECT_EQ(r.end, r.first + 5);
  }
  EXPECT_EQ(firsts, GetParam().firsts);
}

// The innermost ring holding the point decides: (15, 15) lies in the outer square, the hole and
// the island, and only the island is returned. At (5, 5) the outer ring comes with its hole but
// without the island inside that hole. When no ring holds the point, all four are returned.
INSTANTIATE_TEST_SUITE_P(
    Cases, RingsAroundTest,
    ::testing::Values(RingsCase{"OuterRingAndItsHole", XPt2D(5, 5), {0, 5}},
                      RingsCase{"IslandInTheHole", XPt2D(15, 15), {10}},
                      RingsCase{"OtherPart", XPt2D(45, 5), {15}},
                      RingsCase{"NoRingHoldsThePoint", XPt2D(35, 5), {0, 5, 10, 15}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(XPolygonInterpolatorTest, OneRingGivesTheResultOfTheWholeRing) {
  XGeoPoly2D before;
  before.SetPoints(kSquare);
  const std::vector<double> a = Flat(kStretched);
  XPolygonInterpolator interpolator(0.01);
  // One interpolator serves all three points, the last of them on an edge, and each result must
  // equal exactly that of a new one.
  for (const XPt2D& q : {XPt2D(5, 5), XPt2D(2, 8), XPt2D(10, 5)}) {
    const XPt2D whole = Interpolate(kSquare, kStretched, q);
    const XPt2D ring = interpolator.InterpolateInRing(before, a.data(), q);
    EXPECT_EQ(whole, ring) << q.x << " " << q.y;
  }
}

// A point a decimetre inside a parcel, beside a short edge: the real case of
// a building corner 0.096 m from the neighbour's boundary in Epinay-sur-Orge,
// where a 0.32 m edge of the parcel ring runs past it. Under a translation
// every inside point moves by the translation; the earlier on-edge test
// (squared cross product against 0.01) took the point for on that edge and
// shrank its move by a quarter, 0.8 m under a 3 m deformation.
struct NearEdgeCase {
  const char* label;
  XPt2D q;
  double by_distance_miss;  // at most, metres
  double earlier_miss;      // at least (0: the same as by distance)
};

class NearShortEdgeTest : public ::testing::TestWithParam<NearEdgeCase> {};

TEST_P(NearShortEdgeTest, MovesByTheTranslation) {
  // The parcel: a 20 m wide lot whose left side has a 0.32 m jog.
  const std::vector<XPt2D> before = {XPt2D(0, 0),     XPt2D(0, 10),  XPt2D(0.05, 10.32),
                                     XPt2D(0.05, 20), XPt2D(20, 20), XPt2D(20, 0)};
  std::vector<XPt2D> after;
  for (const XPt2D& p : before)
    after.emplace_back(p.x + 1.87, p.y - 2.41);
  const std::vector<double> b = Flat(before);
  const std::vector<double> a = Flat(after);
  for (const bool by_distance : {true, false}) {
    XPolygonInterpolator interpolator(0.01);
    interpolator.SetEdgeByDistance(by_distance);
    const XPt2D d = interpolator.Interpolate(b.data(), a.data(), 6, GetParam().q);
    const double miss = std::hypot(d.x - 1.87, d.y + 2.41);
    if (by_distance) {
      EXPECT_LE(miss, GetParam().by_distance_miss) << d.x << " " << d.y;
    } else if (GetParam().earlier_miss > 0) {
      EXPECT_GE(miss, GetParam().earlier_miss) << d.x << " " << d.y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Points, NearShortEdgeTest,
                         ::testing::Values(
                             // 0.1 m right of the jog, between its ends.
                             NearEdgeCase{"DecimetreFromTheJog", XPt2D(0.125, 10.2), 1e-9, 0.3},
                             // Within 1 cm of the jog: on it, its ends' displacement.
                             NearEdgeCase{"OnTheJog", XPt2D(0.03, 10.2), 1e-9, 0},
                             // On the line of the long left side, beyond its end, inside the lot.
                             NearEdgeCase{"OnTheLineOfAnotherEdge", XPt2D(0.05, 5.0), 1e-9, 0},
                             NearEdgeCase{"Inside", XPt2D(10, 10), 1e-9, 0}),
                         [](const ::testing::TestParamInfo<NearEdgeCase>& param_info) {
                           return std::string(param_info.param.label);
                         });

}  // namespace
