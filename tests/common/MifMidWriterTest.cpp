// SPDX-License-Identifier: MIT
#include "common/MifMidWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "formats/OgrOracle.h"
#include "support/TestSupport.h"
#include "xgeo/formats/XMifMid.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoVector.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

// Checks a writer that sends the geometry of a MIF/MID layer to one stream and its attribute rows
// to another. Most tests compare the streams with exact text; the later ones write files and read
// them back with XMifMid and with GDAL. Calls follow the order of the format: header, columns,
// then objects with their styles and rows. Protection is on unless switched off: it keeps values
// from breaking their row and empties objects with non-finite coordinates, while counters record
// what was altered.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A writer on two string streams, in the Lambert 93 projection unless told.
struct Pair {
  // The streams are declared before the writer, so they exist when its constructor receives them
  // and outlive it.
  explicit Pair(int32_t projection = FindProjection("L93")) : writer(mif, mid, projection) {}
  std::ostringstream mif;
  std::ostringstream mid;
  MifMidWriter writer;
};

TEST(MifMidWriterTest, HeaderColumnsAndObjectsOfBothPrograms) {
  Pair p;
  ASSERT_TRUE(p.writer.WriteHeader());
  // An empty type leaves the column's name alone on its line, without a trailing space.
  ASSERT_TRUE(p.writer.WriteColumns({{"JOINT_VALUE", "char (40)"}, {"CODE", ""}}));
  ASSERT_TRUE(p.writer.WriteObject(MifObject::kPline, {{100.5, 200.25}, {100.9, 200.05}}, {2}));
  ASSERT_TRUE(p.writer.WritePen(2, 0, 16647165));
  // The points form one flat list that the part counts cut up: {1, 2} gives the first point to one
  // part and the next two to the other. With more than one part the keyword becomes PLINE
  // MULTIPLE, and each part states its own count.
  ASSERT_TRUE(p.writer.WriteObject(MifObject::kPline, {{0, 0}, {1, 1}, {2, 2}}, {1, 2}));
  ASSERT_TRUE(p.writer.WriteObject(MifObject::kRegion, {{0, 0}, {1, 0}, {0, 1}}, {3}));
  ASSERT_TRUE(p.writer.WriteBrush(2, 16777215, 16777215));
  ASSERT_TRUE(p.writer.WriteObject(MifObject::kPoint, {{3, 4}}, {}));
  ASSERT_TRUE(p.writer.WriteSymbol(35, 1, 9));
  ASSERT_TRUE(p.writer.WriteObject(MifObject::kMultiPoint, {{5, 6}, {7.25, 8}}, {2}));
  ASSERT_TRUE(p.writer.WriteSymbol(34, 0, 12));
  ASSERT_TRUE(p.writer.WriteRow({"12", "0", "2"}));
  EXPECT_EQ(p.mif.str(), "VERSION 300\r\nCharset \"WindowsLatin1\"\r\n" +
                             ProjectionCoordSys(FindProjection("L93")) +
                             "\r\nCOLUMNS 2\r\nJOINT_VALUE char (40)\r\nCODE\r\nDATA\r\n"
                             "PLINE\r\n2\r\n100.50 200.25\r\n100.90 200.05\r\n"
                             "\tPEN (2, 0, 16647165)\r\n"
                             "PLINE MULTIPLE 2\r\n1\r\n0.00 0.00\r\n2\r\n1.00 1.00\r\n2.00 2.00\r\n"
                             "REGION 1\r\n3\r\n0.00 0.00\r\n1.00 0.00\r\n0.00 1.00\r\n"
                             "\tBRUSH (2, 16777215, 16777215)\r\n"
                             "POINT 3.00 4.00\r\n\tSYMBOL (35, 1, 9)\r\n"
                             "MULTIPOINT 2\r\n5.00 6.00\r\n7.25 8.00\r\n"
                             "\tSYMBOL (34, 0, 12)\r\n");
  EXPECT_EQ(p.mid.str(), "12\t0\t2\r\n");
}

TEST(MifMidWriterTest, CallerChoosesTheCharsetAndTheProjectionGivesTheDecimals) {
  Pair p(PROJECTION_GEOGRAPHIC);
  // The charset is written by WriteHeader, so it has to be chosen before that call.
  p.writer.SetCharset("UTF-8");
  ASSERT_TRUE(p.writer.WriteHeader());
  // The geographic projection gives six decimals, so 2.3456789 becomes 2.345679; Lambert 93 gives
  // two in the other tests.
  ASSERT_TRUE(p.writer.WriteObject(MifObject::kPoint, {{2.3456789, 48.5000012}}, {}));
  EXPECT_EQ(p.mif.str(), "VERSION 300\r\nCharset \"UTF-8\"\r\n" +
                             ProjectionCoordSys(PROJECTION_GEOGRAPHIC) +
                             "\r\nPOINT 2.345679 48.500001\r\n");
}

TEST(MifMidWriterTest, PartCountsBeyondThePointsAreCut) {
  Pair p;
  // Three points are shared out in order: the first part takes 2, the second asks for 5 and gets
  // the 1 left, and the third gets 0. The header still announces three parts, so the empty one
  // must write its count.
  ASSERT_TRUE(p.writer.WriteObject(MifObject::kRegion, {{0, 0}, {1, 0}, {0, 1}}, {2, 5, 4}));
  EXPECT_EQ(p.mif.str(), "REGION 3\r\n2\r\n0.00 0.00\r\n1.00 0.00\r\n1\r\n0.00 1.00\r\n0\r\n");
}

// The changed field counts values that lose something. Quoting does not count, since a reader can
// undo it, but a tab or line end replaced by a space does.
struct ValueCase {
  std::string name;
  std::string value;
  std::string written;
  std::size_t changed;
};

class MidValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(MidValueTest, ValueNeverBreaksItsRow) {
  const ValueCase& c = GetParam();
  Pair p;
  // The value stands between two others, so a tab or line end left in it would show as an extra
  // field or row.
  ASSERT_TRUE(p.writer.WriteRow({"1", c.value, "end"}));
  EXPECT_EQ(p.mid.str(), "1\t" + c.written + "\tend\r\n");
  EXPECT_EQ(p.writer.ChangedValues(), c.changed);
}

TEST_P(MidValueTest, WithoutProtectionTheValueIsWrittenAsGiven) {
  const ValueCase& c = GetParam();
  Pair p;
  p.writer.SetProtection(false);
  ASSERT_TRUE(p.writer.WriteRow({"1", c.value, "end"}));
  // Quotes are not doubled either: the value goes out byte for byte.
  EXPECT_EQ(p.mid.str(), "1\t" + c.value + "\tend\r\n");
  EXPECT_EQ(p.writer.ChangedValues(), 0u);
}

// Each control character becomes one space, so CR LF gives two. A value holding a quote is
// enclosed in quotes and its own quotes are doubled: a quote, "a", LF, "b" first has its LF
// replaced, then is written as """a b" and counts as one change.
INSTANTIATE_TEST_SUITE_P(Values, MidValueTest,
                         ::testing::Values(ValueCase{"Plain", "Maison 12", "Maison 12", 0},
                                           ValueCase{"Empty", "", "", 0},
                                           ValueCase{"Quote", "q\"uote", "\"q\"\"uote\"", 0},
                                           ValueCase{"QuotedAlready", "\"x\"", "\"\"\"x\"\"\"", 0},
                                           ValueCase{"Tab", "a\tb", "a b", 1},
                                           ValueCase{"CrLf", "a\r\nb", "a  b", 1},
                                           ValueCase{"LoneCr", "a\rb", "a b", 1},
                                           ValueCase{"LfAndQuote", "\"a\nb", "\"\"\"a b\"", 1},
                                           ValueCase{"Latin1", "\xE9t\xE9", "\xE9t\xE9", 0}),
                         [](const ::testing::TestParamInfo<ValueCase>& param_info) {
                           return param_info.param.name;
                         });

TEST(MifMidWriterTest, ChangedValuesAreCountedOncePerValue) {
  Pair p;
  // Two tabs in the first value count once and the line end in the second adds one. The next row
  // adds a third, because the counter runs across rows.
  ASSERT_TRUE(p.writer.WriteRow({"a\t\tb", "c\nd", "ok"}));
  ASSERT_TRUE(p.writer.WriteRow({"e\rf"}));
  EXPECT_EQ(p.writer.ChangedValues(), 3u);
}

struct NamesCase {
  std::string name;
  std::vector<std::string> names;
  std::vector<std::string> valid;
};

class MifNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(MifNamesTest, NamesBecomeValidAndUnique) {
  EXPECT_EQ(ValidMifNames(GetParam().names), GetParam().valid);
}

// Characters that are not allowed become underscores, one for one, and an empty name is built from
// its position. Uniqueness is then settled in order, ignoring case: "a b" takes a_b, so "a_b"
// becomes a_b_2, and the given "a_b_2", now taken, becomes a_b_2_2.
INSTANTIATE_TEST_SUITE_P(
    Names, MifNamesTest,
    ::testing::Values(
        NamesCase{"AlreadyValid", {"IDU", "code_2", "NOM"}, {"IDU", "code_2", "NOM"}},
        NamesCase{"SpacesAndControls", {"mon nom", "x\r\ny", "a\tb"}, {"mon_nom", "x__y", "a_b"}},
        NamesCase{"Punctuation", {"surf(m2)", "a-b"}, {"surf_m2_", "a_b"}},
        NamesCase{"Empty", {"", "B"}, {"COL1", "B"}},
        NamesCase{"DuplicatesIgnoringCase", {"ID", "id", "Id"}, {"ID", "id_2", "Id_3"}},
        NamesCase{"CleanedIntoADuplicate", {"a b", "a_b", "a_b_2"}, {"a_b", "a_b_2", "a_b_2_2"}},
        NamesCase{"AccentedLetters", {"SURFACE_B\xC2TI"}, {"SURFACE_B\xC2TI"}}),
    [](const ::testing::TestParamInfo<NamesCase>& param_info) { return param_info.param.name; });

TEST(MifMidWriterTest, RenamedColumnsAreListedAndWrittenValid) {
  Pair p;
  ASSERT_TRUE(p.writer.WriteColumns({{"A B", "char (4)"}, {"OK", "integer"}}));
  EXPECT_EQ(p.mif.str(), "COLUMNS 2\r\nA_B char (4)\r\nOK integer\r\nDATA\r\n");
  // Only names that changed are listed, so OK is absent.
  EXPECT_EQ(p.writer.RenamedColumns(), std::vector<std::string>{"A B -> A_B"});
}

struct NonFiniteCase {
  std::string name;
  MifObject kind;
  std::vector<XPt2D> points;
  std::vector<std::size_t> parts;
  std::string written;  // after protection
};

class NonFiniteTest : public ::testing::TestWithParam<NonFiniteCase> {};

TEST_P(NonFiniteTest, ObjectIsWrittenEmptyAndCounted) {
  const NonFiniteCase& c = GetParam();
  Pair p;
  ASSERT_TRUE(p.writer.WriteObject(c.kind, c.points, c.parts));
  // The pen comes after an object that was emptied. After NONE it must leave no text yet still
  // report success, so a caller can send styles without checking what became of the object.
  ASSERT_TRUE(p.writer.WritePen(1, 2, 3));
  // A sound object afterwards shows that the writer recovers and that the count stays at one.
  ASSERT_TRUE(p.writer.WriteObject(MifObject::kPoint, {{1, 2}}, {}));
  EXPECT_EQ(p.mif.str(), c.written + "POINT 1.00 2.00\r\n");
  EXPECT_EQ(p.writer.EmptiedObjects(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Objects, NonFiniteTest,
    ::testing::Values(
        // NONE takes no style; an empty region keeps its pen.
        NonFiniteCase{"NaNPoint", MifObject::kPoint, {{kNaN, kNaN}}, {}, "NONE\r\n"},
        NonFiniteCase{"NoPoint", MifObject::kPoint, {}, {}, "NONE\r\n"},
        NonFiniteCase{"InfinitePline", MifObject::kPline, {{0, 0}, {kInf, 1}}, {2}, "NONE\r\n"},
        NonFiniteCase{"NaNMultiPoint", MifObject::kMultiPoint, {{0, 0}, {kNaN, 1}}, {}, "NONE\r\n"},
        NonFiniteCase{"NoMultiPoint", MifObject::kMultiPoint, {}, {}, "NONE\r\n"},
        NonFiniteCase{"NaNRegion",
                      MifObject::kRegion,
                      {{0, 0}, {1, 0}, {1, kNaN}},
                      {3},
                      "REGION 0\r\n\tPEN (1, 2, 3)\r\n"}),
    [](const ::testing::TestParamInfo<NonFiniteCase>& param_info) {
      return param_info.param.name;
    });

TEST(MifMidWriterTest, WithoutProtectionNonFiniteCoordinatesAreWrittenAsGiven) {
  Pair p;
  p.writer.SetProtection(false);
  ASSERT_TRUE(p.writer.WriteObject(MifObject::kPoint, {{kNaN, 1}}, {}));
  EXPECT_EQ(p.mif.str(), "POINT nan 1.00\r\n");
  EXPECT_EQ(p.writer.EmptiedObjects(), 0u);
}

TEST(MifMidWriterTest, FailedStreamIsReported) {
  Pair p;
  // The header goes to the mif stream, yet a failure of the mid stream alone makes WriteHeader
  // return false: the state of both streams counts.
  p.mid.setstate(std::ios::badbit);
  EXPECT_FALSE(p.writer.WriteHeader());
  EXPECT_FALSE(p.writer.Good());
}

TEST(MifMidWriterTest, FullDeviceIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  std::ofstream mif("/dev/full", std::ios::binary);
  std::ostringstream mid;
  MifMidWriter writer(mif, mid, FindProjection("L93"));
  // Writes to /dev/full fail for lack of space, but only once the buffer is flushed. Success here
  // therefore does not mean that the text reached the device; a caller has to flush before relying
  // on Good.
  ASSERT_TRUE(writer.WriteHeader());  // still in the stream's buffer
  mif.flush();
  EXPECT_FALSE(writer.Good());
  EXPECT_FALSE(writer.WriteObject(MifObject::kPoint, {{1, 2}}, {}));
}

// GDAL reads back every value the writer had to protect, and every column
// whose name it had to change.
// What the writer says a reader gets back is what the MIF/MID reader gets
// from the files it wrote, to the bit: the copy of the pairing's records in
// another format relies on it. Coordinates at the edges of the fixed
// notation (halves, ties, beyond 2^52, negative zero) in metres and in
// degrees; values with tabs, line ends and quotes.
TEST(MifMidWriterTest, WrittenCoordinatesAndValuesAreWhatTheReaderGetsBack) {
  const std::vector<double> coordinates = {0.005,
                                           0.015,
                                           0.125,
                                           -0.001,
                                           651234.565,
                                           651234.5649999999,
                                           6862100.1,
                                           1e-300,
                                           4503599627370497.5,
                                           2.3456785,
                                           48.123456499999999,
                                           -1.0000005};
  const std::vector<std::string> values = {"plain", "q\"uote", "a\tb", "c\r\nd", "\"", " lead"};
  for (const int32_t system : {FindProjection("L93"), PROJECTION_GEOGRAPHIC}) {
    SCOPED_TRACE(system);
    TempDir dir;
    std::ostringstream mif;
    std::ostringstream mid;
    MifMidWriter writer(mif, mid, system);
    ASSERT_TRUE(writer.WriteHeader());
    ASSERT_TRUE(writer.WriteColumns({{"V", "char (20)"}}));
    for (std::size_t i = 0; i < coordinates.size(); ++i) {
      // Each coordinate is paired with its mirror in the list, 0.005 with -1.0000005 for example,
      // so every value is tested both as x and as y.
      const XPt2D p{coordinates[i], coordinates[coordinates.size() - 1 - i]};
      ASSERT_TRUE(writer.WriteObject(MifObject::kPline, {p, p}, {2}));
      // Twelve objects share six values, so each value is written twice per projection.
      ASSERT_TRUE(writer.WriteRow({values[i % values.size()]}));
    }
    WriteFileBytes(dir.File("t.mif"), mif.str());
    WriteFileBytes(dir.File("t.mid"), mid.str());
    XMifMid map;
    ASSERT_TRUE(map.Open(dir.File("t.mif")));
    ASSERT_EQ(map.Features().size(), coordinates.size());
    std::vector<std::string> row;
    for (XGeoVector* feature : map.Features()) {
      // The record index leads back to the input, so the check does not depend on the order of the
      // features.
      const auto i = static_cast<std::size_t>(feature->RecordIndex());
      XGeoLoadGuard guard(feature);
      ASSERT_TRUE(guard.Ok());
      const double x = writer.WrittenCoordinate(coordinates[i]);
      const double y = writer.WrittenCoordinate(coordinates[coordinates.size() - 1 - i]);
      // Negative zero equals zero in a comparison, so the sign is checked apart. At two decimals
      // -0.001 rounds to such a zero.
      EXPECT_EQ(std::signbit(feature->Pt(0).x), std::signbit(x)) << i;
      EXPECT_EQ(feature->Pt(0).x, x) << i;
      EXPECT_EQ(feature->Pt(0).y, y) << i;
      ASSERT_TRUE(map.ReadRow(static_cast<int32_t>(i), row));
      // The row has two entries although one column was declared; the written value is the second.
      ASSERT_EQ(row.size(), 2u);
      EXPECT_EQ(row[1], writer.WrittenValue(values[i % values.size()])) << i;
    }
  }
  // Without protection values are written, and read back, as given.
  Pair p;
  p.writer.SetProtection(false);
  EXPECT_EQ(p.writer.WrittenValue("a\tb"), "a\tb");
}

TEST(MifMidWriterTest, GdalReadsEveryValueBack) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  TempDir dir;
  const std::vector<std::string> values = {"plain", "q\"uote", "a\tb", "c\r\nd", "\"", "e\rf"};
  std::ostringstream mif;
  std::ostringstream mid;
  MifMidWriter writer(mif, mid, FindProjection("L93"));
  ASSERT_TRUE(writer.WriteHeader());
  // Both awkward names must change: CR and LF each become an underscore, giving mon__nom, and "n"
  // repeats "N" when case is ignored, giving n_2.
  ASSERT_TRUE(
      writer.WriteColumns({{"N", "integer"}, {"mon\r\nnom", "char (20)"}, {"n", "char (4)"}}));
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The index serves as x and as the first field, so each feature read back tells which value it
    // should hold.
    ASSERT_TRUE(writer.WriteObject(MifObject::kPoint, {{static_cast<double>(i), 1.0}}, {}));
    ASSERT_TRUE(writer.WriteRow({std::to_string(i), values[i], "x"}));
  }
  WriteFileBytes(dir.File("t.mif"), mif.str());
  WriteFileBytes(dir.File("t.mid"), mid.str());
  const auto features = xgeo_test::OgrInfoFeatures(dir.File("t.mif"));
  ASSERT_EQ(features.size(), values.size());
  // The reader undoes the quoting, so quotes return intact, while tabs and line ends stay the
  // spaces that replaced them.
  const std::vector<std::string> expected = {"plain", "q\"uote", "a b", "c  d", "\"", "e f"};
  for (const auto& [fid, feature] : features) {
    ASSERT_EQ(feature.fields.size(), 3u) << fid;
    const std::size_t i = std::stoul(feature.fields[0].value);
    EXPECT_EQ(feature.fields[1].name, "mon__nom");
    EXPECT_EQ(feature.fields[2].name, "n_2");
    EXPECT_EQ(feature.fields[1].value, expected.at(i)) << fid;
    // The constant last field would shift if the value before it had broken the row.
    EXPECT_EQ(feature.fields[2].value, "x") << fid;
    EXPECT_EQ(feature.wkt, "POINT (" + std::to_string(i) + " 1)");
  }
}

}  // namespace
