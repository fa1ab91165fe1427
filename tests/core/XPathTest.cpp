// SPDX-License-Identifier: MIT
#include "xgeo/core/XPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "xgeo/core/XText.h"

namespace {

struct PathCase {
  // Used as the suffix of the generated test name, so it must be unique in the list and hold only
  // characters GoogleTest accepts there.
  const char* name;
  // This type selects the overload that takes a separator; the same helpers also have a form with
  // the path alone, tested further down.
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

// A path without a separator comes back whole as its own directory. The extension starts at the
// last dot of the entire string, even one in a folder name, so "C:\v1.2\name" gives ".2\name"; the
// dot itself is part of the result.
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
  // The last separator of either kind counts: the directory is "mixed\dir/sub", whose own last
  // separator is the slash, which leaves "sub".
  EXPECT_EQ(PathFileName(PathDirectory("mixed\\dir/sub\\f.shp")), "sub");
}

TEST(PathHelperTest, CompanionFileReplacesTextAfterLastDot) {
  EXPECT_EQ(PathWithExtension("/d/a.shp", ".dbf"), "/d/a.dbf");
  EXPECT_EQ(PathWithExtension("/d/noext", ".mid"), "/d/noext.mid");
  // The last dot is the one in the folder name, so everything from ".v1" on is replaced and the
  // file name is lost. FindCompanionFile treats the same kind of path differently, as tested
  // below.
  EXPECT_EQ(PathWithExtension("/d.v1/noext", ".mid"), "/d.mid");
}

struct CompanionCase {
  const char* name;
  const char* given;                 // file name passed to the lookup
  const char* ext;                   // extension asked for
  std::vector<const char*> present;  // files in the folder
  const char* expected;              // file name found
};

class CompanionFileTest : public ::testing::TestWithParam<CompanionCase> {};

TEST_P(CompanionFileTest, FindsTheTableWhateverTheCaseOfItsExtension) {
  const CompanionCase& c = GetParam();
  xgeo_test::TempDir dir;
  // The content is irrelevant to the lookup cases; the files only need to exist.
  for (const char* name : c.present)
    xgeo_test::WriteFileBytes(dir.File(name), "x");
  // The expected name carries the case of the file on disk, so these cases rely on a file system
  // that tells "a.DBF" from "a.dbf".
  EXPECT_EQ(FindCompanionFile(dir.File(c.given), c.ext), dir.File(c.expected));
}

// With both spellings present, the case of the given extension decides: "a.shp" finds "a.dbf" and
// "a.SHP" finds "a.DBF". Only the extension's case may vary, so "A.dbf" does not match "a.shp".
// When nothing matches, the lower-case name is still returned, as "a.mid" is beside "b.mid", so a
// non-empty result does not prove that the file exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompanionFileTest,
    ::testing::Values(
        CompanionCase{"LowerBesideLower", "a.shp", ".dbf", {"a.shp", "a.dbf"}, "a.dbf"},
        CompanionCase{
            "UpperBesideUpper", "PARCELLES.SHP", ".dbf", {"PARCELLES.DBF"}, "PARCELLES.DBF"},
        CompanionCase{"UpperBesideLower", "a.shp", ".dbf", {"a.DBF"}, "a.DBF"},
        CompanionCase{"LowerBesideUpper", "A.SHP", ".dbf", {"A.dbf"}, "A.dbf"},
        CompanionCase{"MixedCase", "a.shp", ".dbf", {"a.Dbf"}, "a.Dbf"},
        CompanionCase{"ExactCasePreferred", "a.shp", ".dbf", {"a.DBF", "a.dbf"}, "a.dbf"},
        CompanionCase{"UpperPreferredForUpper", "a.SHP", ".dbf", {"a.dbf", "a.DBF"}, "a.DBF"},
        CompanionCase{"BaseNameKeepsItsCase", "a.shp", ".dbf", {"A.dbf"}, "a.dbf"},
        CompanionCase{"MissingGivesLowerCase", "a.SHP", ".mid", {"b.mid"}, "a.mid"},
        CompanionCase{"NoExtension", "noext", ".mid", {"noext.MID"}, "noext.MID"}),
    [](const ::testing::TestParamInfo<CompanionCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(CompanionFileTest, DotInAFolderNameIsNotAnExtension) {
  xgeo_test::TempDir dir;
  std::filesystem::create_directory(dir.Path() / "d.v1");
  xgeo_test::WriteFileBytes(dir.File("d.v1/noext.mid"), "x");
  // The extension is appended to "noext" and the folder stays intact, where PathWithExtension
  // would cut at the dot of "d.v1".
  EXPECT_EQ(FindCompanionFile(dir.File("d.v1/noext"), ".mid"), dir.File("d.v1/noext.mid"));
}

TEST(CompanionFileTest, FolderIsNotACompanion) {
  xgeo_test::TempDir dir;
  // The folder bears a name the lookup would otherwise accept, so the search has to pass over it
  // and go on to the regular file "a.Dbf".
  std::filesystem::create_directory(dir.Path() / "a.DBF");
  xgeo_test::WriteFileBytes(dir.File("a.Dbf"), "x");
  EXPECT_EQ(FindCompanionFile(dir.File("a.shp"), ".dbf"), dir.File("a.Dbf"));
}

TEST(TextHelperTest, FormatsInCLocale) {
  EXPECT_EQ(TextFormat("%d", -1), "-1");
  EXPECT_EQ(TextFormat("%lf", 1.5), "1.500000");
  // Only ASCII letters are lowered: the byte C9, an accented capital in some code pages, stays as
  // it is.
  EXPECT_EQ(TextToLower("NoM_2\xC9"), "nom_2\xC9");
}

}  // namespace
