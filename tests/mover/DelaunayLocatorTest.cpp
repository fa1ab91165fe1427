// SPDX-License-Identifier: MIT
// The locator against the triangulation itself: whatever it says it knows
// must be what the triangulation gives (the same triangle, corners in the
// same order, and no other triangle holding the point; no triangle at all
// when it says the point is beyond them). Sets where ties and equal x abound
// (an integer grid, rectangles to the centimetre, columns of equal x, twelve
// points on one circle) sit beside plain clouds, with points at random, at
// the triangles' centres and in the middle of their edges.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/XDelaunay.h"
#include "common/XTrigVector.h"
#include "mover/DelaunayLocator.h"

namespace {

constexpr double kX0 = 652000.0;
constexpr double kY0 = 6862000.0;

enum class Set { Cloud, Centimetre, Grid, Blocks, Columns, OneCircle, Line, Few };

struct Case {
  const char* name;
  Set set;
  // Most random points must be located without the triangulation.
  bool mostly_known;
};

double Round(double v, double unit) {
  return std::round(v / unit) * unit;
}

std::vector<XPt2D> MakeSet(Set set) {
  std::mt19937 rng(20261214u + static_cast<unsigned>(set));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<XPt2D> pts;
  switch (set) {
    case Set::Cloud:
    case Set::Centimetre: {
      const double step = set == Set::Cloud ? 0.001 : 0.01;
      for (int k = 0; k < 300; ++k)
        pts.emplace_back(Round(kX0 + 80 * unit(rng), step), Round(kY0 + 80 * unit(rng), step));
      break;
    }
    case Set::Grid:
      for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
          pts.emplace_back(kX0 + 10.0 * i, kY0 + 10.0 * j);
      break;
    case Set::Blocks:
      // Rectangular parcels of a block turned by 30 degrees, to the
      // centimetre: four corners on one circle in every parcel.
      for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 8; ++j) {
          const double u = 14.0 * i, v = 23.0 * j;
          pts.emplace_back(Round(kX0 + u * 0.866 - v * 0.5, 0.01),
                           Round(kY0 + u * 0.5 + v * 0.866, 0.01));
        }
      break;
    case Set::Columns:
      // Vertices of walls surveyed along a few eastings: many equal x.
      for (int k = 0; k < 200; ++k)
        pts.emplace_back(kX0 + 5.0 * static_cast<int>(12 * unit(rng)),
                         Round(kY0 + 60 * unit(rng), 0.001));
      break;
    case Set::OneCircle:
      for (const XPt2D& p :
           {XPt2D(5, 0), XPt2D(4, 3), XPt2D(3, 4), XPt2D(0, 5), XPt2D(-3, 4), XPt2D(-4, 3),
            XPt2D(-5, 0), XPt2D(-4, -3), XPt2D(-3, -4), XPt2D(0, -5), XPt2D(3, -4), XPt2D(4, -3)})
        pts.emplace_back(kX0 + 20 + p.x, kY0 + 20 + p.y);
      for (int k = 0; k < 100; ++k) {
        const XPt2D p(Round(kX0 + 40 * unit(rng), 0.001), Round(kY0 + 40 * unit(rng), 0.001));
        if (std::hypot(p.x - kX0 - 20, p.y - kY0 - 20) > 6.0) pts.push_back(p);
      }
      break;
    case Set::Line:
      for (int k = 0; k < 50; ++k)
        pts.emplace_back(kX0 + 2.0 * k, kY0 + 3.0 * k);
      break;
    case Set::Few:
      pts = {XPt2D(kX0 + 1, kY0 + 2), XPt2D(kX0 + 30, kY0 + 5)};
      break;
  }
  // Positions are distinct, as the field hands them over.
  std::vector<XPt2D> distinct;
  for (const XPt2D& p : pts) {
    bool seen = false;
    for (const XPt2D& d : distinct)
      seen = seen || (d.x == p.x && d.y == p.y);
    if (!seen) distinct.push_back(p);
  }
  return distinct;
}

// Whether q lies in the closed triangle, from long double coordinates
// relative to q.
bool Holds(const XPt2D& q, const XPt2D& a, const XPt2D& b, const XPt2D& c) {
  const auto side = [&](const XPt2D& p1, const XPt2D& p2) {
    const long double x1 = static_cast<long double>(p1.x) - q.x;
    const long double y1 = static_cast<long double>(p1.y) - q.y;
    const long double x2 = static_cast<long double>(p2.x) - q.x;
    const long double y2 = static_cast<long double>(p2.y) - q.y;
    return x1 * y2 - y1 * x2;
  };
  const long double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
  return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

bool Same(const XPt2D& a, const XPt2D& b) {
  return a.x == b.x && a.y == b.y;
}

class DelaunayLocatorTest : public ::testing::TestWithParam<Case> {};

TEST_P(DelaunayLocatorTest, KnowsOnlyWhatTheTriangulationGives) {
  const Case& c = GetParam();
  const std::vector<XPt2D> pts = MakeSet(c.set);
  std::vector<XTrigVector> vectors(pts.size());
  XDelaunay delaunay;
  for (std::size_t k = 0; k < pts.size(); ++k) {
    vectors[k].Set(pts[k], pts[k]);
    delaunay.Items().push_back(&vectors[k]);
  }
  ASSERT_TRUE(delaunay.Triangulate());
  const std::vector<XPt2D>& tri_pts = delaunay.Points();
  const std::vector<XDelaunay::Triangle>& tris = delaunay.Triangles();

  // Random points over the set and around it, the centre of every triangle
  // and the middle of each of its edges.
  double xmin = pts[0].x, xmax = xmin, ymin = pts[0].y, ymax = ymin;
  for (const XPt2D& p : pts) {
    xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
    ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
  }
  std::mt19937 rng(7u);
  std::uniform_real_distribution<double> unit(-0.2, 1.2);
  std::vector<XPt2D> random;
  for (int k = 0; k < 400; ++k)
    random.emplace_back(Round(xmin + (xmax - xmin + 10) * unit(rng), 0.001),
                        Round(ymin + (ymax - ymin + 10) * unit(rng), 0.001));
  std::vector<XPt2D> queries = random;
  for (int32_t t = 0; t < delaunay.TriangleCount(); ++t) {
    const XPt2D& a = tri_pts[tris[t].a];
    const XPt2D& b = tri_pts[tris[t].b];
    const XPt2D& d = tri_pts[tris[t].c];
    queries.emplace_back((a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3);
    queries.emplace_back((a.x + b.x) / 2, (a.y + b.y) / 2);
  }

  DelaunayLocator locator;
  int known_random = 0, inside = 0, outside = 0;
  for (std::size_t k = 0; k < queries.size(); ++k) {
    const XPt2D& q = queries[k];
    XDelaunay::Triangle found;
    const DelaunayLocator::Outcome outcome = locator.Locate(pts, q, found);
    if (outcome == DelaunayLocator::Outcome::kUnsure) continue;
    if (k < random.size()) ++known_random;
    int holding = 0;
    bool same = false;
    for (int32_t t = 0; t < delaunay.TriangleCount(); ++t) {
      const XPt2D& a = tri_pts[tris[t].a];
      const XPt2D& b = tri_pts[tris[t].b];
      const XPt2D& d = tri_pts[tris[t].c];
      if (!Holds(q, a, b, d)) continue;
      ++holding;
      same = same || (outcome == DelaunayLocator::Outcome::kInside && Same(a, pts[found.a]) &&
                      Same(b, pts[found.b]) && Same(d, pts[found.c]));
    }
    if (outcome == DelaunayLocator::Outcome::kOutside) {
      ++outside;
      EXPECT_EQ(holding, 0) << "point " << k << " (" << q.x << ", " << q.y << ")";
    } else {
      ++inside;
      EXPECT_EQ(holding, 1) << "point " << k << " (" << q.x << ", " << q.y << ")";
      EXPECT_TRUE(same) << "point " << k << " (" << q.x << ", " << q.y << ")";
    }
  }
  if (c.mostly_known) {
    EXPECT_GT(known_random, 360) << "of 400 random points";
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);
  }
  if (delaunay.TriangleCount() == 0) {
    EXPECT_EQ(inside, 0);
  }
}

const Case kCases[] = {
    {"cloud_to_the_millimetre", Set::Cloud, true},
    {"cloud_to_the_centimetre", Set::Centimetre, true},
    // Every square a tie: only points away from the ties are known.
    {"integer_grid", Set::Grid, false},
    {"rectangles_to_the_centimetre", Set::Blocks, false},
    {"columns_of_equal_x", Set::Columns, true},
    {"twelve_on_one_circle", Set::OneCircle, true},
    {"points_on_one_line", Set::Line, false},
    {"two_points", Set::Few, false},
};

INSTANTIATE_TEST_SUITE_P(Sets, DelaunayLocatorTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
