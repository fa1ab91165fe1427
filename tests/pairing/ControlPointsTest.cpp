// SPDX-License-Identifier: MIT
#include "pairing/ControlPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/OpenGeoFile.h"
#include "mover/MovePoint.h"
#include "support/TestSupport.h"
#include "testsupport/TinyLayers.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"

namespace {

using xgeo_test::Ring;
using xgeo_test::TempDir;
using xgeo_test::TinyFeature;

// A closed square ring of side 10 with its lower left corner at (x, y).
Ring Square(double x, double y) {
  return {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}};
}

Ring Shifted(Ring ring, double dx, double dy) {
  for (XPt2D& p : ring) {
    p.x += dx;
    p.y += dy;
  }
  return ring;
}

// The corner (10, 10), shared by every parcel of the cases, moved by (dx, dy)
// in one after ring.
Ring MoveSharedCorner(Ring ring, double dx, double dy) {
  for (XPt2D& p : ring) {
    if (std::fabs(p.x - 11) < 1e-9 && std::fabs(p.y - 10) < 1e-9) {
      p.x += dx;
      p.y += dy;
    }
  }
  return ring;
}

struct Pair {
  Ring before;
  Ring after;
};

std::vector<ControlPoint> PointsOf(const std::vector<Pair>& pairs) {
  TempDir dir;
  std::vector<TinyFeature> features;
  for (const Pair& pair : pairs) {
    features.push_back({"p", {pair.before}});
    features.push_back({"p", {pair.after}});
  }
  const std::string path = dir.File("pairs.mif");
  EXPECT_TRUE(xgeo_test::WriteTinyMifMid(path, "ID", features));
  XGeoBase base;
  XGeoClass* cls = OpenGeoFile(base, path);
  EXPECT_NE(cls, nullptr);
  return cls == nullptr ? std::vector<ControlPoint>() : ControlPointsOf(*cls);
}

const ControlPoint* Near(const std::vector<ControlPoint>& points, double x, double y) {
  for (const ControlPoint& p : points) {
    if (std::fabs(p.before.x - x) <= kControlPointSnap &&
        std::fabs(p.before.y - y) <= kControlPointSnap)
      return &p;
  }
  return nullptr;
}

// Parcels around the corner (10, 10), all moved by (1, 0) but for the
// shared corner of some after rings.
struct CornerCase {
  const char* name;
  std::vector<Pair> pairs;
  std::size_t points;  // control points in all
  bool corner_kept;    // whether (10, 10) is one of them
  double corner_after_x;
};

Pair Moved(double x, double y, double corner_dx = 0.0) {
  const Ring before = Square(x, y);
  return {before, MoveSharedCorner(Shifted(before, 1, 0), corner_dx, 0)};
}

std::vector<CornerCase> CornerCases() {
  return {
      // Three parcels share the corner; the one that moves it 2 m is outvoted.
      {"MajorityOutvotesOne", {Moved(0, 0), Moved(10, 0), Moved(0, 10, 2.0)}, 8, true, 11.0},
      // Two parcels that disagree: no telling which is right.
      {"NoMajorityLeavesTheCornerOut", {Moved(0, 0), Moved(10, 0, 2.0)}, 5, false, 0.0},
      // Within the agreement distance, the first parcel's position stands.
      {"AgreeingPositionsGiveTheFirst", {Moved(0, 0, 0.3), Moved(10, 0)}, 6, true, 11.3},
  };
}

class ControlPointsCornerTest : public ::testing::TestWithParam<CornerCase> {};

TEST_P(ControlPointsCornerTest, SharedCornerIsOnePointWhereAMajorityAgrees) {
  const CornerCase& c = GetParam();
  const std::vector<ControlPoint> points = PointsOf(c.pairs);
  EXPECT_EQ(points.size(), c.points);
  const ControlPoint* corner = Near(points, 10, 10);
  ASSERT_EQ(corner != nullptr, c.corner_kept);
  if (corner != nullptr) {
    EXPECT_DOUBLE_EQ(corner->after.x, c.corner_after_x);
    EXPECT_DOUBLE_EQ(corner->after.y, 10.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlPointsCornerTest, ::testing::ValuesIn(CornerCases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ControlPointsTest, ClosingVertexVotesOnceForItsParcel) {
  // The shared corner (0, 0) opens and closes the first ring: counted twice,
  // it would outvote the second parcel.
  const Ring a = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
  const Ring b = {{0, 0}, {0, -10}, {10, -10}, {0, 0}};
  const std::vector<ControlPoint> points = PointsOf({{a, Shifted(a, 1, 0)}, {b, Shifted(b, 3, 0)}});
  EXPECT_EQ(Near(points, 0, 0), nullptr);
  EXPECT_NE(Near(points, 10, 10), nullptr);
}

TEST(ControlPointsTest, VerticesWithinTheSnapAreOneCorner) {
  const Ring a = Square(0, 0);
  Ring b = Square(10, 0);
  b[3] = {10 + 0.9 * kControlPointSnap, 10 - 0.9 * kControlPointSnap};
  EXPECT_EQ(PointsOf({{a, a}, {b, b}}).size(), 6u);
  b[3] = {10 + 1.5 * kControlPointSnap, 10};
  EXPECT_EQ(PointsOf({{a, a}, {b, b}}).size(), 7u);
}

TEST(ControlPointsTest, PairsTheMoverPassesOverGiveNothing) {
  const Ring square = Square(0, 0);
  Ring longer = square;
  longer.insert(longer.begin() + 1, XPt2D(5, 0));
  const Ring degenerate = {{0, 0}, {10, 0}};
  EXPECT_TRUE(PointsOf({{square, longer}}).empty());
  EXPECT_TRUE(PointsOf({{degenerate, degenerate}}).empty());
  EXPECT_EQ(PointsOf({{square, square}}).size(), 4u);
}

TEST(ControlPointsTest, CornerRulesAreTheMovers) {
  // The points must be those the mover snaps to and agrees on.
  EXPECT_EQ(kControlPointAgreement, kDefaultAgreement);
  EXPECT_EQ(kControlPointSnap, 0.001);
}

double TriangleArea(const std::vector<ControlPoint>& p, const ControlTriangle& t) {
  const XPt2D& a = p[static_cast<std::size_t>(t.a)].before;
  const XPt2D& b = p[static_cast<std::size_t>(t.b)].before;
  const XPt2D& c = p[static_cast<std::size_t>(t.c)].before;
  return 0.5 * std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

TEST(ControlPointsTest, TrianglesTileTheHullWithoutSlivers) {
  // A 3 x 3 grid: rows and columns of three points on a line, whose
  // straight triangles a triangulation must not keep.
  std::vector<ControlPoint> points;
  for (int j = 0; j < 3; ++j) {
    for (int i = 2; i >= 0; --i)
      points.push_back({{10.0 * i, 10.0 * j}, {10.0 * i + 1, 10.0 * j + j}});
  }
  const std::vector<ControlPoint> given = points;
  const std::vector<ControlTriangle> triangles = TriangulateControlPoints(points);
  ASSERT_EQ(points.size(), given.size());
  double area = 0.0;
  for (const ControlTriangle& t : triangles) {
    for (const int32_t k : {t.a, t.b, t.c})
      ASSERT_TRUE(k >= 0 && static_cast<std::size_t>(k) < points.size());
    EXPECT_GT(TriangleArea(points, t), 0.0);
    area += TriangleArea(points, t);
  }
  EXPECT_EQ(triangles.size(), 8u);
  EXPECT_DOUBLE_EQ(area, 400.0);
  // Reordered with their triangles, each point keeps its after position.
  for (const ControlPoint& p : points) {
    const double j = p.before.y / 10.0;
    EXPECT_DOUBLE_EQ(p.after.x, p.before.x + 1);
    EXPECT_DOUBLE_EQ(p.after.y, p.before.y + j);
  }
}

bool Holds(const std::vector<ControlPoint>& p, const ControlTriangle& t, const XPt2D& q) {
  const auto side = [&q](const XPt2D& a, const XPt2D& b) {
    return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
  };
  const XPt2D& a = p[static_cast<std::size_t>(t.a)].before;
  const XPt2D& b = p[static_cast<std::size_t>(t.b)].before;
  const XPt2D& c = p[static_cast<std::size_t>(t.c)].before;
  const double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
  return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

TEST(ControlPointsTest, SliversOfTheHullArePeeled) {
  // A straight edge of the data whose middle corner stands 0.5 m in: the
  // triangle between it and the hull is forty times longer than high.
  std::vector<ControlPoint> points;
  for (const XPt2D& p : std::vector<XPt2D>{{0, 0},
                                           {10, 0},
                                           {20, 0.5},
                                           {30, 0},
                                           {40, 0},
                                           {0, 10},
                                           {10, 10},
                                           {20, 10},
                                           {30, 10},
                                           {40, 10}})
    points.push_back({p, p});
  const std::vector<ControlTriangle> triangles = TriangulateControlPoints(points);
  for (const ControlTriangle& t : triangles) {
    EXPECT_FALSE(Holds(points, t, {15, 0.1})) << "sliver kept";
    EXPECT_GT(TriangleArea(points, t), 2.0);
  }
  // Behind it, the data are still covered.
  for (const XPt2D& q : std::vector<XPt2D>{{20, 1}, {5, 5}, {35, 9}}) {
    bool held = false;
    for (const ControlTriangle& t : triangles)
      held = held || Holds(points, t, q);
    EXPECT_TRUE(held) << q.x << " " << q.y;
  }
}

TEST(ControlPointsTest, PointsOnOneLineMakeNoTriangle) {
  std::vector<ControlPoint> points;
  for (int i = 0; i < 5; ++i)
    points.push_back({{3.0 * i, 2.0 * i}, {3.0 * i, 2.0 * i}});
  EXPECT_TRUE(TriangulateControlPoints(points).empty());
}

}  // namespace
