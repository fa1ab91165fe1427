// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoMLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ModelTestSupport.h"

namespace {

using model_test::FileFeature;

using model_test::ClassCase;

// Covers lines and polygons made of several parts, where the start index of each part is stored in
// an array. That array comes and goes with the geometry, whereas the part and vertex counts
// remain. Part answers 0 both when the array is absent and when the index is out of range, so 0
// alone does not prove a real part.
class XGeoMLineClassTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(XGeoMLineClassTest, TypeDimensionAndClosure) {
  auto v = GetParam().make();
  EXPECT_EQ(v->Type(), GetParam().type);
  EXPECT_EQ(v->Is3D(), GetParam().is_3d);
  EXPECT_EQ(v->IsClosed(), GetParam().closed);
  // A new multi-part feature has no parts, unlike a single line, which reports one even when
  // empty.
  EXPECT_EQ(v->NbPart(), 0u);
  EXPECT_EQ(v->Part(0), 0u);
  EXPECT_FALSE(v->LoadGeom());
}

INSTANTIATE_TEST_SUITE_P(
    Classes, XGeoMLineClassTest,
    ::testing::Values(
        ClassCase{"MLine2D", [] { return std::make_unique<XGeoMLine2D>(); }, 7, false, false},
        ClassCase{"MLine3D", [] { return std::make_unique<XGeoMLine3D>(); }, 8, true, false},
        ClassCase{"MPoly2D", [] { return std::make_unique<XGeoMPoly2D>(); }, 11, false, true},
        ClassCase{"MPoly3D", [] { return std::make_unique<XGeoMPoly3D>(); }, 12, true, true}),
    model_test::ParamName());

TEST(XGeoMLineTest, PartsOnLoadedAndUnloadedFeature) {
  // The second part starts at vertex 2, which gives the value 2 expected from Part(1) once loaded.
  FileFeature<XGeoMLine2D> m(model_test::Flat({{0, 0}, {3, 4}, {10, 0}, {10, 2}}), {0, 2});
  EXPECT_EQ(m.NbPart(), 2u);
  EXPECT_EQ(m.Part(1), 0u) << "no part array while unloaded";
  EXPECT_EQ(m.Parts(), nullptr);
  ASSERT_TRUE(m.LoadGeom());
  EXPECT_EQ(m.Part(0), 0u);
  EXPECT_EQ(m.Part(1), 2u);
  EXPECT_EQ(m.Part(2), 0u) << "index not below nb_part";
  ASSERT_NE(m.Parts(), nullptr);
  EXPECT_EQ(m.Parts()[1], 2u);
  m.Unload();
  EXPECT_EQ(m.Parts(), nullptr);
  EXPECT_EQ(m.Pts(), nullptr);
  EXPECT_EQ(m.NbPart(), 2u);
  EXPECT_EQ(m.NbPt(), 4u);
}

// This type holds points, elevations and parts together, so its Unload has the most to release.
TEST(XGeoMLineTest, MultiPolygon3DReleasesEverything) {
  FileFeature<XGeoMPoly3D> m({{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 0, 1}}, {0});
  ASSERT_TRUE(m.LoadGeom());
  EXPECT_EQ(m.Zmax(), 3.0);
  EXPECT_NE(m.Parts(), nullptr);
  m.Unload();
  EXPECT_EQ(m.Zmax(), NULL_VALUE);
  EXPECT_EQ(m.Zs(), nullptr);
  EXPECT_EQ(m.Parts(), nullptr);
}

}  // namespace
