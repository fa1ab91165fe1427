// SPDX-License-Identifier: MIT
#include "xgeo/core/XFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

::testing::AssertionResult SameFrame(const XFrame& f, double x0, double y0, double x1, double y1) {
  // Exact comparison suits these tests: the expected coordinates are small integers, which a
  // double holds exactly, so no tolerance is needed.
  if (f.xmin == x0 && f.ymin == y0 && f.xmax == x1 && f.ymax == y1)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "frame (" << f.xmin << ", " << f.ymin << ", " << f.xmax << ", " << f.ymax
         << ") expected (" << x0 << ", " << y0 << ", " << x1 << ", " << y1 << ")";
}

TEST(XFrameTest, UnionTakesTheOtherSideWhenOneIsEmpty) {
  XFrame empty;
  XFrame f(1, 2, 3, 4);
  EXPECT_TRUE(SameFrame(XFrame(empty) += f, 1, 2, 3, 4));
  EXPECT_TRUE(SameFrame(XFrame(f) += empty, 1, 2, 3, 4));
  // Each side is chosen on its own: xmin is min(1, -1) = -1, ymin min(2, 3) = 2, xmax max(3, 2) =
  // 3 and ymax max(4, 9) = 9.
  EXPECT_TRUE(SameFrame(XFrame(f) += XFrame(-1, 3, 2, 9), -1, 2, 3, 9));
}

TEST(XFrameTest, ExtensionByPoints) {
  XFrame f;
  f += XPt2D(5, 6);
  // The first point replaces the zeros of the empty frame instead of stretching it from the
  // origin, which would give (0, 0, 5, 6).
  EXPECT_TRUE(SameFrame(f, 5, 6, 5, 6));
  f += XPt2D(2, 9);
  EXPECT_TRUE(SameFrame(f, 2, 6, 5, 9));
}

TEST(XFrameTest, OriginFirstPointLeavesTheFrameEmpty) {
  // Emptiness is "four zeros", so the origin does not start a frame.
  XFrame f;
  f += XPt2D(0, 0);
  EXPECT_TRUE(f.IsEmpty());
  f += XPt2D(3, 4);
  EXPECT_TRUE(SameFrame(f, 3, 4, 3, 4));
}

struct OverlapCase {
  XFrame a, b;
  bool overlap;
};

class XFrameOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(XFrameOverlapTest, ClosedIntervals) {
  const OverlapCase& c = GetParam();
  // Both orders are checked because the answer must not depend on which frame is asked.
  EXPECT_EQ(c.a.Intersect(c.b), c.overlap);
  EXPECT_EQ(c.b.Intersect(c.a), c.overlap);
}

// The first pair shares only the corner (1, 1) and still overlaps, as the bounds are inclusive.
// The second is apart in x only and the last in y only, so a gap on one axis is enough to separate
// frames.
INSTANTIATE_TEST_SUITE_P(Cases, XFrameOverlapTest,
                         ::testing::Values(OverlapCase{{0, 0, 1, 1}, {1, 1, 2, 2}, true},
                                           OverlapCase{{0, 0, 1, 1}, {1.5, 0, 2, 1}, false},
                                           OverlapCase{{0, 0, 4, 4}, {1, 1, 2, 2}, true},
                                           OverlapCase{{0, 0, 1, 1}, {0, 1.01, 1, 2}, false}),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

}  // namespace
