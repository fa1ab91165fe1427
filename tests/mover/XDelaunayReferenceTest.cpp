// SPDX-License-Identifier: MIT
// XDelaunay (both of its triangulations) against the slow textbook insertion,
// written again here without any of XDelaunay's shortcuts (every triangle
// tested against every point with its circle computed afresh, every two edges
// of the hole compared): same triangles, in the same slots, with the same
// corners in the same order; and every result a Delaunay triangulation (no
// corner inside another triangle's circle). Point sets lean on the cases where
// the shortcuts act: points on a ring (holes of many edges), integer grids
// (ties in x, four points on one circle), projected coordinates with aligned
// sides, and larger clouds where the walk to the point's triangle crosses
// many triangles.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DelaunayChecks.h"
#include "common/XDelaunay.h"
#include "common/XTrigVector.h"

namespace {

struct Tri {
  int32_t a, b, c;
};

// The method step by step, on points already in insertion order.
bool ReferenceTriangulate(std::vector<XPt2D> pts, std::vector<Tri>& out) {
  const int32_t n = static_cast<int32_t>(pts.size());
  double xmin = pts[0].x, xmax = xmin, ymin = pts[0].y, ymax = ymin;
  for (const XPt2D& p : pts) {
    xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
    ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
  }
  const double dmax = std::max(xmax - xmin, ymax - ymin);
  const double xmid = (xmax + xmin) * 0.5, ymid = (ymax + ymin) * 0.5;
  pts.emplace_back(xmid - 20.0 * dmax, ymid - dmax);
  pts.emplace_back(xmid, ymid + 20.0 * dmax);
  pts.emplace_back(xmid + 20.0 * dmax, ymid - dmax);
  const std::size_t room = 3 * static_cast<std::size_t>(n);
  std::vector<Tri> tris(room);
  std::vector<uint8_t> complete(room + 1, 0);
  tris[0] = Tri{n, n + 1, n + 2};
  int32_t count = 1;
  for (int32_t i = 0; i < n; ++i) {
    const XPt2D p = pts[static_cast<std::size_t>(i)];
    std::vector<Tri> edges;  // a, b used
    for (int32_t j = 0; j < count;) {
      if (complete[j]) {
        ++j;
        continue;
      }
      const Tri t = tris[j];
      XDelaunay::Circle c;
      const bool inside = XDelaunay::CircumCircle(p, pts[t.a], pts[t.b], pts[t.c], c);
      if (c.valid && c.xc < p.x && (p.x - c.xc) * (p.x - c.xc) > c.r2) complete[j] = 1;
      if (!inside) {
        ++j;
        continue;
      }
      edges.push_back(Tri{t.a, t.b, 0});
      edges.push_back(Tri{t.b, t.c, 0});
      edges.push_back(Tri{t.c, t.a, 0});
      --count;
      tris[j] = tris[count];
      complete[j] = complete[count];
    }
    for (std::size_t j = 0; j + 1 < edges.size(); ++j) {
      for (std::size_t k = j + 1; k < edges.size(); ++k) {
        if (edges[j].a == edges[k].b && edges[j].b == edges[k].a) {
          edges[j] = edges[k] = Tri{-1, -1, 0};
        }
        if (edges[j].a == edges[k].a && edges[j].b == edges[k].b) {
          edges[j] = edges[k] = Tri{-1, -1, 0};
        }
      }
    }
    for (const Tri& e : edges) {
      if (e.a < 0 || e.b < 0) continue;
      if (static_cast<std::size_t>(count) == room) return false;
      tris[count] = Tri{e.a, e.b, i};
      complete[count] = 0;
      ++count;
    }
  }
  for (int32_t j = 0; j < count;) {
    const Tri t = tris[j];
    if (t.a >= n || t.b >= n || t.c >= n) {
      --count;
      tris[j] = tris[count];
    } else {
      ++j;
    }
  }
  out.assign(tris.begin(), tris.begin() + count);
  return true;
}

enum class Cloud { Ring, Grid, Mixed, Lambert, Scatter };

struct Case {
  const char* name;
  Cloud cloud;
  uint32_t seed;
};

std::vector<XPt2D> MakeCloud(const Case& c) {
  std::mt19937 rng(c.seed);
  const auto pick = [&](int lo, int hi) {
    return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1));
  };
  std::vector<XPt2D> pts;
  if (c.cloud == Cloud::Lambert) {
    // Projected coordinates in metres near (700000, 6600000), to the
    // centimetre: a sheet outline with irregularly spaced vertices on its
    // straight sides, rectangular parcels sharing corners (four corners on
    // one circle), and corners a few micrometres off a parcel side, where the
    // circle of three nearly aligned points is computed from huge slopes.
    const double x0 = 700000.0, y0 = 6600000.0;
    for (int along = 0; along < 500; along += pick(7, 60)) {
      pts.emplace_back(x0, y0 + along);
      pts.emplace_back(x0 + along, y0 + 500.0);
      pts.emplace_back(x0 + 500.0, y0 + 500.0 - along);
      pts.emplace_back(x0 + 500.0 - along, y0);
    }
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 5; ++col) {
        const double x = x0 + 100.0 + 40.0 * col, y = y0 + 120.0 + 30.0 * row;
        pts.emplace_back(x, y);
        if (pick(0, 3) == 0) pts.emplace_back(x + 20.0, y + pick(-3, 3) * 1e-6);
      }
    }
    for (int k = pick(20, 60); k > 0; --k)
      pts.emplace_back(x0 + pick(1, 49999) * 0.01, y0 + pick(1, 49999) * 0.01);
  } else if (c.cloud == Cloud::Scatter) {
    // Two thousand corners to the centimetre over 300 m, a fifth of them on
    // a few vertical and horizontal lines (parcel sides along the axes).
    const double x0 = 700000.0, y0 = 6600000.0;
    for (int k = 0; k < 2000; ++k) {
      const double x = x0 + pick(0, 30000) * 0.01, y = y0 + pick(0, 30000) * 0.01;
      if (k % 10 == 0) {
        pts.emplace_back(x0 + 50.0 * pick(1, 5), y);
      } else if (k % 10 == 1) {
        pts.emplace_back(x, y0 + 50.0 * pick(1, 5));
      } else {
        pts.emplace_back(x, y);
      }
    }
  } else if (c.cloud != Cloud::Grid) {
    // The outline of a 500 m sheet with a vertex every 25 m.
    for (int k = 0; k < 20; ++k) {
      pts.emplace_back(0.0, 25.0 * k);
      pts.emplace_back(25.0 * k, 500.0);
      pts.emplace_back(500.0, 500.0 - 25.0 * k);
      pts.emplace_back(500.0 - 25.0 * k, 0.0);
    }
  }
  const int inner =
      c.cloud == Cloud::Ring
          ? pick(5, 30)
          : (c.cloud == Cloud::Lambert || c.cloud == Cloud::Scatter ? 0 : pick(40, 150));
  for (int k = 0; k < inner; ++k) {
    if (c.cloud == Cloud::Mixed && k % 3 == 0) {
      pts.emplace_back(pick(0, 4000) * 0.125, pick(0, 4000) * 0.125);
    } else {
      pts.emplace_back(50.0 * pick(0, 10), 50.0 * pick(0, 10));  // ties in x and y
    }
  }
  // Each position once, as the field hands them over.
  std::vector<XPt2D> unique;
  for (const XPt2D& p : pts) {
    bool seen = false;
    for (const XPt2D& u : unique)
      seen = seen || (u.x == p.x && u.y == p.y);
    if (!seen) unique.push_back(p);
  }
  return unique;
}

class XDelaunayReferenceTest : public ::testing::TestWithParam<Case> {};

void ExpectSameAsReference(const Case& c, bool direct) {
  std::vector<std::unique_ptr<XTrigVector>> owned;
  XDelaunay delaunay;
  for (const XPt2D& p : MakeCloud(c)) {
    owned.push_back(std::make_unique<XTrigVector>(p, p));
    delaunay.Items().push_back(owned.back().get());
  }
  const bool ok = direct ? delaunay.TriangulateDirect() : delaunay.Triangulate();
  // The reference runs on the points in the order XDelaunay sorted them.
  const std::vector<XPt2D> sorted(delaunay.Points().begin(), delaunay.Points().end() - 3);
  std::vector<Tri> expected;
  ASSERT_EQ(ok, ReferenceTriangulate(sorted, expected));
  ASSERT_TRUE(ok);
  ASSERT_EQ(delaunay.TriangleCount(), static_cast<int32_t>(expected.size()));
  EXPECT_GT(expected.size(), 10u);
  EXPECT_TRUE(mover_test::EmptyCircumcircles(delaunay));
  for (std::size_t t = 0; t < expected.size(); ++t) {
    const XDelaunay::Triangle& got = delaunay.Triangles()[t];
    EXPECT_TRUE(got.a == expected[t].a && got.b == expected[t].b && got.c == expected[t].c)
        << "slot " << t;
  }
}

TEST_P(XDelaunayReferenceTest, SameTrianglesInTheSameSlots) {
  ExpectSameAsReference(GetParam(), false);
}

TEST_P(XDelaunayReferenceTest, DirectMethodSameTrianglesInTheSameSlots) {
  ExpectSameAsReference(GetParam(), true);
}

std::vector<Case> Cases() {
  std::vector<Case> all;
  static const char* const kNames[] = {"ring1", "ring2",  "ring3",  "grid1",  "grid2",
                                       "grid3", "mixed1", "mixed2", "mixed3", "mixed4"};
  for (uint32_t k = 0; k < 10; ++k) {
    const Cloud cloud = k < 3 ? Cloud::Ring : (k < 6 ? Cloud::Grid : Cloud::Mixed);
    all.push_back({kNames[k], cloud, 77 + k});
  }
  static const char* const kLambert[] = {"lambert1", "lambert2", "lambert3", "lambert4"};
  for (uint32_t k = 0; k < 4; ++k)
    all.push_back({kLambert[k], Cloud::Lambert, 301 + k});
  static const char* const kScatter[] = {"scatter1", "scatter2"};
  for (uint32_t k = 0; k < 2; ++k)
    all.push_back({kScatter[k], Cloud::Scatter, 401 + k});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Clouds, XDelaunayReferenceTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
