// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ModelTestSupport.h"

namespace {

using model_test::FileFeature;

using model_test::ClassCase;

// Covers single-part lines and polygons, both built in memory with SetPoints and loaded on demand
// through FileFeature. Vertex count and frame outlive the geometry, while coordinates and
// elevations can be read only between a load and an unload. Accessors answer with null values
// instead of loading.
class XGeoLineClassTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(XGeoLineClassTest, TypeDimensionAndClosure) {
  auto v = GetParam().make();
  EXPECT_EQ(v->Type(), GetParam().type);
  EXPECT_EQ(v->Is3D(), GetParam().is_3d);
  EXPECT_EQ(v->IsClosed(), GetParam().closed);
  EXPECT_EQ(v->NbPart(), 1u);
  EXPECT_EQ(v->Part(0), 0u);
  // One part starting at vertex 0 is implied by the type, so there is no array to hand out.
  EXPECT_EQ(v->Parts(), nullptr);
  EXPECT_FALSE(v->LoadGeom()) << "an in-memory line cannot load";
  EXPECT_FALSE(v->IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(
    Classes, XGeoLineClassTest,
    ::testing::Values(
        ClassCase{"Line2D", [] { return std::make_unique<XGeoLine2D>(); }, 5, false, false},
        ClassCase{"Line3D", [] { return std::make_unique<XGeoLine3D>(); }, 6, true, false},
        ClassCase{"Poly2D", [] { return std::make_unique<XGeoPoly2D>(); }, 9, false, true},
        ClassCase{"Poly3D", [] { return std::make_unique<XGeoPoly3D>(); }, 10, true, true}),
    model_test::ParamName());

TEST(XGeoLineTest, VertexAccessOnLoadedLine) {
  XGeoLine2D line;
  line.SetPoints({{1, 2}, {3, 4}, {5, 0}});
  EXPECT_TRUE(line.IsLoaded());
  EXPECT_EQ(line.NbPt(), 3u);
  EXPECT_EQ(line.Pt(0), XPt2D(1, 2));
  EXPECT_EQ(line.Pt(2), XPt2D(5, 0));
  // An index equal to the count is already out of range and gives the null point.
  EXPECT_EQ(line.Pt(line.NbPt()), XPt2D(NULL_VALUE, NULL_VALUE));
  EXPECT_EQ(line.frame, XFrame(1, 0, 5, 4));
}

TEST(XGeoLineTest, UnloadedLineKeepsCountsButAnswersNullPoints) {
  FileFeature<XGeoLine2D> line(model_test::Flat({{1, 2}, {3, 4}, {5, 0}}));
  EXPECT_FALSE(line.IsLoaded());
  EXPECT_EQ(line.NbPt(), 3u);
  EXPECT_EQ(line.frame, XFrame(1, 0, 5, 4));
  // The loop runs one past the last index, so valid and invalid indices are seen to give the same
  // answer.
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(line.Pt(i), XPt2D(NULL_VALUE, NULL_VALUE)) << i;
  EXPECT_EQ(line.Pts(), nullptr);
  EXPECT_EQ(line.loads, 0) << "accessors never load";
}

// A vertex at 0, 0 is real data and must not be taken for an unset one; skipping it would shrink
// the frame to the point 10, 5.
TEST(XGeoLineTest, FrameOfBuiltFeatureIncludesAVertexAtTheOrigin) {
  XGeoLine2D line;
  line.SetPoints({{0, 0}, {10, 5}});
  EXPECT_EQ(line.frame, XFrame(0, 0, 10, 5));
}

TEST(XGeoLineTest, Line3DElevationsAndRange) {
  XGeoPoly3D poly;
  poly.SetPoints(std::vector<XPt3D>{{0, 0, 7}, {1, 0, 3}, {1, 1, 9}, {0, 0, 7}});
  EXPECT_EQ(poly.Z(1), 3.0);
  EXPECT_EQ(poly.Z(4), NULL_VALUE);
  EXPECT_EQ(poly.Zmin(), 3.0);
  EXPECT_EQ(poly.Zmax(), 9.0);
  poly.Unload();
  // The range goes with the elevations, though the vertex count stays at 4.
  EXPECT_EQ(poly.Zmin(), NULL_VALUE);
  EXPECT_EQ(poly.Z(1), NULL_VALUE);
  EXPECT_EQ(poly.NbPt(), 4u);
}

TEST(XGeoLineTest, ReloadingDoesNotLeak) {
  FileFeature<XGeoLine3D> line({{0, 0, 1}, {1, 1, 2}});
  ASSERT_TRUE(line.LoadGeom());
  ASSERT_TRUE(line.LoadGeom());  // replaces the arrays
  ASSERT_TRUE(line.LoadGeom2D());
  EXPECT_EQ(line.Z(1), 2.0) << "a 2-D load leaves earlier elevations alone";
}

}  // namespace
