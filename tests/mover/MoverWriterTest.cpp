// SPDX-License-Identifier: MIT
#include "mover/MoverWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MoverTestFeatures.h"
#include "support/TestSupport.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using mover_test::WithAttributes;
using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;

// The default system is the one the fixture starts with. A test that changes the fixture's
// projection passes it explicitly, so that the file and Header() agree.
MifOutputOptions Options(int32_t projection = 5) {
  MifOutputOptions options;
  options.projection = projection;
  return options;
}

// Gives each test its own folder and a class named "bati", hence the files bati.mif and bati.mid.
// A test sets projection before it opens the writer, because both the options and the expected
// header are taken from it.
class MoverWriterTest : public ::testing::Test {
 protected:
  std::string Header() const {
    return "VERSION 300\r\nCharset \"WindowsLatin1\"\r\n" + ProjectionCoordSys(projection) + "\r\n";
  }
  // Puts the pair under its final names.
  ::testing::AssertionResult Finish(MoverWriter& writer) {
    // CommitOutputs returns the name of what it could not commit, and an empty string on success.
    // Tests call Finish before they read bati.mif or bati.mid, as the final names are given only
    // here.
    const std::string failed = CommitOutputs(writer.Files());
    if (failed.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cannot commit " << failed;
  }

  TempDir dir;
  XGeoClass cls{nullptr, "bati"};
  int32_t projection = 5;
};

// Returns its argument unchanged; it only gives a braced list the type of a point vector.
std::vector<XPt2D> Pts(const std::vector<XPt2D>& p) {
  return p;
}

// With neither a schema nor a feature, not even COLUMNS and DATA are written. A class with one
// bare feature does get them, with a count of 0.
TEST_F(MoverWriterTest, EmptyClassGetsTheThreeHeaderLinesOnly) {
  MoverWriter writer;
  ASSERT_TRUE(writer.Open(&cls, dir.Path().string(), Options(projection)));
  ASSERT_TRUE(Finish(writer));
  EXPECT_EQ(ReadFileBytes(dir.File("bati.mif")), Header());
  EXPECT_EQ(ReadFileBytes(dir.File("bati.mid")), "");
}

TEST_F(MoverWriterTest, OpenFailsWhenTheFilesCannotBeCreated) {
  MoverWriter writer;
  // The folder is not there in the fresh temporary directory, and Open answers false rather than
  // creating it.
  EXPECT_FALSE(writer.Open(&cls, dir.File("missing/folder"), Options()));
}

// Values are matched to columns by name, not by position: the feature lists SURF before NOM, yet
// the MID row follows the schema. CODE has no value and leaves one space after the last tab. Its
// second name is empty, so the column is called CODE2, the first name followed by its position
// counted from 0.
TEST_F(MoverWriterTest, SchemaGivesTheColumnsAndMissingValuesAreOneSpace) {
  cls.Schema().AddAttribut("NOM", "NOM", "", ATTR_STRING, 30, 0);
  cls.Schema().AddAttribut("SURF", "SURF", "", ATTR_NUMERIC_N, 10, 3);
  cls.Schema().AddAttribut("CODE", "", "", ATTR_INT16, 4, 0);
  WithAttributes<XGeoPoint2D> point;
  point.frame = XFrame(1, 2, 1, 2);
  point.attributes = {"SURF", "12.500", "NOM", "Maison"};
  cls.AddFeature(&point);

  // Set before Open and Header(), which must both describe the same system.
  projection = FindProjection("L93");
  MoverWriter writer;
  ASSERT_TRUE(writer.Open(&cls, dir.Path().string(), Options(projection)));
  // Two decimals are kept in this projection, so 1.004 is written 1.00.
  ASSERT_TRUE(writer.Write(&point, {XPt2D(1.004, 2)}));
  ASSERT_TRUE(Finish(writer));
  EXPECT_EQ(ReadFileBytes(dir.File("bati.mif")),
            Header() +
                "COLUMNS 3\r\nNOM char (30)\r\nSURF decimal (10,3)\r\nCODE2 smallint\r\nDATA\r\n"
                "POINT 1.00 2.00\r\n\tSYMBOL (0, 16647165, 2)\r\n");
  EXPECT_EQ(ReadFileBytes(dir.File("bati.mid")), "Maison\t12.500\t \r\n");
}

// One attribute type code and the text expected right after the column name. The text carries its
// own leading space, so an empty one means a name with no type at all.
struct TypeCase {
  std::string name;
  uint32_t type;
  uint32_t length;
  uint8_t decimals;
  std::string text;
};

class ColumnTypeTest : public ::testing::TestWithParam<TypeCase> {};

// Nothing is passed to Write: the column lines are already complete once Open has run and the
// files are committed.
TEST_P(ColumnTypeTest, TypeCodeGivesTheColumnType) {
  const TypeCase& c = GetParam();
  TempDir dir;
  XGeoClass cls(nullptr, "t");
  cls.Schema().AddAttribut("A", "A", "", c.type, c.length, c.decimals);
  XGeoPoint2D point(0, 0);
  cls.AddFeature(&point);
  MoverWriter writer;
  ASSERT_TRUE(writer.Open(&cls, dir.Path().string(), Options()));
  ASSERT_EQ(CommitOutputs(writer.Files()), "");
  const std::string mif = ReadFileBytes(dir.File("t.mif"));
  EXPECT_NE(mif.find("COLUMNS 1\r\nA" + c.text + "\r\nDATA\r\n"), std::string::npos) << mif;
}

// The declared length and decimals count only for some codes. String keeps its 12, and NumericN
// and NumericF keep both figures, while Double turns 19,8 into a fixed (10,2), and Bool and List
// get fixed widths of 20 and 40. Code 9 stands for a type the writer does not know.
INSTANTIATE_TEST_SUITE_P(Codes, ColumnTypeTest,
                         ::testing::Values(TypeCase{"Bool", 0, 1, 0, " char (20)"},
                                           TypeCase{"Int16", 1, 4, 0, " smallint"},
                                           TypeCase{"Int32", 2, 9, 0, " integer"},
                                           TypeCase{"Double", 3, 19, 8, " decimal (10,2)"},
                                           TypeCase{"String", 4, 12, 0, " char (12)"},
                                           TypeCase{"List", 5, 3, 0, " char (40)"},
                                           TypeCase{"NumericN", 6, 8, 2, " decimal (8,2)"},
                                           TypeCase{"NumericF", 7, 15, 5, " decimal (15,5)"},
                                           TypeCase{"Unknown", 9, 15, 5, ""}),
                         [](const auto& param_info) { return param_info.param.name; });

// The attribute list alternates names and values, so four strings make two columns, ID and TYPE.
// With no schema to give types, both become char (40), even for the value 7. The feature has to be
// in the class before Open, which writes the column lines from it.
TEST_F(MoverWriterTest, WithoutSchemaTheFirstFeatureNamesTheColumns) {
  WithAttributes<XGeoPoint2D> first;
  first.attributes = {"ID", "7", "TYPE", "puits"};
  cls.AddFeature(&first);
  MoverWriter writer;
  ASSERT_TRUE(writer.Open(&cls, dir.Path().string(), Options(projection)));
  ASSERT_TRUE(writer.Write(&first, {XPt2D(0, 0)}));
  ASSERT_TRUE(Finish(writer));
  const std::string mif = ReadFileBytes(dir.File("bati.mif"));
  EXPECT_NE(mif.find("COLUMNS 2\r\nID char (40)\r\nTYPE char (40)\r\nDATA\r\n"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(dir.File("bati.mid")), "7\tpuits\r\n");
}

// A feature that has a name but no attribute list.
class NamedPoint : public XGeoPoint2D {
 public:
  NamedPoint() : XGeoPoint2D(3, 4) {}
  std::string Name() override { return "Paris"; }
};

// Having a name is enough to bring in the two fixed columns. The name itself appears nowhere,
// since no feature is written.
TEST_F(MoverWriterTest, WithoutAttributesANamedFirstFeatureGivesNomAndImportance) {
  NamedPoint point;
  cls.AddFeature(&point);
  MoverWriter writer;
  ASSERT_TRUE(writer.Open(&cls, dir.Path().string(), Options(projection)));
  ASSERT_TRUE(Finish(writer));
  EXPECT_EQ(ReadFileBytes(dir.File("bati.mif")),
            Header() + "COLUMNS 2\r\nNOM char (40)\r\nIMPORTANCE smallint\r\nDATA\r\n");
}

// With no columns the MID stays empty: the feature does not even leave a blank row.
TEST_F(MoverWriterTest, WithoutAnyAttributeOrNameThereAreNoColumns) {
  XGeoPoint2D point(3, 4);
  cls.AddFeature(&point);
  MoverWriter writer;
  ASSERT_TRUE(writer.Open(&cls, dir.Path().string(), Options(projection)));
  ASSERT_TRUE(writer.Write(&point, {XPt2D(3, 4)}));
  ASSERT_TRUE(Finish(writer));
  EXPECT_EQ(ReadFileBytes(dir.File("bati.mif")),
            Header() + "COLUMNS 0\r\nDATA\r\nPOINT 3.00 4.00\r\n\tSYMBOL (0, 16647165, 2)\r\n");
  EXPECT_EQ(ReadFileBytes(dir.File("bati.mid")), "");
}

// System 0 is written in degrees, where two decimals would be far too coarse; 48.8566667 is
// rounded to 48.856667.
TEST_F(MoverWriterTest, GeographicProjectionWritesSixDecimals) {
  XGeoPoint2D point(3, 4);
  cls.AddFeature(&point);
  projection = 0;
  MoverWriter writer;
  ASSERT_TRUE(writer.Open(&cls, dir.Path().string(), Options(projection)));
  ASSERT_TRUE(writer.Write(&point, {XPt2D(2.25, 48.8566667)}));
  ASSERT_TRUE(Finish(writer));
  const std::string mif = ReadFileBytes(dir.File("bati.mif"));
  EXPECT_NE(mif.find("\r\nPOINT 2.250000 48.856667\r\n"), std::string::npos) << mif;
}

// The ring repeats its first point, and the count of 5 includes that closing point. The
// coordinates written are those passed to Write, one unit right and two up from the feature's own,
// which serves for its kind and style.
TEST_F(MoverWriterTest, ClosedPolygonIsARegionWithPenAndBrush) {
  auto poly = mover_test::MakePolygon(
      {XPt2D(0, 0), XPt2D(10, 0), XPt2D(10, 10), XPt2D(0, 10), XPt2D(0, 0)});
  cls.AddFeature(poly.get());
  MoverWriter writer;
  ASSERT_TRUE(writer.Open(&cls, dir.Path().string(), Options(projection)));
  ASSERT_TRUE(writer.Write(
      poly.get(), Pts({XPt2D(1, 2), XPt2D(11, 2), XPt2D(11, 12), XPt2D(1, 12), XPt2D(1, 2)})));
  ASSERT_TRUE(Finish(writer));
  EXPECT_EQ(ReadFileBytes(dir.File("bati.mif")),
            Header() +
                "COLUMNS 0\r\nDATA\r\nREGION 1\r\n5\r\n1.00 2.00\r\n11.00 2.00\r\n11.00 12.00\r\n"
                "1.00 12.00\r\n1.00 2.00\r\n\tPEN (2, 0, 16647165)\r\n"
                "\tBRUSH (2, 16777215, 16777215)\r\n");
}

// SetParts takes the index at which each part starts: 0 and 2 over five points give parts of 2 and
// 3 points, each preceded by its count. The parts come from the feature and the coordinates from
// the moved points, so both must be in the same order. 7.126 rounds to 7.13.
TEST_F(MoverWriterTest, TwoPartPolylineIsAMultiplePline) {
  XGeoMLine2D line;
  line.SetPoints({XPt2D(0, 0), XPt2D(1, 1), XPt2D(5, 5), XPt2D(6, 6), XPt2D(7, 7)});
  line.SetParts({0, 2});
  cls.AddFeature(&line);
  MoverWriter writer;
  ASSERT_TRUE(writer.Open(&cls, dir.Path().string(), Options(projection)));
  ASSERT_TRUE(
      writer.Write(&line, {XPt2D(0, 0), XPt2D(1, 1), XPt2D(5, 5), XPt2D(6, 6), XPt2D(7.126, 7)}));
  ASSERT_TRUE(Finish(writer));
  EXPECT_EQ(ReadFileBytes(dir.File("bati.mif")),
            Header() +
                "COLUMNS 0\r\nDATA\r\nPLINE MULTIPLE 2\r\n2\r\n0.00 0.00\r\n1.00 1.00\r\n"
                "3\r\n5.00 5.00\r\n6.00 6.00\r\n7.13 7.00\r\n\tPEN (2, 0, 16647165)\r\n");
}

// A single part drops both the word MULTIPLE and the number of parts; only the point count
// remains.
TEST_F(MoverWriterTest, SinglePartLineIsAPline) {
  XGeoLine2D line;
  line.SetPoints({XPt2D(0, 0), XPt2D(1, 1)});
  cls.AddFeature(&line);
  MoverWriter writer;
  ASSERT_TRUE(writer.Open(&cls, dir.Path().string(), Options(projection)));
  ASSERT_TRUE(writer.Write(&line, {XPt2D(0, 0), XPt2D(1, 1)}));
  ASSERT_TRUE(Finish(writer));
  const std::string mif = ReadFileBytes(dir.File("bati.mif"));
  EXPECT_NE(mif.find("DATA\r\nPLINE\r\n2\r\n0.00 0.00\r\n1.00 1.00\r\n\tPEN (2, 0, 16647165)\r\n"),
            std::string::npos)
      << mif;
}

// The style comes from the feature's own representation instead of the default symbol. The
// colour's outer bytes are exchanged on the way, so 0x123456 is written as 0x563412, between the
// symbol and the size.
TEST_F(MoverWriterTest, OwnRepresentationGivesTheStyle) {
  XGeoPoint2D point(3, 4);
  XGeoRepres own;
  own.color = 0x00123456;
  own.symbol = 35;
  own.size = 9;
  point.repres = &own;  // own.owned is false: the point does not delete it
  cls.AddFeature(&point);
  MoverWriter writer;
  ASSERT_TRUE(writer.Open(&cls, dir.Path().string(), Options(projection)));
  ASSERT_TRUE(writer.Write(&point, {}));
  // Detached only after Write, which reads the style. own is declared after point and so destroyed
  // first; the point must not be left holding a pointer to it.
  point.repres = nullptr;
  ASSERT_TRUE(Finish(writer));
  const std::string mif = ReadFileBytes(dir.File("bati.mif"));
  // No moved point: the frame's (xmin, ymax).
  EXPECT_NE(mif.find("POINT 3.00 4.00\r\n\tSYMBOL (35, " + std::to_string(0x563412) + ", 9)\r\n"),
            std::string::npos)
      << mif;
}

// The text the moving threads make, put in order by WriteMade, gives the
// files Write gives: points, regions, lines of one and two parts, a feature
// without a moved point, in metres and in degrees, protected or not.
TEST_F(MoverWriterTest, ObjectTextMadeApartWritesWhatWriteWrites) {
  XGeoPoint2D point(3, 4);
  auto poly = mover_test::MakePolygon(
      {XPt2D(0, 0), XPt2D(10, 0), XPt2D(10, 10), XPt2D(0, 10), XPt2D(0, 0)});
  XGeoMLine2D two;
  two.SetPoints({XPt2D(0, 0), XPt2D(1, 1), XPt2D(5, 5), XPt2D(6, 6), XPt2D(7, 7)});
  two.SetParts({0, 2});
  XGeoLine2D one;
  one.SetPoints({XPt2D(0, 0), XPt2D(1, 1)});
  // The last entry reuses the point with no moved position, to take the fallback to its frame. In
  // the line, 0.004 shows in degrees but becomes 0.00 in metres, and 1.0000004 is rounded in both.
  const std::vector<std::pair<XGeoVector*, std::vector<XPt2D>>> features = {
      {&point, {XPt2D(2.25, 48.8566667)}},
      {poly.get(), {XPt2D(1, 2), XPt2D(11, 2), XPt2D(11, 12), XPt2D(1, 12), XPt2D(1, 2)}},
      {&two, {XPt2D(0, 0), XPt2D(1, 1), XPt2D(5, 5), XPt2D(6, 6), XPt2D(7.126, 7)}},
      {&one, {XPt2D(0.004, 0), XPt2D(1, 1.0000004)}},
      {&point, {}}};
  for (const auto& f : features)
    cls.AddFeature(f.first);
  for (const int32_t system : {5, 0}) {
    for (const bool protection : {true, false}) {
      SCOPED_TRACE(std::to_string(system) + (protection ? " protected" : " as given"));
      MifOutputOptions options = Options(system);
      options.protection = protection;
      // Names a folder pair for each of the four combinations, such as written5p and made5p. Both
      // writers produce files called bati, so they cannot share a folder.
      const std::string tag = std::to_string(system) + (protection ? "p" : "g");
      const std::string written = dir.File("written" + tag);
      const std::string made = dir.File("made" + tag);
      // Open does not create a missing folder, so both are made beforehand.
      std::filesystem::create_directories(written);
      std::filesystem::create_directories(made);
      MoverWriter by_write, by_text;
      ASSERT_TRUE(by_write.Open(&cls, written, options));
      ASSERT_TRUE(by_text.Open(&cls, made, options));
      // Built on the writer that will receive the text, once it is open with the options under
      // test.
      MoverWriter::ObjectText text(by_text);
      std::string object;
      for (const auto& f : features) {
        ASSERT_TRUE(by_write.Write(f.first, f.second));
        // One string serves all the features, so Make has to replace its contents; text left from
        // the previous object would be written again.
        ASSERT_TRUE(text.Make(f.first, f.second, object));
        EXPECT_NE(object.find("\r\n"), std::string::npos);
        ASSERT_TRUE(by_text.WriteMade(f.first, object));
      }
      ASSERT_TRUE(Finish(by_write));
      ASSERT_TRUE(Finish(by_text));
      EXPECT_EQ(ReadFileBytes(made + "/bati.mif"), ReadFileBytes(written + "/bati.mif"));
      EXPECT_EQ(ReadFileBytes(made + "/bati.mid"), ReadFileBytes(written + "/bati.mid"));
      // Two files can agree and both be wrong, so the precision is checked too: 2.25 must show six
      // decimals in degrees, and 7.126 must show as 7.13 in metres.
      EXPECT_NE(ReadFileBytes(made + "/bati.mif").find(system == 0 ? "2.250000" : "7.13 7.00"),
                std::string::npos);
      // What is not finite is left to Write, which knows what to put instead.
      EXPECT_FALSE(text.Make(&one, {XPt2D(0, 0), XPt2D(std::nan(""), 1)}, object));
    }
  }
}

TEST(MifColorTest, ExchangesTheLowestAndTheThirdByte) {
  EXPECT_EQ(MifColor(16581630), 16647165u);  // 0xFD03FE -> 0xFE03FD
  // -1 has all its bits set, and only the three low bytes are kept: 0xFFFFFF.
  EXPECT_EQ(MifColor(-1), 16777215u);
  // The top byte, 0x7F, is dropped, the middle byte stays, and 01 and 03 change places.
  EXPECT_EQ(MifColor(0x7F010203), 0x030201u);
}

}  // namespace
