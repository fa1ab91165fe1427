// SPDX-License-Identifier: MIT
#include "xgeo/formats/XDBaseFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "testsupport/DbaseBytes.h"
#include "testsupport/ShapefileBytes.h"

namespace {

using xgeo_test::BuildDbf;
using xgeo_test::DbfField;
using xgeo_test::Pad;
using xgeo_test::RPad;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

// Checks the dBASE table reader against small tables built as bytes and written to a temporary
// directory. Open must accept the header and the field descriptors before ReadRecord can fill a
// flat list in which a field's name is followed by its value as text. The Raw helpers copy a
// number's bytes in host order, which is how the binary fields S16, I32 and R8 get their record
// data. One group of tests reads good tables, another feeds Open damaged headers, and the last
// asks for a file that is not there.
std::string Raw16(int16_t v) {
  return std::string(reinterpret_cast<const char*>(&v), 2);
}
std::string Raw32(int32_t v) {
  return std::string(reinterpret_cast<const char*>(&v), 4);
}
std::string RawDouble(double v) {
  return std::string(reinterpret_cast<const char*>(&v), 8);
}

class XDBaseFileTest : public ::testing::Test {
 protected:
  // The path is the same on each call, so a second Write in one test would replace the first
  // table.
  std::string Write(const std::string& bytes) {
    const std::string path = dir_.File("t.dbf");
    WriteFileBytes(path, bytes);
    return path;
  }
  TempDir dir_;
};

TEST_F(XDBaseFileTest, ReadsDescriptorsAndConvertsEveryKind) {
  // The widths add up to 6+8+6+8+1+2+4+8+3 = 46 bytes. The strings below have no separators, so
  // each piece must fill its field's width exactly or the later fields shift.
  const std::vector<DbfField> fields = {
      {"NOM", 'C', 6, 0},  {"SURF", 'N', 8, 2}, {"F", 'F', 6, 1},
      {"DATE", 'D', 8, 0}, {"OK", 'L', 1, 0},   {"S16", '2', 2, 0},
      {"I32", '4', 4, 0},  {"R8", '8', 8, 0},   {"ODD", 'X', 3, 0}};
  const std::string rec = Pad("ab", 6) + RPad("12.50", 8) + RPad("1.5", 6) + "20240131" + "T" +
                          Raw16(-1) + Raw32(-70000) + RawDouble(1.5) + "x  ";
  const std::string blanks = Pad("", 6) + Pad("", 8) + "  1.5 " + Pad("", 8) + " " + Raw16(7) +
                             Raw32(0) + RawDouble(-2.25) + "   ";
  XDBaseFile table;
  ASSERT_TRUE(table.Open(Write(BuildDbf(fields, {rec, blanks}))));
  ASSERT_EQ(table.Fields().size(), 9u);
  EXPECT_EQ(table.Fields()[1].kind, XDBaseFieldKind::N);
  EXPECT_EQ(table.Fields()[1].length, 8);
  EXPECT_EQ(table.Fields()[1].dec_count, 2);
  EXPECT_EQ(table.Fields()[8].kind, XDBaseFieldKind::C);  // unknown letter reads as C
  EXPECT_EQ(table.Header().record_count, 2u);

  std::vector<std::string> list;
  ASSERT_TRUE(table.ReadRecord(0, list));
  // Nine fields give eighteen entries. Binary values come out as text: the two bytes of -1 read
  // "-1", and the double 1.5 reads "1.500000", with six decimals.
  const std::vector<std::string> expected0 = {"NOM",  "ab",       "SURF", "12.50",    "F",   "1.5",
                                              "DATE", "20240131", "OK",   "T",        "S16", "-1",
                                              "I32",  "-70000",   "R8",   "1.500000", "ODD", "x"};
  EXPECT_EQ(list, expected0);
  // The list still holds record 0 here; an exact match with expected1 shows that ReadRecord
  // replaces the content and does not append.
  ASSERT_TRUE(table.ReadRecord(1, list));
  // An all-blank character field keeps one blank; numeric blanks give nothing;
  // trailing blanks of numeric fields stay.
  const std::vector<std::string> expected1 = {"NOM",  " ", "SURF", "",          "F",   "1.5 ",
                                              "DATE", " ", "OK",   " ",         "S16", "7",
                                              "I32",  "0", "R8",   "-2.250000", "ODD", " "};
  EXPECT_EQ(list, expected1);
}

TEST_F(XDBaseFileTest, HeaderLength33GivesNoFieldsAndEmptyRecords) {
  std::string b = BuildDbf({}, {"", ""});
  // Byte 8 is the low byte of the header length. 33 is the 32-byte fixed part plus one terminator
  // byte, which leaves no room for a descriptor.
  ASSERT_EQ(b[8], 33);
  XDBaseFile table;
  ASSERT_TRUE(table.Open(Write(b)));
  EXPECT_TRUE(table.Fields().empty());
  // The stale entry proves that a successful read of a record without fields still empties the
  // list.
  std::vector<std::string> list = {"stale"};
  EXPECT_TRUE(table.ReadRecord(1, list));
  EXPECT_TRUE(list.empty());
}

// With the flag set, the stored name is lowered but the sought one is not: "nom" finds NOM at 0,
// while "NOM2" misses nom2. A caller who ignores case must pass a lower-case name.
TEST_F(XDBaseFileTest, FieldIndexIgnoreCaseLowersStoredNamesOnly) {
  XDBaseFile table;
  ASSERT_TRUE(table.Open(Write(BuildDbf({{"NOM", 'C', 4, 0}, {"nom2", 'C', 4, 0}}, {}))));
  EXPECT_EQ(table.FieldIndex("nom", true), 0);
  EXPECT_EQ(table.FieldIndex("NOM", false), 0);
  EXPECT_EQ(table.FieldIndex("nom", false), -1);
  EXPECT_EQ(table.FieldIndex("NOM2", true), -1);
  EXPECT_EQ(table.FieldIndex("nom2", false), 1);
  EXPECT_EQ(table.FieldIndex("absent", true), -1);
}

TEST_F(XDBaseFileTest, DeletedRecordReadsLikeAnyOther) {
  XDBaseFile table;
  // The last argument marks the second record as deleted; ReadRecord still returns true and its
  // value, so the result carries no sign of the deletion.
  ASSERT_TRUE(table.Open(Write(BuildDbf({{"A", 'C', 3, 0}}, {"one", "two"}, {false, true}))));
  std::vector<std::string> list;
  ASSERT_TRUE(table.ReadRecord(1, list));
  EXPECT_EQ(list, (std::vector<std::string>{"A", "two"}));
}

TEST_F(XDBaseFileTest, RecordBeyondTheEndFailsAndLaterReadsStillWork) {
  XDBaseFile table;
  ASSERT_TRUE(table.Open(Write(BuildDbf({{"A", 'C', 3, 0}}, {"one", "two"}))));
  std::vector<std::string> list;
  // Two records allow indexes 0 and 1. Neither failure may leave the reader in a state that blocks
  // the valid read after them.
  EXPECT_FALSE(table.ReadRecord(5, list));
  EXPECT_FALSE(table.ReadRecord(-1, list));
  ASSERT_TRUE(table.ReadRecord(1, list));
  EXPECT_EQ(list[1], "two");
}

TEST_F(XDBaseFileTest, LastRecordWithoutEndMarkerReadsInFullRepeatedly) {
  std::string b = BuildDbf({{"A", 'C', 3, 0}}, {"one", "two"});
  b.pop_back();  // no 0x1A: the last field ends the file
  XDBaseFile table;
  ASSERT_TRUE(table.Open(Write(b)));
  std::vector<std::string> list;
  // Reading record 1 reaches the very end of the file, so going back to record 0 and round again
  // shows that the end reached earlier does not stick.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(table.ReadRecord(1, list));
    EXPECT_EQ(list[1], "two");
    ASSERT_TRUE(table.ReadRecord(0, list));
    EXPECT_EQ(list[1], "one");
  }
}

struct BadHeaderCase {
  const char* name;
  std::string bytes;
};

class XDBaseBadHeaderTest : public ::testing::TestWithParam<BadHeaderCase> {};

std::string ValidTable() {
  return BuildDbf({{"A", 'C', 3, 0}, {"B", 'N', 5, 0}}, {"one"});
}

// Only bytes 8 and 9 change, low byte first: 10 is stored as 0A 00. The rest stays a valid table,
// so a refusal can come only from the length.
std::string WithHeaderLength(uint16_t length) {
  std::string b = ValidTable();
  b[8] = static_cast<char>(length & 0xFF);
  b[9] = static_cast<char>(length >> 8);
  return b;
}

TEST_P(XDBaseBadHeaderTest, OpenFails) {
  TempDir dir;
  WriteFileBytes(dir.File("bad.dbf"), GetParam().bytes);
  XDBaseFile table;
  EXPECT_FALSE(table.Open(dir.File("bad.dbf")));
}

// The valid header takes 32 + 2*32 + 1 = 97 bytes. Cutting at 20 ends inside the fixed part;
// cutting at 70 leaves one whole descriptor and six bytes of the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, XDBaseBadHeaderTest,
    ::testing::Values(BadHeaderCase{"Empty", ""},
                      BadHeaderCase{"VersionByte02", std::string("\x02") + ValidTable().substr(1)},
                      BadHeaderCase{"TruncatedHeader", ValidTable().substr(0, 20)},
                      BadHeaderCase{"TruncatedDescriptors", ValidTable().substr(0, 70)},
                      BadHeaderCase{"HeaderLengthBelow32", WithHeaderLength(10)},
                      BadHeaderCase{"HeaderLengthBeyondFile", WithHeaderLength(65535)}),
    [](const ::testing::TestParamInfo<BadHeaderCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(XDBaseFileMissingTest, MissingFileFails) {
  TempDir dir;
  XDBaseFile table;
  EXPECT_FALSE(table.Open(dir.File("none.dbf")));
  std::vector<std::string> list;
  // A reader whose Open failed must still answer a read with false.
  EXPECT_FALSE(table.ReadRecord(0, list));
}

}  // namespace
