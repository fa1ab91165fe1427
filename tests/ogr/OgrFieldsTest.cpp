// SPDX-License-Identifier: MIT
// The moved layer keeps what its format can hold of every field: the type,
// the value, NULL, the name whole, UTF-8 text, Z and M. A layer of every
// field type and a feature of NULLs, as a GeoPackage and as a shapefile
// (GDAL fills a null dBASE number with asterisks), moved into each format
// and read back by GDAL.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "OgrRunSupport.h"
#include "support/TestSupport.h"

namespace {

using ogr_test::LayerDump;
using ogr_test::Mover;
using ogr_test::Pairing;
using ogr_test::Quoted;
using ogr_test::ReadLayer;
using ogr_test::Shell;
using xgeo_test::TempDir;

struct FieldsCase {
  const char* name;
  const char* source;     // "gpkg" or "shp"
  const char* format;     // --format
  const char* extension;  // of the output
  // Per field (entier, reel, jour, instant, vrai, texte, identifiant_parcelle):
  // the type GDAL reads, and the first feature's value.
  std::vector<std::string> types;
  std::vector<std::string> values;
  std::string long_name;  // the last field's name as read back
  // The second feature's values as read back: "(null)" where the format
  // keeps a NULL, what GDAL gives instead where it does not.
  std::vector<std::string> second;
  bool z;
  bool m;
};

std::string CaseName(const ::testing::TestParamInfo<FieldsCase>& info) {
  return info.param.name;
}

// Numbers of a WKT after its tag, in order.
std::vector<double> WktNumbers(const std::string& wkt) {
  std::vector<double> numbers;
  const char* p = wkt.c_str() + wkt.find('(');
  while (*p != '\0') {
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
      char* end = nullptr;
      numbers.push_back(std::strtod(p, &end));
      p = end;
    } else {
      ++p;
    }
  }
  return numbers;
}

// The sample's parcel pairs, and the layer of every field type inside them
// (the first feature with values, the second with NULLs), with Z and M, as
// objets.gpkg and objets.shp.
::testing::AssertionResult MakeInputs(const TempDir& dir) {
  const std::string examples = std::string(XGEO_SOURCE_DIR) + "/examples/";
  const xgeo_test::RunResult run =
      Pairing({"--i", examples + "parcelles_avant.mif", "--o", examples + "parcelles_apres.mif",
               "--r", dir.File("res"), "--a", "IDU", "--b", "IDU", "--w", "o"});
  if (run.status != 0) return ::testing::AssertionFailure() << run.err;
  // Empty CSV texts are made NULL for the GeoPackage.
  const ::testing::AssertionResult gpkg =
      Shell("ogr2ogr -f GPKG " + Quoted(dir.File("objets.gpkg")) + ogr_test::TypedLayerSource(dir) +
            " -nln objets");
  if (!gpkg) return gpkg;
  const std::string csv = ogr_test::TypedLayerSource(dir, false);
  return Shell("ogr2ogr -f 'ESRI Shapefile' -lco ENCODING=UTF-8 " + Quoted(dir.File("objets.shp")) +
               csv + " -nln objets");
}

xgeo_test::RunResult MoveInto(const TempDir& dir, const std::string& source,
                              const std::string& format) {
  std::vector<std::string> args = {"--p", dir.File("res_poly.mif"),
                                   "--f", std::string(XGEO_SOURCE_DIR) + "/examples/feuilles.mif",
                                   "--i", dir.File("objets." + source),
                                   "--o", dir.File("out")};
  if (!format.empty()) args.insert(args.end(), {"--format", format});
  return Mover(args);
}

class OgrFieldsTest : public ::testing::TestWithParam<FieldsCase> {
 protected:
  TempDir dir;
};

TEST_P(OgrFieldsTest, GdalReadsBackWhatTheFormatHolds) {
  XGEO_REQUIRE_TOOL("ogr2ogr");
  const FieldsCase& c = GetParam();
  ASSERT_TRUE(MakeInputs(dir));
  const xgeo_test::RunResult run = MoveInto(dir, c.source, c.format);
  ASSERT_EQ(run.status, 0) << run.err;
  const LayerDump got = ReadLayer(dir.File(std::string("out/objets") + c.extension));
  ASSERT_TRUE(got.opened);
  ASSERT_EQ(got.types, c.types);
  EXPECT_EQ(got.names.back(), c.long_name);
  ASSERT_EQ(got.features.size(), 2u);
  EXPECT_EQ(got.features[0].values, c.values);
  EXPECT_EQ(got.features[1].values, c.second);
  // The vertices moved, their elevations and measures not.
  for (std::size_t k = 0; k < 2; ++k) {
    const ogr_test::FeatureDump& f = got.features[k];
    EXPECT_EQ(f.z, c.z) << f.wkt;
    EXPECT_EQ(f.m, c.m) << f.wkt;
    const std::vector<double> numbers = WktNumbers(f.wkt);
    const std::size_t dims = 2 + (f.z ? 1 : 0) + (f.m ? 1 : 0);
    ASSERT_EQ(numbers.size(), 5 * dims) << f.wkt;
    for (std::size_t v = 0; v < 5; ++v) {
      EXPECT_NE(numbers[v * dims], 652005.0 + 40.0 * static_cast<double>(k)) << f.wkt;
      const double corner = static_cast<double>(v % 4);
      const double feature = static_cast<double>(k);
      if (f.z) {
        EXPECT_EQ(numbers[v * dims + 2], 10.0 * (feature + 1) + corner) << f.wkt;
      }
      if (f.m) {
        EXPECT_EQ(numbers[v * dims + 3], 4.0 * feature + corner + 1) << f.wkt;
      }
    }
  }
}

const std::vector<std::string> kTyped = {"Integer",          "Real",   "Date",  "DateTime",
                                         "Integer(Boolean)", "String", "String"};
const std::vector<std::string> kValues = {"7", "12.345",      "2022/01/05", "2022/01/05 10:20:30",
                                          "1", "\xC3\x89vry", "AB12"};
// What a dBASE table holds of them: no date-time, no boolean.
const std::vector<std::string> kDbase = {"Integer", "Real",   "Date",  "Date",
                                         "Integer", "String", "String"};
const std::vector<std::string> kNulls(7, "(null)");
const std::vector<std::string> kDbaseValues = {"7", "12.345",      "2022/01/05", "2022/01/05",
                                               "1", "\xC3\x89vry", "AB12"};

INSTANTIATE_TEST_SUITE_P(
    Formats, OgrFieldsTest,
    ::testing::Values(
        FieldsCase{"GeoPackage", "gpkg", "GPKG", ".gpkg", kTyped, kValues, "identifiant_parcelle",
                   kNulls, true, true},
        // A shapefile input read natively: its fields as dBASE holds them,
        // its asterisks and blanks NULL, its elevations and measures.
        FieldsCase{"GeoPackageFromShapefile", "shp", "GPKG", ".gpkg", kDbase, kDbaseValues,
                   "identifian", kNulls, true, true},
        FieldsCase{"GeoJSON", "gpkg", "GeoJSON", ".geojson", kTyped, kValues,
                   "identifiant_parcelle", kNulls, true, false},
        // FlatGeobuf has date-times only.
        FieldsCase{
            "FlatGeobuf",
            "gpkg",
            "FlatGeobuf",
            ".fgb",
            {"Integer", "Real", "DateTime", "DateTime", "Integer(Boolean)", "String", "String"},
            {"7", "12.345", "2022/01/05 00:00:00", "2022/01/05 10:20:30", "1", "\xC3\x89vry",
             "AB12"},
            "identifiant_parcelle",
            kNulls,
            true,
            true},
        // A shapefile cuts names to 10 bytes and stores a date-time as a date.
        FieldsCase{
            "Shapefile",
            "gpkg",
            "ESRI Shapefile",
            ".shp",
            kDbase,
            {"7", "12.345000000000001", "2022/01/05", "2022/01/05", "1", "\xC3\x89vry", "AB12"},
            "identifian",
            kNulls,
            true,
            true},
        // MIF/MID: integer, float, date, datetime and logical columns, no Z
        // or M. GDAL's MapInfo reader gives a number of its text (an empty
        // one is 0) and a text as it is: only dates and date-times come back
        // NULL, from an empty value.
        FieldsCase{"Mif",
                   "gpkg",
                   "MIF",
                   ".mif",
                   {"Integer", "Real", "Date", "DateTime", "String", "String", "String"},
                   {"7", "12.345", "2022/01/05", "2022/01/05 10:20:30", "T", "\xC3\x89vry", "AB12"},
                   "identifiant_parcelle",
                   {"0", "0", "(null)", "(null)", "", "", ""},
                   false,
                   false}),
    CaseName);

// The second feature's dates are empty in the MIF/MID, which GDAL reads as
// NULL (a dBASE null date is zeros, and asterisks fill its numbers).
TEST(OgrMifNullTest, MissingDatesReadAsNull) {
  XGEO_REQUIRE_TOOL("ogr2ogr");
  TempDir dir;
  ASSERT_TRUE(MakeInputs(dir));
  const xgeo_test::RunResult run = MoveInto(dir, "shp", "");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string mif = xgeo_test::ReadFileBytes(dir.File("out/objets.mif"));
  EXPECT_NE(mif.find("COLUMNS 7\r\nentier integer\r\nreel decimal (10,3)\r\njour date\r\n"
                     "instant date\r\nvrai integer\r\n"),
            std::string::npos)
      << mif;
  EXPECT_EQ(xgeo_test::ReadFileBytes(dir.File("out/objets.mid")),
            "7\t12.345\t20220105\t20220105\t1\t\xC3\x89vry\tAB12\r\n\t\t\t\t\t \t \r\n");
  const LayerDump got = ReadLayer(dir.File("out/objets.mif"));
  ASSERT_EQ(got.features.size(), 2u);
  EXPECT_EQ(got.features[1].values[2], "(null)");
  EXPECT_EQ(got.features[1].values[3], "(null)");
  // Under --compat o, the earlier bytes: asterisks and zeros.
  const xgeo_test::RunResult compat =
      Mover({"--p", dir.File("res_poly.mif"), "--f",
             std::string(XGEO_SOURCE_DIR) + "/examples/feuilles.mif", "--i", dir.File("objets.shp"),
             "--o", dir.File("compat"), "--compat", "o"});
  ASSERT_EQ(compat.status, 0) << compat.err;
  EXPECT_NE(xgeo_test::ReadFileBytes(dir.File("compat/objets.mid")).find("*********\t"),
            std::string::npos);
}

}  // namespace
