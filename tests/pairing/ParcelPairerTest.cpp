// SPDX-License-Identifier: MIT
#include "pairing/ParcelPairer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "xgeo/core/XMath.h"

namespace {

// Tests the pairing of corners between a before ring and an after ring, given an affinity that
// predicts where each before corner has moved. Prepare loads the rings and a translation,
// FindHomologous fills parallel lists of points and ring positions, and FilterOrder then thins
// those lists, or ones given by SetHomologous. Small squares pin single rules; random parcels
// compare the search with a plain rewrite of it. Rings given to the search are closed: the last
// point repeats the first, so a square has five points but four corners.
const std::vector<XPt2D> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
const std::vector<XPt2D> kMoved = {{1, 2}, {11, 2}, {11, 12}, {1, 12}, {1, 2}};
// Same corners as kMoved from the same start but walked the other way: corners 1, 2, 3 of kMoved
// sit at 3, 2, 1 here.
const std::vector<XPt2D> kMovedReversed = {{1, 2}, {1, 12}, {11, 12}, {11, 2}, {1, 2}};

// Replaces the whole affinity, so nothing of an earlier fit remains. With (1, 2) the corner (10,
// 0) is predicted at (11, 2).
void SetTranslation(XAffinity2D& a, double tx, double ty) {
  a = XAffinity2D();
  a.Tx = tx;
  a.Ty = ty;
  a.R11 = 1.0;
  a.R22 = 1.0;
}

std::vector<XPt2D> Shifted(const std::vector<XPt2D>& ring, double dx, double dy) {
  std::vector<XPt2D> out;
  for (const XPt2D& p : ring)
    out.emplace_back(p.x + dx, p.y + dy);
  return out;
}

// Pairer with the default thresholds and the given rings and translation.
void Prepare(ParcelPairer& e, const std::vector<XPt2D>& before, const std::vector<XPt2D>& after,
             double tx, double ty) {
  e.BeforeRing() = before;
  e.AfterRing() = after;
  SetTranslation(e.Affinity(), tx, ty);
}

// Thresholds go in as degrees and come back as radians, 10 as about 0.1745, so values read from
// the getters must not be passed to a constructor again.
TEST(ParcelPairerTest, ConstructionConvertsAnglesToRadians) {
  const ParcelPairer e(10, 20);
  EXPECT_DOUBLE_EQ(e.MaxAlignment(), 10 * XGEO_PI / 180);
  EXPECT_DOUBLE_EQ(e.MaxAngleDiff(), 20 * XGEO_PI / 180);
}

TEST(CleanRingTest, TooShortRingIsRefusedUnchanged) {
  std::vector<XPt2D> ring = {{0, 0}, {1, 1}};
  EXPECT_FALSE(ParcelPairer::CleanRing(ring));
  EXPECT_EQ(ring.size(), 2u);
}

TEST(CleanRingTest, DropsPointsNearTheLastKeptOne) {
  // The closing (0, 0) stays although it equals the first point, because it is far from the point
  // before it. Eight points become six.
  std::vector<XPt2D> ring = {{0, 0},   {0.005, 0.01}, {10, 0},    {10.01, 0.0},
                             {10, 10}, {0, 10},       {0, 10.02}, {0, 0}};
  ASSERT_TRUE(ParcelPairer::CleanRing(ring));
  // 0.01 in both coordinates is still the same point; 0.02 is not.
  const std::vector<XPt2D> want = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10.02}, {0, 0}};
  ASSERT_EQ(ring.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(ring[i], want[i]) << "point " << i;
}

// The tolerance is 1 cm, pinned from both sides in each coordinate.
TEST(CleanRingTest, ToleranceIsOneCentimetre) {
  // Both coordinates must be within the tolerance for a point to be dropped: (10.0101, 0) has the
  // same y as (10, 0) but is kept for its x.
  std::vector<XPt2D> ring = {{0, 0},        {0.0099, 0.0099},   {10, 0},      {10.0101, 0},
                             {10.0101, 10}, {10.0101, 10.0099}, {0, 10.0101}, {0, 0}};
  ASSERT_TRUE(ParcelPairer::CleanRing(ring));
  const std::vector<XPt2D> want = {{0, 0},        {10, 0},      {10.0101, 0},
                                   {10.0101, 10}, {0, 10.0101}, {0, 0}};
  ASSERT_EQ(ring.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(ring[i], want[i]) << "point " << i;
}

// Unlike a ring that is too short from the start, this one is changed even though the call fails:
// four points merge into two and stay merged.
TEST(CleanRingTest, RingCollapsingBelowThreePointsFails) {
  std::vector<XPt2D> ring = {{0, 0}, {0.001, 0}, {5, 5}, {5.001, 5}};
  EXPECT_FALSE(ParcelPairer::CleanRing(ring));
  EXPECT_EQ(ring.size(), 2u);
}

// The arguments are the previous vertex, the corner and the next vertex. Directions past a half
// turn are given as more than pi, not as negative angles.
TEST(BisectorAngleTest, Directions) {
  // Corner (0, 0) of the counter-clockwise square: bisector at 45 degrees.
  EXPECT_NEAR(ParcelPairer::BisectorAngle({0, 10}, {0, 0}, {10, 0}), XGEO_PI / 4, 1e-12);
  // Corner (10, 10): bisector pointing down-left, below the x axis side.
  EXPECT_NEAR(ParcelPairer::BisectorAngle({10, 0}, {10, 10}, {0, 10}), 5 * XGEO_PI / 4, 1e-12);
  // Straight through: the edges are opposite, no direction.
  EXPECT_TRUE(std::isnan(ParcelPairer::BisectorAngle({-1, 0}, {0, 0}, {1, 0})));
}

TEST(FindHomologousTest, MovedSquare) {
  ParcelPairer e(10, 10);
  Prepare(e, kSquare, kMoved, 1, 2);
  EXPECT_EQ(e.FindHomologous(), 4u);
  EXPECT_EQ(e.BeforeIndices(), std::vector<int32_t>({0, 1, 2, 3}));
  EXPECT_EQ(e.AfterIndices(), std::vector<int32_t>({0, 1, 2, 3}));
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(e.HomologousBefore()[k], kSquare[k]);
    EXPECT_EQ(e.HomologousAfter()[k], kMoved[k]);
  }
}

// The angle at (5, 0) is exactly straight, so even a tolerance of 0.001 degrees skips it. The
// indices are ring positions, hence before corner 2 pairs with after corner 1.
TEST(FindHomologousTest, VertexInTheMiddleOfAnEdgeIsSkipped) {
  ParcelPairer e(0.001, 10);
  Prepare(e, {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, kMoved, 1, 2);
  EXPECT_EQ(e.FindHomologous(), 4u);
  EXPECT_EQ(e.BeforeIndices(), std::vector<int32_t>({0, 2, 3, 4}));
  EXPECT_EQ(e.AfterIndices(), std::vector<int32_t>({0, 1, 2, 3}));
}

TEST(FindHomologousTest, ReversedAfterRingIsFilteredToTwoPairs) {
  ParcelPairer e(10, 10);
  Prepare(e, kSquare, kMovedReversed, 1, 2);
  // The bisector does not depend on the walking direction, so all four corners still pair; only
  // the order of the after indices shows the reversal.
  EXPECT_EQ(e.FindHomologous(), 4u);
  EXPECT_EQ(e.AfterIndices(), std::vector<int32_t>({0, 3, 2, 1}));
  // A false result means that one pair was dropped and the order must be checked again. The after
  // indices go from 0 3 2 1 to 0 2 1, then to 0 2, which passes.
  EXPECT_FALSE(e.FilterOrder());
  EXPECT_EQ(e.AfterIndices(), std::vector<int32_t>({0, 2, 1}));
  EXPECT_FALSE(e.FilterOrder());
  EXPECT_EQ(e.AfterIndices(), std::vector<int32_t>({0, 2}));
  EXPECT_TRUE(e.FilterOrder());
  ASSERT_EQ(e.HomologousBefore().size(), 2u);
  EXPECT_EQ(e.HomologousBefore()[0], XPt2D(0, 0));
  EXPECT_EQ(e.HomologousAfter()[0], XPt2D(1, 2));
  EXPECT_EQ(e.HomologousBefore()[1], XPt2D(10, 10));
  EXPECT_EQ(e.HomologousAfter()[1], XPt2D(11, 12));
  EXPECT_EQ(e.BeforeIndices(), std::vector<int32_t>({0, 2}));
}

// The distance tested is between the after corner and the prediction, |after_shift -
// predicted_shift|, against max(3 * predicted_shift, 1). For 1.0 and 3.5 that is 2.5 against 3, so
// the corners pair; for 1.0 and 4.1 it is 3.1, so they do not.
struct LimitCase {
  std::string name;
  double predicted_shift;  // prediction P' = P + (shift, 0)
  double after_shift;      // after corners = P + (shift, 0)
  // Either all four corners pair or none, since each is shifted alike.
  std::size_t pairs;
};

class SearchLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SearchLimitTest, PairsWithinTheLimit) {
  const LimitCase& c = GetParam();
  ParcelPairer e(10, 10);
  Prepare(e, kSquare, Shifted(kSquare, c.after_shift, 0), c.predicted_shift, 0);
  EXPECT_EQ(e.FindHomologous(), c.pairs);
}

INSTANTIATE_TEST_SUITE_P(Limits, SearchLimitTest,
                         ::testing::Values(
                             // Prediction 0.1 m off, after corner 0.5 m from it: the limit is 1.0.
                             LimitCase{"HalfMetreWithinFloorOfOne", 0.1, 0.6, 4},
                             LimitCase{"BeyondFloorOfOne", 0.1, 1.2, 0},
                             // Prediction 1 m off: the limit is 3 m.
                             LimitCase{"ThreeTimesPredictionShift", 1.0, 3.5, 4},
                             LimitCase{"BeyondThreeTimesPredictionShift", 1.0, 4.1, 0},
                             // A centimetre either side of both limits.
                             LimitCase{"JustWithinFloorOfOne", 0.1, 1.09, 4},
                             LimitCase{"JustBeyondFloorOfOne", 0.1, 1.11, 0},
                             LimitCase{"JustWithinThreeTimes", 1.0, 3.99, 4},
                             LimitCase{"JustBeyondThreeTimes", 1.0, 4.01, 0}),
                         [](const ::testing::TestParamInfo<LimitCase>& param_info) {
                           // googletest puts this into the test name, so case names must be unique
                           // and hold only letters, digits or underscores.
                           return param_info.param.name;
                         });

// A triangle with its corner at the origin whose bisector points at the given
// direction; edges 10 m long at +/- 45 degrees from it.
std::vector<XPt2D> Wedge(double direction) {
  const double a = XGEO_PI / 4;
  // The next vertex lies clockwise of the bisector and the previous one counter-clockwise, which
  // makes the ring counter-clockwise with a right angle at the origin.
  const XPt2D next(10 * std::cos(direction - a), 10 * std::sin(direction - a));
  const XPt2D prev(10 * std::cos(direction + a), 10 * std::sin(direction + a));
  return {{0, 0}, next, prev, {0, 0}};
}

TEST(FindHomologousTest, BisectorDifferenceIsNotWrapped) {
  const std::vector<XPt2D> before = Wedge(0.05), after = Wedge(6.25);
  // Position 3 repeats the origin, so the vertex before corner 0 is at position 2.
  ASSERT_NEAR(ParcelPairer::BisectorAngle(before[2], before[0], before[1]), 0.05, 1e-9);
  ASSERT_NEAR(ParcelPairer::BisectorAngle(after[2], after[0], after[1]), 6.25, 1e-9);

  // 0.083 rad apart across 0, but the difference is taken as 6.2.
  ParcelPairer strict(10, 10);
  Prepare(strict, before, after, 0, 0);
  strict.FindHomologous();
  // Only corner 0 is ruled out. The other two lie about 0.83 m from their counterparts, within the
  // 1 m floor, and their bisectors differ by just 0.083 without crossing 0, so they may pair.
  for (const int32_t b : strict.BeforeIndices())
    EXPECT_NE(b, 0);

  // The constructor takes degrees, so 6.21 rad is converted; it is just above the unwrapped
  // difference of 6.2.
  ParcelPairer loose(10, 6.21 * 180 / XGEO_PI);
  Prepare(loose, before, after, 0, 0);
  ASSERT_GE(loose.FindHomologous(), 1u);
  EXPECT_EQ(loose.BeforeIndices()[0], 0);
  EXPECT_EQ(loose.AfterIndices()[0], 0);
}

TEST(FindHomologousTest, NonFiniteAffinityFindsNothing) {
  ParcelPairer e(10, 10);
  e.BeforeRing() = kSquare;
  e.AfterRing() = kMoved;
  // Fit on a zero-width rectangle, as a degenerate before part gives.
  const std::vector<XPt2D> source = {{3, 0}, {3, 5}, {3, 5}, {3, 0}};
  // Estimate reports success even for this fit, so its result alone does not tell whether the
  // affinity is usable; IsFinite does.
  ASSERT_TRUE(e.Affinity().Estimate({{1, 2}, {1, 12}, {11, 12}, {11, 2}}, source));
  ASSERT_FALSE(e.Affinity().IsFinite());
  EXPECT_EQ(e.FindHomologous(), 0u);
}

TEST(FilterOrderTest, OneDescentAmongAscents) {
  ParcelPairer e(10, 10);
  const std::vector<XPt2D> pts = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  // Before index 3 is paired with after index 2. Dropping that pair must remove the entry from all
  // four lists, or the points and indices would no longer match.
  e.SetHomologous(pts, pts, {0, 1, 2, 3, 4}, {0, 1, 3, 2, 4});
  EXPECT_FALSE(e.FilterOrder());
  EXPECT_EQ(e.AfterIndices(), std::vector<int32_t>({0, 1, 3, 4}));
  EXPECT_EQ(e.BeforeIndices(), std::vector<int32_t>({0, 1, 2, 4}));
  EXPECT_EQ(e.HomologousBefore()[3], XPt2D(4, 0));
  EXPECT_TRUE(e.FilterOrder());
}

TEST(FilterOrderTest, WalkStartsAtTheSmallestIndex) {
  ParcelPairer e(10, 10);
  // Only the indices decide the order, so default points are enough.
  const std::vector<XPt2D> pts(4);
  // Rotated sequence: from the smallest (position 2) it runs 0, 1, 5, 7.
  e.SetHomologous(pts, pts, {0, 1, 2, 3}, {5, 7, 0, 1});
  EXPECT_TRUE(e.FilterOrder());
  // A single pair cannot be out of order, whatever its index.
  e.SetHomologous({XPt2D()}, {XPt2D()}, {0}, {9});
  EXPECT_TRUE(e.FilterOrder());
}

// The straightforward search the indexed one must reproduce: every after
// vertex is a candidate for every corner, sorted by distance (stable, so ties
// keep increasing positions), walked up to the limit.
struct Pairs {
  // Entries at the same place in both lists form one pair; the values are positions in the rings.
  std::vector<int32_t> before;
  std::vector<int32_t> after;
};

double Dist(const XPt2D& a, const XPt2D& b) {
  return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

Pairs ScanningSearch(const std::vector<XPt2D>& before, const std::vector<XPt2D>& after,
                     const XAffinity2D& affinity, double max_alignment, double max_diff) {
  Pairs out;
  const std::size_t n = before.size(), m = after.size();
  // Stops before the closing point, which would repeat corner 0. Adding to b rather than
  // subtracting from n keeps an empty ring from wrapping around.
  for (std::size_t b = 0; b + 1 < n; ++b) {
    const XPt2D& p = before[b];
    const XPt2D& q = b == 0 ? before[n - 2] : before[b - 1];
    const XPt2D& nx = before[b + 1];
    const double dot = (nx.x - p.x) * (q.x - p.x) + (nx.y - p.y) * (q.y - p.y);
    double theta = std::acos(dot / (Dist(p, q) * Dist(p, nx)));
    // acos only gives 0 to pi, so the side of the turn decides whether the angle is reflex: 90
    // degrees becomes 270 at an inward corner of a counter-clockwise ring.
    if ((nx.y - q.y) * (p.x - q.x) - (nx.x - q.x) * (p.y - q.y) < 0.0) theta = 2 * XGEO_PI - theta;
    // A zero-length edge makes theta NaN. The comparison is then false and the corner goes on to
    // the search; turning the condition round would skip it instead.
    if (max_alignment > std::fabs(theta - XGEO_PI)) continue;
    const double u = ParcelPairer::BisectorAngle(q, p, nx);
    const XPt2D predicted = affinity.Apply(p);
    std::vector<XPt3D> candidates;
    for (std::size_t i = 0; m > 1 && i + 1 < m; ++i) {
      const XPt2D& prev = i == 0 ? after[m - 2] : after[i - 1];
      const double d = Dist(after[i], predicted);
      // A NaN distance has no place in an ordering, and the sort below needs a consistent one.
      if (std::isnan(d)) continue;
      // Packs distance, bisector and ring position into x, y and z, so that sorting moves them
      // together.
      candidates.emplace_back(d, ParcelPairer::BisectorAngle(prev, after[i], after[i + 1]),
                              static_cast<double>(i));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const XPt3D& l, const XPt3D& r) { return l.x < r.x; });
    const double limit = std::max(3.0 * Dist(p, predicted), 1.0);
    for (const XPt3D& c : candidates) {
      // A candidate exactly at the limit still counts. The list is sorted, so all later ones are
      // too far as well.
      if (c.x > limit) break;
      // A NaN bisector on either side makes this false, so a straight or degenerate corner is
      // never accepted. The walk then tries the next nearest candidate.
      if (max_diff > std::fabs(u - c.y)) {
        out.before.push_back(static_cast<int32_t>(b));
        out.after.push_back(static_cast<int32_t>(c.z));
        // The nearest acceptable vertex wins and is not marked as taken, so two before corners may
        // share one after vertex.
        break;
      }
    }
  }
  return out;
}

// A jagged ring on a half-metre lattice, so that distances tie, vertices
// line up and some coincide; the after ring is the same ring shifted with
// vertices dropped, jittered or doubled, sometimes reversed.
void RandomParcel(std::mt19937& random, std::size_t size, std::vector<XPt2D>& before,
                  std::vector<XPt2D>& after) {
  std::uniform_int_distribution<int> radius_step(10, 40), jitter(-1, 1), choice(0, 19);
  before.clear();
  after.clear();
  for (std::size_t k = 0; k < size; ++k) {
    const double a = 2 * XGEO_PI * static_cast<double>(k) / static_cast<double>(size);
    // Radii run from 5 to 20 m plus 0.3 m per vertex, so larger rings are also wider.
    const double r = 0.5 * radius_step(random) + static_cast<double>(size) * 0.3;
    // Doubling, rounding and halving snaps to the lattice: 3.3 becomes 6.6, then 7, then 3.5.
    before.emplace_back(std::round(2 * r * std::cos(a)) / 2, std::round(2 * r * std::sin(a)) / 2);
  }
  before.push_back(before.front());
  for (std::size_t k = 0; k + 1 < before.size(); ++k) {
    // One draw in twenty each for dropping, jittering and doubling a vertex; the others are just
    // shifted by (0.5, -0.5).
    const int what = choice(random);
    if (what == 0) continue;  // vertex dropped
    XPt2D p(before[k].x + 0.5, before[k].y - 0.5);
    if (what == 1) p = XPt2D(p.x + 0.5 * jitter(random), p.y + 0.5 * jitter(random));
    after.push_back(p);
    if (what == 2) after.push_back(p);
  }
  if (after.size() < 3) after = before;
  after.push_back(after.front());
  if (choice(random) < 5) std::reverse(after.begin(), after.end());
}

TEST(FindHomologousTest, IndexedSearchMatchesAFullScan) {
  // The fixed seed repeats the same parcels on one standard library; another may implement the
  // distributions differently and give other ones.
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> shift_step(-4, 4);
  std::size_t total_pairs = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<XPt2D> before, after;
    // Ring sizes run from 3 to 152 vertices, each used in two of the 300 rounds.
    RandomParcel(random, 3 + static_cast<std::size_t>(round) % 150, before, after);
    // Alternately an exact prediction and one off by up to 2 m, widening the
    // limit to several candidates.
    const double tx = round % 2 == 0 ? 0.5 : 0.5 + 0.5 * shift_step(random);
    // The limit grows with the predicted shift itself, not with its error: (0.5, -0.5) gives about
    // 2.12 m, (2.5, -2.5) about 10.6 m.
    const double ty = round % 2 == 0 ? -0.5 : -0.5 + 0.5 * shift_step(random);
    const double max_diff = round % 3 == 0 ? 90.0 : 10.0;
    ParcelPairer e(10, max_diff);
    Prepare(e, before, after, tx, ty);
    e.FindHomologous();
    const Pairs want =
        ScanningSearch(before, after, e.Affinity(), e.MaxAlignment(), e.MaxAngleDiff());
    ASSERT_EQ(e.BeforeIndices(), want.before) << "round " << round;
    ASSERT_EQ(e.AfterIndices(), want.after) << "round " << round;
    // The stored points must agree with the indices too, not only the indices with the scan.
    for (std::size_t k = 0; k < want.after.size(); ++k)
      ASSERT_EQ(e.HomologousAfter()[k], after[static_cast<std::size_t>(want.after[k])]);
    total_pairs += want.after.size();
  }
  // The parcels must give pairs for the comparison to mean anything.
  EXPECT_GT(total_pairs, 3000u);
}

}  // namespace
