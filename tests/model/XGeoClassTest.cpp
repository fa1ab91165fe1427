// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoClass.h"

#include <gtest/gtest.h>

#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoPoint.h"

namespace {

TEST(XGeoClassTest, NewClassCopiesTheDefaultRepresentation) {
  XGeoClass c;
  EXPECT_EQ(c.ObjectKind(), 4);
  const XGeoRepres* r = c.Repres();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->color, 16581630);
  EXPECT_EQ(r->fill_color, -1);
  EXPECT_EQ(r->size, 2u);
  EXPECT_EQ(r->font_size, 12u);
  EXPECT_EQ(r->transparency, 20u);
  EXPECT_EQ(r->zorder, 0u);
  // The change goes to the class's own copy. If Repres() handed out the shared default, the next
  // line would read 4 and later classes would inherit it.
  c.Repres()->zorder = 4;
  EXPECT_EQ(XGeoRepres::Default().zorder, 0u) << "the default never changes";
}

TEST(XGeoClassTest, AddFeatureSetsOwnerListsAndGrowsFrame) {
  XGeoClass c;
  // Both features live on the stack and are destroyed before the class, so the class must neither
  // delete them nor touch them in its destructor.
  XGeoPoint2D a(2, 3);
  XGeoLine2D b;
  b.SetPoints({{5, -1}, {7, 1}});
  c.AddFeature(&a);
  c.AddFeature(&b);
  EXPECT_EQ(a.owner_class, &c);
  EXPECT_EQ(b.owner_class, &c);
  ASSERT_EQ(c.Features().size(), 2u);
  EXPECT_EQ(c.Features()[1], &b);
  // The union of the point (2, 3) and the line's frame (5, -1, 7, 1) takes its minimum y from the
  // line and its maximum y from the point.
  EXPECT_EQ(c.frame, XFrame(2, -1, 7, 3));
}

TEST(XGeoClassTest, NameDescriptionAndSchema) {
  XGeoClass c;
  c.SetName("parcelles");
  c.SetDescription("cadastre");
  XGeoSchema schema;
  (void)schema.AddAttribut("ID", "", "", ATTR_INT32, 8, 0);
  c.SetSchema(schema);
  EXPECT_EQ(c.Name(), "parcelles");
  EXPECT_EQ(c.Description(), "cadastre");
  ASSERT_EQ(c.Schema().Attributes().size(), 1u);
  EXPECT_EQ(c.Schema().Attributes()[0].name, "ID");
}

}  // namespace
