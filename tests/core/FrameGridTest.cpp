// SPDX-License-Identifier: MIT
#include "xgeo/core/FrameGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Closed intervals, as the grid promises them.
bool Overlap(const XFrame& a, const XFrame& b) {
  return !(a.xmin > b.xmax || b.xmin > a.xmax || a.ymin > b.ymax || b.ymin > a.ymax);
}

struct Layout {
  std::string name;
  int count;           // frames
  double area;         // side of the square they are spread over
  double size;         // largest side of an ordinary frame
  int wide_every;      // every n-th frame spans the whole area (0: none)
  int infinite_every;  // every n-th frame has an infinite bound (0: none)
  int skipped_every;   // every n-th frame is left out by the keep flags (0: none)
  // Every n-th frame is a sheet: a tenth of the area wide, far wider than the
  // cells of the others (0: none).
  int sheet_every = 0;
};

class FrameGridTest : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    const Layout& l = GetParam();
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> at(0.0, l.area);
    std::uniform_real_distribution<double> side(0.0, l.size);
    const double inf = std::numeric_limits<double>::infinity();
    for (int i = 0; i < l.count; ++i) {
      const double x = at(rng), y = at(rng);
      XFrame f(x, y, x + side(rng), y + side(rng));
      if (l.wide_every > 0 && i % l.wide_every == 0) f = XFrame(-1, -1, l.area + 1, l.area + 1);
      if (l.sheet_every > 0 && i % l.sheet_every == 3)
        f = XFrame(x, y, x + l.area / 10, y + l.area / 10);
      if (l.infinite_every > 0 && i % l.infinite_every == 1) f.xmax = inf;
      frames.push_back(f);
      keep.push_back(l.skipped_every > 0 && i % l.skipped_every == 2 ? 0 : 1);
    }
    grid.Build(frames, &keep);
    // Cells of an eighth of the area, whatever the frames.
    coarse.Build(frames, &keep, l.area / 8.0);
  }

  // Candidates of the query, from both grids: increasing, each once, among
  // them every kept frame that overlaps it and no frame left out; unsorted,
  // the same frames (each once when the frames are points).
  void ExpectCandidates(const XFrame& query) {
    ExpectCandidatesOf(grid, query);
    ExpectCandidatesOf(coarse, query);
  }
  void ExpectCandidatesOf(const FrameGrid& g, const XFrame& query) {
    std::vector<uint32_t> out;
    g.Query(query, out);
    std::vector<uint32_t> unsorted;
    g.QueryUnsorted(query, unsorted);
    std::sort(unsorted.begin(), unsorted.end());
    if (GetParam().size == 0.0) {
      EXPECT_EQ(unsorted, out);
    } else {
      unsorted.erase(std::unique(unsorted.begin(), unsorted.end()), unsorted.end());
      EXPECT_EQ(unsorted, out);
    }
    for (std::size_t k = 1; k < out.size(); ++k)
      ASSERT_LT(out[k - 1], out[k]) << "not increasing";
    std::vector<uint8_t> found(frames.size(), 0);
    for (const uint32_t i : out) {
      ASSERT_LT(i, frames.size());
      EXPECT_TRUE(keep[i]) << "frame " << i << " was left out";
      found[i] = 1;
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (keep[i] && Overlap(frames[i], query)) {
        ASSERT_TRUE(found[i]) << "frame " << i << " missing";
      }
    }
  }

  std::vector<XFrame> frames;
  std::vector<uint8_t> keep;
  FrameGrid grid;
  FrameGrid coarse;
};

TEST_P(FrameGridTest, QueriesHoldEveryOverlappingFrameInIncreasingOrder) {
  const Layout& l = GetParam();
  EXPECT_EQ(grid.Size(), frames.size());
  std::mt19937 rng(777);
  std::uniform_real_distribution<double> at(-0.1 * l.area, 1.1 * l.area);
  std::uniform_real_distribution<double> side(0.0, 2.0 * l.size);
  for (int q = 0; q < 300; ++q) {
    const double x = at(rng), y = at(rng);
    ExpectCandidates(XFrame(x, y, x + side(rng), y + side(rng)));
    ExpectCandidates(XFrame(x, y, x, y));  // a point
  }
  // Queries on the corners and sides of every frame: touching counts.
  for (const XFrame& f : frames) {
    ExpectCandidates(XFrame(f.xmax, f.ymax, f.xmax, f.ymax));
    ExpectCandidates(XFrame(f.xmin - 1, f.ymin, f.xmin, f.ymin));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FrameGridTest,
    ::testing::Values(Layout{"Scattered", 500, 1000.0, 20.0, 0, 0, 0},
                      Layout{"Crowded", 300, 10.0, 20.0, 0, 0, 0},
                      Layout{"WithWideFrames", 400, 1000.0, 10.0, 37, 0, 0},
                      Layout{"WithInfiniteBounds", 200, 1000.0, 10.0, 0, 13, 0},
                      Layout{"WithFramesLeftOut", 400, 1000.0, 30.0, 41, 0, 3},
                      Layout{"WithSheets", 600, 1000.0, 10.0, 0, 0, 0, 4},
                      Layout{"WithSheetsAndWideFrames", 600, 1000.0, 10.0, 97, 0, 5, 3},
                      Layout{"Points", 300, 100.0, 0.0, 0, 0, 0},
                      Layout{"One", 1, 100.0, 5.0, 0, 0, 0}),
    [](const auto& param_info) { return param_info.param.name; });

// Sheets among parcels (frames a hundred times as wide): a point meets the
// few sheets around it, not all of them.
TEST(FrameGridWideTest, APointMeetsTheWideFramesNearItOnly) {
  std::vector<XFrame> frames;
  for (int i = 0; i < 100; ++i)
    for (int j = 0; j < 100; ++j)
      frames.emplace_back(i * 10.0, j * 10.0, i * 10.0 + 9.0, j * 10.0 + 9.0);
  std::vector<uint32_t> sheets;
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      sheets.push_back(static_cast<uint32_t>(frames.size()));
      frames.emplace_back(i * 100.0, j * 100.0, i * 100.0 + 100.0, j * 100.0 + 100.0);
    }
  }
  FrameGrid grid;
  grid.Build(frames);
  std::vector<uint32_t> out;
  grid.Query(XPt2D(455, 455), out);
  // The parcel and the sheet holding the point, among few others.
  EXPECT_NE(std::find(out.begin(), out.end(), 4545u), out.end());
  EXPECT_NE(std::find(out.begin(), out.end(), sheets[44]), out.end());
  const auto sheet_count = std::count_if(out.begin(), out.end(), [&](uint32_t k) {
    return std::find(sheets.begin(), sheets.end(), k) != sheets.end();
  });
  EXPECT_LE(sheet_count, 9);
  EXPECT_LT(out.size(), 30u);
}

TEST(FrameGridEmptyTest, NoFrameNoCandidate) {
  FrameGrid grid;
  grid.Build({});
  std::vector<uint32_t> out = {7};
  grid.Query(XFrame(0, 0, 1, 1), out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(grid.Size(), 0u);
}

}  // namespace
