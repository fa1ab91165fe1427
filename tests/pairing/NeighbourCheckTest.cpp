#include "pairing/NeighbourCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Four corners of each parcel of a row of 10 m parcels along x, all moved by
// (1, 0.5) unless the case says otherwise.
struct NeighbourCase {
  std::string name;
  int parcels;
  int odd_parcel;           // -1: none
  XPt2D odd_shift;          // displacement of every vector of the odd parcel
  bool odd_flagged;         // its vectors disagree
  bool neighbours_flagged;  // any other vector disagrees
};

class NeighbourDisagreementTest : public ::testing::TestWithParam<NeighbourCase> {};

TEST_P(NeighbourDisagreementTest, FlagsOnlyTheOddParcel) {
  const NeighbourCase& c = GetParam();
  std::vector<ParcelVector> vectors;
  for (int p = 0; p < c.parcels; ++p) {
    const XPt2D shift = p == c.odd_parcel ? c.odd_shift : XPt2D(1.0, 0.5);
    for (const XPt2D& corner : {XPt2D(0, 0), XPt2D(0, 10), XPt2D(10, 10), XPt2D(10, 0)}) {
      const XPt2D at(700000 + p * 10 + corner.x, 6600000 + corner.y);
      vectors.push_back({static_cast<std::size_t>(p), at, XPt2D(at.x + shift.x, at.y + shift.y)});
    }
  }
  const NeighbourRule rule;
  const std::vector<double> off = NeighbourDisagreement(vectors, rule);
  ASSERT_EQ(off.size(), vectors.size());
  for (std::size_t k = 0; k < vectors.size(); ++k) {
    const bool odd = static_cast<int>(vectors[k].parcel) == c.odd_parcel;
    EXPECT_EQ(off[k] > rule.tolerance, odd ? c.odd_flagged : c.neighbours_flagged)
        << "vector " << k << " of parcel " << vectors[k].parcel << " off by " << off[k];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NeighbourDisagreementTest,
    ::testing::Values(NeighbourCase{"AllAlike", 6, -1, XPt2D(), false, false},
                      // A reused number: hundreds of metres; it outnumbers the other
                      // vectors near the corners it shares, until judged a second time.
                      NeighbourCase{"WrongPartner", 6, 2, XPt2D(400, -300), true, false},
                      NeighbourCase{"WrongPartnerAtTheEnd", 6, 5, XPt2D(400, -300), true, false},
                      NeighbourCase{"HalfAMetreOff", 6, 3, XPt2D(1.5, 0.5), true, false},
                      NeighbourCase{"WithinTolerance", 6, 3, XPt2D(1.2, 0.6), false, false},
                      // Alone: no other parcel to judge it by.
                      NeighbourCase{"Alone", 1, 0, XPt2D(400, -300), false, false}),
    [](const ::testing::TestParamInfo<NeighbourCase>& param_info) {
      return param_info.param.name;
    });

// The rule's own length (not hypot, whose last bit may differ).
double Length(double x, double y) {
  return std::sqrt(x * x + y * y);
}

// The neighbours of every vector found by looking at every other one: the
// median rule, both passes, without any index.
std::vector<double> ByEveryPair(const std::vector<ParcelVector>& vectors,
                                const NeighbourRule& rule) {
  const auto finite = [](const ParcelVector& v) {
    return std::isfinite(v.before.x) && std::isfinite(v.before.y) && std::isfinite(v.after.x) &&
           std::isfinite(v.after.y);
  };
  const auto judge = [&](std::size_t k, const std::vector<char>& trusted) {
    const ParcelVector& v = vectors[k];
    std::vector<double> dx, dy;
    for (const ParcelVector& w : vectors) {
      if (!finite(w) || w.parcel == v.parcel || (!trusted.empty() && !trusted[w.parcel])) continue;
      if (!(Length(w.before.x - v.before.x, w.before.y - v.before.y) <= rule.radius)) continue;
      dx.push_back(w.after.x - w.before.x);
      dy.push_back(w.after.y - w.before.y);
    }
    if (dx.size() < rule.minimum) return -1.0;
    std::sort(dx.begin(), dx.end());
    std::sort(dy.begin(), dy.end());
    const double off = Length(v.after.x - v.before.x - dx[dx.size() / 2],
                              v.after.y - v.before.y - dy[dy.size() / 2]);
    return std::isnan(off) ? HUGE_VAL : off;
  };
  std::vector<double> result(vectors.size());
  std::size_t parcels = 0;
  for (std::size_t k = 0; k < vectors.size(); ++k) {
    result[k] = std::max(judge(k, {}), 0.0);
    parcels = std::max(parcels, vectors[k].parcel + 1);
  }
  std::vector<char> passed(parcels, 1);
  for (std::size_t k = 0; k < vectors.size(); ++k) {
    if (result[k] > rule.tolerance) passed[vectors[k].parcel] = 0;
  }
  for (std::size_t k = 0; k < vectors.size(); ++k) {
    if (passed[vectors[k].parcel]) continue;
    const double again = judge(k, passed);
    if (again >= 0.0) result[k] = again;
  }
  return result;
}

// Dense villages and sparse fields far apart, vectors exactly one radius
// away, a few broken ones (no before point, a displacement that is not a
// number), on one thread and on three: the same values as looking at every
// pair.
TEST(NeighbourDisagreementTest, SameAsLookingAtEveryPair) {
  std::mt19937 rng(1214u);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<ParcelVector> vectors;
  const NeighbourRule rule;
  std::size_t parcel = 0;
  const auto add = [&](double x, double y, double dx, double dy) {
    vectors.push_back({parcel, XPt2D(x, y), XPt2D(x + dx, y + dy)});
  };
  // Near enough to each other for a grid of cells smaller than the radius.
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
  // Exactly one radius east of the first vector, and a broken parcel.
  add(vectors[0].before.x + rule.radius, vectors[0].before.y, 0.85, -0.35);
  ++parcel;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  add(vectors[5].before.x + 1, vectors[5].before.y, nan, 0.0);
  add(nan, vectors[5].before.y, 0.0, 0.0);
  add(vectors[5].before.x + 2, vectors[5].before.y + 1, HUGE_VAL, 0.0);

  const std::vector<double> expected = ByEveryPair(vectors, rule);
  std::size_t flagged = 0;
  for (const double off : expected)
    flagged += off > rule.tolerance ? 1 : 0;
  ASSERT_GT(flagged, 100u);
  for (const std::size_t threads : {1u, 3u}) {
    const std::vector<double> off = NeighbourDisagreement(vectors, rule, threads);
    ASSERT_EQ(off.size(), expected.size());
    for (std::size_t k = 0; k < off.size(); ++k)
      EXPECT_EQ(off[k], expected[k]) << "vector " << k << " on " << threads << " threads";
  }

  // Coordinates so far apart that their distance overflows.
  vectors.resize(200);
  add(1e308, 0.0, 1.0, 1.0);
  add(-1e308, 0.0, 1.0, 1.0);
  EXPECT_EQ(NeighbourDisagreement(vectors, rule), ByEveryPair(vectors, rule));
}

}  // namespace
