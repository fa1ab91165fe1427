// SPDX-License-Identifier: MIT
// The defaults of the vector check, each seen on the verdicts at its edge:
// the tolerance (0.3 m), the fewest neighbouring vectors that judge (3), the
// farthest they may lie (1500 m) and how many of one parcel count (3).

#include <gtest/gtest.h>

#include <vector>

#include "pairing/NeighbourCheck.h"

namespace {

constexpr double kX = 700000;
constexpr double kY = 6600000;

// A 5 x 5 block of 8 m parcels sharing their corners, all shifted by
// (0.8, -0.4) m, the middle one (12) by extra metres east besides.
std::vector<ParcelVector> Block(double extra) {
  std::vector<ParcelVector> vectors;
  for (std::size_t i = 0; i < 5; ++i) {
    for (std::size_t j = 0; j < 5; ++j) {
      const std::size_t p = i * 5 + j;
      const double more = p == 12 ? extra : 0.0;
      for (const XPt2D& c : {XPt2D(0, 0), XPt2D(0, 1), XPt2D(1, 1), XPt2D(1, 0)}) {
        const XPt2D at(kX + (static_cast<double>(i) + c.x) * 8,
                       kY + (static_cast<double>(j) + c.y) * 8);
        vectors.push_back({p, at, XPt2D(at.x + 0.8 + more, at.y - 0.4)});
      }
    }
  }
  return vectors;
}

std::vector<std::size_t> Named(const std::vector<ParcelVector>& vectors,
                               const std::vector<NeighbourVerdict>& verdicts) {
  std::vector<std::size_t> named;
  for (std::size_t k = 0; k < vectors.size(); ++k) {
    if (verdicts[k].Disagrees() && (named.empty() || named.back() != vectors[k].parcel))
      named.push_back(vectors[k].parcel);
  }
  return named;
}

TEST(NeighbourRuleTest, AVectorDisagreesBeyondThirtyCentimetres) {
  const NeighbourRule rule;
  std::vector<ParcelVector> vectors = Block(0.29);
  EXPECT_TRUE(Named(vectors, NeighbourDisagreement(vectors, rule)).empty());
  vectors = Block(0.31);
  EXPECT_EQ(Named(vectors, NeighbourDisagreement(vectors, rule)), std::vector<std::size_t>{12});
}

// Vector 0 (parcel 0) 10 m off the others, which lie `distance` metres east
// of it, each of its own parcel unless `one_parcel`.
std::vector<ParcelVector> Judged(std::size_t others, double distance, bool one_parcel = false) {
  std::vector<ParcelVector> vectors = {{0, XPt2D(kX, kY), XPt2D(kX + 10.8, kY - 0.4)}};
  for (std::size_t k = 0; k < others; ++k) {
    const XPt2D at(kX + distance, kY + 5.0 * static_cast<double>(k));
    vectors.push_back({one_parcel ? 1 : k + 1, at, XPt2D(at.x + 0.8, at.y - 0.4)});
  }
  return vectors;
}

// Whether vector 0 got a verdict.
bool JudgedAtAll(const std::vector<ParcelVector>& vectors, const NeighbourRule& rule) {
  return NeighbourDisagreement(vectors, rule)[0].off > 0.0;
}

TEST(NeighbourRuleTest, ThreeNeighbouringVectorsJudge) {
  const NeighbourRule rule;
  EXPECT_TRUE(JudgedAtAll(Judged(3, 20.0), rule));
  EXPECT_FALSE(JudgedAtAll(Judged(2, 20.0), rule));
}

TEST(NeighbourRuleTest, NeighboursJudgeUpTo1500Metres) {
  const NeighbourRule rule;
  EXPECT_TRUE(JudgedAtAll(Judged(3, 1499.0), rule));
  EXPECT_FALSE(JudgedAtAll(Judged(3, 1501.0), rule));
}

// Four vectors of one other parcel: three of them count, which is enough
// for the fewest that judge but not for four.
TEST(NeighbourRuleTest, ThreeVectorsOfOneParcelCount) {
  NeighbourRule rule;
  EXPECT_TRUE(JudgedAtAll(Judged(4, 20.0, true), rule));
  rule.minimum = 4;
  EXPECT_FALSE(JudgedAtAll(Judged(4, 20.0, true), rule));
  EXPECT_TRUE(JudgedAtAll(Judged(4, 20.0, false), rule));
}

}  // namespace
