// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoRepres.h"

namespace {

using model_test::FileFeature;

// Covers the behaviour features share: defaults without geometry, nearness, visibility and display
// records taken from the owning class and layer, scoped loading, and attribute lookup. Plain
// features stand alone or are added to a class, while FileFeature supplies geometry and attributes
// from memory and counts loads and unloads. The guard tests read those counters after the guard's
// scope has closed, because the unload happens in its destructor.
TEST(XGeoVectorTest, NewFeatureDefaults) {
  XGeoVector v;
  EXPECT_EQ(v.state, 22u);
  EXPECT_EQ(v.frame, XFrame(NULL_VALUE, NULL_VALUE, NULL_VALUE, NULL_VALUE));
  EXPECT_EQ(v.ObjectKind(), 2);
  EXPECT_EQ(v.Type(), 0);
  EXPECT_EQ(v.NbPt(), 0u);
  EXPECT_EQ(v.NbPart(), 0u);
  // Index 0 is already out of range here, and the accessors answer with null values or zero
  // instead of reading a missing array.
  EXPECT_EQ(v.Pt(0), XPt2D(NULL_VALUE, NULL_VALUE));
  EXPECT_EQ(v.Z(0), NULL_VALUE);
  EXPECT_EQ(v.Part(0), 0u);
  EXPECT_EQ(v.Pts(), nullptr);
  EXPECT_EQ(v.Zs(), nullptr);
  EXPECT_EQ(v.ZRange(), nullptr);
  EXPECT_EQ(v.Parts(), nullptr);
  EXPECT_EQ(v.Weight(), 10.0);
  EXPECT_EQ(v.Importance(), 10);
  EXPECT_EQ(v.DefaultZ(), NULL_VALUE);
  EXPECT_EQ(v.Anchor(), XPt2D(NULL_VALUE, NULL_VALUE));
  EXPECT_EQ(v.Map(), nullptr);
  EXPECT_EQ(v.owner_class, nullptr);
  EXPECT_EQ(v.Repres(), nullptr);
  EXPECT_FALSE(v.Is3D());
  EXPECT_FALSE(v.IsClosed());
  EXPECT_FALSE(v.IsLoaded());
  EXPECT_FALSE(v.LoadGeom());
  EXPECT_FALSE(v.LoadGeom2D());
  EXPECT_EQ(v.Name(), "");
  EXPECT_FALSE(v.Reserved2());
  EXPECT_FALSE(v.Reserved3());
  EXPECT_EQ(v.Reserved4(), 0);
}

TEST(XGeoVectorTest, GeneralIsNearIsTheWidenedFrameSquare) {
  XGeoVector v;
  v.frame = XFrame(0, 0, 10, 10);
  // Widening 0..10 by 2 gives -2..12 on both axes, limits included. This corner lies about 2.83
  // from the frame's own corner, yet it is accepted.
  EXPECT_TRUE(v.IsNear(XPt2D(12, 12), 2.0));  // corner of the square, not of a circle
  EXPECT_TRUE(v.IsNear(XPt2D(-2, 5), 2.0));
  EXPECT_FALSE(v.IsNear(XPt2D(12.01, 5), 2.0));
}

TEST(XGeoVectorTest, VisibleOnlyWhenFeatureClassAndLayerAre) {
  XGeoLayer layer;
  XGeoClass* cls = layer.FindOrAddClass("c");
  XGeoLine2D line;
  cls->AddFeature(&line);
  EXPECT_TRUE(line.IsVisible());

  cls->SetVisible(false);
  EXPECT_FALSE(line.IsVisible());
  EXPECT_NE(line.state & STATE_VISIBLE, 0u) << "the feature's own bit is untouched";
  // Each level is switched back on before the next is switched off, so every false answer has a
  // single cause.
  cls->SetVisible(true);

  layer.SetVisible(false);
  EXPECT_FALSE(line.IsVisible());
  EXPECT_TRUE(cls->IsVisible()) << "a class tests its own bit only";
  layer.SetVisible(true);

  line.SetVisible(false);
  EXPECT_FALSE(line.IsVisible());
}

TEST(XGeoVectorTest, FeatureOutsideAnyClassAnswersByItsOwnBit) {
  XGeoLine2D line;
  EXPECT_TRUE(line.IsVisible());
  line.SetVisible(false);
  EXPECT_FALSE(line.IsVisible());

  // The visibility test stops at the first missing owner: a class without a layer decides together
  // with the feature's own bit.
  XGeoClass orphan_class;  // no layer
  XGeoLine2D member;
  orphan_class.AddFeature(&member);
  EXPECT_TRUE(member.IsVisible());
  orphan_class.SetVisible(false);
  EXPECT_FALSE(member.IsVisible());
}

TEST(XGeoVectorTest, ReprePrefersOwnRecordThenClassRecord) {
  XGeoClass cls;
  XGeoLine2D line;
  EXPECT_EQ(line.Repres(), nullptr);
  cls.AddFeature(&line);
  EXPECT_EQ(line.Repres(), cls.Repres());

  XGeoRepres own;  // not owned: stays the caller's
  line.SetRepres(&own);
  EXPECT_EQ(line.Repres(), &own);
  // Null removes the feature's own record, which brings the class record back into effect.
  line.SetRepres(nullptr);
  EXPECT_EQ(line.Repres(), cls.Repres());
}

// Under the sanitizer: owned records are deleted exactly once, others never.
TEST(XGeoVectorTest, OwnedRepresIsDeletedByTheFeature) {
  // Declared outside the block so that it outlives the feature and can still be read after the
  // feature's destructor has run.
  XGeoRepres kept;
  {
    XGeoLine2D line;
    auto* owned = new XGeoRepres();
    // A new record starts with owned false, so without this flag the feature would not delete it
    // and it would leak.
    owned->owned = true;
    line.SetRepres(owned);
    line.SetRepres(owned);  // same record again: must not delete it
    EXPECT_EQ(line.Repres(), owned);
    auto* second = new XGeoRepres();
    second->owned = true;
    line.SetRepres(second);  // deletes the first
    EXPECT_EQ(line.Repres(), second);
    line.SetRepres(&kept);  // deletes the second; kept is not owned
  }
  {
    XGeoLine2D line;
    auto* owned = new XGeoRepres();
    owned->owned = true;
    line.SetRepres(owned);  // released by the destructor
  }
  EXPECT_EQ(kept.color, 16581630);
}

TEST(XGeoVectorTest, PartEndFollowsPartStarts) {
  // Starts 0 and 2 split the five vertices into part 0 with vertices 0 and 1, and part 1 with
  // vertices 2 to 4.
  FileFeature<XGeoMLine2D> f(model_test::Flat({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}), {0, 2});
  ASSERT_TRUE(f.LoadGeom());
  // Reachable through the queries: vertex 1 is the last of part 0.
  EXPECT_TRUE(f.IsEndPoint(XPt2D(0, 0)));
  EXPECT_TRUE(f.IsEndPoint(XPt2D(4, 0)));
  // Vertex 1 closes part 0 but is not reported as an end point; the two accepted points are the
  // first and last vertices of the whole feature.
  EXPECT_FALSE(f.IsEndPoint(XPt2D(1, 0)));
}

// ---- Loading discipline ------------------------------------------------

TEST(XGeoLoadGuardTest, LoadsAnUnloadedFeatureAndUnloadsIt) {
  FileFeature<XGeoLine2D> f(model_test::Flat({{0, 0}, {1, 1}}));
  {
    XGeoLoadGuard guard(&f);
    EXPECT_TRUE(guard.Ok());
    EXPECT_TRUE(f.IsLoaded());
  }
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(f.loads, 1);
  EXPECT_EQ(f.unloads, 1);
}

TEST(XGeoLoadGuardTest, LeavesALoadedFeatureLoaded) {
  FileFeature<XGeoLine2D> f(model_test::Flat({{0, 0}, {1, 1}}));
  // Loading before the guard exists shows that it releases only what it loaded itself. Otherwise
  // an inner guard would take the geometry away from code still using it.
  ASSERT_TRUE(f.LoadGeom());
  {
    XGeoLoadGuard guard(&f);
    EXPECT_TRUE(guard.Ok());
  }
  EXPECT_TRUE(f.IsLoaded());
  EXPECT_EQ(f.loads, 1);
  EXPECT_EQ(f.unloads, 0);
}

TEST(XGeoLoadGuardTest, TwoDModeUsesLoadGeom2D) {
  FileFeature<XGeoLine3D> f({{0, 0, 5}, {1, 1, 6}});
  {
    // Even on a 3D feature this mode leaves the heights null, and the full load counter stays at
    // 0. The guard still unloads once at the end.
    XGeoLoadGuard guard(&f, XGeoLoadGuard::TwoD);
    ASSERT_TRUE(guard.Ok());
    EXPECT_NE(f.Pts(), nullptr);
    EXPECT_EQ(f.Zs(), nullptr);
  }
  EXPECT_EQ(f.loads, 0);
  EXPECT_EQ(f.loads_2d, 1);
  EXPECT_EQ(f.unloads, 1);
}

TEST(XGeoLoadGuardTest, FailedLoadIsReported) {
  FileFeature<XGeoLine2D> f(model_test::Flat({{0, 0}, {1, 1}}));
  // The failed attempt counts as a load, but no unload follows because there is nothing to
  // release. Callers must check Ok() before using the geometry.
  f.fail_load = true;
  {
    XGeoLoadGuard guard(&f);
    EXPECT_FALSE(guard.Ok());
  }
  EXPECT_EQ(f.loads, 1);
  EXPECT_EQ(f.unloads, 0);
  EXPECT_FALSE(f.IsLoaded());
}

// ---- Attributes --------------------------------------------------------

class XGeoVectorAttributeTest : public ::testing::Test {
 protected:
  XGeoVectorAttributeTest() : f(model_test::Flat({{0, 0}, {1, 1}})) {
    // Names sit at even indexes, each followed by its value.
    f.attributes = std::vector<std::string>{"NUMERO", "12", "SECTION", "AB"};
  }
  FileFeature<XGeoLine2D> f;
};

TEST_F(XGeoVectorAttributeTest, FindAttributeMatchesExactlyOrLowerCasesStoredNames) {
  EXPECT_EQ(f.FindAttribute("NUMERO", false), "12");
  EXPECT_EQ(f.FindAttribute("numero", false), "");
  EXPECT_EQ(f.FindAttribute("numero", true), "12");
  // The flag lower-cases the stored name only, not the requested one: "numero" is compared with
  // "NUMERO" and fails. Callers who set it must pass a lower-case name.
  EXPECT_EQ(f.FindAttribute("NUMERO", true), "");
  EXPECT_EQ(f.FindAttribute("SECTION", false), "AB");
  EXPECT_EQ(f.FindAttribute("SURF", false), "");
}

TEST_F(XGeoVectorAttributeTest, FirstOfTwoNamesDifferingInCaseWins) {
  // Lower-cased, both names become "id", so list order decides; an exact search still reaches the
  // second.
  f.attributes = std::vector<std::string>{"Id", "first", "ID", "second"};
  EXPECT_EQ(f.FindAttribute("id", true), "first");
  EXPECT_EQ(f.FindAttribute("ID", false), "second");
}

TEST_F(XGeoVectorAttributeTest, UnreadableAttributesGiveEmptyTextAndFalse) {
  // This removes the list itself, so reading fails. FindAttribute then answers as it does for an
  // unknown name, and a caller cannot tell the two cases apart.
  f.attributes.reset();
  EXPECT_EQ(f.FindAttribute("NUMERO", false), "");
  EXPECT_FALSE(f.SetAttribute("NUMERO", "13", false));
}

TEST_F(XGeoVectorAttributeTest, OddLengthListDoesNotReadPastTheEnd) {
  // "B" at index 2 has no value after it, so it is treated as not found.
  f.attributes = std::vector<std::string>{"A", "1", "B"};
  EXPECT_EQ(f.FindAttribute("B", false), "");
  EXPECT_EQ(f.FindAttribute("A", false), "1");
}

TEST_F(XGeoVectorAttributeTest, SetAttributeFindsButNeverWritesBack) {
  // The result tells only whether the name was found, under the same case rule as FindAttribute.
  // The stored value is still 12 at the end, so true does not mean that anything changed.
  EXPECT_TRUE(f.SetAttribute("NUMERO", "13", false));
  EXPECT_TRUE(f.SetAttribute("numero", "13", true));
  EXPECT_FALSE(f.SetAttribute("numero", "13", false));
  EXPECT_EQ(f.FindAttribute("NUMERO", false), "12");
}

TEST(XGeoVectorAttributeDefaults, FeatureWithoutFileHasNoAttributes) {
  XGeoLine2D line;
  // The entry put in beforehand shows that a failed read leaves the caller's list as it was,
  // neither cleared nor extended.
  std::vector<std::string> list{"kept"};
  EXPECT_FALSE(line.ReadAttributes(list));
  EXPECT_EQ(list, std::vector<std::string>{"kept"});
  EXPECT_FALSE(line.WriteAttributes(list));
  EXPECT_EQ(line.FindAttribute("kept", false), "");
}

}  // namespace
