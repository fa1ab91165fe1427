// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoAttribut.h"

#include <gtest/gtest.h>

#include "ModelTestSupport.h"

#include <string>

namespace {

// Checks how an attribute descriptor stores its values, how it derives a short name, and how type
// names and numeric codes map to each other. Two table-driven suites run one assertion per row,
// and ParamName turns each row's name field into the instance name, so those names must be unique
// within a suite and use only letters, digits or underscores. The last test runs both type
// conversions against each other.
TEST(XGeoAttributTest, ConstructorStoresTheSixValuesAndTruncatesLength) {
  // 65536 + 12 needs 17 bits; the expected length of 12 is what its low 16 bits hold.
  XGeoAttribut a("SURF", "S", "surface", ATTR_DOUBLE, 65536 + 12, 2);
  EXPECT_EQ(a.name, "SURF");
  EXPECT_EQ(a.short_name, "S");
  EXPECT_EQ(a.description, "surface");
  EXPECT_EQ(a.type, 3u);
  EXPECT_EQ(a.length, 12u);
  EXPECT_EQ(a.dec_count, 2u);
  XGeoAttribut copy = a;
  EXPECT_EQ(copy.description, "surface");
  EXPECT_EQ(copy.length, 12u);
}

struct ShortNameCase {
  const char* name;
  std::string attr_name;
  std::string short_name;
  uint32_t n;
  std::string expected;
};

class ShortNameTest : public ::testing::TestWithParam<ShortNameCase> {};

TEST_P(ShortNameTest, KeepsEightAsciiLetters) {
  const XGeoAttribut a(GetParam().attr_name, GetParam().short_name, "", ATTR_STRING, 10, 0);
  EXPECT_EQ(a.ShortName(GetParam().n), GetParam().expected);
}

// With an empty short_name, the non-letters of attr_name are dropped and eight letters kept:
// "Code_Insee 2" gives "CodeInse", and a non-zero n is appended after them. "123" has no letters,
// so only n remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortNameTest,
    ::testing::Values(ShortNameCase{"Reduced", "Code_Insee 2", "", 0, "CodeInse"},
                      ShortNameCase{"ReducedWithNumber", "Code_Insee 2", "", 3, "CodeInse3"},
                      ShortNameCase{"ShortNameWins", "Code_Insee 2", "CINSEE", 0, "CINSEE"},
                      ShortNameCase{"ShortNameIgnoresN", "Code_Insee 2", "CINSEE", 3, "CINSEE"},
                      ShortNameCase{"DropsNonAsciiBytes", "\xc3\xa9tat_1", "", 0, "tat"},
                      ShortNameCase{"NoLetters", "123", "", 12, "12"}),
    model_test::ParamName());

struct TypeCase {
  const char* name;
  const char* text;
  uint32_t code;
};

class AttributTypeCodeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(AttributTypeCodeTest, CaseInsensitiveWithStringFallback) {
  EXPECT_EQ(AttributTypeCode(GetParam().text), GetParam().code);
}

// "date" and the empty text match no type name and fall back to 4, the string code.
INSTANTIATE_TEST_SUITE_P(Cases, AttributTypeCodeTest,
                         ::testing::Values(TypeCase{"Double", "Double", 3},
                                           TypeCase{"NumericNUpper", "NUMERICN", 6},
                                           TypeCase{"NumericFLower", "numericf", 7},
                                           TypeCase{"Bool", "bool", 0}, TypeCase{"List", "List", 5},
                                           TypeCase{"Date", "date", 4}, TypeCase{"Empty", "", 4}),
                         model_test::ParamName());

TEST(AttributTypeNameTest, NamesOfTheEightCodes) {
  // Order matters: each name's index is its expected code.
  const char* names[] = {"bool",   "int16", "int32",    "double",
                         "string", "list",  "numericN", "numericF"};
  for (uint32_t code = 0; code < 8; ++code) {
    EXPECT_EQ(AttributTypeName(code), names[code]);
    EXPECT_EQ(AttributTypeCode(names[code]), code);
  }
  // Code 8 is the first past the table and yields an empty name, while a null text takes the
  // string fallback.
  EXPECT_EQ(AttributTypeName(8), "");
  EXPECT_EQ(AttributTypeCode(nullptr), 4u);
}

}  // namespace
