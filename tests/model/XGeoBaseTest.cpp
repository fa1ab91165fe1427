// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoMap.h"
#include "xgeo/model/XGeoPoint.h"

namespace {

// What a reader does with one file: a map of features attached to one class.
XGeoClass* ImportFile(XGeoBase& base, const char* layer, const char* cls,
                      const std::vector<XPt2D>& points) {
  // The map stays in a unique_ptr while it is filled, so it is released if a step before AddMap
  // throws. The features are raw pointers handed to the map one by one.
  auto map = std::make_unique<XGeoMap>();
  XFrame extent;
  for (const XPt2D& p : points) {
    auto* point = new XGeoPoint2D(p.x, p.y);
    map->AppendFeature(point);
    // A point's frame covers just that point, so the union widens extent step by step: (1, 1) then
    // (3, 2) gives (1, 1, 3, 2). With no points the extent stays empty, which the destruction test
    // relies on for its import of an empty list.
    extent += point->frame;
  }
  map->SetFrame(extent);
  // Asking again for a known layer and class returns the existing class, so a second import adds
  // its features to those of the first.
  XGeoClass* c = base.AddClass(layer, cls);
  for (XGeoVector* f : map->Features())
    c->AddFeature(f);
  // release() gives up the pointer at the moment the base takes the map over; keeping it in the
  // unique_ptr as well would delete the map twice.
  EXPECT_TRUE(base.AddMap(map.release()));
  // Sorting comes last so that a class just created by AddClass is part of the sorted list too.
  base.SortClasses();
  return c;
}

TEST(XGeoBaseTest, NewBase) {
  XGeoBase base;
  EXPECT_TRUE(base.frame.IsEmpty());
  // In binary 22 is 10110, so bit 0x08 starts out clear. The Clear test depends on this to see
  // that a bit set later survives.
  EXPECT_EQ(base.state, 22u);
  EXPECT_EQ(base.ObjectKind(), 0);
  EXPECT_TRUE(base.Maps().empty());
  EXPECT_TRUE(base.Layers().empty());
  EXPECT_TRUE(base.SortedClasses().empty());
}

TEST(XGeoBaseTest, SameLayerDifferentClassesGiveTwoClassesInOneLayer) {
  XGeoBase base;
  XGeoClass* a = ImportFile(base, "cadastre", "parcelles", {{1, 1}});
  XGeoClass* b = ImportFile(base, "cadastre", "batiments", {{2, 2}});
  EXPECT_NE(a, b);
  ASSERT_EQ(base.Layers().size(), 1u);
  EXPECT_EQ(base.Layers()[0]->Classes().size(), 2u);
  EXPECT_EQ(a->Layer(), base.Layers()[0]);
  EXPECT_EQ(base.Maps().size(), 2u);
}

TEST(XGeoBaseTest, SameLayerAndClassShareOneClassCoveringBothFiles) {
  XGeoBase base;
  XGeoClass* a = ImportFile(base, "cadastre", "parcelles", {{1, 1}, {3, 2}});
  XGeoClass* b = ImportFile(base, "cadastre", "parcelles", {{10, 20}});
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->Features().size(), 3u);
  // The first import covers (1, 1, 3, 2) and the second only (10, 20). Their union must show up
  // both in the shared class and in the base.
  EXPECT_EQ(a->Frame(), XFrame(1, 1, 10, 20));
  EXPECT_EQ(base.frame, XFrame(1, 1, 10, 20));
  for (XGeoVector* f : a->Features())
    EXPECT_EQ(f->owner_class, a);
}

TEST(XGeoBaseTest, LayerNamesAreCaseSensitive) {
  XGeoBase base;
  base.AddClass("Parcelles", "c");
  base.AddClass("parcelles", "c");
  ASSERT_EQ(base.Layers().size(), 2u);
  EXPECT_EQ(base.Layers()[0]->Name(), "Parcelles");
  EXPECT_EQ(base.Layers()[1]->Name(), "parcelles");
}

TEST(XGeoBaseTest, LayerCreatedByAddClassHasGivenNameAndDefaultDescription) {
  XGeoBase base;
  XGeoClass* c = base.AddClass("communes", "limites");
  EXPECT_EQ(c->Name(), "limites");
  EXPECT_EQ(base.Layers()[0]->Name(), "communes");
  EXPECT_EQ(base.Layers()[0]->Description(), "Pas de description");
}

TEST(XGeoBaseTest, AddMapTwiceKeepsOneEntryAndTheFrame) {
  XGeoBase base;
  auto* map = new XGeoMap();
  map->SetFrame(XFrame(0, 0, 5, 5));
  EXPECT_TRUE(base.AddMap(map));
  // Adding the same map again reports success but must not store it twice, since the base deletes
  // the maps it lists.
  EXPECT_TRUE(base.AddMap(map));
  EXPECT_EQ(base.Maps().size(), 1u);
  EXPECT_EQ(base.frame, XFrame(0, 0, 5, 5));
}

TEST(XGeoBaseTest, AddMapGrowsTheFrameByUnion) {
  XGeoBase base;
  auto* a = new XGeoMap();
  a->SetFrame(XFrame(0, 0, 5, 5));
  // This map never gets a frame. Its empty frame must leave the union alone rather than pull it
  // towards some default corner.
  auto* empty = new XGeoMap();
  auto* b = new XGeoMap();
  b->SetFrame(XFrame(-2, 3, 4, 9));
  base.AddMap(a);
  base.AddMap(empty);
  base.AddMap(b);
  // Minima are taken per axis, min(0, -2) = -2 and min(0, 3) = 0, and so are the maxima, max(5, 4)
  // = 5 and max(5, 9) = 9.
  EXPECT_EQ(base.frame, XFrame(-2, 0, 5, 9));
}

TEST(XGeoBaseTest, SortClassesIsStableByZorder) {
  XGeoBase base;
  XGeoClass* first = base.AddClass("l1", "first");
  XGeoClass* zero = base.AddClass("l1", "zero");
  XGeoClass* last = base.AddClass("l2", "last");
  first->Repres()->zorder = 5;
  zero->Repres()->zorder = 0;
  last->Repres()->zorder = 5;
  EXPECT_EQ(base.SortClasses(), 3u);
  // The two classes at 5 tie and keep their creation order, even across layers, while the class at
  // 0 moves to the front.
  EXPECT_EQ(base.SortedClasses(), (std::vector<XGeoClass*>{zero, first, last}));
}

TEST(XGeoBaseTest, SortClassesComparesUnsigned) {
  XGeoBase base;
  XGeoClass* high = base.AddClass("l", "high");
  XGeoClass* low = base.AddClass("l", "low");
  // Read as a signed 32-bit number this value would be negative and sort first; as unsigned it is
  // far above 1.
  high->Repres()->zorder = 0x80000000u;
  low->Repres()->zorder = 1;
  base.SortClasses();
  EXPECT_EQ(base.SortedClasses()[0], low);
}

TEST(XGeoBaseTest, SortClassesWithoutLayerReturnsZero) {
  XGeoBase base;
  EXPECT_EQ(base.SortClasses(), 0u);
}

TEST(XGeoBaseTest, ClearDeletesEverythingButKeepsTheState) {
  XGeoBase base;
  ImportFile(base, "a", "b", {{1, 1}, {2, 2}});
  base.SetState08(true);
  base.Clear();
  EXPECT_TRUE(base.Maps().empty());
  EXPECT_TRUE(base.Layers().empty());
  EXPECT_TRUE(base.SortedClasses().empty());
  EXPECT_TRUE(base.frame.IsEmpty());
  // The expected value is 22 + 8 = 30: Clear empties the contents but does not reset the flags.
  EXPECT_EQ(base.state, 22u | 0x08u);
  ImportFile(base, "a", "b", {{1, 1}});  // usable again
  EXPECT_EQ(base.Maps().size(), 1u);
}

// Under the sanitizer this is the ownership test: maps with their features and
// layers with their classes go with the base, each exactly once.
TEST(XGeoBaseTest, DestroyingTheBaseReleasesEverything) {
  auto base = std::make_unique<XGeoBase>();
  ImportFile(*base, "l", "points", {{1, 1}, {2, 2}, {3, 3}});
  ImportFile(*base, "l", "points", {{4, 4}});
  ImportFile(*base, "other", "c", {});
  auto* map = new XGeoMap();
  auto* line = new XGeoLine3D();
  line->SetPoints(std::vector<XPt3D>{{0, 0, 1}, {1, 1, 2}});
  map->AppendFeature(line);
  // The line is known to both the map and the class. Only the map may delete it, because the class
  // merely refers to its features.
  base->AddClass("l", "lines")->AddFeature(line);
  base->AddMap(map);
  EXPECT_EQ(base->Maps().size(), 4u);
  base.reset();
  SUCCEED();
}

}  // namespace
