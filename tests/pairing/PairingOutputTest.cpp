#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pairing/PairingEngine.h"
#include "support/TestSupport.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;

std::string Header(int32_t projection) {
  return "VERSION 300\r\nCharset \"WindowsLatin1\"\r\n" + ProjectionCoordSys(projection) +
         "\r\nCOLUMNS 3\r\nJOINT_VALUE char (40)\r\nPART Integer\r\nNUM Integer\r\nDATA\r\n";
}

// Sets the projection in force for one test and restores it.
class ProjectionScope {
 public:
  explicit ProjectionScope(int32_t index) : saved_(XGeoPref::Projection) {
    XGeoPref::Projection = index;
  }
  ~ProjectionScope() { XGeoPref::Projection = saved_; }

 private:
  int32_t saved_;
};

constexpr int32_t kL93 = 6;
constexpr int32_t kRgf93 = 0;

TEST(PairingOutputTest, HeadersAndVectorRecordExample) {
  ProjectionScope scope(kL93);
  TempDir dir;
  const std::string base = dir.File("r");
  {
    PairingEngine e(10, 10, 0.1);
    ASSERT_TRUE(e.OpenOutputs(base, true));
    e.SetHomologous({{90, 90}, {90, 90}, {100.5, 200.25}}, {{95, 90}, {90, 90}, {100.9, 200.05}},
                    {0, 1, 2}, {0, 1, 2});
    EXPECT_TRUE(e.WriteVectors("12", 0));
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mif"),
            Header(kL93) + "PLINE\r\n2\r\n90.00 90.00\r\n95.00 90.00\r\n" +
                "PLINE\r\n2\r\n100.50 200.25\r\n100.90 200.05\r\n");
  EXPECT_EQ(ReadFileBytes(base + "_vec.mid"), "12\t0\t0\r\n12\t0\t2\r\n");
  EXPECT_EQ(ReadFileBytes(base + "_poly.mif"), Header(kL93));
  EXPECT_EQ(ReadFileBytes(base + "_poly.mid"), "");
}

TEST(PairingOutputTest, MinimumSizeIsStrict) {
  ProjectionScope scope(kL93);
  TempDir dir;
  const std::string base = dir.File("r");
  {
    PairingEngine e(10, 10, 0.1);
    ASSERT_TRUE(e.OpenOutputs(base, false));
    e.SetHomologous({{0, 0}, {0, 0}, {0, 0}}, {{0.1, 0}, {0.11, 0}, {0, 0.09}}, {0, 1, 2},
                    {0, 1, 2});
    EXPECT_TRUE(e.WriteVectors("7", 3));
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mif"),
            Header(kL93) + "PLINE\r\n2\r\n0.00 0.00\r\n0.11 0.00\r\n");
  EXPECT_EQ(ReadFileBytes(base + "_vec.mid"), "7\t3\t1\r\n");
  // Polygon writing off: no polygon file at all.
  EXPECT_FALSE(std::filesystem::exists(base + "_poly.mif"));
  EXPECT_FALSE(std::filesystem::exists(base + "_poly.mid"));
}

TEST(PairingOutputTest, GeographicProjectionWritesSixDecimals) {
  ProjectionScope scope(kRgf93);
  TempDir dir;
  const std::string base = dir.File("r");
  {
    PairingEngine e(10, 10, 0.0000001);
    ASSERT_TRUE(e.OpenOutputs(base, false));
    e.SetHomologous({{2.3456789, 48.5}}, {{2.3456799, 48.5000012}}, {0}, {0});
    EXPECT_TRUE(e.WriteVectors("k", 0));
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mif"),
            Header(kRgf93) + "PLINE\r\n2\r\n2.345679 48.500000\r\n2.345680 48.500001\r\n");
}

TEST(PairingOutputTest, MismatchedListsWriteNothing) {
  ProjectionScope scope(kL93);
  TempDir dir;
  const std::string base = dir.File("r");
  {
    PairingEngine e(10, 10, 0.1);
    ASSERT_TRUE(e.OpenOutputs(base, false));
    e.SetHomologous({{0, 0}, {5, 5}}, {{3, 3}}, {0, 1}, {0});
    EXPECT_FALSE(e.WriteVectors("k", 0));
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mif"), Header(kL93));
  EXPECT_EQ(ReadFileBytes(base + "_vec.mid"), "");
}

TEST(PairingOutputTest, PairWithoutPolygonsGivesEmptyRegions) {
  ProjectionScope scope(kL93);
  TempDir dir;
  const std::string base = dir.File("r");
  const std::string key(45, 'K');  // longer than the declared 40 characters
  {
    PairingEngine e(10, 10, 0.1);
    ASSERT_TRUE(e.OpenOutputs(base, true));
    EXPECT_TRUE(e.WritePolygons(key));
  }
  EXPECT_EQ(ReadFileBytes(base + "_poly.mif"), Header(kL93) + "REGION 0\r\nREGION 0\r\n");
  EXPECT_EQ(ReadFileBytes(base + "_poly.mid"), key + "\t0\t0\r\n" + key + "\t0\t1\r\n");
}

TEST(PairingOutputTest, LongKeyIsWrittenWholeInVectorRows) {
  ProjectionScope scope(kL93);
  TempDir dir;
  const std::string base = dir.File("r");
  const std::string key = "0123456789012345678901234567890123456789-ABCDEF";
  {
    PairingEngine e(10, 10, 0.1);
    ASSERT_TRUE(e.OpenOutputs(base, false));
    e.SetHomologous({{0, 0}}, {{1, 1}}, {0}, {0});
    EXPECT_TRUE(e.WriteVectors(key, 2));
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mid"), key + "\t2\t0\r\n");
}

TEST(PairingOutputTest, OutputThatCannotBeCreatedIsNamed) {
  TempDir dir;
  const std::string missing = dir.File("no/such/folder/r");
  PairingEngine e(10, 10, 0.1);
  EXPECT_FALSE(e.OpenOutputs(missing, false));
  EXPECT_EQ(e.FailedOutput(), missing + "_vec.mif");

  // Vector files fine, polygon file blocked by a folder of its name: no
  // header anywhere.
  const std::string base = dir.File("r");
  std::filesystem::create_directory(base + "_poly.mif");
  {
    PairingEngine blocked(10, 10, 0.1);
    EXPECT_FALSE(blocked.OpenOutputs(base, true));
    EXPECT_EQ(blocked.FailedOutput(), base + "_poly.mif");
  }
  EXPECT_EQ(ReadFileBytes(base + "_vec.mif"), "");
}

}  // namespace
