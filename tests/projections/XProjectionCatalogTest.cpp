// SPDX-License-Identifier: MIT
#include "xgeo/projections/XProjectionCatalog.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "xgeo/projections/XGeoPref.h"

namespace {

// The catalogue under test maps sparse projection indices to a short name, a long name, a CoordSys
// clause and an EPSG code, and resolves typed text back to an index. Selected entries are compared
// text by text, while sweeps over kNamed and the index range check the rules that hold across
// entries. kDefault is the clause expected for gaps, for indices out of range and for entries
// without a clause of their own. Selecting a projection changes the process-wide
// XGeoPref::Projection, so the tests that do it use a fixture that puts it back.
const std::string kDefault = R"(CoordSys NonEarth Units "m" Bounds (0, 0) (10000000, 10000000))";

// The 43 short names, in index order, with their indices.
const std::vector<std::pair<int32_t, std::string>> kNamed = {
    {0, "RGF93"},
    {1, "L1"},
    {2, "L2"},
    {3, "L3"},
    {4, "L4"},
    {5, "L2E"},
    {6, "L93"},
    {7, "CC42"},
    {8, "CC43"},
    {9, "CC44"},
    {10, "CC45"},
    {11, "CC46"},
    {12, "CC47"},
    {13, "CC48"},
    {14, "CC49"},
    {15, "CC50"},
    {16, "ETRS89-LCC"},
    {17, "ETRS89-LAEA"},
    {18, "ETRS89TM30"},
    {19, "ETRS89TM31"},
    {20, "ETRS89TM32"},
    {51, "FortDesaix"},
    {52, "SainteAnne"},
    {53, "FortMarigot"},
    {54, "RRAF"},
    {55, "RGAF09"},
    {61, "CSG1967UTM21"},
    {62, "CSG1967UTM22"},
    {63, "RGFG95"},
    {71, "PitonNeiges"},
    {72, "RGR92"},
    {81, "SPM1950"},
    {82, "RGSPM06"},
    {91, "Combani1950"},
    {92, "Cadastre1997"},
    {93, "RGM04"},
    {100, "WebMercator"},
    {110, "IGN72GrandeTerre"},
    {111, "NEA74Noumea"},
    {112, "RGNC1991LambertNC"},
    {113, "RGNC1991UTM57"},
    {114, "RGNC1991UTM58"},
    {115, "RGNC1991UTM59"},
};

// A linear search of kNamed tells entries from gaps: 20 is found, 21 is not. The sweep over the
// whole index range relies on it to choose which expectations apply.
bool IsNamed(int32_t index) {
  for (const auto& named : kNamed) {
    if (named.first == index) return true;
  }
  return false;
}

// Keeps the process-wide projection as it was before each test.
class ProjectionCatalogTest : public ::testing::Test {
 protected:
  // Saving does not reset anything: a test starts with whatever value is in force, and one that
  // needs a given value must set it itself.
  void SetUp() override { saved_ = XGeoPref::Projection; }
  // GoogleTest runs this even when an assertion has ended the test body early, so a failing test
  // does not pass its selection on to the next.
  void TearDown() override { XGeoPref::Projection = saved_; }

 private:
  int32_t saved_ = 0;
};

struct EntryCase {
  // The label becomes the last part of the test's name, so it must be unique within the suite.
  const char* label;
  int32_t index;
  std::string short_name;
  std::string long_name;
  std::string coord_sys;
};

class ProjectionEntryTest : public ::testing::TestWithParam<EntryCase> {};

// The three texts are compared byte for byte. Blanks count: some clauses have none after their
// commas, and a tidied catalogue string would fail here.
TEST_P(ProjectionEntryTest, GivesExactTexts) {
  const EntryCase& c = GetParam();
  EXPECT_EQ(ProjectionShortName(c.index), c.short_name);
  EXPECT_EQ(ProjectionLongName(c.index), c.long_name);
  EXPECT_EQ(ProjectionCoordSys(c.index), c.coord_sys);
}

// The accented literals are cut after \xE9 because a hexadecimal escape takes in every hex digit
// that follows. In Noumea the next letter is a, so an uncut \xE9a would be read as one escape too
// large for a char. Besides real entries, the cases cover gaps, both neighbours of the range and
// the two int32_t extremes, which must all give empty names and the default clause.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, ProjectionEntryTest,
    ::testing::Values(
        EntryCase{"Geographic", 0, "RGF93", "WGS84 (RGF93)", "CoordSys Earth Projection 1, 33"},
        EntryCase{"Lambert2NoBlankAfter46_8", 2, "L2", "Lambert 2",
                  "CoordSys Earth Projection 3, 1002, \"m\", 0, 46.8,45.8989188889, 47.69601444, "
                  "600000, 200000 Bounds (-42173, -517074) (1266604, 785681)"},
        EntryCase{"Lambert2E", 5, "L2E", "Lambert 2E",
                  "CoordSys Earth Projection 3, 1002, \"m\", 0, 46.8, 45.8989188889, 47.69601444, "
                  "600000, 2200000 Bounds (-42173, 1482926) (1266604, 2785681)"},
        EntryCase{"Lambert93", 6, "L93", "Lambert 93",
                  "CoordSys Earth Projection 3, 33, \"m\", 3, 46.5, 44, 49, 700000, 6600000 Bounds "
                  "(75000, 6000000) (1275000, 7200000)"},
        EntryCase{"ConicCC50", 15, "CC50", "Lambert CC50",
                  "CoordSys Earth Projection 3, 33, \"m\", 3, 50, 49.25, 50.75, 1700000, 9200000"},
        EntryCase{"EtrsLcc", 16, "ETRS89-LCC", "ETRS89-LCC",
                  "CoordSys Earth Projection 3, 115, 7, 10, 52, 35, 65, 4000000, 2800000 Bounds "
                  "(2122254.0, 1164627.0) (5955457.0, 5021872.0)"},
        EntryCase{"EtrsTm30NoBlanks", 18, "ETRS89TM30", "ETRS89TM 30 (UTM30)",
                  "CoordSys Earth Projection 8,115,7,-3,0,0.9996,500000,0"},
        EntryCase{"EtrsTm32NoBlanks", 20, "ETRS89TM32", "ETRS89TM 32 (UTM32)",
                  "CoordSys Earth Projection 8,115,7,9,0,0.9996,500000,0"},
        EntryCase{"FortMarigot", 53, "FortMarigot", "Guadeloupe - Fort Marigot",
                  "CoordSys Earth Projection 8, 999, 4, 136.596, 248.148, -429.789, 7, -63, 0, "
                  "0.9996, 500000, 0"},
        EntryCase{"PitonNeigesAccented", 71, "PitonNeiges",
                  "R\xE9"
                  "union - Piton des Neiges",
                  "CoordSys Earth Projection 8, 9999, 4, 789.524, -626.486, -89.904, -0.6006, "
                  "-76.7946, 10.5788, -32.3241, 0, 7, 55.53333333333, -21.11666666667, 1, 160000, "
                  "50000"},
        EntryCase{"Rgr92Accented", 72, "RGR92",
                  "R\xE9"
                  "union - RGR92 UTM40",
                  "CoordSys Earth Projection 8, 104, \"m\", 57, 0, 0.9996, 500000, 10000000"},
        EntryCase{"Cadastre1997NoBlankAfter8", 92, "Cadastre1997", "Cadastre 1997",
                  "CoordSys Earth Projection 8,9999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 45, 0, 0.9996, "
                  "500000, 10000000"},
        EntryCase{"WebMercatorDefaultClause", 100, "WebMercator", "Web Mercator", kDefault},
        EntryCase{"GrandeTerreDefaultClause", 110, "IGN72GrandeTerre", "IGN72 Grande Terre",
                  kDefault},
        EntryCase{"NoumeaAccentedDefaultClause", 111, "NEA74Noumea",
                  "NEA74 Noum\xE9"
                  "a",
                  kDefault},
        EntryCase{"Utm59DefaultClause", 115, "RGNC1991UTM59", "RGNC1991 UTM59", kDefault},
        EntryCase{"GapIndex21", 21, "", "", kDefault},
        EntryCase{"GapIndex109", 109, "", "", kDefault},
        EntryCase{"BelowRange", -1, "", "", kDefault},
        EntryCase{"AboveRange", 116, "", "", kDefault},
        EntryCase{"MinimumIndex", INT32_MIN, "", "", kDefault},
        EntryCase{"MaximumIndex", INT32_MAX, "", "", kDefault}),
    [](const ::testing::TestParamInfo<EntryCase>& case_info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so any other
      // character is replaced by an underscore.
      std::string name = case_info.param.label;
      for (char& ch : name) {
        // isalnum is undefined for negative values other than EOF, which a plain char may hold,
        // hence the cast.
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(ProjectionCatalogTextTest, AccentIsOneWindows1252Byte) {
  const std::string name = ProjectionLongName(111);
  // Ten bytes for "NEA74 Noum", one for the accented letter and one for the final a make 12; UTF-8
  // would give 13. ASSERT stops the test here if the name is shorter, before name[10] is read.
  ASSERT_EQ(name.size(), 12u);
  // Where char is signed, 0xE9 reads as -23 and would not equal 233 without the cast.
  EXPECT_EQ(static_cast<unsigned char>(name[10]), 0xE9);
  EXPECT_EQ(static_cast<unsigned char>(ProjectionLongName(71)[1]), 0xE9);
}

TEST(ProjectionCatalogTextTest, EveryIndexWithoutEntryIsEmptyWithDefaultClause) {
  // The sweep visits gaps as well as entries, so an index added to the catalogue but not to kNamed
  // fails here, as does one removed from it.
  for (int32_t index = 0; index < PROJECTION_COUNT; ++index) {
    SCOPED_TRACE(index);
    if (IsNamed(index)) {
      EXPECT_FALSE(ProjectionShortName(index).empty());
      EXPECT_FALSE(ProjectionLongName(index).empty());
    } else {
      EXPECT_EQ(ProjectionShortName(index), "");
      EXPECT_EQ(ProjectionLongName(index), "");
      // The mover has a name variant of its own, so its gaps are checked separately.
      EXPECT_EQ(ProjectionLongName(index, XProjectionProgram::Mover), "");
      EXPECT_EQ(ProjectionCoordSys(index), kDefault);
    }
  }
  EXPECT_EQ(ProjectionDefaultCoordSys(), kDefault);
}

TEST(ProjectionCatalogTextTest, ShortNamesInIndexOrder) {
  for (const auto& named : kNamed) {
    EXPECT_EQ(ProjectionShortName(named.first), named.second) << named.first;
  }
}

TEST(ProjectionCatalogTextTest, AntillesUtm20EntriesShareOneClause) {
  // Both entries are UTM zone 20, whose central meridian is 20 * 6 - 183 = -63 degrees. Only their
  // names tell them apart, so the clause cannot be used to find the index.
  EXPECT_EQ(ProjectionCoordSys(54), ProjectionCoordSys(55));
  EXPECT_EQ(ProjectionCoordSys(54),
            "CoordSys Earth Projection 8, 104, \"m\", -63, 0, 0.9996, 500000, 0");
  EXPECT_NE(ProjectionLongName(54), ProjectionLongName(55));
}

TEST(ProjectionCatalogTextTest, NewCaledoniaAndWebMercatorUseDefaultClause) {
  for (int32_t index : {100, 110, 111, 112, 113, 114, 115}) {
    EXPECT_EQ(ProjectionCoordSys(index), kDefault) << index;
  }
  // Every other entry has a clause of its own.
  for (const auto& named : kNamed) {
    // Each kNamed index from 100 up is in the list above, so this skip leaves exactly the entries
    // expected to have a specific clause.
    if (named.first >= 100) continue;
    EXPECT_NE(ProjectionCoordSys(named.first), kDefault) << named.first;
  }
}

TEST(ProjectionCatalogTextTest, MoverDiffersOnlyByUnaccentedNoumea) {
  EXPECT_EQ(ProjectionLongName(111, XProjectionProgram::Mover), "NEA74 Noumea");
  // The bounds include -1 and PROJECTION_COUNT, so the two programs must also agree just outside
  // the range.
  for (int32_t index = -1; index <= PROJECTION_COUNT; ++index) {
    if (index == 111) continue;
    EXPECT_EQ(ProjectionLongName(index, XProjectionProgram::Mover),
              ProjectionLongName(index, XProjectionProgram::Pairing))
        << index;
  }
  // The mover still shows the accented Reunion names.
  EXPECT_EQ(ProjectionLongName(71, XProjectionProgram::Mover),
            "R\xE9"
            "union - Piton des Neiges");
}

struct FindCase {
  const char* label;
  // A std::string keeps its length, which the EmbeddedNul case needs: as a C string, its four
  // bytes would shrink to "L93" and match index 6.
  std::string text;
  // -1 stands for no match, since 0 is a valid index.
  int32_t index;
};

class FindProjectionTest : public ::testing::TestWithParam<FindCase> {};

// Unlike ResolveProjectionName, this lookup takes neither another case nor a long name: "l93" and
// "Lambert 93" give -1 here but 6 there.
TEST_P(FindProjectionTest, MatchesWholeNameCaseSensitively) {
  EXPECT_EQ(FindProjection(GetParam().text), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FindProjectionTest,
                         ::testing::Values(FindCase{"Lambert93", "L93", 6},
                                           FindCase{"EtrsTm30", "ETRS89TM30", 18},
                                           FindCase{"FirstIndex", "RGF93", 0},
                                           FindCase{"LastIndex", "RGNC1991UTM59", 115},
                                           FindCase{"DefaultClauseEntry", "WebMercator", 100},
                                           FindCase{"LowerCase", "l93", -1},
                                           FindCase{"Empty", "", -1}, FindCase{"Prefix", "L9", -1},
                                           FindCase{"TrailingBlank", "L93 ", -1},
                                           FindCase{"LongName", "Lambert 93", -1},
                                           FindCase{"EmbeddedNul", std::string("L93\0", 4), -1}),
                         [](const ::testing::TestParamInfo<FindCase>& case_info) {
                           return std::string(case_info.param.label);
                         });

TEST(ProjectionCatalogTextTest, EveryShortNameResolvesToItsOwnIndex) {
  for (const auto& named : kNamed) {
    // The search must return the entry itself, so two entries with the same short name would make
    // the later one fail.
    EXPECT_EQ(FindProjection(named.second), named.first) << named.second;
  }
}

TEST_F(ProjectionCatalogTest, ProjectionInForceStartsAtL2E) {
  // Other tests restore the value they change.
  EXPECT_EQ(XGeoPref::Projection, 5);
}

TEST_F(ProjectionCatalogTest, SelectSetsProjectionInForce) {
  EXPECT_TRUE(SelectProjection("CC42"));
  EXPECT_EQ(XGeoPref::Projection, 7);
  // RGF93 has index 0, so this checks that a zero index counts as found and is not mistaken for a
  // failure.
  EXPECT_TRUE(SelectProjection("RGF93"));
  EXPECT_EQ(XGeoPref::Projection, 0);
}

TEST_F(ProjectionCatalogTest, UnknownNameLeavesProjectionInForce) {
  // A known value is set first, so that a failed selection which wrote -1 or 0 would show.
  XGeoPref::Projection = 5;
  EXPECT_FALSE(SelectProjection("l93"));
  EXPECT_FALSE(SelectProjection(""));
  EXPECT_EQ(XGeoPref::Projection, 5);
  EXPECT_EQ(ProjectionCoordSys(XGeoPref::Projection), ProjectionCoordSys(5));
}

struct NameCase {
  const char* text;
  // As with FindProjection, -1 means that nothing matched.
  int32_t index;
};

// What users type: short names in any case, long names without blanks, EPSG
// codes with or without their prefix; nothing else resolves.
const NameCase kNameCases[] = {
    {"L93", 6},        {"l93", 6},           {"Lambert93", 6},
    {"lambert 93", 6}, {"EPSG:2154", 6},     {"epsg:2154", 6},
    {"2154", 6},       {"cc46", 11},         {"3942", 7},
    {"EPSG:3950", 15}, {"27572", 5},         {"l2e", 5},
    {"27562", 2},      {"rgf93", 0},         {"4326", 0},
    {"3857", 100},     {"webmercator", 100}, {"25831", 19},
    {"2975", 72},      {"3163", 112},        {"L94", -1},
    {"", -1},          {"EPSG:", -1},        {"EPSG:9999", -1},
    {"2154x", -1},     {"99999999999", -1},  {"Lambert", -1},
    {"-2154", -1},
};

TEST(ResolveProjectionNameTest, AcceptsNamesCodesAndCase) {
  // "epsg:2154" loses its prefix whatever its case, and 2154 leads to index 6. Several codes may
  // lead to one entry: 4326 gives 0, although that entry's own code is 4171. A code must be digits
  // to the end, so "2154x" and "-2154" fail, and "99999999999", beyond 32 bits, must give -1
  // instead of wrapping to some other code.
  for (const NameCase& c : kNameCases)
    EXPECT_EQ(ResolveProjectionName(c.text), c.index) << '"' << c.text << '"';
}

TEST(ResolveProjectionNameTest, EveryEntryHasACodeThatLeadsBackToIt) {
  for (const auto& named : kNamed) {
    const int32_t code = ProjectionEpsgCode(named.first);
    // 0 is the answer for an index without a code, as for 21 below. ASSERT ends the test at once,
    // since looking up "0" would say nothing useful.
    ASSERT_NE(code, 0) << named.second;
    // RRAF and RGAF09 share one clause but not their code.
    EXPECT_EQ(ResolveProjectionName(std::to_string(code)), named.first) << named.second;
    // Short names must stay distinct when case is ignored, or one entry would resolve to another
    // here.
    EXPECT_EQ(ResolveProjectionName(named.second), named.first);
  }
  EXPECT_EQ(ProjectionEpsgCode(21), 0);
}

TEST(ResolveProjectionNameTest, AcceptedNamesListEveryShortNameWithItsCode) {
  const std::string names = AcceptedProjectionNames();
  for (const auto& named : kNamed) {
    const std::string item =
        named.second + " (EPSG:" + std::to_string(ProjectionEpsgCode(named.first)) + ")";
    // Each item is searched for anywhere in the text, so this loop proves presence but not order.
    EXPECT_NE(names.find(item), std::string::npos) << item;
  }
  // The first 20 characters are 17 for the first item, two for the separator and the L of the next
  // name. They fix the separator and the start of the order.
  EXPECT_EQ(names.compare(0, 20, "RGF93 (EPSG:4171), L"), 0) << names;
}

TEST(ProjectionListingTest, OneLinePerEntryInIndexOrder) {
  const std::vector<std::string> lines = ProjectionListing();
  ASSERT_EQ(lines.size(), 43u);
  // kNamed is indexed by line number below, so the sizes must agree before the loop starts.
  ASSERT_EQ(lines.size(), kNamed.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int32_t index = kNamed[i].first;
    // A line is a tab, the long name, " : " and the short name. The short name comes last because
    // it is the one the exact lookup accepts.
    EXPECT_EQ(lines[i], "\t" + ProjectionLongName(index) + " : " + kNamed[i].second) << i;
  }
  EXPECT_EQ(lines.front(), "\tWGS84 (RGF93) : RGF93");
  EXPECT_EQ(lines.back(), "\tRGNC1991 UTM59 : RGNC1991UTM59");
}

TEST(ProjectionListingTest, MoverListingShowsUnaccentedNoumea) {
  const std::vector<std::string> pairing = ProjectionListing(XProjectionProgram::Pairing);
  const std::vector<std::string> mover = ProjectionListing(XProjectionProgram::Mover);
  ASSERT_EQ(mover.size(), pairing.size());
  for (std::size_t i = 0; i < mover.size(); ++i) {
    // Lines carry no index, so the position in kNamed gives it; this holds because listings follow
    // index order.
    if (kNamed[i].first == 111) {
      EXPECT_EQ(mover[i], "\tNEA74 Noumea : NEA74Noumea");
      EXPECT_EQ(pairing[i],
                "\tNEA74 Noum\xE9"
                "a : NEA74Noumea");
    } else {
      EXPECT_EQ(mover[i], pairing[i]) << i;
    }
  }
}

}  // namespace
