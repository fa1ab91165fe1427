// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoSchema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how a schema collects attribute definitions and how Conform rewrites a flat list of
// alternating names and values to fit them. Definitions are keyed by exact name, and the order in
// which names were first added is the order Conform writes. Conform changes the caller's list in
// place.
TEST(XGeoSchemaTest, AddAttributOverwritesInPlace) {
  XGeoSchema schema;
  EXPECT_TRUE(schema.AddAttribut("NUMERO", "", "", ATTR_INT32, 6, 0));
  EXPECT_TRUE(schema.AddAttribut("SURF", "", "first", ATTR_STRING, 10, 0));
  EXPECT_TRUE(schema.AddAttribut("SECTION", "", "", ATTR_STRING, 2, 0));
  // The repeated name replaces the definition but keeps its slot, index 1 between NUMERO and
  // SECTION, so the column order survives a redefinition.
  EXPECT_TRUE(schema.AddAttribut("SURF", "S", "second", ATTR_DOUBLE, 12, 3));
  ASSERT_EQ(schema.Attributes().size(), 3u);
  const XGeoAttribut& surf = schema.Attributes()[1];
  EXPECT_EQ(surf.name, "SURF");
  EXPECT_EQ(surf.short_name, "S");
  EXPECT_EQ(surf.description, "second");
  EXPECT_EQ(surf.type, 3u);
  EXPECT_EQ(surf.length, 12u);
  EXPECT_EQ(surf.dec_count, 3u);
}

TEST(XGeoSchemaTest, NamesAreComparedExactly) {
  XGeoSchema schema;
  (void)schema.AddAttribut("Surf", "", "", ATTR_STRING, 1, 0);
  (void)schema.AddAttribut("SURF", "", "", ATTR_STRING, 1, 0);
  EXPECT_EQ(schema.Attributes().size(), 2u);
}

TEST(XGeoSchemaTest, ConformReordersFillsAndDrops) {
  XGeoSchema schema;
  (void)schema.AddAttribut("NUMERO", "", "", ATTR_INT32, 6, 0);
  (void)schema.AddAttribut("SECTION", "", "", ATTR_STRING, 2, 0);
  (void)schema.AddAttribut("SURF", "", "", ATTR_DOUBLE, 10, 2);
  // NUMERO moves to the front, SURF is missing and gets a single space as its value, and EXTRA is
  // dropped because no definition matches it.
  std::vector<std::string> list{"SECTION", "AB", "NUMERO", "12", "EXTRA", "x"};
  EXPECT_TRUE(schema.Conform(list));
  EXPECT_EQ(list, (std::vector<std::string>{"NUMERO", "12", "SECTION", "AB", "SURF", " "}));
}

TEST(XGeoSchemaTest, ConformMatchesNameOrShortNameAndEmitsShortName) {
  XGeoSchema schema;
  (void)schema.AddAttribut("Code_Insee 2", "", "", ATTR_STRING, 5, 0);
  (void)schema.AddAttribut("Nom de la commune", "", "", ATTR_STRING, 30, 0);
  (void)schema.AddAttribut("Surface", "SURF", "", ATTR_DOUBLE, 10, 2);
  // Without a given short name, one is derived by dropping spaces and underscores and cutting to
  // eight characters: "Code_Insee 2" gives "CodeInse". The input mixes derived, full and given
  // names.
  std::vector<std::string> list{"Nomdelac", "Ay", "Code_Insee 2", "51030", "SURF", "12.5"};
  EXPECT_TRUE(schema.Conform(list));
  EXPECT_EQ(list,
            (std::vector<std::string>{"CodeInse", "51030", "Nomdelac", "Ay", "SURF", "12.5"}));
}

TEST(XGeoSchemaTest, ConformOfAnEmptySchemaEmptiesTheList) {
  XGeoSchema schema;
  // With no definitions every pair is dropped, and that still counts as success.
  std::vector<std::string> list{"A", "1"};
  EXPECT_TRUE(schema.Conform(list));
  EXPECT_TRUE(list.empty());
}

TEST(XGeoSchemaTest, SetReplacesNameAndAttributes) {
  XGeoSchema schema;
  (void)schema.AddAttribut("OLD", "", "", ATTR_STRING, 1, 0);
  schema.Set("parcelles", {XGeoAttribut("ID", "", "", ATTR_INT32, 8, 0)});
  EXPECT_EQ(schema.Name(), "parcelles");
  ASSERT_EQ(schema.Attributes().size(), 1u);
  EXPECT_EQ(schema.Attributes()[0].name, "ID");
}

}  // namespace
