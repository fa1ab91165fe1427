// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/OutputFile.h"
#include "pairing/PairingOutputs.h"
#include "support/TestSupport.h"
#include "xgeo/core/XError.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;

// Writes small parcels through PairingOutputs and compares the resulting MIF and MID files byte
// for byte with the expected text. Each test opens the outputs on a base name in a temporary
// folder, writes through Records() and commits, and reads the files after that. Header builds the
// start that the vector and the polygon MIF share, so that a test spells out just its records.
// WrittenParcel carries back what was written and the log lines, which the tests check against the
// same files. The last test sends the records through a text in memory first and expects the same
// bytes.
std::string Header(int32_t projection) {
  return "VERSION 300\r\nCharset \"WindowsLatin1\"\r\n" + ProjectionCoordSys(projection) +
         "\r\nCOLUMNS 3\r\nJOINT_VALUE char (40)\r\nPART Integer\r\nNUM Integer\r\nDATA\r\n";
}

// Places in the projection catalogue, counted from 0: the help lists RGF93 first and L93 seventh.
constexpr int32_t kL93 = 6;
constexpr int32_t kRgf93 = 0;

MifOutputOptions Options(int32_t projection) {
  MifOutputOptions options;
  options.projection = projection;
  return options;
}

// The vectors of one part, as a parcel's results hold them.
PartPairs Part(uint32_t part, const std::vector<XPt2D>& before, const std::vector<XPt2D>& after) {
  return PartPairs{part, before, after};
}

TEST(PairingOutputTest, HeadersAndVectorRecordExample) {
  TempDir dir;
  const std::string base = dir.File("r");
  {
    PairingOutputs e;
    ASSERT_TRUE(e.Open(base, true, Options(kL93), 0.1));
    WrittenParcel written;
    EXPECT_TRUE(e.Records().WriteVectors(
        "12", Part(0, {{90, 90}, {90, 90}, {100.5, 200.25}}, {{95, 90}, {90, 90}, {100.9, 200.05}}),
        {}, written));
    // The commit has to come before the files are read: until then the bytes are under temporary
    // names and the final names do not exist.
    ASSERT_EQ(CommitOutputs(e.Files()), "");
    // Told as written: the first and third pairs, the second being too short.
    ASSERT_EQ(written.vectors.size(), 2u);
    // The number is the pair's place in its part, not a count of the vectors written: the second
    // vector keeps number 2 because the dropped pair still uses up number 1.
    EXPECT_EQ(written.vectors[1].num, 2u);
    EXPECT_DOUBLE_EQ(written.vectors[0].length, 5.0);
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mif"),
            Header(kL93) + "PLINE\r\n2\r\n90.00 90.00\r\n95.00 90.00\r\n" +
                "PLINE\r\n2\r\n100.50 200.25\r\n100.90 200.05\r\n");
  EXPECT_EQ(ReadFileBytes(base + "_vec.mid"), "12\t0\t0\r\n12\t0\t2\r\n");
  // The polygon files were asked for, so they exist with their header even though no polygon was
  // written.
  EXPECT_EQ(ReadFileBytes(base + "_poly.mif"), Header(kL93));
  EXPECT_EQ(ReadFileBytes(base + "_poly.mid"), "");
}

TEST(PairingOutputTest, MinimumSizeIsStrict) {
  TempDir dir;
  const std::string base = dir.File("r");
  {
    PairingOutputs e;
    ASSERT_TRUE(e.Open(base, false, Options(kL93), 0.1));
    WrittenParcel written;
    // The lengths are 0.1, 0.11 and 0.09 against a minimum of 0.1, so the middle pair alone is
    // kept: a length equal to the minimum is dropped. Starting from the origin keeps the first
    // length at exactly 0.1, with no rounding from a subtraction.
    EXPECT_TRUE(e.Records().WriteVectors(
        "7", Part(3, {{0, 0}, {0, 0}, {0, 0}}, {{0.1, 0}, {0.11, 0}, {0, 0.09}}), {}, written));
    ASSERT_EQ(CommitOutputs(e.Files()), "");
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mif"),
            Header(kL93) + "PLINE\r\n2\r\n0.00 0.00\r\n0.11 0.00\r\n");
  EXPECT_EQ(ReadFileBytes(base + "_vec.mid"), "7\t3\t1\r\n");
  // Polygon writing off: no polygon file at all.
  EXPECT_FALSE(std::filesystem::exists(base + "_poly.mif"));
  EXPECT_FALSE(std::filesystem::exists(base + "_poly.mid"));
}

TEST(PairingOutputTest, GeographicProjectionWritesSixDecimals) {
  TempDir dir;
  const std::string base = dir.File("r");
  {
    PairingOutputs e;
    // Here the minimum is in degrees. The pair below moves by about 0.000001 in each direction, so
    // the 0.1 used for metric projections would drop it.
    ASSERT_TRUE(e.Open(base, false, Options(kRgf93), 0.0000001));
    WrittenParcel written;
    EXPECT_TRUE(e.Records().WriteVectors(
        "k", Part(0, {{2.3456789, 48.5}}, {{2.3456799, 48.5000012}}), {}, written));
    ASSERT_EQ(CommitOutputs(e.Files()), "");
  }
  // Six decimals round 2.3456789 to 2.345679 and 2.3456799 to 2.345680; with the two decimals of
  // L93 both ends would read the same.
  EXPECT_EQ(ReadFileBytes(base + "_vec.mif"),
            Header(kRgf93) + "PLINE\r\n2\r\n2.345679 48.500000\r\n2.345680 48.500001\r\n");
}

TEST(PairingOutputTest, MismatchedListsWriteNothing) {
  TempDir dir;
  const std::string base = dir.File("r");
  {
    PairingOutputs e;
    ASSERT_TRUE(e.Open(base, false, Options(kL93), 0.1));
    WrittenParcel written;
    // The first pair, (0, 0) to (3, 3), is long enough to be written, so the empty files show that
    // the lengths of the lists are compared before any record goes out.
    EXPECT_FALSE(e.Records().WriteVectors("k", Part(0, {{0, 0}, {5, 5}}, {{3, 3}}), {}, written));
    EXPECT_TRUE(written.vectors.empty());
    ASSERT_EQ(CommitOutputs(e.Files()), "");
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mif"), Header(kL93));
  EXPECT_EQ(ReadFileBytes(base + "_vec.mid"), "");
}

TEST(PairingOutputTest, PairWithoutPolygonsGivesEmptyRegions) {
  TempDir dir;
  const std::string base = dir.File("r");
  const std::string key(45, 'K');  // longer than the declared 40 characters
  {
    PairingOutputs e;
    ASSERT_TRUE(e.Open(base, true, Options(kL93), 0.1));
    WrittenParcel written;
    // Without polygons the pair still gives two records, before then after, and two MID rows
    // numbered 0 and 1. MIF objects and MID rows are matched by position, so leaving one out would
    // shift the rows that follow.
    e.Records().WritePolygons(key, {}, {}, {}, written);
    ASSERT_EQ(CommitOutputs(e.Files()), "");
  }
  EXPECT_EQ(ReadFileBytes(base + "_poly.mif"), Header(kL93) + "REGION 0\r\nREGION 0\r\n");
  EXPECT_EQ(ReadFileBytes(base + "_poly.mid"), key + "\t0\t0\r\n" + key + "\t0\t1\r\n");
}

TEST(PairingOutputTest, LongKeyIsWrittenWholeInVectorRows) {
  TempDir dir;
  const std::string base = dir.File("r");
  // The key has 47 characters: a cut at the declared 40 would lose everything from the dash on.
  const std::string key = "0123456789012345678901234567890123456789-ABCDEF";
  {
    PairingOutputs e;
    ASSERT_TRUE(e.Open(base, false, Options(kL93), 0.1));
    WrittenParcel written;
    EXPECT_TRUE(e.Records().WriteVectors(key, Part(2, {{0, 0}}, {{1, 1}}), {}, written));
    ASSERT_EQ(CommitOutputs(e.Files()), "");
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mid"), key + "\t2\t0\r\n");
}

TEST(PairingOutputTest, OutputThatCannotBeCreatedIsNamed) {
  TempDir dir;
  const std::string missing = dir.File("no/such/folder/r");
  PairingOutputs e;
  EXPECT_FALSE(e.Open(missing, false, Options(kL93), 0.1));
  // The vector MIF is the one named although the whole folder is missing, so it is the first
  // output that Open tries.
  EXPECT_EQ(e.FailedOutput(), missing + "_vec.mif");

  // Vector files fine, polygon file blocked by a folder of its name: no
  // header anywhere.
  const std::string base = dir.File("r");
  // The folder takes the final name, not the temporary one, so Open has to look at the final path
  // to fail here instead of at the commit.
  std::filesystem::create_directory(base + "_poly.mif");
  {
    PairingOutputs blocked;
    EXPECT_FALSE(blocked.Open(base, true, Options(kL93), 0.1));
    EXPECT_EQ(blocked.FailedOutput(), base + "_poly.mif");
  }
  EXPECT_TRUE(std::filesystem::exists(base + OutputFile::TemporaryPathOf("_vec.mif")));
  // The file is there but empty: headers wait until every output could be opened, so a failed Open
  // leaves no half-started result under the temporary name.
  EXPECT_EQ(ReadFileBytes(base + OutputFile::TemporaryPathOf("_vec.mif")), "");
  EXPECT_FALSE(std::filesystem::exists(base + "_vec.mif"));
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One polygon pair of three points a side, written with or without the protection, and what must
// come out. Both sides are cut by the same list of sizes, so before and after need the same number
// of points.
struct PolygonCase {
  std::string name;
  std::vector<XPt2D> before;
  std::vector<XPt2D> after;
  bool protection;
  std::string regions;             // the two records
  std::vector<std::string> lines;  // for the log
};

class PairingPolygonTest : public ::testing::TestWithParam<PolygonCase> {};

// The mover reads the polygons as before/after pairs: a pair with a
// non-finite coordinate goes empty on both sides, with a line in the log.
TEST_P(PairingPolygonTest, NonFinitePairIsWrittenEmpty) {
  const PolygonCase& c = GetParam();
  TempDir dir;
  const std::string base = dir.File("r");
  WrittenParcel written;
  {
    PairingOutputs e;
    MifOutputOptions options = Options(kL93);
    options.protection = c.protection;
    ASSERT_TRUE(e.Open(base, true, options, 0.1));
    // The size list {3} cuts both point lists into one triangle each.
    e.Records().WritePolygons("7", {3}, c.before, c.after, written);
    ASSERT_EQ(CommitOutputs(e.Files()), "");
  }
  EXPECT_EQ(ReadFileBytes(base + "_poly.mif"), Header(kL93) + c.regions);
  // The two rows are the same in every case: an emptied pair keeps its rows, which still match its
  // two REGION 0 records.
  EXPECT_EQ(ReadFileBytes(base + "_poly.mid"), "7\t0\t0\r\n7\t0\t1\r\n");
  EXPECT_EQ(written.lines, c.lines);
}

const std::vector<XPt2D> kTriangle = {{0, 0}, {1, 0}, {0, 1}};
// Three points make the ring: the first one is not repeated at the end.
const char kTriangleRegion[] = "REGION 1\r\n3\r\n0.00 0.00\r\n1.00 0.00\r\n0.00 1.00\r\n";
const std::vector<std::string> kEmptyPairLog = {
    "Coordonnees non finies, polygones ecrits vides pour 7"};

// NaNBefore and InfiniteAfter spoil one side each and lose both, since a before polygon without
// its after has nothing to be paired with. Without protection the finite side is written as usual,
// the other has nan as a coordinate, and nothing is logged.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PairingPolygonTest,
    ::testing::Values(PolygonCase{"Finite",
                                  kTriangle,
                                  kTriangle,
                                  true,
                                  std::string(kTriangleRegion) + kTriangleRegion,
                                  {}},
                      PolygonCase{"NaNBefore",
                                  {{0, 0}, {kNaN, 0}, {0, 1}},
                                  kTriangle,
                                  true,
                                  "REGION 0\r\nREGION 0\r\n",
                                  kEmptyPairLog},
                      PolygonCase{"InfiniteAfter",
                                  kTriangle,
                                  {{0, 0}, {1, 0}, {0, std::numeric_limits<double>::infinity()}},
                                  true,
                                  "REGION 0\r\nREGION 0\r\n",
                                  kEmptyPairLog},
                      PolygonCase{"NaNWithoutProtection",
                                  kTriangle,
                                  {{0, 0}, {1, 0}, {0, kNaN}},
                                  false,
                                  std::string(kTriangleRegion) +
                                      "REGION 1\r\n3\r\n0.00 0.00\r\n1.00 0.00\r\n0.00 nan\r\n",
                                  {}}),
    [](const ::testing::TestParamInfo<PolygonCase>& param_info) { return param_info.param.name; });

struct RowCase {
  std::string name;
  std::string key;
  // The first column expected in the MID rows, for the vectors and the polygons alike.
  std::string row;
  std::size_t warnings;
};

class PairingKeyTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(PairingKeyTest, KeyNeverBreaksItsRow) {
  const RowCase& c = GetParam();
  TempDir dir;
  const std::string base = dir.File("r");
  std::vector<std::string> warnings;
  {
    PairingOutputs e;
    ASSERT_TRUE(e.Open(base, true, Options(kL93), 0.1));
    WrittenParcel written;
    EXPECT_TRUE(e.Records().WriteVectors(c.key, Part(0, {{0, 0}}, {{1, 1}}), {}, written));
    e.Records().WritePolygons(c.key, {}, {}, {}, written);
    // Taken while the outputs are still open; the count covers both MID files.
    warnings = e.Warnings();
    ASSERT_EQ(CommitOutputs(e.Files()), "");
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mid"), c.row + "\t0\t0\r\n");
  EXPECT_EQ(ReadFileBytes(base + "_poly.mid"), c.row + "\t0\t0\r\n" + c.row + "\t0\t1\r\n");
  EXPECT_EQ(warnings.size(), c.warnings);
}

// Expected rows: a quote makes the value quoted and its own quote doubled, which loses nothing and
// gives no warning. A tab or a line end would split the row, so each such character becomes a
// space: "A\r\n" gives A and two spaces. Two characters changed, or two polygon rows written,
// still count as one warning per file.
INSTANTIATE_TEST_SUITE_P(Keys, PairingKeyTest,
                         ::testing::Values(RowCase{"Plain", "AB12", "AB12", 0},
                                           RowCase{"Quote", "A\"B", "\"A\"\"B\"", 0},
                                           // One warning per file: the vector and the polygon pair.
                                           RowCase{"Tab", "A\tB", "A B", 2},
                                           RowCase{"LineEnd", "A\r\n", "A  ", 2}),
                         [](const ::testing::TestParamInfo<RowCase>& param_info) {
                           return param_info.param.name;
                         });

// A parcel of one square part moved by (1, 2), its polygon pair the square.
PairedParcel MovedSquare() {
  // Each corner moves by (1, 2), about 2.24 m, well over the 0.1 minimum, so all four vectors are
  // written unless a verdict holds one back.
  const std::vector<XPt2D> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  std::vector<XPt2D> moved;
  for (const XPt2D& p : square)
    moved.push_back({p.x + 1, p.y + 2});
  PairedParcel parcel;
  parcel.key = "K";
  parcel.parts.push_back(Part(0, square, moved));
  parcel.polygon_sizes = {4};
  parcel.polygons_before = square;
  parcel.polygons_after = moved;
  return parcel;
}

// What the checks found for MovedSquare and what must then be written. The two checks act
// separately on the vectors but together on the polygons: a vector in disagreement is left out
// alone, while either fault empties the polygon pair.
struct ParcelCase {
  std::string name;
  bool polygon_damaged;
  // Metres of disagreement, set against the 0.5 allowed in each verdict; a value equal to 0.5
  // still agrees.
  std::vector<double> off;  // per pair; empty: no verdicts
  ParcelStatus status;
  std::size_t vectors;  // written
  bool regions;         // the polygon pair written whole
  std::vector<std::string> lines;
};

class ParcelRecordsTest : public ::testing::TestWithParam<ParcelCase> {};

// What the checks found decides what of the parcel is written.
TEST_P(ParcelRecordsTest, ChecksDecideWhatIsWritten) {
  const ParcelCase& c = GetParam();
  TempDir dir;
  const std::string base = dir.File("r");
  PairedParcel parcel = MovedSquare();
  if (c.polygon_damaged) {
    // A miss of 1.25 over an allowed 0.5 marks the polygon pair as damaged; left at its defaults,
    // the judge finds nothing wrong.
    parcel.polygon_judge.allowed = 0.5;
    parcel.polygon_judge.miss = 1.25;
  }
  std::vector<NeighbourVerdict> verdicts;
  for (const double off : c.off)
    verdicts.push_back({off, 0.5, 0.0, 0.0});
  WrittenParcel written;
  {
    PairingOutputs e;
    ASSERT_TRUE(e.Open(base, true, Options(kL93), 0.1));
    // A null pointer means that the vectors were not judged. Otherwise the pointer carries no
    // length, so off must hold one value for each pair of the parcel, four here.
    e.Records().Write(parcel, verdicts.empty() ? nullptr : verdicts.data(), written);
    ASSERT_EQ(CommitOutputs(e.Files()), "");
  }
  EXPECT_EQ(written.outcome.status, c.status);
  EXPECT_EQ(written.vectors.size(), c.vectors);
  EXPECT_EQ(written.outcome.vector_lengths.size(), c.vectors);
  // The vector numbers are single digits, so all rows have the same size of 7 bytes: three vectors
  // make 21 bytes, four make 28.
  EXPECT_EQ(ReadFileBytes(base + "_vec.mid").size(), c.vectors * std::string("K\t0\t0\r\n").size());
  const std::string regions = ReadFileBytes(base + "_poly.mif").substr(Header(kL93).size());
  EXPECT_EQ(regions.rfind(c.regions ? "REGION 1\r\n4\r\n" : "REGION 0\r\nREGION 0\r\n", 0), 0u)
      << regions;
  EXPECT_EQ(written.lines, c.lines);
  std::string reason;
  // The reason is rebuilt from the log lines: each loses its ending " pour K", and they are joined
  // by "; " in the order logged, the polygons first. A change in the wording of that ending has to
  // be made here too.
  for (const std::string& line : c.lines)
    reason +=
        (reason.empty() ? "" : "; ") + line.substr(0, line.size() - std::string(" pour K").size());
  EXPECT_EQ(written.outcome.reason, reason);
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, ParcelRecordsTest,
    ::testing::Values(
        ParcelCase{"NotJudged", false, {}, ParcelStatus::kPaired, 4, true, {}},
        ParcelCase{"AllAgree", false, {0.1, 0.2, 0.5, 0.0}, ParcelStatus::kPaired, 4, true, {}},
        ParcelCase{"OneVectorDisagrees",
                   false,
                   {0.1, 2.0, 0.5, 0.0},
                   ParcelStatus::kDamaged,
                   3,
                   false,
                   {"Vecteurs en desaccord de 2.00 m avec leurs voisins pour K"}},
        ParcelCase{"PolygonPairDamaged",
                   true,
                   {},
                   ParcelStatus::kDamaged,
                   4,
                   false,
                   {"Polygones homologues ecartes de 1.25 m pour K"}},
        ParcelCase{"Both",
                   true,
                   {3.0, 0.0, 0.0, 0.0},
                   ParcelStatus::kDamaged,
                   3,
                   false,
                   {"Polygones homologues ecartes de 1.25 m pour K",
                    "Vecteurs en desaccord de 3.00 m avec leurs voisins pour K"}}),
    [](const ::testing::TestParamInfo<ParcelCase>& param_info) { return param_info.param.name; });

// Records another thread formats in memory, appended in order, are the bytes
// the files would have been given directly, counts of changed values
// included.
TEST(ParcelRecordsTest, TextAppendedInOrderGivesTheBytesWrittenDirectly) {
  TempDir dir;
  std::map<bool, std::string> bytes;
  std::map<bool, std::size_t> warnings;
  for (const bool text : {false, true}) {
    const std::string base = dir.File(text ? "text" : "direct");
    PairingOutputs e;
    ASSERT_TRUE(e.Open(base, true, Options(kL93), 0.1));
    // Made from the outputs it will be appended to, and reused for all three parcels.
    std::unique_ptr<RecordText> memory = e.MakeText();
    WrittenParcel written;
    // The key with a tab is changed in both MID files, which gives the two warnings expected in
    // either mode. In text mode the change happens in memory, so Append has to carry the counts
    // over with the bytes.
    for (const char* key : {"A", "B\tC", "D"}) {
      PairedParcel parcel = MovedSquare();
      parcel.key = key;
      ParcelRecords& records = text ? memory->Records() : e.Records();
      records.Write(parcel, nullptr, written);
      // The first parcel appended alone, the two others together.
      if (text && parcel.key == "A") e.Append(*memory);
    }
    // Appends B and D. The text must hold nothing of A any more: if the first Append did not empty
    // it, A would come out twice and the bytes would differ.
    if (text) e.Append(*memory);
    warnings[text] = e.Warnings().size();
    ASSERT_EQ(CommitOutputs(e.Files()), "");
    // The four files are joined in the same order for both modes, so one comparison covers them
    // all.
    for (const char* suffix : {"_vec.mif", "_vec.mid", "_poly.mif", "_poly.mid"})
      bytes[text] += ReadFileBytes(base + suffix);
  }
  EXPECT_EQ(bytes[true], bytes[false]);
  EXPECT_EQ(warnings[true], 2u);
  EXPECT_EQ(warnings[false], 2u);
}

}  // namespace
