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

INSTANTIATE_TEST_SUITE_P(Layouts, FrameGridTest,
                         ::testing::Values(Layout{"Scattered", 500, 1000.0, 20.0, 0, 0, 0},
                                           Layout{"Crowded", 300, 10.0, 20.0, 0, 0, 0},
                                           Layout{"WithWideFrames", 400, 1000.0, 10.0, 37, 0, 0},
                                           Layout{"WithInfiniteBounds", 200, 1000.0, 10.0, 0, 13,
                                                  0},
                                           Layout{"WithFramesLeftOut", 400, 1000.0, 30.0, 41, 0, 3},
                                           Layout{"Points", 300, 100.0, 0.0, 0, 0, 0},
                                           Layout{"One", 1, 100.0, 5.0, 0, 0, 0}),
                         [](const auto& param_info) { return param_info.param.name; });

TEST(FrameGridEmptyTest, NoFrameNoCandidate) {
  FrameGrid grid;
  grid.Build({});
  std::vector<uint32_t> out = {7};
  grid.Query(XFrame(0, 0, 1, 1), out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(grid.Size(), 0u);
}

}  // namespace
