// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoMap.h"

#include <gtest/gtest.h>

#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/model/XGeoPoint.h"

namespace {

class XGeoMapTest : public ::testing::Test {
 protected:
  XGeoMapTest() {
    cls = layer.FindOrAddClass("c");
    for (int i = 0; i < 3; ++i) {
      auto* p = new XGeoPoint2D(i, i);
      map.AppendFeature(p);
      cls->AddFeature(p);
    }
  }
  XGeoLayer layer;
  XGeoClass* cls = nullptr;
  XGeoMap map;
};

TEST_F(XGeoMapTest, Defaults) {
  XGeoMap m;
  EXPECT_EQ(m.ObjectKind(), 1);
  EXPECT_EQ(m.Name(), "");
  EXPECT_EQ(m.Zmin(), NULL_VALUE);
  EXPECT_EQ(m.Zmax(), NULL_VALUE);
  EXPECT_FALSE(m.Utf8());
  EXPECT_TRUE(m.frame.IsEmpty());
}

TEST_F(XGeoMapTest, ReaderSetters) {
  map.SetName("parcelles.shp");
  map.SetUtf8(true);
  map.SetZRange(10, 250);
  map.SetFrame(XFrame(0, 0, 2, 2));
  EXPECT_EQ(map.Name(), "parcelles.shp");
  EXPECT_TRUE(map.Utf8());
  EXPECT_EQ(map.Zmin(), 10.0);
  EXPECT_EQ(map.Zmax(), 250.0);
  EXPECT_EQ(map.Frame(), XFrame(0, 0, 2, 2));
  EXPECT_EQ(map.Features().size(), 3u);
}

TEST_F(XGeoMapTest, State04IsPassedOnToEveryFeature) {
  map.SetState04(false);
  EXPECT_EQ(map.state & STATE_AVAILABLE, 0u);
  for (XGeoVector* f : map.Features())
    EXPECT_EQ(f->state & STATE_AVAILABLE, 0u);
  map.SetState04(true);
  EXPECT_NE(map.state & STATE_AVAILABLE, 0u);
  for (XGeoVector* f : map.Features())
    EXPECT_EQ(f->state, 22u);
}

TEST_F(XGeoMapTest, HidingTheMapHidesItsFeaturesNotTheirClassOrLayer) {
  map.SetVisible(false);
  EXPECT_FALSE(map.IsVisible());
  for (XGeoVector* f : map.Features())
    EXPECT_FALSE(f->IsVisible());
  EXPECT_TRUE(cls->IsVisible());
  EXPECT_TRUE(layer.IsVisible());
  map.SetVisible(true);
  for (XGeoVector* f : map.Features())
    EXPECT_TRUE(f->IsVisible());
}

TEST_F(XGeoMapTest, HidingTheClassKeepsTheFeaturesOwnBits) {
  cls->SetVisible(false);
  for (XGeoVector* f : map.Features()) {
    EXPECT_FALSE(f->IsVisible());
    EXPECT_NE(f->state & STATE_VISIBLE, 0u);
  }
}

}  // namespace
