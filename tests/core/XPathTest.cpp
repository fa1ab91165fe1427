#include "xgeo/core/XPath.h"

#include <gtest/gtest.h>

#include <string>

#include "xgeo/core/XText.h"

namespace {

struct PathCase {
  const char* name;
  std::string (*helper)(char, const std::string&);
  char sep;
  const char* path;
  const char* expected;
};

class PathHelperTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathHelperTest, Splits) {
  const PathCase& c = GetParam();
  EXPECT_EQ(c.helper(c.sep, c.path), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Backslash, PathHelperTest,
    ::testing::Values(
        PathCase{"DirectoryWithoutSeparator", PathDirectory, '\\', "a.shp", "a.shp"},
        PathCase{"Directory", PathDirectory, '\\', "C:\\d\\a.shp", "C:\\d"},
        PathCase{"FileNameEndingInSeparator", PathFileName, '\\', "C:\\d\\", ""},
        PathCase{"FileName", PathFileName, '\\', "C:\\d\\a.shp", "a.shp"},
        PathCase{"BaseNameTwoDots", PathBaseName, '\\', "C:\\d\\a.b.shp", "a.b"},
        PathCase{"BaseNameNoDot", PathBaseName, '\\', "C:\\d\\name", "name"},
        PathCase{"ExtensionLooksAtWholeString", PathExtension, '\\', "C:\\v1.2\\name", ".2\\name"},
        PathCase{"ExtensionTrailingDot", PathExtension, '\\', "name.", "."},
        PathCase{"ExtensionNone", PathExtension, '\\', "name", ""},
        PathCase{"SlashIsNotASeparatorHere", PathFileName, '\\', "d/a.shp", "d/a.shp"},
        PathCase{"SlashSeparator", PathFileName, '/', "/d/a.shp", "a.shp"}),
    [](const ::testing::TestParamInfo<PathCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(PathHelperTest, LoaderFormsSplitAtBothSeparators) {
  EXPECT_EQ(PathFileName(PathDirectory("/data/Parcelles/a.b.shp")), "Parcelles");
  EXPECT_EQ(PathBaseName("/data/Parcelles/a.b.shp"), "a.b");
  EXPECT_EQ(PathFileName(PathDirectory("C:\\data\\Bati\\x.mif")), "Bati");
  EXPECT_EQ(PathBaseName("C:\\data\\Bati\\x.mif"), "x");
  EXPECT_EQ(PathDirectory("a.shp"), "a.shp");
  EXPECT_EQ(PathFileName(PathDirectory("mixed\\dir/sub\\f.shp")), "sub");
}

TEST(PathHelperTest, CompanionFileReplacesTextAfterLastDot) {
  EXPECT_EQ(PathWithExtension("/d/a.shp", ".dbf"), "/d/a.dbf");
  EXPECT_EQ(PathWithExtension("/d/noext", ".mid"), "/d/noext.mid");
  EXPECT_EQ(PathWithExtension("/d.v1/noext", ".mid"), "/d.mid");
}

TEST(TextHelperTest, FormatsInCLocale) {
  EXPECT_EQ(TextFormat("%d", -1), "-1");
  EXPECT_EQ(TextFormat("%lf", 1.5), "1.500000");
  EXPECT_EQ(TextToLower("NoM_2\xC9"), "nom_2\xC9");
}

}  // namespace
