// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoPoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ModelTestSupport.h"

namespace {

using model_test::FileFeature;

using model_test::ClassCase;

class XGeoPointClassTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(XGeoPointClassTest, TypeDimensionAndShape) {
  // The factory makes a new feature for each test, so no state carries over between cases.
  auto v = GetParam().make();
  EXPECT_EQ(v->Type(), GetParam().type);
  EXPECT_EQ(v->Is3D(), GetParam().is_3d);
  EXPECT_EQ(v->IsClosed(), GetParam().closed);
  EXPECT_EQ(v->NbPart(), 0u);
  EXPECT_EQ(v->Parts(), nullptr);
  EXPECT_EQ(v->ObjectKind(), 2);
  // The cast has to succeed for the 3-D and multipoint classes too, since the calls below are
  // declared on XGeoPoint2D.
  auto* point = dynamic_cast<XGeoPoint2D*>(v.get());
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->PointReserved1(), 0);
  EXPECT_FALSE(point->PointReserved2());
  const XPt3D p3 = point->Pt3D();  // (0, 0, 0) in every class
  EXPECT_EQ(p3.x, 0.0);
  EXPECT_EQ(p3.y, 0.0);
  EXPECT_EQ(p3.z, 0.0);
}

// The number after each factory is the expected type, 1 to 4, followed by whether the class is 3-D
// and whether it is closed.
INSTANTIATE_TEST_SUITE_P(
    Classes, XGeoPointClassTest,
    ::testing::Values(
        ClassCase{"Point2D", [] { return std::make_unique<XGeoPoint2D>(1, 2); }, 1, false, false},
        ClassCase{"Point3D", [] { return std::make_unique<XGeoPoint3D>(1, 2, 3); }, 2, true, false},
        ClassCase{"MPoint2D", [] { return std::make_unique<XGeoMPoint2D>(); }, 3, false, false},
        ClassCase{"MPoint3D", [] { return std::make_unique<XGeoMPoint3D>(); }, 4, true, false}),
    model_test::ParamName());

TEST(XGeoPointTest, PointIsItsFrameAndAlwaysLoaded) {
  XGeoPoint2D p(200.5, 300.25);
  EXPECT_EQ(p.frame, XFrame(200.5, 300.25, 200.5, 300.25));
  EXPECT_EQ(p.NbPt(), 1u);
  EXPECT_EQ(p.Pt(0), XPt2D(200.5, 300.25));
  // The index is ignored: a point has one vertex and returns it for 7 as for 0, where a multipoint
  // answers NULL_VALUE past its end.
  EXPECT_EQ(p.Pt(7), XPt2D(200.5, 300.25));
  EXPECT_TRUE(p.IsLoaded());
  EXPECT_TRUE(p.LoadGeom());
  EXPECT_TRUE(p.LoadGeom2D());
  // There is nothing to release, as the coordinates are in the frame, so the point still counts as
  // loaded afterwards. Pts() is null for the same reason, and callers must read through Pt().
  p.Unload();
  EXPECT_TRUE(p.IsLoaded());
  EXPECT_EQ(p.Pts(), nullptr);
  EXPECT_EQ(p.Z(0), NULL_VALUE);
  EXPECT_EQ(p.Zmin(), NULL_VALUE);
}

TEST(XGeoPointTest, PointReadsXminAndYmax) {
  XGeoPoint2D p;
  // Four different values show which sides are read: x from xmin and y from ymax, giving (1,4).
  // Changing the frame of a point therefore moves the point.
  p.frame = XFrame(1, 2, 3, 4);
  EXPECT_EQ(p.Pt(0), XPt2D(1, 4));
}

TEST(XGeoPointTest, Point3DAnswersItsElevationEverywhere) {
  XGeoPoint3D p(1, 2, 35.5);
  EXPECT_EQ(p.Z(0), 35.5);
  EXPECT_EQ(p.Z(99), 35.5);
  EXPECT_EQ(p.Zmin(), 35.5);
  EXPECT_EQ(p.Zmax(), 35.5);
  // The elevation is a single value with no array behind it, so code that walks Zs() or ZRange()
  // must handle null.
  EXPECT_EQ(p.Zs(), nullptr);
  EXPECT_EQ(p.ZRange(), nullptr);
}

TEST(XGeoPointTest, InMemoryMultiPointCannotLoad) {
  XGeoMPoint2D m;
  EXPECT_FALSE(m.IsLoaded());
  // A multipoint built in memory has no source to load from, so it stays empty until SetPoints
  // gives it vertices.
  EXPECT_FALSE(m.LoadGeom());
  EXPECT_EQ(m.Pt(0), XPt2D(NULL_VALUE, NULL_VALUE));
  m.SetPoints({{0, 0}, {4, -2}, {3, 5}});
  EXPECT_TRUE(m.IsLoaded());
  EXPECT_EQ(m.NbPt(), 3u);
  // SetPoints also works out the frame, here x from 0 to 4 and y from -2 to 5.
  EXPECT_EQ(m.frame, XFrame(0, -2, 4, 5));
  EXPECT_EQ(m.Pt(1), XPt2D(4, -2));
  EXPECT_EQ(m.Pt(3), XPt2D(NULL_VALUE, NULL_VALUE));
  ASSERT_NE(m.Pts(), nullptr);
  // The array holds x and y in turn, so vertex i has its y at 2 * i + 1: index 3 is the y of
  // vertex 1.
  EXPECT_EQ(m.Pts()[3], -2.0);
  m.Unload();
  EXPECT_FALSE(m.IsLoaded());
  EXPECT_EQ(m.NbPt(), 3u) << "counts survive Unload";
  EXPECT_EQ(m.Pt(1), XPt2D(NULL_VALUE, NULL_VALUE));
}

TEST(XGeoPointTest, UnloadOf3DMultiPointDropsElevationRange) {
  FileFeature<XGeoMPoint3D> m({{0, 0, 12}, {1, 1, 30}, {2, 0, 18}});
  // The elevation range is unknown until the geometry has been loaded, and Unload takes it away
  // again.
  EXPECT_EQ(m.Zmin(), NULL_VALUE);
  ASSERT_TRUE(m.LoadGeom());
  EXPECT_EQ(m.Zmin(), 12.0);
  EXPECT_EQ(m.Zmax(), 30.0);
  EXPECT_EQ(m.Z(2), 18.0);
  EXPECT_EQ(m.Z(3), NULL_VALUE);
  ASSERT_NE(m.ZRange(), nullptr);
  // The range is an array with the highest elevation at index 1.
  EXPECT_EQ(m.ZRange()[1], 30.0);
  m.Unload();
  EXPECT_EQ(m.Zmin(), NULL_VALUE);
  EXPECT_EQ(m.Zmax(), NULL_VALUE);
  EXPECT_EQ(m.Zs(), nullptr);
  EXPECT_EQ(m.Pts(), nullptr);
  EXPECT_EQ(m.NbPt(), 3u);
}

}  // namespace
