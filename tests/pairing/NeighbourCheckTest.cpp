// SPDX-License-Identifier: MIT
#include "pairing/NeighbourCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// A smooth field as real vintages show it: a shift and a slope of a few
// millimetres per metre.
XPt2D Field(const XPt2D& p) {
  const double x = p.x - 700000, y = p.y - 6600000;
  return XPt2D(0.8 + 0.002 * x - 0.001 * y, -0.4 + 0.001 * x + 0.0015 * y);
}

// Vectors of a grid of nx x ny parcels of the given size sharing their
// corners, under the field; parcel p's vectors moved by extra[p] besides.
std::vector<ParcelVector> Grid(int nx, int ny, double size,
                               const std::vector<std::pair<int, XPt2D>>& extra = {},
                               double height = 0.0) {
  if (height == 0.0) height = size;
  std::vector<ParcelVector> vectors;
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      const std::size_t p = static_cast<std::size_t>(i * ny + j);
      XPt2D more;
      for (const auto& e : extra)
        if (static_cast<std::size_t>(e.first) == p) more = e.second;
      for (const XPt2D& c : {XPt2D(0, 0), XPt2D(0, 1), XPt2D(1, 1), XPt2D(1, 0)}) {
        const XPt2D at(700000 + (i + c.x) * size, 6600000 + (j + c.y) * height);
        const XPt2D u = Field(at);
        vectors.push_back({p, at, XPt2D(at.x + u.x + more.x, at.y + u.y + more.y)});
      }
    }
  }
  return vectors;
}

double Norm2(double x, double y) {
  return std::sqrt(x * x + y * y);
}

// Whether each parcel has a vector that disagrees.
std::vector<bool> Named(const std::vector<ParcelVector>& vectors,
                        const std::vector<NeighbourVerdict>& verdicts) {
  std::vector<bool> named;
  for (std::size_t k = 0; k < vectors.size(); ++k) {
    if (named.size() <= vectors[k].parcel) named.resize(vectors[k].parcel + 1, false);
    if (verdicts[k].Disagrees()) named[vectors[k].parcel] = true;
  }
  return named;
}

struct GridCase {
  std::string name;
  int nx, ny;
  double size;  // metres
  std::vector<std::pair<int, XPt2D>> extra;
  std::vector<int> named;  // the parcels that must be named, no other
};

class NeighbourGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(NeighbourGridTest, NamesOnlyTheOddParcels) {
  const GridCase& c = GetParam();
  const std::vector<ParcelVector> vectors = Grid(c.nx, c.ny, c.size, c.extra);
  const std::vector<NeighbourVerdict> verdicts = NeighbourDisagreement(vectors, NeighbourRule());
  ASSERT_EQ(verdicts.size(), vectors.size());
  const std::vector<bool> named = Named(vectors, verdicts);
  for (std::size_t p = 0; p < named.size(); ++p) {
    const bool odd =
        std::find(c.named.begin(), c.named.end(), static_cast<int>(p)) != c.named.end();
    EXPECT_EQ(named[p], odd) << "parcel " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, NeighbourGridTest,
    ::testing::Values(
        // Dense 8 m parcels and 300 m fields, the slope the same: the edge
        // parcels (a neighbourhood on one side) are judged as the others.
        GridCase{"DenseClean", 8, 8, 8.0, {}, {}}, GridCase{"RuralClean", 6, 6, 300.0, {}, {}},
        GridCase{"RowAtTheEdge", 12, 1, 300.0, {}, {}},
        // A reused number: hundreds of metres, in a corner of the data.
        GridCase{"WrongPartnerInTheCorner", 5, 5, 8.0, {{0, XPt2D(400, -300)}}, {0}},
        GridCase{"WrongPartnerInside", 5, 5, 8.0, {{12, XPt2D(400, -300)}}, {12}},
        // Two reused numbers side by side do not condemn their neighbours.
        GridCase{
            "TwoWrongPartners", 6, 6, 8.0, {{14, XPt2D(300, 50)}, {15, XPt2D(-80, 200)}}, {14, 15}},
        GridCase{"HalfAMetreOffInAField", 5, 5, 300.0, {{12, XPt2D(0.5, 0)}}, {12}},
        GridCase{"WithinTolerance", 5, 5, 8.0, {{12, XPt2D(0.2, 0.1)}}, {}}),
    [](const ::testing::TestParamInfo<GridCase>& param_info) { return param_info.param.name; });

TEST(NeighbourDisagreementTest, FarNeighboursStillJudgeWithinTheBound) {
  // Fields of 300 m with 300 m between them: neighbours far beyond the few
  // tens of metres of a street block still give a verdict.
  std::vector<ParcelVector> vectors;
  for (const ParcelVector& v : Grid(5, 1, 300.0)) {
    if (v.parcel % 2 == 0) vectors.push_back(v);  // every other field
  }
  vectors[0].after.x += 1.5;
  NeighbourRule rule;
  std::vector<NeighbourVerdict> verdicts = NeighbourDisagreement(vectors, rule);
  EXPECT_TRUE(verdicts[0].Disagrees()) << verdicts[0].off << " / " << verdicts[0].limit;
  for (std::size_t k = 1; k < vectors.size(); ++k)
    EXPECT_FALSE(verdicts[k].Disagrees())
        << k << ": " << verdicts[k].off << " / " << verdicts[k].limit;
  // Beyond the bound, no verdict.
  rule.bound = 250.0;
  verdicts = NeighbourDisagreement(vectors, rule);
  EXPECT_EQ(verdicts[0].off, 0.0);
}

// A re-survey of old sheets: metres of shift, rotation and scale of 1e-4,
// waves of a metre over kilometres, and 2 cm of noise drawn from the
// position (a corner shared by sheets moves once).
XPt2D Waves(const XPt2D& p) {
  const double u = p.x - 700000, v = p.y - 6600000;
  const double pi = 3.14159265358979;
  return XPt2D(2.5 + 1e-4 * u - 1.2e-4 * v + std::sin(2 * pi * v / 2400.0) +
                   0.4 * std::sin(2 * pi * (u + v) / 3100.0) +
                   0.02 * std::sin(p.x * 12.9898 + p.y * 78.233),
               -1.8 + 1.1e-4 * v + 1e-4 * u + 0.9 * std::cos(2 * pi * u / 2700.0) +
                   0.02 * std::cos(p.x * 39.346 + p.y * 11.135));
}

// Sheets of a kilometre seen through their corners, the only homologous
// points of their straight edges: every other sheet's corner is a
// kilometre or more away, and a linear model carried that far misses the
// waves by up to two metres. The misses of the whole run say so, and the
// sheets pair clean; a corner 8 m off in one sheet is still named.
TEST(NeighbourDisagreementTest, KilometreSheetsUnderWavesPairClean) {
  struct Case {
    int n;          // sheets across
    double offset;  // metres: where the grid falls on the waves
    bool clean;
  };
  // Two or three sheets across judge fewer vectors than the misses at one
  // distance are pooled from (a commune of four or nine sheets): the run's
  // misses are pooled whatever their distance.
  for (const Case& c :
       {Case{5, 0.0, true}, Case{5, 600.0, true}, Case{4, 1300.0, true}, Case{5, 0.0, false},
        Case{4, 1300.0, false}, Case{3, 0.0, true}, Case{3, 1400.0, true}, Case{3, 900.0, false},
        Case{2, 0.0, true}, Case{2, 200.0, true}, Case{2, 1300.0, true}, Case{2, 200.0, false}}) {
    std::vector<ParcelVector> vectors;
    for (int i = 0; i < c.n; ++i) {
      for (int j = 0; j < c.n; ++j) {
        const std::size_t p = static_cast<std::size_t>(i * c.n + j);
        for (const XPt2D& k : {XPt2D(0, 0), XPt2D(0, 1), XPt2D(1, 1), XPt2D(1, 0)}) {
          const XPt2D at(700000 + c.offset + (i + k.x) * 1000.0,
                         6600000 + c.offset + (j + k.y) * 1000.0);
          const XPt2D u = Waves(at);
          vectors.push_back({p, at, XPt2D(at.x + u.x, at.y + u.y)});
        }
      }
    }
    // Inside the grid; of two sheets across, the last.
    const std::size_t damaged =
        static_cast<std::size_t>(c.n + 1) % static_cast<std::size_t>(c.n * c.n);
    if (!c.clean) vectors[4 * damaged + 2].after.x += 8.0;
    const std::vector<NeighbourVerdict> verdicts = NeighbourDisagreement(vectors, NeighbourRule());
    const std::vector<bool> named = Named(vectors, verdicts);
    for (std::size_t p = 0; p < named.size(); ++p)
      EXPECT_EQ(named[p], !c.clean && p == damaged)
          << c.n << " sheets across, offset " << c.offset << ": sheet " << p;
    // Misses of a metre everywhere are the run's usual ones: no zone.
    EXPECT_TRUE(GroupDisagreements(vectors, verdicts, NeighbourRule()).zones.empty())
        << c.n << " sheets across, offset " << c.offset;
  }
}

// The four sheets of a commune of one EDIGEO sheet (Luxiol, section ZB)
// cut by a kilometre grid, under the chain bench's re-survey (seed 7): the
// corners of the sheets, the only homologous points of their straight
// edges. Sixteen vectors are too few for the misses at one distance, and a
// linear model from corners a kilometre away missed the left one of F0001
// by 2.12 m (named damaged); pooled, the run's misses allow it, while a
// corner 8 m off is still named, and so are three fields of 300 m, one
// corner 1.5 m off (FarNeighboursStillJudgeWithinTheBound).
TEST(NeighbourDisagreementTest, TheFourSheetsOfACommunePairClean) {
  struct Corner {
    std::size_t sheet;
    double x, y, dx, dy;
  };
  const std::vector<Corner> corners = {
      {0, 952300, 6703300, 2.145, -0.946}, {0, 952300, 6704300, 3.456, -0.836},
      {0, 953300, 6704300, 2.938, -2.001}, {0, 953300, 6703300, 2.776, -2.096},
      {1, 952300, 6704300, 3.456, -0.836}, {1, 952300, 6705300, 1.110, -0.747},
      {1, 953300, 6705300, 1.166, -1.912}, {1, 953300, 6704300, 2.938, -2.001},
      {2, 953300, 6703300, 2.776, -2.096}, {2, 953300, 6704300, 2.938, -2.001},
      {2, 954300, 6704300, 3.028, -1.837}, {2, 954300, 6703300, 2.304, -1.925},
      {3, 953300, 6704300, 2.938, -2.001}, {3, 953300, 6705300, 1.166, -1.912},
      {3, 954300, 6705300, 1.916, -1.739}, {3, 954300, 6704300, 3.028, -1.837}};
  std::vector<ParcelVector> vectors;
  for (const Corner& c : corners)
    vectors.push_back({c.sheet, XPt2D(c.x, c.y), XPt2D(c.x + c.dx, c.y + c.dy)});
  std::vector<NeighbourVerdict> verdicts = NeighbourDisagreement(vectors, NeighbourRule());
  for (std::size_t k = 0; k < vectors.size(); ++k)
    EXPECT_FALSE(verdicts[k].Disagrees())
        << k << ": " << verdicts[k].off << " / " << verdicts[k].limit;
  vectors[7].after.x += 8.0;  // F0001 at the middle corner
  verdicts = NeighbourDisagreement(vectors, NeighbourRule());
  const std::vector<bool> named = Named(vectors, verdicts);
  EXPECT_EQ(named, (std::vector<bool>{false, true, false, false}));
}

TEST(NeighbourDisagreementTest, TheToleranceFollowsTheSpreadAndTheDistance) {
  // Noisy after corners: the spread of the model widens the limit over
  // the floor.
  std::mt19937 rng(7u);
  std::normal_distribution<double> noise(0.0, 0.15);
  std::vector<ParcelVector> vectors = Grid(6, 6, 8.0);
  for (ParcelVector& v : vectors)
    v.after.x += noise(rng), v.after.y += noise(rng);
  NeighbourRule rule;
  std::vector<double> limits;
  for (const NeighbourVerdict& v : NeighbourDisagreement(vectors, rule))
    limits.push_back(v.limit);
  std::sort(limits.begin(), limits.end());
  EXPECT_GT(limits[limits.size() / 2], rule.tolerance + 0.1);
  rule.spread = 0.0;
  for (const NeighbourVerdict& v : NeighbourDisagreement(vectors, rule))
    EXPECT_EQ(v.limit, rule.tolerance);
  // Corners on one line fix no slope: the drift widens the limit with the
  // distance to the neighbours.
  std::vector<ParcelVector> line;
  for (const ParcelVector& v : Grid(6, 1, 300.0))
    if (v.before.y == 6600000) line.push_back(v);
  rule = NeighbourRule();
  for (const NeighbourVerdict& v : NeighbourDisagreement(line, rule))
    EXPECT_GE(v.limit, rule.drift * 300.0);
}

// A sheet corner beside the commune's edge, densely digitised: its nearest
// vectors of other sheets are a cluster of vertices under a metre apart,
// 150 m off, and one corner 95 m off. A slope fitted on the cluster holds
// its centimetres of noise, and carried 150 m it missed the corner by 10 m;
// neighbours so close together beside that distance fix no slope.
TEST(NeighbourDisagreementTest, AClusterFarOffFixesNoSlope) {
  const XPt2D o(650400, 6841200);
  const auto at = [&](std::size_t parcel, double ex, double ey, double ux, double uy) {
    return ParcelVector{parcel, XPt2D(o.x + ex, o.y + ey), XPt2D(o.x + ex + ux, o.y + ey + uy)};
  };
  const std::vector<ParcelVector> vectors = {
      at(0, 0, 0, 2.40, -1.61),       at(1, 0, -94.74, 2.58, -1.61),
      at(1, -151.53, 0, 2.23, -1.91), at(1, -152.27, 0, 2.27, -1.94),
      at(2, -151.53, 0, 2.23, -1.91), at(2, -151.78, 0.15, 2.26, -1.95),
      at(2, -152.27, 0, 2.27, -1.94), at(3, -700, 0, 1.82, -2.42),
      at(4, -700, 0, 1.82, -2.42),    at(3, 0, 700, 1.98, -1.55),
      at(5, 0, 700, 1.98, -1.55),     at(5, 700, 0, 2.74, -0.50),
      at(6, 700, 0, 2.74, -0.50),     at(6, 0, 700, 1.98, -1.55)};
  const std::vector<NeighbourVerdict> verdicts = NeighbourDisagreement(vectors, NeighbourRule());
  EXPECT_FALSE(verdicts[0].Disagrees()) << verdicts[0].off << " / " << verdicts[0].limit;
  EXPECT_LT(verdicts[0].off, 0.5);
}

TEST(NeighbourDisagreementTest, AloneOrFewGiveNoVerdict) {
  std::vector<ParcelVector> vectors = Grid(1, 1, 10.0);
  for (ParcelVector& v : vectors)
    v.after.x += 400;
  for (const NeighbourVerdict& v : NeighbourDisagreement(vectors, NeighbourRule()))
    EXPECT_EQ(v.off, 0.0);
  // Beside a parcel of two vectors at its own corners: the same corners
  // tell nothing, and the others are fewer than the minimum.
  std::vector<ParcelVector> two = Grid(2, 1, 10.0);
  two.resize(6);  // parcel 1 keeps its corners (10, 0) and (10, 10)
  for (std::size_t k = 0; k < 4; ++k)
    EXPECT_EQ(NeighbourDisagreement(two, NeighbourRule())[k].off, 0.0) << k;
  NeighbourRule two_enough;
  two_enough.minimum = 2;
  EXPECT_GT(NeighbourDisagreement(two, two_enough)[0].off, 0.0);
}

// Dense villages and sparse fields, a few broken vectors (no before point,
// a displacement that is not a number): the same verdicts on one thread and
// on three, and the same whatever the order of the vectors.
TEST(NeighbourDisagreementTest, SameOnAnyThreadsAndInAnyOrder) {
  std::mt19937 rng(1214u);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<ParcelVector> vectors;
  std::size_t parcel = 0;
  const auto add = [&](double x, double y, double dx, double dy) {
    vectors.push_back({parcel, XPt2D(x, y), XPt2D(x + dx, y + dy)});
  };
  for (const XPt2D& village : {XPt2D(652000, 6862000), XPt2D(652500, 6862550)}) {
    for (int p = 0; p < 150; ++p, ++parcel) {
      const double x = village.x + 300 * unit(rng), y = village.y + 300 * unit(rng);
      const double dx = 0.8 + 0.1 * unit(rng), dy = -0.4 + 0.1 * unit(rng);
      // Every tenth parcel damaged.
      const double wrong = p % 10 == 0 ? 3.0 : 0.0;
      for (int c = 0; c < 4; ++c)
        add(x + 12 * (c & 1), y + 9 * (c >> 1), dx + wrong, dy);
    }
  }
  for (int p = 0; p < 40; ++p, ++parcel)
    add(651950 + 900 * unit(rng), 6861950 + 900 * unit(rng), 1.0, 1.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  add(vectors[5].before.x + 1, vectors[5].before.y, nan, 0.0);
  add(nan, vectors[5].before.y, 0.0, 0.0);
  add(vectors[5].before.x + 2, vectors[5].before.y + 1, HUGE_VAL, 0.0);
  ++parcel;

  const NeighbourRule rule;
  const std::vector<NeighbourVerdict> one = NeighbourDisagreement(vectors, rule);
  std::size_t flagged = 0;
  for (const NeighbourVerdict& v : one)
    flagged += v.Disagrees() ? 1 : 0;
  EXPECT_GT(flagged, 100u);
  EXPECT_EQ(one[vectors.size() - 3].off, HUGE_VAL);  // its displacement is not a number
  EXPECT_EQ(one[vectors.size() - 2].off, 0.0);       // no before point
  const auto same = [](const std::vector<NeighbourVerdict>& a, std::size_t i,
                       const std::vector<NeighbourVerdict>& b,
                       std::size_t j) { return a[i].off == b[j].off && a[i].limit == b[j].limit; };
  const std::vector<NeighbourVerdict> three = NeighbourDisagreement(vectors, rule, 3);
  ASSERT_EQ(three.size(), one.size());
  for (std::size_t k = 0; k < one.size(); ++k)
    EXPECT_TRUE(same(one, k, three, k)) << "vector " << k;

  // Reversed: the search of the grid and the ties in distance do not
  // depend on where a vector comes in the list.
  std::vector<ParcelVector> reversed(vectors.rbegin(), vectors.rend());
  const std::vector<NeighbourVerdict> back = NeighbourDisagreement(reversed, rule, 2);
  for (std::size_t k = 0; k < one.size(); ++k) {
    const double off = back[one.size() - 1 - k].off;
    EXPECT_TRUE(off == one[k].off || std::fabs(off - one[k].off) < 1e-9) << "vector " << k;
    EXPECT_EQ(one[k].Disagrees(), back[one.size() - 1 - k].Disagrees()) << "vector " << k;
  }

  // Coordinates so far apart that their distance overflows.
  vectors.resize(200);
  add(1e308, 0.0, 1.0, 1.0);
  add(-1e308, 0.0, 1.0, 1.0);
  const std::vector<NeighbourVerdict> wide = NeighbourDisagreement(vectors, rule);
  EXPECT_EQ(wide.size(), vectors.size());
}

// A sale between 300 m fields under the waves of old rural sheets (four
// times as wide as a town's): the two corners of their shared boundary
// moved along the edges of the pair, in both parcels only (the fields above
// and below keep their corner), by half a metre to two metres. Four fields
// meet at every corner, and the fields are longer than wide: a
// neighbourhood counted in vectors held the two corners either side and
// one more, too few to fix the field's slope, and let a moved corner pass;
// it counts corners.
TEST(GroupDisagreementsTest, ASaleNamesBothSidesOfTheBoundary) {
  for (const double move : {0.5, 0.8, 2.0}) {
    std::vector<ParcelVector> vectors = Grid(5, 5, 300.0, {}, 420.0);
    for (ParcelVector& v : vectors) {
      const XPt2D u =
          Waves(XPt2D(700000 + (v.before.x - 700000) / 4, 6600000 + (v.before.y - 6600000) / 4));
      v.after = XPt2D(v.before.x + u.x, v.before.y + u.y);
    }
    const std::size_t left = 1 * 5 + 2, right = 2 * 5 + 2;
    for (ParcelVector& v : vectors) {
      if (v.parcel != left && v.parcel != right) continue;
      if (v.before.x == 700000 + 2 * 300.0) v.after.x += move;
    }
    const NeighbourRule rule;
    const std::vector<NeighbourVerdict> verdicts = NeighbourDisagreement(vectors, rule);
    const std::vector<bool> named = Named(vectors, verdicts);
    for (std::size_t p = 0; p < named.size(); ++p)
      EXPECT_EQ(named[p], p == left || p == right) << move << " m, parcel " << p;
    const DisagreeingGroups groups = GroupDisagreements(vectors, verdicts, rule);
    EXPECT_TRUE(groups.zones.empty());
    ASSERT_EQ(groups.boundaries.size(), 1u) << move;
    const DisagreeingGroup& b = groups.boundaries[0];
    EXPECT_EQ(b.parcels, (std::vector<std::size_t>{left, right}));
    EXPECT_NEAR(b.shift, move, 0.1);
    ASSERT_EQ(b.outline.size(), 2u);
    EXPECT_EQ(b.outline[0].y, 6600000 + 2 * 420.0);
    EXPECT_EQ(b.outline[1].y, 6600000 + 3 * 420.0);
  }
}

// A patch of 8 m parcels re-surveyed: every point in it a metre off the
// field. The parcels that disagree there do so together: zones, followed,
// and no moved boundary.
TEST(GroupDisagreementsTest, AReSurveyedPatchIsAZone) {
  std::vector<ParcelVector> vectors = Grid(20, 20, 8.0);
  const auto inside = [](const XPt2D& p) {
    return p.x > 700000 + 5.5 * 8 && p.x < 700000 + 14.5 * 8 && p.y > 6600000 + 5.5 * 8 &&
           p.y < 6600000 + 14.5 * 8;
  };
  for (ParcelVector& v : vectors) {
    if (inside(v.before)) v.after.x += 0.8, v.after.y -= 0.6;
  }
  const NeighbourRule rule;
  const std::vector<NeighbourVerdict> verdicts = NeighbourDisagreement(vectors, rule);
  const DisagreeingGroups groups = GroupDisagreements(vectors, verdicts, rule);
  ASSERT_FALSE(groups.zones.empty());
  EXPECT_TRUE(groups.boundaries.empty());
  std::size_t in_zones = 0;
  for (const DisagreeingGroup& zone : groups.zones) {
    EXPECT_GE(zone.parcels.size(), rule.zone_parcels);
    // Against the model around it: the whole metre, or half of it where the
    // model holds half the patch.
    EXPECT_GT(zone.shift, 0.4);
    EXPECT_LT(zone.shift, 1.3);
    ASSERT_GE(zone.outline.size(), 4u);
    EXPECT_EQ(zone.outline.front().x, zone.outline.back().x);
    // The whole parcels of the zone: those over its edge reach a parcel out.
    for (const XPt2D& p : zone.outline)
      EXPECT_TRUE(inside(XPt2D(p.x + (p.x < 700080 ? 8 : -8), p.y + (p.y < 6600080 ? 8 : -8))))
          << p.x << " " << p.y;
    in_zones += zone.parcels.size();
  }
  std::size_t named = 0;
  for (const bool n : Named(vectors, verdicts))
    named += n ? 1 : 0;
  EXPECT_GE(in_zones * 4, named * 3) << in_zones << " of " << named;
  // A smaller group is no zone.
  NeighbourRule strict = rule;
  strict.zone_parcels = 1000;
  EXPECT_TRUE(GroupDisagreements(vectors, verdicts, strict).zones.empty());
}

// The pieces of a re-surveyed patch's edge: rows of three 8 m parcels that
// disagree alike (inside the edge) or the opposite way (outside it).
struct ZonePieceRow {
  int j, i0;      // the row, its first column
  double dx, dy;  // the residual
};

DisagreeingGroups PiecesGrouped(const std::vector<ZonePieceRow>& pieces, int n) {
  const std::vector<ParcelVector> vectors = Grid(n, n, 8.0);
  std::vector<NeighbourVerdict> verdicts(vectors.size());
  for (const ZonePieceRow& piece : pieces) {
    for (std::size_t k = 0; k < vectors.size(); ++k) {
      const int i = static_cast<int>(vectors[k].parcel) / n;
      const int j = static_cast<int>(vectors[k].parcel) % n;
      if (j != piece.j || i < piece.i0 || i >= piece.i0 + 3) continue;
      verdicts[k].off = Norm2(piece.dx, piece.dy);
      verdicts[k].limit = 0.3;
      verdicts[k].dx = piece.dx;
      verdicts[k].dy = piece.dy;
    }
  }
  return GroupDisagreements(vectors, verdicts, NeighbourRule());
}

// Pieces closer to each other than the larger is long are one zone; a
// piece farther off shifted alike (within half) but not the same, or one
// beside them shifted another way, is not.
TEST(GroupDisagreementsTest, PiecesOfOnePatchAreOneZone) {
  const int n = 30;
  const auto parcel = [&](int i, int j) { return static_cast<std::size_t>(i * n + j); };
  const DisagreeingGroups groups = PiecesGrouped({{10, 5, 0.8, -0.6},     // A
                                                  {10, 10, 0.82, -0.58},  // B: 16 m from A
                                                  {11, 14, -0.8, 0.6},    // C: outside, 8 m from B
                                                  {28, 5, 0.5, -0.9},     // D: 128 m off
                                                  {10, 20, 0.3, 0.9}},    // E: beside C
                                                 n);
  EXPECT_TRUE(groups.boundaries.empty());
  ASSERT_EQ(groups.zones.size(), 3u);
  std::vector<std::size_t> merged;
  for (const ZonePieceRow& piece :
       {ZonePieceRow{10, 5, 0, 0}, ZonePieceRow{10, 10, 0, 0}, ZonePieceRow{11, 14, 0, 0}}) {
    for (int i = piece.i0; i < piece.i0 + 3; ++i)
      merged.push_back(parcel(i, piece.j));
  }
  std::sort(merged.begin(), merged.end());
  EXPECT_EQ(groups.zones[0].parcels, merged);
  EXPECT_NEAR(groups.zones[0].shift, 1.0, 0.03);
  // Its outline spans the three pieces.
  double xmin = HUGE_VAL, xmax = -HUGE_VAL;
  for (const XPt2D& p : groups.zones[0].outline)
    xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
  EXPECT_EQ(xmin, 700000 + 5 * 8.0);
  EXPECT_EQ(xmax, 700000 + 17 * 8.0);
  // D and E stay apart, in the order of their first parcel.
  EXPECT_EQ(groups.zones[1].parcels.front(), parcel(5, 28));
  EXPECT_EQ(groups.zones[2].parcels.front(), parcel(20, 10));
}

// The corners of a patch, where its edges stand out nowhere else: pieces
// far apart beside their length, one zone when their shifts differ by less
// than the tolerance, within the neighbourhoods' bound.
TEST(GroupDisagreementsTest, TheCornersOfAPatchAreOneZone) {
  struct Case {
    double dx, dy;  // the second corner's residual; the first's is (0.8, -0.6)
    int n;          // parcels across: the corners lie 8 (n - 4) m apart
    std::size_t zones;
  };
  for (const Case& c : {Case{0.82, -0.57, 30, 1}, Case{-0.8, 0.6, 30, 1}, Case{0.5, -0.9, 30, 2},
                        Case{0.82, -0.57, 200, 2}}) {
    const DisagreeingGroups groups =
        PiecesGrouped({{0, 0, 0.8, -0.6}, {c.n - 1, c.n - 3, c.dx, c.dy}}, c.n);
    EXPECT_EQ(groups.zones.size(), c.zones) << c.dx << " " << c.dy << " " << c.n;
  }
}

// Verdicts set parcel by parcel on a grid of 8 m parcels: the residual of
// each listed parcel's lower corners and of its upper ones (a parcel over a
// patch's edge has corners either side), and the limit of them all.
struct ParcelResidual {
  int i, j;  // the column, the row
  XPt2D low, high;
  double limit;
  double usual = 0.0;
};

DisagreeingGroups ParcelsGrouped(const std::vector<ParcelResidual>& parcels, int n) {
  const std::vector<ParcelVector> vectors = Grid(n, n, 8.0);
  std::vector<NeighbourVerdict> verdicts(vectors.size());
  for (const ParcelResidual& r : parcels) {
    const std::size_t p = static_cast<std::size_t>(r.i * n + r.j);
    for (std::size_t k = 0; k < vectors.size(); ++k) {
      if (vectors[k].parcel != p) continue;
      const bool low = vectors[k].before.y == 6600000 + r.j * 8.0;
      const XPt2D& d = low ? r.low : r.high;
      verdicts[k].off = Norm2(d.x, d.y);
      verdicts[k].limit = r.limit;
      verdicts[k].usual = r.usual;
      verdicts[k].dx = d.x;
      verdicts[k].dy = d.y;
    }
  }
  return GroupDisagreements(vectors, verdicts, NeighbourRule());
}

std::vector<std::size_t> ZoneSizes(const DisagreeingGroups& groups) {
  std::vector<std::size_t> sizes;
  for (const DisagreeingGroup& zone : groups.zones)
    sizes.push_back(zone.parcels.size());
  return sizes;
}

// Between fields of hundreds of metres the models over a patch's edge mix
// both surveys and miss its corners by half the shift, within limits the
// patch itself swells: corners beyond the tolerance and the run's usual
// misses, though within their limit, still gather a zone (never a moved boundary) when each
// parcel's are shifted alike or exactly the opposite way; within the tolerance they show nothing.
TEST(GroupDisagreementsTest, AnEdgeWithinItsLimitsStillGathersAZone) {
  const XPt2D half(0.36, -0.27), less(0.2, -0.15), other(0.1, 0.44);
  struct Case {
    std::vector<ParcelResidual> parcels;
    std::vector<std::size_t> zones;
  };
  const Case cases[] = {
      {{{5, 10, half, half, 0.9}, {6, 10, half, half, 0.9}, {7, 10, half, half, 0.9}}, {3}},
      {{{5, 10, less, less, 0.9}, {6, 10, less, less, 0.9}, {7, 10, less, less, 0.9}}, {}},
      {{{5, 10, half, half, 0.9}, {6, 10, other, other, 0.9}, {7, 10, half, half, 0.9}}, {}},
      {{{5, 10, half, half, 0.9}, {6, 10, half, half, 0.9}}, {}},
      // Misses the run shows everywhere at that distance: no patch.
      {{{5, 10, half, half, 0.9, 0.5},
        {6, 10, half, half, 0.9, 0.5},
        {7, 10, half, half, 0.9, 0.5}},
       {}},
      // Corners shifted neither alike nor the opposite way: a field that
      // bends, no patch.
      {{{5, 10, half, other, 0.9}, {6, 10, half, other, 0.9}, {7, 10, half, other, 0.9}}, {}}};
  for (const Case& c : cases) {
    const DisagreeingGroups groups = ParcelsGrouped(c.parcels, 20);
    EXPECT_EQ(ZoneSizes(groups), c.zones) << c.parcels.size() << " " << c.parcels[1].low.x;
    EXPECT_TRUE(groups.boundaries.empty());
  }
}

// Fewer parcels than a zone holds, over its edge (sharing a corner with it)
// and shifted as it is or exactly the other way, join it; apart from it, or
// shifted otherwise, a pair stays a moved boundary.
TEST(GroupDisagreementsTest, PairsAndSingleParcelsOverAZonesEdgeJoinIt) {
  const XPt2D in(0.8, -0.6), out(-0.78, 0.62), sale(0.3, 0.9);
  const std::vector<ParcelResidual> zone = {
      {5, 10, in, in, 0.3}, {6, 10, in, in, 0.3}, {7, 10, in, in, 0.3}};
  struct Case {
    std::vector<ParcelResidual> more;
    std::vector<std::size_t> zones;
    std::size_t boundaries;
  };
  const Case cases[] = {
      {{{7, 11, out, out, 0.3}, {8, 11, out, out, 0.3}}, {5}, 0},       // over its edge
      {{{8, 11, out, out, 0.3}}, {4}, 0},                               // one parcel
      {{{8, 9, in, in, 0.3}, {9, 9, in, in, 0.3}}, {5}, 0},             // alike, at a corner
      {{{5, 12, out, out, 0.3}, {6, 12, out, out, 0.3}}, {3}, 1},       // a row apart
      {{{7, 11, sale, sale, 0.3}, {8, 11, sale, sale, 0.3}}, {3}, 1}};  // shifted otherwise
  for (const Case& c : cases) {
    std::vector<ParcelResidual> parcels = zone;
    parcels.insert(parcels.end(), c.more.begin(), c.more.end());
    const DisagreeingGroups groups = ParcelsGrouped(parcels, 20);
    EXPECT_EQ(ZoneSizes(groups), c.zones) << c.more[0].i << " " << c.more[0].j;
    EXPECT_EQ(groups.boundaries.size(), c.boundaries) << c.more[0].i << " " << c.more[0].j;
  }
}

// A parcel over a patch's edge has corners shifted one way and the other:
// its residual is one of them, not a mix of their coordinates that no
// corner shows, and it joins the parcels inside.
TEST(GroupDisagreementsTest, AParcelOverTheEdgeShiftsAsOneOfItsCorners) {
  const XPt2D in(0.8, -0.6), out(-0.8, 0.6);
  std::vector<ParcelResidual> parcels;
  for (int i = 5; i < 8; ++i) {
    parcels.push_back({i, 10, in, in, 0.3});
    parcels.push_back({i, 11, in, out, 0.3});
  }
  const DisagreeingGroups groups = ParcelsGrouped(parcels, 20);
  EXPECT_EQ(ZoneSizes(groups), std::vector<std::size_t>{6});
  EXPECT_TRUE(groups.boundaries.empty());
}

// Reused numbers side by side move by hundreds of metres each their own
// way: neither a zone nor a boundary.
TEST(GroupDisagreementsTest, ReusedNumbersSideBySideStayApart) {
  const std::vector<ParcelVector> vectors =
      Grid(6, 6, 8.0, {{14, XPt2D(300, 50)}, {15, XPt2D(-80, 200)}, {20, XPt2D(300, 52)}});
  const NeighbourRule rule;
  const std::vector<NeighbourVerdict> verdicts = NeighbourDisagreement(vectors, rule);
  const DisagreeingGroups groups = GroupDisagreements(vectors, verdicts, rule);
  EXPECT_TRUE(groups.zones.empty());
  // 14 and 20 share a corner and move alike, by more than a zone does: a
  // boundary would need corners that disagree on both sides only.
  for (const DisagreeingGroup& b : groups.boundaries)
    EXPECT_GT(b.shift, rule.zone_shift);
}

}  // namespace

// A zone's step reaches its parcels and those that share a before corner
// with them (the largest step of two zones), no other.
TEST(NeighbourDisagreementTest, ZoneStepsReachTheParcelsBeside) {
  const std::vector<ParcelVector> vectors = Grid(4, 1, 10.0);  // parcels 0 to 3 in a row
  DisagreeingGroup zone, other;
  zone.parcels = {0};
  zone.shift = 1.2;
  other.parcels = {3};
  other.shift = 0.7;
  EXPECT_EQ(ZoneSteps(vectors, {zone, other}, 5), (std::vector<double>{1.2, 1.2, 0.7, 0.7, 0.0}));
  zone.parcels = {1};
  EXPECT_EQ(ZoneSteps(vectors, {zone, other}, 4), (std::vector<double>{1.2, 1.2, 1.2, 0.7}));
}
