// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoLayer.h"

#include <gtest/gtest.h>

#include "xgeo/model/XGeoClass.h"

namespace {

// Checks how a layer keeps its classes and derives its extent from them. Classes are made and
// fetched through FindOrAddClass, and Frame combines their frames when asked.
TEST(XGeoLayerTest, NewLayerDefaults) {
  XGeoLayer layer;
  EXPECT_EQ(layer.Name(), "Sans nom");
  EXPECT_EQ(layer.Description(), "Pas de description");
  EXPECT_EQ(layer.ObjectKind(), 3);
  EXPECT_TRUE(layer.Classes().empty());
  EXPECT_EQ(layer.state, 22u);
}

// Case matters: Parcelles and parcelles are two classes. Repeating a name returns the same pointer
// and leaves the count at two.
TEST(XGeoLayerTest, FindOrAddClassCreatesOnceByExactName) {
  XGeoLayer layer;
  XGeoClass* a = layer.FindOrAddClass("Parcelles");
  XGeoClass* b = layer.FindOrAddClass("parcelles");
  EXPECT_NE(a, b);
  EXPECT_EQ(layer.FindOrAddClass("Parcelles"), a);
  EXPECT_EQ(layer.Classes().size(), 2u);
}

TEST(XGeoLayerTest, NewClassIsBlankAndBelongsToTheLayer) {
  XGeoLayer layer;
  XGeoClass* c = layer.FindOrAddClass("c");
  EXPECT_EQ(c->Name(), "c");
  EXPECT_EQ(c->Layer(), &layer);
  EXPECT_TRUE(c->frame.IsEmpty());
  EXPECT_EQ(c->state, 22u);
  EXPECT_EQ(c->Description(), "");
  EXPECT_EQ(c->Schema().Name(), "");
  EXPECT_TRUE(c->Schema().Attributes().empty());
  EXPECT_TRUE(c->Features().empty());
}

TEST(XGeoLayerTest, FrameIsTheUnionOfItsClasses) {
  XGeoLayer layer;
  EXPECT_TRUE(layer.Frame().IsEmpty());
  layer.FindOrAddClass("a");
  layer.FindOrAddClass("b");
  EXPECT_TRUE(layer.Frame().IsEmpty()) << "classes with empty frames";
  layer.FindOrAddClass("a")->frame = XFrame(0, 0, 2, 2);
  layer.FindOrAddClass("b")->frame = XFrame(1, -1, 5, 1);
  // The smallest minima are 0 and -1 and the largest maxima 5 and 2. Empty frames add nothing, as
  // the check before the assignments shows.
  EXPECT_EQ(layer.Frame(), XFrame(0, -1, 5, 2));
  EXPECT_TRUE(layer.frame.IsEmpty()) << "the member is not the layer's Frame";
}

TEST(XGeoLayerTest, SetNameKeepsTheName) {
  XGeoLayer layer;
  layer.SetName("voirie");
  EXPECT_EQ(layer.Name(), "voirie");
}

}  // namespace
