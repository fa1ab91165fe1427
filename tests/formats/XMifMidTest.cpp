// SPDX-License-Identifier: MIT
#include "xgeo/formats/XMifMid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "xgeo/formats/XMifMidRead.h"
#include "xgeo/formats/XMifMidVector.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"

namespace {

using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

using Rows = std::vector<std::string>;

// Drives the MIF/MID reader, directly and through XGeoBase::OpenMifMid, on small file pairs
// written to temporary directories. Open walks the objects of the .mif and lists the features;
// vertices are then checked through LoadGeom, and attributes through the .mid row that has the
// object's position. Many tests put their objects after this header, whose two columns ID and NOM
// make row[1] and row[3] the values in a row list. Later groups cover column types, quoting, line
// ends, size bounds, the row cache, damaged objects, and row counts that disagree with the object
// count.
const char* const kHeader =
    "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\n"
    "CoordSys NonEarth Units \"m\" Bounds (0, 0) (100, 100)\r\n"
    "Columns 2\r\n  ID Integer\r\n  NOM Char(20)\r\nData\r\n\r\n";

class XMifMidTest : public ::testing::Test {
 protected:
  // Both files share the stem, which is how the .mid is found from the .mif path. Calls with the
  // same name overwrite the earlier pair, so a test that needs two pairs side by side passes
  // another name. An empty mid still creates the file, and Open accepts it next to several
  // objects.
  std::string Write(const std::string& mif, const std::string& mid, const std::string& name = "m") {
    const std::string path = dir_.File(name + ".mif");
    WriteFileBytes(path, mif);
    WriteFileBytes(dir_.File(name + ".mid"), mid);
    return path;
  }
  TempDir dir_;
};

// The row index sits in the concrete feature classes and not in XGeoVector, hence the casts in
// turn. A kind not listed here gives -1, which matches no expected row, so a new feature class
// needs its own line.
int32_t RowOf(XGeoVector* f) {
  if (auto* p = dynamic_cast<XMifMidPoint2D*>(f)) return p->row_index;
  if (auto* l = dynamic_cast<XMifMidLine2D*>(f)) return l->row_index;
  if (auto* m = dynamic_cast<XMifMidMLine2D*>(f)) return m->row_index;
  if (auto* r = dynamic_cast<XMifMidMPoly2D*>(f)) return r->row_index;
  if (auto* q = dynamic_cast<XMifMidMPoint2D*>(f)) return q->row_index;
  return -1;
}

::testing::AssertionResult Vertices(XGeoVector* f, const std::vector<XPt2D>& expected) {
  if (!f->LoadGeom()) return ::testing::AssertionFailure() << "LoadGeom failed";
  // The count is compared before the loop so that Pt is not asked for an index the feature does
  // not have.
  if (f->NbPt() != expected.size())
    return ::testing::AssertionFailure() << "NbPt " << f->NbPt() << " vs " << expected.size();
  for (uint32_t i = 0; i < expected.size(); ++i) {
    if (f->Pt(i) != expected[i])
      return ::testing::AssertionFailure()
             << "vertex " << i << " is (" << f->Pt(i).x << ", " << f->Pt(i).y << ")";
  }
  // Dropping the vertices makes a later check of the same feature load them again, which the tests
  // with several rounds rely on.
  f->Unload();
  return ::testing::AssertionSuccess();
}

TEST_F(XMifMidTest, ReadsEveryFeatureKindWithFramesCountsAndVertices) {
  // Six objects in mixed case. A count may follow its keyword or stand on the next line: "PLINE 3"
  // and "Pline" followed by "2" both make one part. The Pen, Symbol, Brush, Smooth and Center
  // lines belong to the object above them and must not be taken for objects.
  const std::string mif =
      std::string(kHeader) +
      "Point 1 2\r\n    Symbol (35,0,12)\r\n"
      "Line 5 6 3 4\r\n    Pen (1,2,0)\r\n"
      "PLINE 3\r\n0 0\r\n1 1\r\n2 0\r\n"
      "Pline\r\n2\r\n7 7\r\n8 8\r\n"
      "Pline Multiple 2\r\n  2\r\n0 0\r\n1 0\r\n  3\r\n5 5\r\n6 5\r\n6 6\r\n"
      "    Pen (1,2,0)\r\n    Smooth\r\n"
      "Region 2\r\n  4\r\n0 0\r\n0 4\r\n4 4\r\n0 0\r\n  3\r\n1 1\r\n1 2\r\n2 2\r\n"
      "    Pen (1,2,0)\r\n    Brush (2,16777215,16777215)\r\n"
      "    Center 2 2\r\n";
  XMifMid map;
  ASSERT_TRUE(map.Open(Write(mif, "")));
  EXPECT_EQ(map.Version(), 300);
  EXPECT_EQ(map.Delimiter(), ',');
  EXPECT_EQ(map.Name(), "m.mif");
  ASSERT_EQ(map.Features().size(), 6u);
  XGeoVector* const* f = map.Features().data();
  EXPECT_EQ(f[0]->Type(), 1);
  EXPECT_EQ(f[0]->Pt(0), XPt2D(1, 2));
  EXPECT_EQ(f[1]->Type(), 5);
  // The line runs from (5, 6) to (3, 4). Its frame is put in order, minimum first, while the
  // vertices keep the order of the file.
  EXPECT_EQ(f[1]->Frame(), XFrame(3, 4, 5, 6));
  EXPECT_TRUE(Vertices(f[1], {{5, 6}, {3, 4}}));
  EXPECT_EQ(f[2]->Type(), 7);
  EXPECT_EQ(f[2]->NbPart(), 1u);
  // Frames grow by the point union, for which a first vertex at (0, 0)
  // leaves the frame empty.
  EXPECT_EQ(f[2]->Frame(), XFrame(1, 0, 2, 1));
  EXPECT_TRUE(Vertices(f[2], {{0, 0}, {1, 1}, {2, 0}}));
  EXPECT_EQ(f[3]->NbPart(), 1u);
  EXPECT_TRUE(Vertices(f[3], {{7, 7}, {8, 8}}));
  EXPECT_EQ(f[4]->NbPart(), 2u);
  EXPECT_EQ(f[4]->NbPt(), 5u);
  ASSERT_TRUE(f[4]->LoadGeom());
  // Part gives the index of a part's first vertex: the first section holds vertices 0 and 1, so
  // the second starts at 2 and its last vertex is at 4.
  EXPECT_EQ(f[4]->Part(1), 2u);
  EXPECT_EQ(f[4]->Pt(4), XPt2D(6, 6));
  f[4]->Unload();
  EXPECT_EQ(f[5]->Type(), 11);
  EXPECT_EQ(f[5]->NbPart(), 2u);
  EXPECT_EQ(f[5]->NbPt(), 7u);
  // The opening (0, 0) does not count here either, but the repeated (0, 0) that closes the ring
  // brings the minimum back to 0.
  EXPECT_EQ(f[5]->Frame(), XFrame(0, 0, 4, 4));
  EXPECT_TRUE(Vertices(f[5], {{0, 0}, {0, 4}, {4, 4}, {0, 0}, {1, 1}, {1, 2}, {2, 2}}));
  // Every object here makes a feature, so feature index and row index agree; the next test
  // separates the two.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(RowOf(f[i]), i);
  EXPECT_EQ(map.Frame(), XFrame(0, 0, 8, 8));
}

// Texts, arcs, rectangles, ellipses, NONE and collections make no feature
// but take their rows; a multipoint is a feature of its points.
TEST_F(XMifMidTest, ObjectsWithoutFeaturesStillTakeTheirRows) {
  // Eleven objects, three of them features: the first Region is row 0, the Multipoint row 6 and
  // the last Region row 10. The keywords inside the quoted text must not start objects, and the
  // Region, Pline and Multipoint nested in the Collection share its single row. Counting one of
  // those would shift the rows after it.
  const std::string mif =
      std::string(kHeader) +
      "Region 1\r\n 4\r\n0 0\r\n0 1\r\n1 1\r\n0 0\r\n"
      "Text\r\n    \"Region 1 Point 2 3\"\r\n    1 2 3 4\r\n    Font (\"Arial\",0,0,0)\r\n"
      "ARC 0 0 1 1\r\n 0 90\r\n"
      "Rect 0 0 1 1\r\nRoundRect 0 0 1 1\r\n 0.5\r\nEllipse 0 0 1 1\r\n"
      "Multipoint 2\r\n 1 1\r\n 2 2\r\n    Symbol (35,0,12)\r\n"
      "NONE\r\n"
      "Collection 3\r\n  Region 1\r\n 3\r\n0 0\r\n1 0\r\n0 1\r\n"
      "    Pen (1,2,0)\r\n  Pline 2\r\n0 0\r\n1 1\r\n  Multipoint 1\r\n5 5\r\n"
      "none\r\n"
      "Region 1\r\n 3\r\n5 5\r\n6 5\r\n5 6\r\n";
  // The label repeats the row number, so a feature that is one row off shows the wrong text at
  // once.
  std::string mid;
  for (int i = 0; i < 11; ++i)
    mid += std::to_string(i) + ",\"row " + std::to_string(i) + "\"\r\n";
  XMifMid map;
  ASSERT_TRUE(map.Open(Write(mif, mid)));
  // ObjectCount includes the objects that make no feature, which is why it differs from the size
  // of the feature list.
  EXPECT_EQ(map.ObjectCount(), 11);
  ASSERT_EQ(map.Features().size(), 3u);
  EXPECT_EQ(RowOf(map.Features()[0]), 0);
  EXPECT_EQ(RowOf(map.Features()[1]), 6);
  EXPECT_EQ(RowOf(map.Features()[2]), 10);
  EXPECT_EQ(map.Features()[2]->FindAttribute("NOM", false), "row 10");
  EXPECT_EQ(map.Features()[1]->FindAttribute("NOM", false), "row 6");
  EXPECT_EQ(map.Features()[0]->FindAttribute("ID", false), "0");
  EXPECT_EQ(map.Features()[1]->Type(), GEO_TYPE_MPOINT_2D);
  EXPECT_EQ(map.Features()[1]->NbPt(), 2u);
  EXPECT_EQ(map.Features()[1]->Frame(), XFrame(1, 1, 2, 2));
  EXPECT_TRUE(Vertices(map.Features()[1], {{1, 1}, {2, 2}}));
  EXPECT_TRUE(Vertices(map.Features()[2], {{5, 5}, {6, 5}, {5, 6}}));
}

TEST_F(XMifMidTest, NoneAsSecondObjectDoesNotEndTheWalk) {
  const std::string mif = std::string(kHeader) + "Point 1 1\r\nNone\r\nPoint 3 3\r\n";
  XMifMid map;
  ASSERT_TRUE(map.Open(Write(mif, "1,a\r\n2,b\r\n3,c\r\n")));
  ASSERT_EQ(map.Features().size(), 2u);
  // The None object uses up row 1, so the third object reads "c" although it is the second
  // feature.
  EXPECT_EQ(map.Features()[1]->FindAttribute("NOM", false), "c");
}

TEST_F(XMifMidTest, EmptyDataSectionOpensWithNoFeature) {
  XGeoBase base;
  XGeoClass* cls = base.OpenMifMid(Write(kHeader, "").c_str());
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->Features().empty());
  EXPECT_EQ(cls->Schema().Attributes().size(), 2u);
  XGeoBase base2;
  // Here "Data" is the last word and no line break follows it. The name "bare" gives this pair its
  // own files, so those of the first base, which is still open, stay as they are.
  EXPECT_NE(base2.OpenMifMid(Write("Version 300\nColumns 0\nData", "", "bare").c_str()), nullptr);
}

TEST_F(XMifMidTest, LastCoordinateWithoutLineBreakLoadsAndLaterLoadsStillWork) {
  const std::string mif =
      std::string(kHeader) + "Pline 2\r\n0 0\r\n1 1\r\nRegion 1\r\n 3\r\n5 5\r\n6 5\r\n5 6";
  XMifMid map;
  ASSERT_TRUE(map.Open(Write(mif, "")));
  ASSERT_EQ(map.Features().size(), 2u);
  // Loading feature 1 first runs into the end of the file in the middle of its last number.
  // Feature 0 then has to be read from further back, and the second round shows that reaching the
  // end does not stick.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(Vertices(map.Features()[1], {{5, 5}, {6, 5}, {5, 6}}));
    EXPECT_TRUE(Vertices(map.Features()[0], {{0, 0}, {1, 1}}));
  }
}

TEST_F(XMifMidTest, HeaderKeywordsInAnyCaseAndDefaultTabDelimiter) {
  const std::string mif =
      "VERSION 450\nCOLUMNS 3\n A Char (10)\n B Integer\n C Float\nDATA\nPOINT 1 2\n";
  XMifMid map;
  // Without a Delimiter clause the values are split at tabs, so the blank in "x y" stays inside
  // the value.
  ASSERT_TRUE(map.Open(Write(mif, "x y\t12\t1.5\n")));
  EXPECT_EQ(map.Delimiter(), '\t');
  EXPECT_EQ(map.ColumnNames(), (Rows{"A", "B", "C"}));
  // The type text is kept as written, blank included; MifColumnAttribut is what turns such text
  // into a type and a width.
  EXPECT_EQ(map.ColumnTypes()[0], "Char (10)");
  Rows row;
  ASSERT_TRUE(map.ReadRow(0, row));
  EXPECT_EQ(row, (Rows{"A", "x y", "B", "12", "C", "1.5"}));
}

TEST_F(XMifMidTest, CharsetClauseIsKeptWhenPlain) {
  struct Case {
    const char* clause;
    const char* charset;
  };
  // A quoted name without blanks is kept, whatever the case of the keyword. A name with a blank,
  // one without quotes, or no clause at all leaves an empty charset but does not refuse the file.
  for (const Case& c :
       {Case{"Charset \"UTF-8\"\r\n", "UTF-8"}, Case{"CHARSET \"CodePage850\"\n", "CodePage850"},
        Case{"Charset \"Windows Latin1\"\n", ""}, Case{"Charset UTF-8\n", ""}, Case{"", ""}}) {
    const std::string mif =
        std::string("Version 300\n") + c.clause + "Columns 1\n A Char (10)\nData\nPoint 1 2\n";
    XMifMid map;
    ASSERT_TRUE(map.Open(Write(mif, "x\n"))) << c.clause;
    EXPECT_EQ(map.Charset(), c.charset) << c.clause;
    // The column and the feature are checked as well, since a clause that is not kept must still
    // be passed over without taking the lines after it.
    EXPECT_EQ(map.ColumnNames(), (Rows{"A"}));
    EXPECT_EQ(map.Features().size(), 1u);
  }
}

struct BadHeader {
  const char* name;
  const char* mif;
};
class MifBadHeaderTest : public ::testing::TestWithParam<BadHeader> {};

TEST_P(MifBadHeaderTest, OpenFails) {
  TempDir dir;
  WriteFileBytes(dir.File("b.mif"), GetParam().mif);
  XGeoBase base;
  EXPECT_EQ(base.OpenMifMid(dir.File("b.mif").c_str()), nullptr);
  // A refused file must not leave a map behind in the base.
  EXPECT_TRUE(base.Maps().empty());
}

// In the Index case nothing follows the keyword on its own line, and the file is refused even
// though a Data line comes next. ColumnsCut announces three columns, gives one, and ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, MifBadHeaderTest,
    ::testing::Values(BadHeader{"Empty", ""}, BadHeader{"NoData", "Version 300\nColumns 0\n"},
                      BadHeader{"SkippedKeywordAloneOnItsLine", "Version 300\nIndex\nData\n"},
                      BadHeader{"ColumnsCut", "Version 300\nColumns 3\n A Integer\n"},
                      BadHeader{"VersionNotANumber", "Version x\nData\n"}),
    [](const ::testing::TestParamInfo<BadHeader>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(XMifMidMissingTest, MissingMifFails) {
  TempDir dir;
  XMifMid map;
  EXPECT_FALSE(map.Open(dir.File("none.mif")));
}

struct ColumnCase {
  const char* name;
  const char* type_text;
  uint32_t type;
  uint16_t width;
  uint8_t decimals;
};
class MifColumnTypeTest : public ::testing::TestWithParam<ColumnCase> {};

// The type text alone decides type, width and decimals; the column name is copied to both the long
// and the short name.
TEST_P(MifColumnTypeTest, GivesSchemaAttribute) {
  const ColumnCase& c = GetParam();
  const XGeoAttribut a = MifColumnAttribut("COL", c.type_text);
  EXPECT_EQ(a.name, "COL");
  EXPECT_EQ(a.short_name, "COL");
  EXPECT_EQ(a.type, c.type);
  EXPECT_EQ(a.length, c.width);
  EXPECT_EQ(a.dec_count, c.decimals);
}

// Type words match by particular spellings, not in any case: "Integer" gives ATTR_INT32 but
// "INTEGER" a string, and "smallint" gives ATTR_INT16 but "SmallInt" a string. A width is taken
// from the parentheses, with or without a blank before them: "Decimal (10,2)" gives 10 and 2,
// "decimal(8)" gives 8 and 0. Text without parentheses gets width 20, and a Decimal without them
// falls back to a string.
INSTANTIATE_TEST_SUITE_P(
    Table, MifColumnTypeTest,
    ::testing::Values(ColumnCase{"Integer", "Integer", ATTR_INT32, 20, 0},
                      ColumnCase{"IntegerUpper", "INTEGER", ATTR_STRING, 20, 0},
                      ColumnCase{"Smallint", "smallint", ATTR_INT16, 20, 0},
                      ColumnCase{"SmallIntCapitalI", "SmallInt", ATTR_STRING, 20, 0},
                      ColumnCase{"Float", "Float", ATTR_DOUBLE, 20, 0},
                      ColumnCase{"Decimal", "Decimal (10,2)", ATTR_NUMERIC_N, 10, 2},
                      ColumnCase{"DecimalNoComma", "decimal(8)", ATTR_NUMERIC_N, 8, 0},
                      ColumnCase{"DecimalNoParen", "Decimal", ATTR_STRING, 20, 0},
                      ColumnCase{"Char40", "Char(40)", ATTR_STRING, 40, 0},
                      ColumnCase{"CharBlank", "Char (40)", ATTR_STRING, 40, 0},
                      ColumnCase{"CharNoParen", "char", ATTR_STRING, 20, 0},
                      ColumnCase{"Date", "Date", ATTR_STRING, 20, 0},
                      ColumnCase{"Logical", "Logical", ATTR_STRING, 20, 0}),
    [](const ::testing::TestParamInfo<ColumnCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST_F(XMifMidTest, ImportNamesAndSchema) {
  // The directory matters, because the layer takes its name from it. The class is named after the
  // file without its extension, and the map after the file with it.
  std::filesystem::create_directories(dir_.Path() / "Bati");
  const std::string path = (dir_.Path() / "Bati" / "maisons.mif").string();
  WriteFileBytes(path,
                 "Version 300\nColumns 3\n  N Integer\n  D Date\n  S Decimal (10,2)\nData\n"
                 "Point 1 1\nPoint 2 3\n");
  XGeoBase base;
  XGeoClass* cls = base.OpenMifMid(path.c_str());
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->Name(), "maisons");
  EXPECT_EQ(cls->Layer()->Name(), "Bati");
  EXPECT_EQ(cls->Frame(), XFrame(1, 1, 2, 3));
  const auto& attrs = cls->Schema().Attributes();
  ASSERT_EQ(attrs.size(), 3u);
  EXPECT_EQ(attrs[0].type, ATTR_INT32);
  // Date has no attribute type of its own here and is imported as a string.
  EXPECT_EQ(attrs[1].type, ATTR_STRING);
  EXPECT_EQ(attrs[2].type, ATTR_NUMERIC_N);
  EXPECT_EQ(attrs[2].length, 10);
  ASSERT_EQ(base.Maps().size(), 1u);
  EXPECT_EQ(base.Maps()[0]->Name(), "maisons.mif");
}

// A layer of millions of features: its map's list and its class's hold no
// room beyond them (grown by doubling, up to half as much again).
TEST_F(XMifMidTest, FeatureListsHoldNoRoomBeyondTheFeatures) {
  // A list grown by doubling would stop at a capacity of 1024 for 1000 features, so leftover room
  // shows. With a count such as 1024 it could go unseen.
  constexpr int kPoints = 1000;  // not a power of two
  std::string mif = "Version 300\nColumns 1\n  N Integer\nData\n", mid;
  for (int i = 0; i < kPoints; ++i) {
    mif += "Point " + std::to_string(i) + " 1\n";
    mid += std::to_string(i) + "\n";
  }
  XGeoBase base;
  XGeoClass* cls = base.OpenMifMid(Write(mif, mid).c_str());
  ASSERT_NE(cls, nullptr);
  ASSERT_EQ(base.Maps().size(), 1u);
  ASSERT_EQ(cls->Features().size(), static_cast<std::size_t>(kPoints));
  // The map and the class each keep a list of their own, so both have to be trimmed.
  EXPECT_EQ(base.Maps()[0]->Features().capacity(), base.Maps()[0]->Features().size());
  EXPECT_EQ(cls->Features().capacity(), cls->Features().size());
}

// A map whose features were all read elsewhere gives back the copy of its
// .mif: its features then load the same vertices through the buffer.
TEST_F(XMifMidTest, HeldFileLetGoFeaturesLoadTheSame) {
  const std::string path = Write(
      "Version 300\nColumns 1\n  N Integer\nData\n"
      "Region 1\n  4\n0 0\n10 0\n10 10\n0 0\nPline 3\n1 1\n2 2\n3 1\n"
      "Line 5 5 6 7\n",
      "1\n2\n3\n");
  XGeoBase base;
  XGeoClass* cls = base.OpenMifMid(path.c_str());
  ASSERT_NE(cls, nullptr);
  // Maps() hands out base pointers. The cast holds because the only map in this base came from
  // OpenMifMid.
  auto* map = static_cast<XMifMid*>(base.Maps()[0]);
  // The test means something only if the file starts out mapped, so this is a hard precondition.
  ASSERT_TRUE(map->MifStream().is_mapped());
  // Copies the vertices and unloads each feature before the next, so that a second call has to go
  // back to the file and cannot return vertices kept in memory.
  const auto vertices = [&] {
    std::vector<std::vector<XPt2D>> all;
    for (XGeoVector* f : cls->Features()) {
      EXPECT_TRUE(f->LoadGeom());
      std::vector<XPt2D> pts;
      for (uint32_t i = 0; i < f->NbPt(); ++i)
        pts.push_back(f->Pt(i));
      f->Unload();
      all.push_back(pts);
    }
    return all;
  };
  const std::vector<std::vector<XPt2D>> held = vertices();
  base.LetGoOfHeldFiles();
  EXPECT_FALSE(map->MifStream().is_mapped());
  EXPECT_EQ(vertices(), held);
  // The file was not touched in between, so reading it again after the release must not report it
  // as changed.
  EXPECT_EQ(base.ChangedFile(), "");
  // Guards against a hollow match: two empty results would also compare equal above.
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[1].size(), 3u);
}

// The values need three entries, one for each of the columns A, B and C, because the test reads
// indexes 0 to 2 whatever the line holds.
struct SplitCase {
  const char* name;
  const char* delimiter_clause;
  const char* line;
  Rows values;
};
class MidSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(MidSplitTest, SplitsByTheQuotingRules) {
  const SplitCase& c = GetParam();
  TempDir dir;
  // One Point stands against one .mid line, so the object and row counts agree and Open does not
  // refuse the pair.
  WriteFileBytes(dir.File("s.mif"), std::string("Version 300\n") + c.delimiter_clause +
                                        "Columns 3\n A Char(10)\n B Char(10)\n C Char(10)\n"
                                        "Data\nPoint 0 0\n");
  WriteFileBytes(dir.File("s.mid"), c.line);
  XMifMid map;
  ASSERT_TRUE(map.Open(dir.File("s.mif")));
  Rows row;
  ASSERT_TRUE(map.ReadRow(0, row));
  EXPECT_EQ(row, (Rows{"A", c.values[0], "B", c.values[1], "C", c.values[2]}));
}

// A doubled quote inside a quoted value stands for one quote, so four quotes in a row give a
// single quote and two give an empty value. Unquoted blanks are kept: the tab case yields " c "
// for its second value. A tab right before the line end leaves an empty third value, and the CR LF
// belongs to no value. Too few values are filled up with empty ones; those beyond the third are
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Rules, MidSplitTest,
    ::testing::Values(
        SplitCase{"SemicolonQuoted", "Delimiter \";\"\n", "\"a\";\"b;c\";d\r\n", {"a", "b;c", "d"}},
        SplitCase{"TabByDefault", "", "a b\t c \t\r\n", {"a b", " c ", ""}},
        SplitCase{"DoubledQuoteGivesOne",
                  "Delimiter \",\"\n",
                  "\"say \"\"hi\"\"\",x,y\n",
                  {"say \"hi\"", "x", "y"}},
        SplitCase{
            "QuoteAloneAndEmptyQuoted", "Delimiter \",\"\n", "\"\"\"\",\"\",z\n", {"\"", "", "z"}},
        SplitCase{"MissingValuesEmpty", "Delimiter \",\"\n", "1\n", {"1", "", ""}},
        SplitCase{"ExtraValuesIgnored", "Delimiter \",\"\n", "1,2,3,4,5\n", {"1", "2", "3"}},
        SplitCase{"NoFinalLineBreak", "Delimiter \",\"\n", "1,2,3", {"1", "2", "3"}}),
    [](const ::testing::TestParamInfo<SplitCase>& param_info) {
      return std::string(param_info.param.name);
    });

// Line ends of .mid and .mif: LF, CR LF and CR alone (old Mac editors) all
// end a line, in any mix; rows are then read forwards, backwards and again.
struct LineEndCase {
  const char* name;
  const char* eol;
};
class MifMidLineEndTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(MifMidLineEndTest, EveryRowAndObjectIsRead) {
  const std::string eol = GetParam().eol;
  TempDir dir;
  const std::string mif = "Version 300" + eol + "Delimiter \",\"" + eol + "Columns 2" + eol +
                          "  ID Integer" + eol + "  NOM Char(20)" + eol + "Data" + eol + eol +
                          "Point 1 2" + eol + "Pline" + eol + "2" + eol + "0 0" + eol + "1 1" +
                          eol + "    Pen (1,2,0)" + eol + "Region 1" + eol + " 3" + eol + "5 5" +
                          eol + "6 5" + eol + "5 6" + eol;
  std::string mid;
  for (int i = 0; i < 3; ++i)
    mid += std::to_string(i) + ",\"n" + std::to_string(i) + "\"" + eol;
  WriteFileBytes(dir.File("e.mif"), mif);
  WriteFileBytes(dir.File("e.mid"), mid);
  XMifMid map;
  ASSERT_TRUE(map.Open(dir.File("e.mif")));
  // A line end taken for part of the text would show here, for example a CR kept after the closing
  // parenthesis.
  EXPECT_EQ(map.ColumnTypes()[1], "Char(20)");
  ASSERT_EQ(map.Features().size(), 3u);
  EXPECT_EQ(map.Features()[1]->NbPart(), 1u);
  EXPECT_TRUE(Vertices(map.Features()[1], {{0, 0}, {1, 1}}));
  EXPECT_TRUE(Vertices(map.Features()[2], {{5, 5}, {6, 5}, {5, 6}}));
  // The order goes forwards, back to the top, ahead past a row and back by one, so a row must be
  // found whatever was read before it.
  for (const int i : {0, 1, 2, 0, 2, 1}) {
    Rows row;
    ASSERT_TRUE(map.PeekRow(i, row)) << i;
    EXPECT_EQ(row, (Rows{"ID", std::to_string(i), "NOM", "n" + std::to_string(i)})) << i;
  }
  Rows row;
  // Three lines give rows 0 to 2. The break after the last line does not open a fourth, empty row.
  EXPECT_FALSE(map.ReadRow(3, row));
}

INSTANTIATE_TEST_SUITE_P(Ends, MifMidLineEndTest,
                         ::testing::Values(LineEndCase{"Lf", "\n"}, LineEndCase{"CrLf", "\r\n"},
                                           LineEndCase{"CrAlone", "\r"}),
                         [](const ::testing::TestParamInfo<LineEndCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST_F(XMifMidTest, MixedLineEndsInOneMid) {
  const std::string mif = std::string(kHeader) + "Point 0 0\nPoint 1 1\nPoint 2 2\nPoint 3 3\n";
  XMifMid map;
  // Four rows with three kinds of line end and none after the last. Taking CR LF for two ends
  // would add an empty row and shift "c" and "d".
  ASSERT_TRUE(map.Open(Write(mif, "0,a\r1,b\r\n2,c\n3,d")));
  // Going from the last row to the first makes each step a move backwards in the file. Row i holds
  // the letter 'a' + i, so row 2 must give "c".
  for (int i = 3; i >= 0; --i) {
    EXPECT_EQ(map.Features()[i]->FindAttribute("NOM", false),
              std::string(1, static_cast<char>('a' + i)))
        << i;
  }
}

TEST_F(XMifMidTest, UpperCaseMidIsFound) {
  const std::string path = dir_.File("M.MIF");
  WriteFileBytes(path, std::string(kHeader) + "Point 0 0\n");
  // The pair exists with upper-case extensions only, so where file names are case-sensitive a
  // search for ".mid" alone would find nothing.
  WriteFileBytes(dir_.File("M.MID"), "7,x\n");
  XMifMid map;
  ASSERT_TRUE(map.Open(path));
  EXPECT_EQ(map.Features()[0]->FindAttribute("ID", false), "7");
}

// A .mid line longer than the bound fails its row and every later one,
// without reading the file again for each; earlier rows stay readable.
TEST_F(XMifMidTest, MidLineBeyondTheBoundFailsCleanly) {
  const std::string mif = std::string(kHeader) + "Point 0 0\nPoint 1 1\nPoint 2 2\n";
  // With its "1," in front, the second line is kMaxMifLine + 3 characters long.
  const std::string path = Write(mif, "0,a\n1," + std::string(kMaxMifLine + 1, 'v') + "\n2,c\n");
  XMifMid map;
  ASSERT_TRUE(map.Open(path));
  Rows row;
  EXPECT_FALSE(map.ReadRow(1, row));
  // Row 2 is short itself, but it can be reached only past the line that is too long, so it fails
  // too. Row 0 lies before that line and still reads.
  EXPECT_FALSE(map.ReadRow(2, row));
  ASSERT_TRUE(map.ReadRow(0, row));
  EXPECT_EQ(row[3], "a");
  // Exactly at the bound is still a line.
  XMifMid at_bound;
  // "1," plus kMaxMifLine - 2 characters is exactly kMaxMifLine. Row 2 reads only if that line was
  // accepted whole. The name "b" keeps the first pair in place while its map is still open.
  ASSERT_TRUE(
      at_bound.Open(Write(mif, "0,a\n1," + std::string(kMaxMifLine - 2, 'v') + "\n2,c\n", "b")));
  ASSERT_TRUE(at_bound.ReadRow(2, row));
  EXPECT_EQ(row[3], "c");
}

// The bound holds for the text after a word (a word is read in pieces of
// kMaxMifWord), whatever part of the file the line is in.
TEST_F(XMifMidTest, MifLineBeyondTheBoundRefusesTheFile) {
  // The extra two words' worth of characters make sure that what remains after pieces have been
  // read as words is still beyond the bound.
  const std::string beyond(kMaxMifLine + 2 * kMaxMifWord, '1');
  // Four places where a long line can stand: a header clause, a column type, the quoted string of
  // a Text object, and a stray line after a damaged point.
  for (const std::string& where :
       {"Charset " + beyond + "\nData\n", "Columns 1\n A Char(" + beyond + "\nData\n",
        "Data\nText\n \"" + beyond + "\"\n", "Data\nPoint 1 x\n" + beyond + "\n"}) {
    XGeoBase base;
    EXPECT_EQ(base.OpenMifMid(Write(where, "").c_str()), nullptr) << where.substr(0, 20);
  }
}

// A .mif or .mid that never ends (a link to a device) is read up to the
// bound, then refused: memory does not grow with it.
TEST_F(XMifMidTest, EndlessFilesAreRefused) {
  if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero on this system";
  // Reading /dev/zero yields zero bytes without end, so no line break ever comes and the bound has
  // to stop the read.
  std::filesystem::create_symlink("/dev/zero", dir_.File("z.mid"));
  WriteFileBytes(dir_.File("z.mif"), std::string(kHeader) + "Point 0 0\nPoint 1 1\n");
  XMifMid map;
  // An unusable .mid does not stop the .mif from opening. The rows fail afterwards, and an
  // attribute asked of a feature comes back empty.
  ASSERT_TRUE(map.Open(dir_.File("z.mif")));
  Rows row;
  EXPECT_FALSE(map.ReadRow(0, row));
  EXPECT_FALSE(map.ReadRow(1, row));
  EXPECT_EQ(map.Features()[1]->FindAttribute("ID", false), "");
  // The .mif itself is endless this time, and without it there is nothing to open.
  std::filesystem::create_symlink("/dev/zero", dir_.File("y.mif"));
  XGeoBase base;
  EXPECT_EQ(base.OpenMifMid(dir_.File("y.mif").c_str()), nullptr);
}

TEST_F(XMifMidTest, RowCacheAndRestartFromTheTop) {
  const std::string mif = std::string(kHeader) + "Point 0 0\nPoint 1 1\nPoint 2 2\n";
  const std::string path = Write(mif, "0,a\n1,b\n2,c\n");
  XMifMid map;
  ASSERT_TRUE(map.Open(path));
  Rows row;
  // This read puts row 2 in the cache, which the next steps depend on.
  ASSERT_TRUE(map.ReadRow(2, row));
  EXPECT_EQ(row[3], "c");
  // Rewritten in place: a cached row does not see it, a row read again does.
  WriteFileBytes(dir_.File("m.mid"), "0,A\n1,B\n2,C\n");
  ASSERT_TRUE(map.ReadRow(2, row));
  EXPECT_EQ(row[3], "c");
  // Row 0 is not the cached row, so the file is read again from further back and the new text
  // appears. The rewritten lines have the same lengths as the old ones, so each row still starts
  // at the same byte.
  ASSERT_TRUE(map.ReadRow(0, row));
  EXPECT_EQ(row[3], "A");
  ASSERT_TRUE(map.ReadRow(1, row));
  EXPECT_EQ(row[3], "B");
  // Row 2 now gives the new text: reading other rows in between has replaced the cached copy from
  // the start of the test.
  ASSERT_TRUE(map.ReadRow(2, row));
  EXPECT_EQ(row[3], "C");
  ASSERT_TRUE(map.ReadRow(0, row));
  EXPECT_EQ(row[3], "A");
  // A row past the end and a negative one fail, and the valid read after them shows that neither
  // failure spoils the map.
  EXPECT_FALSE(map.ReadRow(3, row));
  EXPECT_FALSE(map.ReadRow(-1, row));
  ASSERT_TRUE(map.ReadRow(1, row));
  EXPECT_EQ(row[3], "B");
}

TEST_F(XMifMidTest, ColumnValueLeavesTheCacheUntouched) {
  const std::string mif = std::string(kHeader) + "Point 0 0\nPoint 1 1\n";
  XMifMid map;
  ASSERT_TRUE(map.Open(Write(mif, "0,a\n1,b\n")));
  Rows row;
  ASSERT_TRUE(map.ReadRow(0, row));
  auto* second = dynamic_cast<XMifMidPoint2D*>(map.Features()[1]);
  ASSERT_NE(second, nullptr);
  // ColumnValue reads row 1 while row 0 is the cached one. Column names are matched with their
  // case, so "nom" finds nothing and gives an empty string.
  EXPECT_EQ(second->ColumnValue("NOM"), "b");
  EXPECT_EQ(second->ColumnValue("nom"), "");
  WriteFileBytes(dir_.File("m.mid"), "0,X\n1,Y\n");
  // The file now says "X" for row 0. Getting "a" is possible only if the call for row 1 left the
  // cache as it was.
  ASSERT_TRUE(map.ReadRow(0, row));
  EXPECT_EQ(row[3], "a");  // still the cached row 0
}

TEST_F(XMifMidTest, LastMidLineWithoutLineBreakAndLaterRequests) {
  const std::string mif = std::string(kHeader) + "Point 0 0\nPoint 1 1\n";
  XMifMid map;
  ASSERT_TRUE(map.Open(Write(mif, "0,a\n1,b")));
  Rows row;
  // Row 1 ends at the end of the file without a line break. Going back to row 0 and forward again
  // shows that having met the end does not block later reads.
  ASSERT_TRUE(map.ReadRow(1, row));
  EXPECT_EQ(row[3], "b");
  ASSERT_TRUE(map.ReadRow(0, row));
  EXPECT_EQ(row[3], "a");
  ASSERT_TRUE(map.ReadRow(1, row));
  EXPECT_EQ(row[3], "b");
}

TEST_F(XMifMidTest, LongMidValuesAreReadWholeWithoutShiftingRows) {
  const std::string mif = std::string(kHeader) + "Point 0 0\nPoint 1 1\nPoint 2 2\n";
  const std::string big(5000, 'v');
  XMifMid map;
  // One long value is quoted and the other is not. The extra "w" marks the end of the second, so a
  // value cut short cannot pass for a whole one.
  ASSERT_TRUE(map.Open(Write(mif, "0,\"" + big + "\"\r\n1," + big + "w\r\n2,c\r\n")));
  EXPECT_EQ(map.Features()[0]->FindAttribute("NOM", false), big);
  // Row 2 is read before row 1: if a long line were counted as several, the row found here would
  // be a piece of one of them and not "c".
  EXPECT_EQ(map.Features()[2]->FindAttribute("NOM", false), "c");
  EXPECT_EQ(map.Features()[1]->FindAttribute("NOM", false), big + "w");
}

TEST_F(XMifMidTest, MissingMidLeavesGeometryUsable) {
  const std::string path = dir_.File("nomid.mif");
  WriteFileBytes(path, std::string(kHeader) + "Pline 2\n0 0\n3 3\n");
  XMifMid map;
  ASSERT_TRUE(map.Open(path));
  // The list starts filled to show that a failed ReadRow empties it, so a caller does not keep the
  // values of an earlier row.
  Rows row = {"x"};
  EXPECT_FALSE(map.ReadRow(0, row));
  EXPECT_TRUE(row.empty());
  EXPECT_EQ(map.Features()[0]->FindAttribute("ID", false), "");
  EXPECT_TRUE(Vertices(map.Features()[0], {{0, 0}, {3, 3}}));
}

// Damaged object lists: an object whose numbers cannot all be read is a
// feature that cannot be loaded and keeps its row; the walk goes on at the
// next object; counts never exceed what the file holds.
struct DamagedObjects {
  const char* name;
  const char* objects;  // after a first "Point 9 9"
  const char* loads;    // per feature after the first: 'y' loads, 'n' does not
};
class MifDamageTest : public ::testing::TestWithParam<DamagedObjects> {};

TEST_P(MifDamageTest, DamagedObjectsFailToLoadAndTheWalkGoesOn) {
  const DamagedObjects& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir.File("d.mif"), std::string(kHeader) + "Point 9 9\n" + c.objects);
  // One row per object: a damaged object keeps its own.
  const std::string loads = c.loads;
  std::string mid;
  // The bound is inclusive because the leading Point has a row too: "ny" describes two features,
  // and the file gets the three rows r0 to r2.
  for (std::size_t i = 0; i <= loads.size(); ++i)
    mid += std::to_string(i) + ",r" + std::to_string(i) + "\n";
  WriteFileBytes(dir.File("d.mid"), mid);
  XMifMid map;
  ASSERT_TRUE(map.Open(dir.File("d.mif"))) << map.Problem();
  ASSERT_EQ(map.Features().size(), loads.size() + 1);
  // Starts as the frame of the leading Point 9 9. The loop adds each feature's frame, and the sum
  // must equal the map's own frame at the end.
  XFrame frames(9, 9, 9, 9);
  for (std::size_t i = 0; i < map.Features().size(); ++i) {
    XGeoVector* f = map.Features()[i];
    // Feature 0 is the leading point, which loads in every case; the flags describe the features
    // after it, hence the shift by one.
    const bool expected = i == 0 || loads[i - 1] == 'y';
    // A count of 2000000000 in the file must not come out of NbPt, where a caller could size
    // memory by it. Ten is above the vertex count of any object in the cases.
    EXPECT_LE(f->NbPt(), 10u) << i;
    EXPECT_EQ(f->LoadGeom(), expected) << i;
    EXPECT_EQ(f->LoadGeom2D(), expected) << i;
    EXPECT_EQ(f->IsLoaded(), expected) << i;
    // The row is the object's, whether it loads or not.
    EXPECT_EQ(RowOf(f), static_cast<int32_t>(i));
    EXPECT_EQ(f->FindAttribute("NOM", false), "r" + std::to_string(i));
    // What could not be read never reaches a frame.
    const XFrame fr = f->Frame();
    // A single sum is enough: one NaN or infinite bound makes it non-finite, and infinities of
    // opposite sign add up to NaN.
    EXPECT_TRUE(std::isfinite(fr.xmin + fr.ymin + fr.xmax + fr.ymax)) << i;
    frames += fr;
    f->Unload();
  }
  EXPECT_EQ(map.Frame(), frames);
}

// The flags show where the walk picks up again. In CountRunsIntoNextObject the first region asks
// for five vertices, but REGION comes after two: the first feature fails and the second loads,
// giving "ny". A count may be huge, negative, beyond 32 bits or not a whole number; the object
// then stays in the list, unloadable. A Multipoint of zero points is treated the same way. NaN,
// infinity and 1e400 count as numbers that cannot be read, even in an object that is otherwise
// complete.
INSTANTIATE_TEST_SUITE_P(
    Cases, MifDamageTest,
    ::testing::Values(
        DamagedObjects{"HugeVertexCount", "Pline 2000000000\n0 0\n1 1\n", "n"},
        DamagedObjects{"HugeSectionCount", "Region 2000000000\n 2\n0 0\n1 1\n", "n"},
        DamagedObjects{"NegativeCount", "Region 1\n -5\n0 0\n", "n"},
        DamagedObjects{"CountBeyond32Bits", "Pline Multiple 99999999999\n 1\n0 0\n", "n"},
        DamagedObjects{"TruncatedCoordinates", "Region 1\n 4\n0 0\n1 1\n2", "n"},
        DamagedObjects{"GarbageNumber", "Line 0 0 x 1\nPoint 5 5\n", "ny"},
        DamagedObjects{"GarbageAfterGoodRegion", "Region 1\n 3\n0 0\n1 0\n0 1\nPoint a b\n", "yn"},
        DamagedObjects{"NanVertex",
                       "Region 1\n 3\nnan 6862006.00\n1 0\n0 1\n    Pen (1,2,0)\n"
                       "Region 1\n 3\n4 4\n5 4\n4 5\nPoint 7 7\n",
                       "nyy"},
        DamagedObjects{"OutOfRangeVertex", "Pline 2\n1e400 1\n2 2\nPline 2\n1 1\n2 2\n", "ny"},
        DamagedObjects{"InfinityVertex", "Point inf 3\nPoint -inf 3\nPoint 3 3\n", "nny"},
        DamagedObjects{"DenormalSectionCount",
                       "Pline Multiple 1e-320\n 2\n0 0\n1 1\nLine 1 1 2 2\n", "ny"},
        DamagedObjects{"CountRunsIntoNextObject",
                       "Region 1\n 5\n0 0\n1 1\nREGION 1\n 3\n4 4\n5 4\n4 5\n", "ny"},
        DamagedObjects{"HugeMultiPointCount", "Multipoint 2000000000\n0 0\n1 1\n", "n"},
        DamagedObjects{"NegativeMultiPointCount", "Multipoint -4\n1 1\nPoint 5 5\n", "ny"},
        DamagedObjects{"MultiPointCountBeyond32Bits", "MULTIPOINT 99999999999\n0 0\nPoint 1 1\n",
                       "ny"},
        DamagedObjects{"NanInMultiPoint", "Multipoint 2\n1 nan\n2 2\nPoint 3 3\n", "ny"},
        DamagedObjects{"EmptyMultiPoint", "Multipoint 0\nPoint 3 3\n", "ny"},
        DamagedObjects{"MultiPointRunsIntoNextObject",
                       "Multipoint 3\n0 0\n1 1\nMultiPoint 2\n4 4\n5 5\n    Symbol (35,0,12)\n",
                       "ny"},
        DamagedObjects{"CrOnlyLinesAfterDamage",
                       "Point 1 x\rPoint 2 2\rRegion 1\r 3\r0 0\r1 0\r0 1\r", "nyy"}),
    [](const ::testing::TestParamInfo<DamagedObjects>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace

namespace {

// The .mid and the .mif must agree on the number of objects: one that does
// not gives every object after the place they part another's attributes.
struct RowCountCase {
  std::string name;
  std::string objects;
  std::string mid;
  std::string problem;  // empty: opens, rows as given
};

class MifRowCountTest : public ::testing::TestWithParam<RowCountCase> {};

TEST_P(MifRowCountTest, RowsFollowTheirObjectsOrTheFileIsRefused) {
  const RowCountCase& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir.File("r.mif"), std::string(kHeader) + c.objects);
  WriteFileBytes(dir.File("r.mid"), c.mid);
  XMifMid map;
  // Open must succeed exactly when the case names no problem.
  EXPECT_EQ(map.Open(dir.File("r.mif")), c.problem.empty());
  if (!c.problem.empty()) {
    std::string problem = c.problem;
    // The path is known only at run time, so the cases carry a five-character marker in its place.
    // A non-empty problem must contain it: without it, find gives npos and replace throws.
    problem.replace(problem.find("%MIF%"), 5, dir.File("r.mif"));
    EXPECT_EQ(map.Problem(), "Le fichier " + dir.File("r.mid") + problem);
    return;
  }
  EXPECT_EQ(map.Problem(), "");
  Rows row;
  ASSERT_TRUE(map.ReadRow(1, row));
  // Both accepted cases expect a plain line feed, so a CR LF inside quotes is read as LF.
  EXPECT_EQ(row[3], "deux\nlignes");
  // Row 2 would be "lignes" and not "trois" if the break inside the quotes ended a row.
  ASSERT_TRUE(map.ReadRow(2, row));
  EXPECT_EQ(row[3], "trois");
}

// The message names the first object whose attributes can no longer be relied on. With plain
// objects it is the one after the shorter count: 3 rows for 2 objects, or 2 rows for 3, both give
// the 3rd. In the first case the keyword splits the region, making 4 objects for 3 rows, and the
// message points to the 2nd, the damaged region, instead of the 4th. An open quote swallows the
// remaining lines, leaving 1 row and naming the 2nd object.
INSTANTIATE_TEST_SUITE_P(
    Cases, MifRowCountTest,
    ::testing::Values(
        // The second coordinate line of the region replaced by a keyword: the
        // region is damaged and the keyword makes an object of its own.
        RowCountCase{"KeywordOnACoordinateLine",
                     "Point 1 1\nRegion 1\n 3\n0 0\nPoint 5 5\n0 1\nPoint 3 3\n",
                     "1,un\n2,deux\n3,trois\n",
                     " a 3 lignes pour 4 objets dans %MIF% : les attributs ne suivent plus les "
                     "objets a partir du 2e objet"},
        RowCountCase{"OneRowTooMany", "Point 1 1\nPoint 2 2\n", "1,un\n2,deux\n3,trois\n",
                     " a 3 lignes pour 2 objets dans %MIF% : les attributs ne suivent plus les "
                     "objets a partir du 3e objet"},
        RowCountCase{"OneRowShort", "Point 1 1\nPoint 2 2\nPoint 3 3\n", "1,un\n2,deux\n",
                     " a 2 lignes pour 3 objets dans %MIF% : les attributs ne suivent plus les "
                     "objets a partir du 3e objet"},
        // GDAL reads the line feed as part of the value.
        RowCountCase{"QuotedLineFeed", "Point 1 1\nPoint 2 2\nPoint 3 3\n",
                     "1,\"un\"\r\n2,\"deux\nlignes\"\r\n3,\"trois\"\r\n", ""},
        RowCountCase{"QuotedCrLf", "Point 1 1\nPoint 2 2\nPoint 3 3\n",
                     "1,\"un\"\r\n2,\"deux\r\nlignes\"\r\n3,\"trois\"\r\n", ""},
        // A quote never closed takes the rest of the file: said, not shifted.
        RowCountCase{"QuoteLeftOpen", "Point 1 1\nPoint 2 2\nPoint 3 3\n",
                     "1,\"un\n2,deux\n3,trois\n",
                     " a 1 lignes pour 3 objets dans %MIF% : les attributs ne suivent plus les "
                     "objets a partir du 2e objet"}),
    [](const ::testing::TestParamInfo<RowCountCase>& param_info) { return param_info.param.name; });

}  // namespace
