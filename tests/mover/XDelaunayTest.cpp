// SPDX-License-Identifier: MIT
#include "common/XDelaunay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DelaunayChecks.h"
#include "common/XTrigVector.h"
#include "xgeo/model/XGeoLine.h"

namespace {

// Points to triangulate, with the expected return value and number of triangles. The two are
// separate: points on one line succeed with 0 triangles.
struct DelaunayCase {
  std::string name;
  std::vector<XPt2D> points;
  bool result;
  int32_t triangles;
};

// Owns the vectors whose plain pointers it hands to the triangulation. Each is allocated on its
// own, so its address holds while the list of owners grows.
class DelaunayFixture {
 public:
  explicit DelaunayFixture(const std::vector<XPt2D>& points) {
    for (const XPt2D& p : points) {
      vectors_.push_back(std::make_unique<XTrigVector>(p, p));
      delaunay.Items().push_back(vectors_.back().get());
    }
  }
  XDelaunay delaunay;

 private:
  std::vector<std::unique_ptr<XTrigVector>> vectors_;
};

// Half the cross product of two sides, without its sign, so the corners may turn either way. (0,
// 0), (10, 0), (0, 10) gives 100 * 0.5 = 50.
double TriangleArea(const XDelaunay& d, const XDelaunay::Triangle& t) {
  const XPt2D& a = d.Points()[t.a];
  const XPt2D& b = d.Points()[t.b];
  const XPt2D& c = d.Points()[t.c];
  return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
}

::testing::AssertionResult IndicesValid(const XDelaunay& d) {
  // Counts the items, not Points(), which also holds the three corners of the enclosing triangle
  // after them. A corner numbered n or more would mean a triangle of that enclosure was left in
  // the result.
  const int32_t n = static_cast<int32_t>(d.Items().size());
  for (int32_t i = 0; i < d.TriangleCount(); ++i) {
    const XDelaunay::Triangle& t = d.Triangles()[i];
    for (int32_t v : {t.a, t.b, t.c}) {
      if (v < 0 || v >= n)
        return ::testing::AssertionFailure() << "triangle " << i << " index " << v;
    }
    // The points and the items are in the same (sorted) order.
    const XFrame f = d.Items()[t.a]->Frame();
    // Holds only for items of a single position, where xmin and ymax are the point itself. The
    // line of the last test has xmin 0 and ymax 9 but stands at (4, 6).
    if (f.xmin != d.Points()[t.a].x || f.ymax != d.Points()[t.a].y) {
      return ::testing::AssertionFailure() << "triangle " << i << ": item and point differ";
    }
  }
  return ::testing::AssertionSuccess();
}

class DelaunayCountTest : public ::testing::TestWithParam<DelaunayCase> {};

TEST_P(DelaunayCountTest, GivesTheExpectedNumberOfTriangles) {
  const DelaunayCase& c = GetParam();
  DelaunayFixture f(c.points);
  EXPECT_EQ(f.delaunay.Triangulate(), c.result);
  EXPECT_EQ(f.delaunay.TriangleCount(), c.triangles);
  EXPECT_TRUE(IndicesValid(f.delaunay));
  EXPECT_TRUE(mover_test::EmptyCircumcircles(f.delaunay));
}

// With n points, h of them on the hull and not all on one line, a full triangulation has 2n - 2 -
// h triangles: 6 - 2 - 3 = 1 for the right triangle, 8 - 2 - 4 = 2 for the square, 10 - 2 - 4 = 4
// with its centre.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelaunayCountTest,
    ::testing::Values(
        DelaunayCase{"OneItem", {XPt2D(3, 4)}, true, 0},
        DelaunayCase{"TwoItems", {XPt2D(0, 0), XPt2D(10, 5)}, true, 0},
        DelaunayCase{"RightTriangle", {XPt2D(0, 0), XPt2D(10, 0), XPt2D(0, 10)}, true, 1},
        DelaunayCase{"Horizontal", {XPt2D(0, 0), XPt2D(5, 0), XPt2D(10, 0)}, true, 0},
        DelaunayCase{"Vertical", {XPt2D(0, 0), XPt2D(0, 5), XPt2D(0, 10)}, true, 0},
        DelaunayCase{"Oblique", {XPt2D(0, 0), XPt2D(1, 1), XPt2D(2, 2)}, true, 0},
        DelaunayCase{"Square", {XPt2D(0, 0), XPt2D(10, 0), XPt2D(10, 10), XPt2D(0, 10)}, true, 2},
        DelaunayCase{"SquareAndCentre",
                     {XPt2D(0, 0), XPt2D(10, 0), XPt2D(10, 10), XPt2D(0, 10), XPt2D(5, 5)},
                     true,
                     4}),
    [](const auto& param_info) { return param_info.param.name; });

// No item is a failure, unlike one or two items, which succeed without a triangle.
TEST(XDelaunayTest, NoItemFailsWithNoTriangle) {
  XDelaunay d;
  EXPECT_FALSE(d.Triangulate());
  EXPECT_EQ(d.TriangleCount(), 0);
}

TEST(XDelaunayTest, ThreeItemsGiveOneTriangleOfTheirIndices) {
  DelaunayFixture f({XPt2D(0, 10), XPt2D(10, 0), XPt2D(0, 0)});
  ASSERT_TRUE(f.delaunay.Triangulate());
  ASSERT_EQ(f.delaunay.TriangleCount(), 1);
  EXPECT_TRUE(mover_test::EmptyCircumcircles(f.delaunay));
  const XDelaunay::Triangle& t = f.delaunay.Triangles()[0];
  // Compared as sets, since the order of the corners is not what is tested here. The numbers are
  // slots after sorting: (10, 0) was given second and ends in slot 2.
  EXPECT_EQ((std::set<int32_t>{t.a, t.b, t.c}), (std::set<int32_t>{0, 1, 2}));
  // Items are sorted by xmin: the point at x = 10 comes last.
  EXPECT_EQ(f.delaunay.Items()[2]->Frame().xmin, 10.0);
}

// The four corners lie on one circle, so either diagonal is a valid answer. The areas hold for
// both: two halves of 50 that add up to 100.
TEST(XDelaunayTest, SquareTrianglesCoverTheSquare) {
  DelaunayFixture f({XPt2D(0, 0), XPt2D(10, 0), XPt2D(10, 10), XPt2D(0, 10)});
  ASSERT_TRUE(f.delaunay.Triangulate());
  ASSERT_EQ(f.delaunay.TriangleCount(), 2);
  EXPECT_TRUE(mover_test::EmptyCircumcircles(f.delaunay));
  double area = 0.0;
  for (int32_t i = 0; i < 2; ++i) {
    const double a = TriangleArea(f.delaunay, f.delaunay.Triangles()[i]);
    EXPECT_DOUBLE_EQ(a, 50.0);
    area += a;
  }
  EXPECT_DOUBLE_EQ(area, 100.0);
}

TEST(XDelaunayTest, SquareWithCentreJoinsTheCentreToEachSide) {
  DelaunayFixture f({XPt2D(0, 0), XPt2D(10, 0), XPt2D(10, 10), XPt2D(0, 10), XPt2D(5, 5)});
  ASSERT_TRUE(f.delaunay.Triangulate());
  ASSERT_EQ(f.delaunay.TriangleCount(), 4);
  EXPECT_TRUE(mover_test::EmptyCircumcircles(f.delaunay));
  std::set<std::pair<double, double>> sides;
  for (int32_t i = 0; i < 4; ++i) {
    const XDelaunay::Triangle& t = f.delaunay.Triangles()[i];
    std::vector<XPt2D> corners;
    int centre = 0;
    for (int32_t v : {t.a, t.b, t.c}) {
      const XPt2D& p = f.delaunay.Points()[v];
      if (p.x == 5.0 && p.y == 5.0) {
        ++centre;
      } else {
        corners.push_back(p);
      }
    }
    ASSERT_EQ(centre, 1) << "triangle " << i;
    // Stops the test before corners[0] and corners[1] are read if a triangle does not have exactly
    // two corners of the square.
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_DOUBLE_EQ(TriangleArea(f.delaunay, t), 25.0);
    // Midpoint of the side, to tell the four sides apart.
    sides.insert({(corners[0].x + corners[1].x) / 2, (corners[0].y + corners[1].y) / 2});
  }
  // The set drops repeated midpoints, so four of them, (5, 0), (10, 5), (5, 10) and (0, 5), mean
  // that each side has its own triangle.
  EXPECT_EQ(sides.size(), 4u);
}

// The second run starts from items already sorted by the first, and must replace the earlier
// triangles instead of adding to them.
TEST(XDelaunayTest, TriangulatingAgainGivesTheSameResult) {
  DelaunayFixture f({XPt2D(0, 0), XPt2D(10, 0), XPt2D(3, 7), XPt2D(12, 9), XPt2D(5, 4)});
  ASSERT_TRUE(f.delaunay.Triangulate());
  const int32_t first = f.delaunay.TriangleCount();
  ASSERT_TRUE(f.delaunay.Triangulate());
  EXPECT_EQ(f.delaunay.TriangleCount(), first);
  EXPECT_TRUE(mover_test::EmptyCircumcircles(f.delaunay));
  // Without this, two runs that both gave no triangle would pass as equal.
  EXPECT_GT(first, 0);
}

// The corners give the centre (5, 5) and a squared radius of 25 + 25 = 50. (0, 10) is at exactly
// 50, while (11, 11) is at 36 + 36 = 72 and falls outside.
TEST(XDelaunayTest, CircleThroughThreePoints) {
  XDelaunay::Circle c;
  // On the circle counts as inside.
  EXPECT_TRUE(XDelaunay::CircumCircle(XPt2D(0, 10), XPt2D(0, 0), XPt2D(10, 0), XPt2D(10, 10), c));
  EXPECT_TRUE(c.valid);
  EXPECT_DOUBLE_EQ(c.xc, 5.0);
  EXPECT_DOUBLE_EQ(c.yc, 5.0);
  EXPECT_DOUBLE_EQ(c.r2, 50.0);
  EXPECT_TRUE(XDelaunay::CircumCircle(XPt2D(5, 5), XPt2D(0, 0), XPt2D(10, 0), XPt2D(10, 10), c));
  EXPECT_FALSE(XDelaunay::CircumCircle(XPt2D(11, 11), XPt2D(0, 0), XPt2D(10, 0), XPt2D(10, 10), c));
}

// Three corners on one line have no common circle. The answer is then false even for a point equal
// to a corner, and valid tells the caller not to use the centre or radius.
TEST(XDelaunayTest, HorizontalCornersHaveNoCircle) {
  XDelaunay::Circle c;
  EXPECT_FALSE(XDelaunay::CircumCircle(XPt2D(5, 0), XPt2D(0, 0), XPt2D(5, 0), XPt2D(10, 0), c));
  EXPECT_FALSE(c.valid);
}

TEST(XDelaunayTest, LargerCloudKeepsEveryPointInSomeTriangle) {
  // A jittered grid: every point must be a corner of at least one triangle,
  // and the triangles must tile the convex hull (area of the grid's hull).
  std::vector<XPt2D> pts;
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      // The outer columns keep their x and the outer rows their y, so the hull stays the 90 by 90
      // square. Inside, the shifts stay below 1 against a spacing of 10, so no two points meet: i
      // = 1, j = 2 gives (10.3, 20.4).
      const double jx = (i == 0 || i == 9) ? 0.0 : ((i * 7 + j * 3) % 5) * 0.1;
      const double jy = (j == 0 || j == 9) ? 0.0 : ((i * 3 + j * 11) % 7) * 0.1;
      pts.emplace_back(i * 10.0 + jx, j * 10.0 + jy);
    }
  }
  DelaunayFixture f(pts);
  ASSERT_TRUE(f.delaunay.Triangulate());
  std::vector<int> used(pts.size(), 0);
  double area = 0.0;
  for (int32_t i = 0; i < f.delaunay.TriangleCount(); ++i) {
    const XDelaunay::Triangle& t = f.delaunay.Triangles()[i];
    used[t.a] = used[t.b] = used[t.c] = 1;
    area += TriangleArea(f.delaunay, t);
  }
  EXPECT_EQ(std::count(used.begin(), used.end(), 1), 100);
  // A gap in the tiling would make the sum smaller than 8100 and an overlap larger; the tolerance
  // only absorbs rounding.
  EXPECT_NEAR(area, 90.0 * 90.0, 1e-6);
  EXPECT_TRUE(mover_test::EmptyCircumcircles(f.delaunay));
}

}  // namespace

namespace {

// Items may be other features than vectors. The line is sorted by the xmin of its frame, 0, but
// triangulated at its first vertex (4, 6), which is not a corner of that frame.
TEST(XDelaunayItemTest, FeatureWithVerticesStandsAtItsFirstVertex) {
  XGeoLine2D line;
  line.SetPoints({XPt2D(4, 6), XPt2D(0, 0), XPt2D(9, 9)});
  XTrigVector a(XPt2D(0, 0), XPt2D(0, 0));
  XTrigVector b(XPt2D(8, 0), XPt2D(0, 0));
  XDelaunay d;
  d.Items() = {&line, &a, &b};
  ASSERT_TRUE(d.Triangulate());
  ASSERT_EQ(d.TriangleCount(), 1);
  EXPECT_TRUE(mover_test::EmptyCircumcircles(d));
  // Sorted by xmin: the line (xmin 0) ties with a; b comes last.
  EXPECT_EQ(d.Items()[2], &b);
  // The slot of the line is searched for, because its tie with a at xmin 0 leaves it in slot 0 or
  // 1. The flag makes the test fail if the line is in neither and its point was never compared.
  bool found = false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (d.Items()[i] == &line) {
      EXPECT_EQ(d.Points()[i], XPt2D(4, 6));
      found = true;
    }
  }
  EXPECT_TRUE(found);
  // A feature that was loaded stays loaded.
  EXPECT_TRUE(line.IsLoaded());
}

}  // namespace
