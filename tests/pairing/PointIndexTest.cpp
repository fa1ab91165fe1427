// SPDX-License-Identifier: MIT
#include "pairing/PointIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Checks the square queries of PointIndex against a plain loop over the same points. Each round
// indexes the first count points, asks for random squares and compares the positions found, sorted
// so that their order does not matter. Points on the edge of a square belong to it. A second test
// covers non-finite points and unusable sizes.
std::vector<std::size_t> BruteForce(const std::vector<XPt2D>& points, std::size_t count,
                                    const XPt2D& c, double half) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < count; ++i) {
    if (std::fabs(points[i].x - c.x) <= half && std::fabs(points[i].y - c.y) <= half)
      out.push_back(i);
  }
  return out;
}

TEST(PointIndexTest, SquaresMatchAFullScan) {
  std::mt19937 random(7);
  // Coordinates on a coarse lattice so that many points share an x or a y,
  // or coincide, and squares end exactly on points.
  std::uniform_int_distribution<int> lattice(0, 40);
  for (int round = 0; round < 50; ++round) {
    std::vector<XPt2D> points;
    const int size = 1 + round * 7;
    for (int i = 0; i < size; ++i)
      points.emplace_back(650000 + lattice(random) * 0.5, 6860000 + lattice(random) * 0.5);
    // Every third round leaves the last point out of the index, so finding it is an error. Round 0
    // has one point and so indexes none.
    const std::size_t count = points.size() - static_cast<std::size_t>(round % 3 == 0);
    PointIndex index;
    index.Build(points, count);
    for (int query = 0; query < 20; ++query) {
      const XPt2D c(650000 + lattice(random) * 0.5, 6860000 + lattice(random) * 0.5);
      // Half sizes run from 0 to 10 m; at 0 only points equal to the centre match.
      const double half = lattice(random) * 0.25;
      std::vector<std::size_t> found;
      index.FindInSquare(c, half, found);
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, BruteForce(points, count, c, half))
          << "round " << round << " query " << query << " half " << half;
    }
  }
}

TEST(PointIndexTest, NonFinitePointsAndNegativeSizesFindNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<XPt2D> points = {{0, 0}, {nan, 0}, {0, inf}, {1, 1}};
  PointIndex index;
  index.Build(points, points.size());
  std::vector<std::size_t> found;
  // An infinite square takes both finite points but not (0, inf), which a plain <= comparison
  // would let in.
  index.FindInSquare(XPt2D(0, 0), inf, found);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, std::vector<std::size_t>({0, 3}));
  found.clear();
  index.FindInSquare(XPt2D(0, 0), -1.0, found);
  index.FindInSquare(XPt2D(0, 0), nan, found);
  EXPECT_TRUE(found.empty());
}

}  // namespace
