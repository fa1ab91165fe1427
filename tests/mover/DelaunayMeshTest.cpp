// SPDX-License-Identifier: MIT
// The triangulation by rounds against the insertion in increasing x: the same
// triangles with their corners in the same order, on sets where the rounds
// must be used (winding outlines, clouds to the millimetre at projected
// coordinates, a rectangular sheet whose bottom side ties with the enclosing
// corners, an integer grid whose squares are ties settled one by one) and on
// sets where they must give way (more than four points on one circle,
// repeated points), which then give Triangulate's own result.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "DelaunayChecks.h"
#include "common/XDelaunay.h"
#include "common/XTrigVector.h"
#include "xgeo/core/XMath.h"

namespace {

constexpr double kX0 = 652000.0;
constexpr double kY0 = 6862000.0;

enum class Set { Outline, Cloud, RectangleSheet, Grid, Repeated, OneCircle };

struct Case {
  const char* name;
  Set set;
  int count;
  bool by_rounds;  // whether the rounds must be kept
};

double ToMillimetre(double v) {
  return std::round(v * 1000.0) / 1000.0;
}

std::vector<XPt2D> MakeSet(const Case& c) {
  std::mt19937 rng(1214u + static_cast<unsigned>(c.count));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<XPt2D> pts;
  const double side = 4.0 * std::sqrt(static_cast<double>(c.count));
  switch (c.set) {
    case Set::Outline:
      // A river bank: a wavy ring, a vertex every 30 cm or so.
      for (int k = 0; k < c.count; ++k) {
        const double a = 2 * XGEO_PI * k / c.count;
        const double r = 0.3 * c.count / (2 * XGEO_PI) * (1.0 + 0.1 * std::sin(7 * a));
        pts.emplace_back(ToMillimetre(kX0 + r * std::cos(a) + 0.02 * unit(rng)),
                         ToMillimetre(kY0 + r * std::sin(a) + 0.02 * unit(rng)));
      }
      break;
    case Set::Cloud:
    case Set::RectangleSheet:
      for (int k = 0; k < c.count; ++k)
        pts.emplace_back(ToMillimetre(kX0 + side * unit(rng)),
                         ToMillimetre(kY0 + side * unit(rng)));
      if (c.set == Set::RectangleSheet) {
        // Exact corners around the cloud: the bottom side runs from the
        // lowest left point to the lowest right one.
        for (const XPt2D& corner :
             {XPt2D(kX0 - 5, kY0 - 5), XPt2D(kX0 + side + 5, kY0 - 5),
              XPt2D(kX0 + side + 5, kY0 + side + 5), XPt2D(kX0 - 5, kY0 + side + 5)})
          pts.push_back(corner);
      }
      break;
    case Set::Grid:
      for (int i = 0; i * i < c.count; ++i)
        for (int j = 0; j * j < c.count; ++j)
          pts.emplace_back(kX0 + 10.0 * i, kY0 + 10.0 * j);
      break;
    case Set::OneCircle:
      // Twelve points with integer coordinates on a circle of radius 5 m,
      // within a cloud: ties that share triangles.
      for (const XPt2D& p :
           {XPt2D(5, 0), XPt2D(4, 3), XPt2D(3, 4), XPt2D(0, 5), XPt2D(-3, 4), XPt2D(-4, 3),
            XPt2D(-5, 0), XPt2D(-4, -3), XPt2D(-3, -4), XPt2D(0, -5), XPt2D(3, -4), XPt2D(4, -3)})
        pts.emplace_back(kX0 + side / 2 + p.x, kY0 + side / 2 + p.y);
      for (int k = 0; k < c.count; ++k) {
        const XPt2D p(ToMillimetre(kX0 + side * unit(rng)), ToMillimetre(kY0 + side * unit(rng)));
        if (std::hypot(p.x - kX0 - side / 2, p.y - kY0 - side / 2) > 6.0) pts.push_back(p);
      }
      break;
    case Set::Repeated:
      for (int k = 0; k < c.count; ++k)
        pts.emplace_back(ToMillimetre(kX0 + side * unit(rng)),
                         ToMillimetre(kY0 + side * unit(rng)));
      pts.push_back(pts[pts.size() / 2]);
      break;
  }
  return pts;
}

using Corners = std::array<int32_t, 3>;

std::vector<Corners> Sorted(const XDelaunay& d) {
  std::vector<Corners> out;
  for (int32_t t = 0; t < d.TriangleCount(); ++t)
    out.push_back({d.Triangles()[t].a, d.Triangles()[t].b, d.Triangles()[t].c});
  std::sort(out.begin(), out.end());
  return out;
}

class DelaunayMeshTest : public ::testing::TestWithParam<Case> {};

TEST_P(DelaunayMeshTest, SameTrianglesAsTheInsertionInX) {
  const Case& c = GetParam();
  const std::vector<XPt2D> pts = MakeSet(c);
  std::vector<XTrigVector> vectors(pts.size());
  XDelaunay in_x;
  XDelaunay in_rounds;
  for (std::size_t k = 0; k < pts.size(); ++k) {
    vectors[k].Set(pts[k], pts[k]);
    in_x.Items().push_back(&vectors[k]);
    in_rounds.Items().push_back(&vectors[k]);
  }
  ASSERT_TRUE(in_x.Triangulate());
  ASSERT_TRUE(in_rounds.TriangulateInRounds());
  EXPECT_EQ(in_rounds.MadeInRounds(), c.by_rounds);
  EXPECT_FALSE(in_x.MadeInRounds());
  ASSERT_GT(in_x.TriangleCount(), 100);
  EXPECT_EQ(Sorted(in_rounds), Sorted(in_x));
  if (!in_rounds.MadeInRounds()) return;
  EXPECT_TRUE(mover_test::EmptyCircumcircles(in_rounds));
  // Slots in increasing last corner, then first and second.
  const auto& t = in_rounds.Triangles();
  for (int32_t k = 1; k < in_rounds.TriangleCount(); ++k) {
    const Corners prev = {t[k - 1].c, t[k - 1].a, t[k - 1].b};
    const Corners next = {t[k].c, t[k].a, t[k].b};
    ASSERT_LT(prev, next) << "slot " << k;
  }
}

const Case kCases[] = {
    {"winding_outline", Set::Outline, 6000, true},
    {"cloud", Set::Cloud, 3000, true},
    {"rectangular_sheet", Set::RectangleSheet, 2000, true},
    // Four corners of every square on one circle: each tie settled as the
    // insertion in increasing x settles it.
    {"integer_grid", Set::Grid, 900, true},
    {"twelve_on_one_circle", Set::OneCircle, 2000, false},
    {"repeated_point", Set::Repeated, 2000, false},
};

INSTANTIATE_TEST_SUITE_P(Sets, DelaunayMeshTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
