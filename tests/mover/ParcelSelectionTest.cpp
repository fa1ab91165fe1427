// SPDX-License-Identifier: MIT
#include "mover/ParcelSelection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MoverTestFeatures.h"
#include "common/OpenGeoFile.h"
#include "support/TestSupport.h"
#include "testsupport/TinyLayers.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"

namespace {

struct OverlapCase {
  std::string name;
  XFrame other;
  bool overlap;
};

class FramesOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(FramesOverlapTest, ComparesTheFramesOnly) {
  const XFrame feature(0, 0, 10, 10);
  EXPECT_EQ(FramesOverlap(feature, GetParam().other), GetParam().overlap);
  EXPECT_EQ(FramesOverlap(GetParam().other, feature), GetParam().overlap);
}

INSTANTIATE_TEST_SUITE_P(Cases, FramesOverlapTest,
                         ::testing::Values(OverlapCase{"Inside", XFrame(2, 2, 3, 3), true},
                                           OverlapCase{"TouchingCorner", XFrame(10, 10, 12, 12),
                                                       true},
                                           OverlapCase{"TouchingSide", XFrame(-5, 3, 0, 4), true},
                                           OverlapCase{"Right", XFrame(10.01, 0, 12, 10), false},
                                           OverlapCase{"Below", XFrame(0, -5, 10, -0.01), false},
                                           OverlapCase{"Around", XFrame(-1, -1, 11, 11), true}),
                         [](const auto& param_info) { return param_info.param.name; });

TEST(ParcelSelectionTest, ShortFeaturesAreDroppedBeforePairingUnderTheEarlierRule) {
  XGeoClass cls(nullptr, "p");
  std::vector<std::unique_ptr<XGeoPoly2D>> polys;
  const auto add = [&](std::vector<XPt2D> pts) {
    polys.push_back(mover_test::MakePolygon(pts));
    cls.AddFeature(polys.back().get());
  };
  add(mover_test::Square(0, 0, 10));    // pair 0, before
  add({XPt2D(0, 0), XPt2D(1, 1)});      // dropped: 2 vertices
  add(mover_test::Square(1, 1, 10));    // pair 0, after
  add(mover_test::Square(50, 50, 10));  // pair 1, before
  add(mover_test::Square(51, 51, 10));  // pair 1, after
  add(mover_test::Square(90, 90, 10));  // unpaired
  const std::vector<XGeoVector*> list =
      PolygonPairList(&cls, PairRule::kAfterDroppingShortFeatures);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(PairCount(list), 2u);
  EXPECT_EQ(list[1], polys[2].get());

  // The unpaired last polygon is never selected, even where it lies.
  EXPECT_EQ(SelectPairs(list, XFrame(95, 95, 96, 96)), std::vector<std::size_t>{});
  EXPECT_EQ(SelectPairs(list, XFrame(5, 5, 55, 55)), (std::vector<std::size_t>{0, 1}));
  // Only the before polygon's frame counts.
  EXPECT_EQ(SelectPairs(list, XFrame(10.5, 10.5, 10.6, 10.6)), std::vector<std::size_t>{});
}

// A pair with an empty or degenerate member is left out whole: the pairs
// after it keep their own partners instead of shifting by one.
TEST(ParcelSelectionTest, PairsKeepTheirFilePositions) {
  XGeoClass cls(nullptr, "p");
  std::vector<std::unique_ptr<XGeoPoly2D>> polys;
  const auto add = [&](std::vector<XPt2D> pts) {
    polys.push_back(mover_test::MakePolygon(pts));
    cls.AddFeature(polys.back().get());
  };
  add(mover_test::Square(0, 0, 10));    // pair 0, before
  add(mover_test::Square(1, 1, 10));    // pair 0, after
  add({XPt2D(20, 20), XPt2D(21, 21)});  // pair 1, before: 2 vertices
  add(mover_test::Square(21, 21, 10));  // pair 1, after: left out with it
  add(mover_test::Square(50, 50, 10));  // pair 2, before
  add(mover_test::Square(51, 51, 10));  // pair 2, after
  add(mover_test::Square(90, 90, 10));  // unpaired
  const std::vector<XGeoVector*> list = PolygonPairList(&cls);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(PairCount(list), 2u);
  EXPECT_EQ(list[0], polys[0].get());
  EXPECT_EQ(list[1], polys[1].get());
  EXPECT_EQ(list[2], polys[4].get());
  EXPECT_EQ(list[3], polys[5].get());
  EXPECT_EQ(list[4], polys[6].get());
  // The earlier rule pairs the left-out after polygon with the next before.
  const std::vector<XGeoVector*> earlier =
      PolygonPairList(&cls, PairRule::kAfterDroppingShortFeatures);
  ASSERT_EQ(earlier.size(), 6u);
  EXPECT_EQ(earlier[2], polys[3].get());
  EXPECT_EQ(earlier[3], polys[4].get());
}

// A record that makes no feature (a null shape record, a MIF object NONE)
// leaves its pair out: the pairs after it keep their partners, in either
// format.
TEST(ParcelSelectionTest, RecordWithoutFeatureLeavesItsPairOut) {
  xgeo_test::TempDir dir;
  using mover_test::Closed;
  using mover_test::Square;
  const std::vector<xgeo_test::TinyFeature> features = {{"a", {Closed(Square(0, 0, 10))}},
                                                        {"a", {Closed(Square(1, 1, 10))}},
                                                        {"b", {}},
                                                        {"b", {Closed(Square(21, 21, 10))}},
                                                        {"c", {Closed(Square(50, 50, 10))}},
                                                        {"c", {Closed(Square(51, 51, 10))}}};
  const std::string shp = dir.File("pairs.shp");
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile(shp, "ID", features));
  std::string mif =
      "Version 300\r\nCharset \"WindowsLatin1\"\r\nColumns 1\r\n  ID Char(5)\r\nData\r\n";
  std::string mid;
  for (const xgeo_test::TinyFeature& f : features) {
    mid += "\"" + f.key + "\"\r\n";
    if (f.parts.empty()) {
      mif += "NONE\r\n";
      continue;
    }
    mif += "Region 1\r\n  " + std::to_string(f.parts[0].size()) + "\r\n";
    for (const XPt2D& p : f.parts[0])
      mif += std::to_string(p.x) + " " + std::to_string(p.y) + "\r\n";
  }
  const std::string mif_path = dir.File("pairs.mif");
  ASSERT_TRUE(xgeo_test::WriteFileBytes(mif_path, mif));
  ASSERT_TRUE(xgeo_test::WriteFileBytes(dir.File("pairs.mid"), mid));

  for (const std::string& path : {shp, mif_path}) {
    XGeoBase base;
    XGeoClass* cls = OpenGeoFile(base, path);
    ASSERT_NE(cls, nullptr) << path;
    ASSERT_EQ(cls->Features().size(), 5u) << path;
    const std::vector<XGeoVector*> list = PolygonPairList(cls);
    ASSERT_EQ(list.size(), 4u) << path;
    const double xmin[] = {0, 1, 50, 51};
    for (std::size_t k = 0; k < list.size(); ++k)
      EXPECT_EQ(list[k]->Frame().xmin, xmin[k]) << path << " " << k;
    // The earlier rule pairs the lone after polygon with the next before.
    const std::vector<XGeoVector*> earlier =
        PolygonPairList(cls, PairRule::kAfterDroppingShortFeatures);
    ASSERT_EQ(earlier.size(), 5u) << path;
    EXPECT_EQ(earlier[2]->Frame().xmin, 21) << path;
    EXPECT_EQ(earlier[3]->Frame().xmin, 50) << path;
  }
}

}  // namespace
