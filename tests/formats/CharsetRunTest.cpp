// SPDX-License-Identifier: MIT
// Accented attribute values and column names through both programs: the
// charset of the input table (code page file, else language driver byte, or
// the MIF Charset clause) is declared by every MIF output written from it,
// so that GDAL reads the same characters back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/OgrOracle.h"
#include "mover/MoverApp.h"
#include "pairing/PairingApp.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"
#include "testsupport/DbaseBytes.h"
#include "testsupport/ShapefileBytes.h"
#include "testsupport/TinyLayers.h"

namespace {

using xgeo_test::FixturePath;
using xgeo_test::ReadFileBytes;
using xgeo_test::RunProgram;
using xgeo_test::RunResult;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

// Writes a small layer in a given encoding, runs the mover or the pairing on it in process, then
// looks at the outputs in two ways: as raw bytes, which must be those of the input, and through
// ogrinfo, which must give the same words in UTF-8. The encoding is stamped on a finished .dbf, so
// WriteTableCharset has to run after the table is written. Both parameterised suites draw on
// kCases, so a row added there is tried with both programs.
constexpr std::size_t kLanguageDriverByte = 29;

// The same words in each table's own bytes.
struct CharsetCase {
  const char* label;
  const char* cpg;          // null: no code page file
  uint8_t language_driver;  // header byte 29
  const char* charset;      // declared by the outputs
  std::string column;       // "LIBELLÉ" in the table's bytes
  std::string value;        // "Église Saint-Étienne" in the table's bytes
};

// What ogrinfo must print in every case, whatever bytes the table holds. A \x escape takes in all
// the hex digits that follow it, so these literals work because the next letters, g and t, are not
// hex digits; a word going on with a to f would need its literal split.
const char* const kColumnUtf8 = "LIBELL\xC3\x89";
const char* const kValueUtf8 = "\xC3\x89glise Saint-\xC3\x89tienne";

// É is C3 89 in UTF-8, C9 in Latin-1 and Windows-1252, and 90 in code page 850. The first two rows
// leave the driver byte at 0, so only the .cpg can give the charset; the last two have no .cpg, so
// only the byte can. One .cpg ends with CR LF and the other does not, so both forms are covered.
const CharsetCase kCases[] = {
    {"Utf8CodePage", "UTF-8\r\n", 0x00, "UTF-8", kColumnUtf8, kValueUtf8},
    {"Latin1CodePage", "ISO-8859-1", 0x00, "ISO8859_1", "LIBELL\xC9", "\xC9glise Saint-\xC9tienne"},
    {"Cp850LanguageDriver", nullptr, 0x02, "CodePage850", "LIBELL\x90",
     "\x90glise Saint-\x90tienne"},
    {"Windows1252LanguageDriver", nullptr, 0x57, "WindowsLatin1", "LIBELL\xC9",
     "\xC9glise Saint-\xC9tienne"},
};

// The table of a layer, with its charset set the case's way.
void WriteTableCharset(const TempDir& dir, const std::string& stem, const CharsetCase& c) {
  std::string table = ReadFileBytes(dir.File(stem + ".dbf"));
  // Guards the indexed write below. A failing ASSERT leaves only this helper, not the test that
  // called it.
  ASSERT_GT(table.size(), kLanguageDriverByte);
  table[kLanguageDriverByte] = static_cast<char>(c.language_driver);
  ASSERT_TRUE(WriteFileBytes(dir.File(stem + ".dbf"), table));
  if (c.cpg != nullptr) {
    ASSERT_TRUE(WriteFileBytes(dir.File(stem + ".cpg"), c.cpg));
  }
}

// Two points with the accented column.
std::string WritePoints(const TempDir& dir, const CharsetCase& c) {
  xgeo_test::ShpBuilder shp(1, 0, 0, 10, 10);
  shp.AddRecord(xgeo_test::PointContent(1, 1, 1));
  shp.AddRecord(xgeo_test::PointContent(1, 9, 9));
  EXPECT_TRUE(WriteFileBytes(dir.File("objets.shp"), shp.Bytes()));
  // The width of 40 counts bytes, not letters: the value takes 20 bytes in the single-byte
  // charsets and 22 in UTF-8.
  const std::string table = xgeo_test::BuildDbf(
      {{c.column, 'C', 40, 0}}, {xgeo_test::Pad(c.value, 40), xgeo_test::Pad("Mairie", 40)});
  EXPECT_TRUE(WriteFileBytes(dir.File("objets.dbf"), table));
  WriteTableCharset(dir, "objets", c);
  return dir.File("objets.shp");
}

// Line 2 of a MIF: its Charset clause.
std::string CharsetLine(const std::string& mif_path) {
  const std::string mif = ReadFileBytes(mif_path);
  const std::size_t start = mif.find("\r\n") + 2;
  return mif.substr(start, mif.find("\r\n", start) - start);
}

// The value of a field of the first feature, as GDAL reads it.
::testing::AssertionResult GdalReads(const std::string& path, const std::string& field,
                                     const std::string& value) {
  // Only the first feature is compared, because the accented word is in the first row of the
  // layers written here.
  const auto features = xgeo_test::OgrInfoFeatures(path);
  if (features.empty()) return ::testing::AssertionFailure() << "GDAL reads no feature in " << path;
  for (const xgeo_test::OgrField& f : features.begin()->second.fields) {
    // The field name is accented too in the mover's layer, so a wrongly declared charset can
    // already show up as a missing field.
    if (f.name != field) continue;
    if (f.value == value) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << field << " = '" << f.value << "', not '" << value << "'";
  }
  return ::testing::AssertionFailure() << "no field '" << field << "' in " << path;
}

struct CaseLabel {
  std::string operator()(const ::testing::TestParamInfo<CharsetCase>& param_info) const {
    return param_info.param.label;
  }
};

class MoverCharsetTest : public ::testing::TestWithParam<CharsetCase> {
 protected:
  // The outputs take the stem of the input, so objets.shp gives objets.mif and objets.mid in the
  // folder.
  RunResult Move(const std::string& input, const std::string& folder, bool compat) {
    std::vector<std::string> args = {"--p",    FixturePath("mover/data/parcelles_poly.mif"),
                                     "--f",    FixturePath("mover/data/feuilles_poly.mif"),
                                     "--i",    input,
                                     "--o",    folder,
                                     "--proj", "L93"};
    if (compat) args.insert(args.end(), {"--compat", "o"});
    return RunProgram(RunMover, "TarvoMover", args);
  }
};

TEST_P(MoverCharsetTest, OutputDeclaresTheTableCharset) {
  const CharsetCase& c = GetParam();
  const TempDir in;
  const TempDir out;
  const std::string input = WritePoints(in, c);
  const RunResult r = Move(input, out.Path().string(), false);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(CharsetLine(out.File("objets.mif")), std::string("Charset \"") + c.charset + "\"");
  // Values keep their bytes: the declaration is what changes.
  EXPECT_NE(ReadFileBytes(out.File("objets.mid")).find(c.value), std::string::npos);
  // Column names stand in the header of the .mif and values in the .mid, so each is looked for in
  // its own file.
  EXPECT_NE(ReadFileBytes(out.File("objets.mif")).find(c.column), std::string::npos);
}

// Here the declared charset has to fit the bytes: a 90 read as WindowsLatin1 would not come back
// as É.
TEST_P(MoverCharsetTest, GdalReadsTheAccentsBack) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  const CharsetCase& c = GetParam();
  const TempDir in;
  const TempDir out;
  const RunResult r = Move(WritePoints(in, c), out.Path().string(), false);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(GdalReads(out.File("objets.mif"), kColumnUtf8, kValueUtf8));
}

// Under --compat o the declaration is the same for every table, the UTF-8 and code page 850 ones
// included, so the case's own charset is not consulted.
TEST_P(MoverCharsetTest, CompatDeclaresWindowsLatin1AsBefore) {
  const TempDir in;
  const TempDir out;
  const RunResult r = Move(WritePoints(in, GetParam()), out.Path().string(), true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(CharsetLine(out.File("objets.mif")), "Charset \"WindowsLatin1\"");
}

INSTANTIATE_TEST_SUITE_P(Tables, MoverCharsetTest, ::testing::ValuesIn(kCases), CaseLabel());

// A MIF input passes its own Charset on.
TEST(MoverCharsetTest, MifInputPassesItsCharsetOn) {
  // A plain TEST does not derive from the fixture of the same name, so Move is out of reach and
  // the command line is written in full.
  const TempDir in;
  const TempDir out;
  ASSERT_TRUE(WriteFileBytes(in.File("objets.mif"),
                             "Version 300\r\nCharset \"CodePage850\"\r\nColumns 1\r\n  NOM "
                             "Char(20)\r\nData\r\nPoint 1 1\r\n"));
  ASSERT_TRUE(WriteFileBytes(in.File("objets.mid"), "\"\x90glise\"\r\n"));
  const RunResult r =
      RunProgram(RunMover, "TarvoMover",
                 {"--p", FixturePath("mover/data/parcelles_poly.mif"), "--f",
                  FixturePath("mover/data/feuilles_poly.mif"), "--i", in.File("objets.mif"), "--o",
                  out.Path().string(), "--proj", "L93"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(CharsetLine(out.File("objets.mif")), "Charset \"CodePage850\"");
}

class PairingCharsetTest : public ::testing::TestWithParam<CharsetCase> {};

// The link values written with the vectors are those of the before table.
TEST_P(PairingCharsetTest, VectorsDeclareTheBeforeTableCharset) {
  const CharsetCase& c = GetParam();
  const TempDir dir;
  // Both layers carry the accented value as their key, and the after square is the before one
  // shifted by 0.5 and 0.3, so the two pair on that key and a vector is written for it.
  const xgeo_test::Ring square = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  xgeo_test::Ring moved;
  for (const XPt2D& p : square)
    moved.push_back({p.x + 0.5, p.y + 0.3});
  ASSERT_TRUE(
      xgeo_test::WriteTinyShapefile(dir.File("avant.shp"), "IDU", {{c.value, {square}}}, 40));
  ASSERT_TRUE(
      xgeo_test::WriteTinyShapefile(dir.File("apres.shp"), "IDU", {{c.value, {moved}}}, 40));
  WriteTableCharset(dir, "avant", c);
  WriteTableCharset(dir, "apres", c);
  const RunResult r =
      RunProgram(RunPairing, "TarvoPairing",
                 {"--i", dir.File("avant.shp"), "--o", dir.File("apres.shp"), "--r",
                  dir.File("res"), "--a", "IDU", "--b", "IDU", "--w", "o", "--proj", "L93"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string declared = std::string("Charset \"") + c.charset + "\"";
  EXPECT_EQ(CharsetLine(dir.File("res_vec.mif")), declared);
  EXPECT_EQ(CharsetLine(dir.File("res_poly.mif")), declared);
  EXPECT_NE(ReadFileBytes(dir.File("res_vec.mid")).find(c.value), std::string::npos);
  // The tool is asked for only here, after the byte checks, so those still count on a machine
  // without ogrinfo; its absence is a failure only where the oracles are required.
  if (!xgeo_test::ToolAvailable("ogrinfo")) {
    if (xgeo_test::OraclesRequired()) FAIL() << "oracle tool missing: ogrinfo";
    return;
  }
  EXPECT_TRUE(GdalReads(dir.File("res_vec.mif"), "JOINT_VALUE", kValueUtf8));
}

INSTANTIATE_TEST_SUITE_P(Tables, PairingCharsetTest, ::testing::ValuesIn(kCases), CaseLabel());

}  // namespace
