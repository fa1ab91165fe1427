// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/OutputFile.h"
#include "pairing/PairingEngine.h"
#include "support/TestSupport.h"
#include "xgeo/core/XError.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;

std::string Header(int32_t projection) {
  return "VERSION 300\r\nCharset \"WindowsLatin1\"\r\n" + ProjectionCoordSys(projection) +
         "\r\nCOLUMNS 3\r\nJOINT_VALUE char (40)\r\nPART Integer\r\nNUM Integer\r\nDATA\r\n";
}

constexpr int32_t kL93 = 6;
constexpr int32_t kRgf93 = 0;

MifOutputOptions Options(int32_t projection) {
  MifOutputOptions options;
  options.projection = projection;
  return options;
}

TEST(PairingOutputTest, HeadersAndVectorRecordExample) {
  TempDir dir;
  const std::string base = dir.File("r");
  {
    PairingEngine e(10, 10, 0.1);
    ASSERT_TRUE(e.OpenOutputs(base, true, Options(kL93)));
    e.SetHomologous({{90, 90}, {90, 90}, {100.5, 200.25}}, {{95, 90}, {90, 90}, {100.9, 200.05}});
    EXPECT_TRUE(e.WriteVectors("12", 0));
    ASSERT_EQ(CommitOutputs(e.OutputFiles()), "");
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mif"),
            Header(kL93) + "PLINE\r\n2\r\n90.00 90.00\r\n95.00 90.00\r\n" +
                "PLINE\r\n2\r\n100.50 200.25\r\n100.90 200.05\r\n");
  EXPECT_EQ(ReadFileBytes(base + "_vec.mid"), "12\t0\t0\r\n12\t0\t2\r\n");
  EXPECT_EQ(ReadFileBytes(base + "_poly.mif"), Header(kL93));
  EXPECT_EQ(ReadFileBytes(base + "_poly.mid"), "");
}

TEST(PairingOutputTest, MinimumSizeIsStrict) {
  TempDir dir;
  const std::string base = dir.File("r");
  {
    PairingEngine e(10, 10, 0.1);
    ASSERT_TRUE(e.OpenOutputs(base, false, Options(kL93)));
    e.SetHomologous({{0, 0}, {0, 0}, {0, 0}}, {{0.1, 0}, {0.11, 0}, {0, 0.09}});
    EXPECT_TRUE(e.WriteVectors("7", 3));
    ASSERT_EQ(CommitOutputs(e.OutputFiles()), "");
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
    PairingEngine e(10, 10, 0.0000001);
    ASSERT_TRUE(e.OpenOutputs(base, false, Options(kRgf93)));
    e.SetHomologous({{2.3456789, 48.5}}, {{2.3456799, 48.5000012}});
    EXPECT_TRUE(e.WriteVectors("k", 0));
    ASSERT_EQ(CommitOutputs(e.OutputFiles()), "");
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mif"),
            Header(kRgf93) + "PLINE\r\n2\r\n2.345679 48.500000\r\n2.345680 48.500001\r\n");
}

TEST(PairingOutputTest, MismatchedListsWriteNothing) {
  TempDir dir;
  const std::string base = dir.File("r");
  {
    PairingEngine e(10, 10, 0.1);
    ASSERT_TRUE(e.OpenOutputs(base, false, Options(kL93)));
    e.SetHomologous({{0, 0}, {5, 5}}, {{3, 3}});
    EXPECT_FALSE(e.WriteVectors("k", 0));
    ASSERT_EQ(CommitOutputs(e.OutputFiles()), "");
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mif"), Header(kL93));
  EXPECT_EQ(ReadFileBytes(base + "_vec.mid"), "");
}

TEST(PairingOutputTest, PairWithoutPolygonsGivesEmptyRegions) {
  TempDir dir;
  const std::string base = dir.File("r");
  const std::string key(45, 'K');  // longer than the declared 40 characters
  {
    PairingEngine e(10, 10, 0.1);
    ASSERT_TRUE(e.OpenOutputs(base, true, Options(kL93)));
    EXPECT_TRUE(e.WritePolygons(key));
    ASSERT_EQ(CommitOutputs(e.OutputFiles()), "");
  }
  EXPECT_EQ(ReadFileBytes(base + "_poly.mif"), Header(kL93) + "REGION 0\r\nREGION 0\r\n");
  EXPECT_EQ(ReadFileBytes(base + "_poly.mid"), key + "\t0\t0\r\n" + key + "\t0\t1\r\n");
}

TEST(PairingOutputTest, LongKeyIsWrittenWholeInVectorRows) {
  TempDir dir;
  const std::string base = dir.File("r");
  const std::string key = "0123456789012345678901234567890123456789-ABCDEF";
  {
    PairingEngine e(10, 10, 0.1);
    ASSERT_TRUE(e.OpenOutputs(base, false, Options(kL93)));
    e.SetHomologous({{0, 0}}, {{1, 1}});
    EXPECT_TRUE(e.WriteVectors(key, 2));
    ASSERT_EQ(CommitOutputs(e.OutputFiles()), "");
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mid"), key + "\t2\t0\r\n");
}

TEST(PairingOutputTest, OutputThatCannotBeCreatedIsNamed) {
  TempDir dir;
  const std::string missing = dir.File("no/such/folder/r");
  PairingEngine e(10, 10, 0.1);
  EXPECT_FALSE(e.OpenOutputs(missing, false, Options(kL93)));
  EXPECT_EQ(e.FailedOutput(), missing + "_vec.mif");

  // Vector files fine, polygon file blocked by a folder of its name: no
  // header anywhere.
  const std::string base = dir.File("r");
  std::filesystem::create_directory(base + "_poly.mif");
  {
    PairingEngine blocked(10, 10, 0.1);
    EXPECT_FALSE(blocked.OpenOutputs(base, true, Options(kL93)));
    EXPECT_EQ(blocked.FailedOutput(), base + "_poly.mif");
  }
  EXPECT_TRUE(std::filesystem::exists(base + OutputFile::TemporaryPathOf("_vec.mif")));
  EXPECT_EQ(ReadFileBytes(base + OutputFile::TemporaryPathOf("_vec.mif")), "");
  EXPECT_FALSE(std::filesystem::exists(base + "_vec.mif"));
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct PolygonCase {
  std::string name;
  std::vector<XPt2D> before;
  std::vector<XPt2D> after;
  bool protection;
  std::string regions;  // the two records
  std::string log;
};

class PairingPolygonTest : public ::testing::TestWithParam<PolygonCase> {};

// The mover reads the polygons as before/after pairs: a pair with a
// non-finite coordinate goes empty on both sides, with a line in the log.
TEST_P(PairingPolygonTest, NonFinitePairIsWrittenEmpty) {
  const PolygonCase& c = GetParam();
  TempDir dir;
  const std::string base = dir.File("r");
  std::ostringstream log;
  AppError sink(&log);
  {
    PairingEngine e(10, 10, 0.1);
    e.SetSink(&sink);
    MifOutputOptions options = Options(kL93);
    options.protection = c.protection;
    ASSERT_TRUE(e.OpenOutputs(base, true, options));
    e.SetPolygons({3}, c.before, c.after);
    EXPECT_TRUE(e.WritePolygons("7"));
    ASSERT_EQ(CommitOutputs(e.OutputFiles()), "");
  }
  EXPECT_EQ(ReadFileBytes(base + "_poly.mif"), Header(kL93) + c.regions);
  EXPECT_EQ(ReadFileBytes(base + "_poly.mid"), "7\t0\t0\r\n7\t0\t1\r\n");
  EXPECT_EQ(log.str(), c.log);
}

const std::vector<XPt2D> kTriangle = {{0, 0}, {1, 0}, {0, 1}};
const char kTriangleRegion[] = "REGION 1\r\n3\r\n0.00 0.00\r\n1.00 0.00\r\n0.00 1.00\r\n";
const char kEmptyPairLog[] = "Coordonnees non finies, polygones ecrits vides pour 7\r\n";

INSTANTIATE_TEST_SUITE_P(
    Pairs, PairingPolygonTest,
    ::testing::Values(PolygonCase{"Finite", kTriangle, kTriangle, true,
                                  std::string(kTriangleRegion) + kTriangleRegion, ""},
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
                                  ""}),
    [](const ::testing::TestParamInfo<PolygonCase>& param_info) { return param_info.param.name; });

struct RowCase {
  std::string name;
  std::string key;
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
    PairingEngine e(10, 10, 0.1);
    ASSERT_TRUE(e.OpenOutputs(base, true, Options(kL93)));
    e.SetHomologous({{0, 0}}, {{1, 1}});
    EXPECT_TRUE(e.WriteVectors(c.key, 0));
    EXPECT_TRUE(e.WritePolygons(c.key));
    warnings = e.OutputWarnings();
    ASSERT_EQ(CommitOutputs(e.OutputFiles()), "");
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mid"), c.row + "\t0\t0\r\n");
  EXPECT_EQ(ReadFileBytes(base + "_poly.mid"), c.row + "\t0\t0\r\n" + c.row + "\t0\t1\r\n");
  EXPECT_EQ(warnings.size(), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Keys, PairingKeyTest,
                         ::testing::Values(RowCase{"Plain", "AB12", "AB12", 0},
                                           RowCase{"Quote", "A\"B", "\"A\"\"B\"", 0},
                                           // One warning per file: the vector and the polygon pair.
                                           RowCase{"Tab", "A\tB", "A B", 2},
                                           RowCase{"LineEnd", "A\r\n", "A  ", 2}),
                         [](const ::testing::TestParamInfo<RowCase>& param_info) {
                           return param_info.param.name;
                         });

}  // namespace
