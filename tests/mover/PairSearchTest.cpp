// SPDX-License-Identifier: MIT
#include "mover/PairSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "MoverTestFeatures.h"
#include "mover/MovePoint.h"

namespace {

using mover_test::PairList;
using mover_test::Shifted;
using mover_test::Square;

// Four parcel pairs: three squares of 10 m side by side with gaps of 10 m,
// and one far away; the after polygons are shifted.
PairList Parcels() {
  PairList list;
  for (const XPt2D& corner : {XPt2D(0, 0), XPt2D(20, 0), XPt2D(0, 20), XPt2D(100, 100)})
    list.Add(Square(corner.x, corner.y, 10), Shifted(Square(corner.x, corner.y, 10), 1, 1));
  return list;
}

struct FrameCase {
  std::string name;
  XFrame frame;
  std::vector<std::size_t> pairs;
};

class PairSearchTest : public ::testing::TestWithParam<FrameCase> {
 protected:
  PairList parcels = Parcels();
};

// Both searches answer the same pairs, in increasing order, touching frames
// included, whatever was asked before.
TEST_P(PairSearchTest, BothSearchesGiveThePairsWhoseBeforeFrameOverlaps) {
  for (const bool direct : {true, false}) {
    std::unique_ptr<PairSearch> search = MakePairSearch(direct);
    search->IndexParcels(parcels.Flat());
    std::vector<uint32_t> candidates;
    (void)search->ParcelPairs(XFrame(-1000, -1000, 1000, 1000), candidates);
    EXPECT_EQ(search->ParcelPairs(GetParam().frame, candidates), GetParam().pairs)
        << (direct ? "direct" : "indexed");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PairSearchTest,
    ::testing::Values(FrameCase{"FarAway", XFrame(500, 500, 510, 510), {}},
                      FrameCase{"InTheGap", XFrame(12, 2, 18, 8), {}},
                      FrameCase{"TouchingTheFirstSide", XFrame(10, 2, 15, 8), {0}},
                      FrameCase{"OverTwoNeighbours", XFrame(5, 5, 25, 8), {0, 1}},
                      FrameCase{"ACorner", XFrame(10, 10, 10, 10), {0}},
                      FrameCase{"OverThreeNeighbours", XFrame(5, 5, 25, 25), {0, 1, 2}},
                      FrameCase{"TheFarPair", XFrame(105, 105, 106, 106), {3}},
                      FrameCase{"Everything", XFrame(-1, -1, 200, 200), {0, 1, 2, 3}}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(PairSearchKindTest, OnlyTheIndexedSearchNarrowsTheSheetScan) {
  const PairList sheets = Parcels();
  const std::unique_ptr<PairSearch> direct = MakePairSearch(true);
  direct->IndexSheets(sheets.Flat());
  EXPECT_EQ(direct->Sheets(), nullptr);

  const std::unique_ptr<PairSearch> indexed = MakePairSearch(false);
  indexed->IndexSheets(sheets.Flat());
  SheetIndex* index = indexed->Sheets();
  ASSERT_NE(index, nullptr);
  // The index is over the sheets given: the far sheet is among the
  // candidates of a point inside it.
  EXPECT_EQ(index->grid.Size(), 4u);
  std::vector<uint32_t> candidates;
  index->grid.Query(XPt2D(105, 105), candidates);
  EXPECT_NE(std::find(candidates.begin(), candidates.end(), 3u), candidates.end());
}

TEST(PairSearchKindTest, ParcelPairsBeforeAnyListAreNone) {
  std::vector<uint32_t> candidates;
  for (const bool direct : {true, false})
    EXPECT_TRUE(MakePairSearch(direct)->ParcelPairs(XFrame(0, 0, 1, 1), candidates).empty());
}

}  // namespace
