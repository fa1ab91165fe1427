#include "pairing/NeighbourCheck.h"

#include <gtest/gtest.h>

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

}  // namespace
