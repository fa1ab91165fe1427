// SPDX-License-Identifier: MIT
// Records of the layer to move without geometry (a shapefile null shape, a
// MIF object NONE, a GeoPackage feature with a null geometry) keep their
// rows in the moved layer, MIF or GeoPackage: in their place, with their
// values, without geometry, the other features moved as before.

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/OgrOracle.h"
#include "mover/MoverDriver.h"
#include "mover/MoverProfile.h"
#include "support/TestSupport.h"
#include "testsupport/DbaseBytes.h"
#include "testsupport/ShapefileBytes.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

std::string MoverData(const std::string& name) {
  return std::string(XGEO_SOURCE_DIR) + "/tests/mover/data/" + name;
}

// Three wells: a at (5, 5), b without geometry, c at (25, 5).
enum class Input { kShapefile, kMif, kGeoPackage };

// Each branch writes the same three rows under the base name puits, because the cases look for
// outputs named puits.mif or puits.gpkg. The returned path is the one to hand to the mover;
// companion files (.dbf, .mid) lie beside it.
std::string MakeInput(const TempDir& dir, Input input) {
  switch (input) {
    case Input::kShapefile: {
      xgeo_test::ShpBuilder shp(1);
      shp.AddRecord(xgeo_test::PointContent(1, 5, 5));
      // The null record holds the second place, so that the .dbf rows, matched to shapes by
      // position alone, stay aligned: record 2 goes with "b   ". Without it, c's point would take
      // b's row.
      shp.AddNull();
      shp.AddRecord(xgeo_test::PointContent(1, 25, 5));
      WriteFileBytes(dir.File("puits.shp"), shp.Bytes());
      // Values are padded to the field width of 4, as dBASE rows have fixed-width columns.
      WriteFileBytes(dir.File("puits.dbf"),
                     xgeo_test::BuildDbf({{"NOM", 'C', 4, 0}}, {"a   ", "b   ", "c   "}));
      return dir.File("puits.shp");
    }
    case Input::kMif:
      // NONE stands as the second object, matching the second line of the .mid, since the two
      // files are joined by order.
      WriteFileBytes(dir.File("puits.mif"),
                     "Version 300\r\nCharset \"WindowsLatin1\"\r\nColumns 1\r\n  NOM Char(4)\r\n"
                     "Data\r\nPoint 5 5\r\nNONE\r\nPoint 25 5\r\n");
      WriteFileBytes(dir.File("puits.mid"), "\"a\"\r\n\"b\"\r\n\"c\"\r\n");
      return dir.File("puits.mif");
    case Input::kGeoPackage: {
      WriteFileBytes(dir.File("puits.geojson"),
                     "{\"type\":\"FeatureCollection\",\"features\":["
                     "{\"type\":\"Feature\",\"properties\":{\"NOM\":\"a\"},"
                     "\"geometry\":{\"type\":\"Point\",\"coordinates\":[5,5]}},"
                     "{\"type\":\"Feature\",\"properties\":{\"NOM\":\"b\"},\"geometry\":null},"
                     "{\"type\":\"Feature\",\"properties\":{\"NOM\":\"c\"},"
                     "\"geometry\":{\"type\":\"Point\",\"coordinates\":[25,5]}}]}");
      // The -a_srs option assigns Lambert 93 without reprojecting, so 5,5 stays 5,5 although plain
      // GeoJSON coordinates are taken as WGS 84 degrees.
      xgeo_test::RunCommand("ogr2ogr -f GPKG -a_srs EPSG:2154 -nln puits '" +
                                dir.File("puits.gpkg") + "' '" + dir.File("puits.geojson") + "'",
                            nullptr);
      return dir.File("puits.gpkg");
    }
  }
  return std::string();
}

// Pairs one kind of input with one output format. The output name must agree with both the base
// name given by MakeInput and the format's extension, since Moved only joins it to the folder.
struct RowsCase {
  const char* name;
  Input input;
  const char* format;  // --format
  const char* output;  // the moved layer, in the output folder
};

class GeometrylessRowsTest : public ::testing::TestWithParam<RowsCase> {
 protected:
  void SetUp() override {
    // The projection is a static shared by every test in the process, so it is saved here and put
    // back in TearDown whatever the test's result.
    saved_projection_ = XGeoPref::Projection;
    XGeoPref::Projection = FindProjection("L93");
  }
  void TearDown() override { XGeoPref::Projection = saved_projection_; }

  // The moved layer's features as GDAL reads them, in order.
  std::vector<xgeo_test::OgrFeature> Moved(const MoverProfile& profile, const std::string& folder,
                                           std::string& console) {
    const RowsCase& c = GetParam();
    MoverSettings settings;
    settings.parcel_file = MoverData("parcelles_poly.mif");
    settings.sheet_file = MoverData("feuilles_poly.mif");
    settings.input_file = MakeInput(dir, c.input);
    settings.format = c.format;
    // Each run of a test gets its own folder, so that the second never reads or meets the layer
    // written by the first.
    settings.output_directory = dir.File(folder);
    std::ostringstream out, err;
    MoverDriver driver(settings, profile, out, err);
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
    // function that returns a value. The callers' check on the feature count stops the test if the
    // run failed.
    EXPECT_EQ(driver.Run(), MOVER_EXIT_OK) << err.str();
    console = err.str();
    std::vector<xgeo_test::OgrFeature> features;
    // The fid is dropped: the test compares features by their place in the result, so kept[1] is
    // the second feature read.
    for (const auto& [fid, feature] : xgeo_test::OgrInfoFeatures(dir.File(folder + "/" + c.output)))
      features.push_back(feature);
    return features;
  }

  TempDir dir;

 private:
  int32_t saved_projection_ = 0;
};

// A feature without the NOM field gives an empty string, which fails the comparison with "a", "b"
// or "c".
std::string Name(const xgeo_test::OgrFeature& feature) {
  for (const xgeo_test::OgrField& field : feature.fields)
    if (field.name == "NOM") return field.value;
  return std::string();
}

TEST_P(GeometrylessRowsTest, KeptInPlaceWithValuesWithoutGeometry) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  XGEO_REQUIRE_TOOL("ogr2ogr");
  std::string console;
  const std::vector<xgeo_test::OgrFeature> kept = Moved(MoverProfile(), "kept", console);
  // This must be fatal, as the lines below index the vector up to 2.
  ASSERT_EQ(kept.size(), 3u) << console;
  EXPECT_EQ(Name(kept[0]), "a");
  EXPECT_EQ(Name(kept[1]), "b");
  EXPECT_EQ(Name(kept[2]), "c");
  EXPECT_FALSE(kept[0].wkt.empty());
  EXPECT_TRUE(kept[1].wkt.empty()) << kept[1].wkt;
  EXPECT_FALSE(kept[2].wkt.empty());
  // The message counts positions from 1: b is at kept[1] and is named as position 2.
  EXPECT_NE(console.find("(position 2) : il est garde dans la couche deplacee, sans geometrie"),
            std::string::npos)
      << console;

  // With the field alone off, the row is lost and the others moved alike.
  MoverProfile lost_profile;
  lost_profile.geometryless_kept = false;
  const std::vector<xgeo_test::OgrFeature> lost = Moved(lost_profile, "lost", console);
  // With b gone, c moves up one place, so lost[1] is compared with kept[2] below.
  ASSERT_EQ(lost.size(), 2u) << console;
  EXPECT_EQ(Name(lost[0]), "a");
  EXPECT_EQ(Name(lost[1]), "c");
  EXPECT_EQ(lost[0].wkt, kept[0].wkt);
  EXPECT_EQ(lost[1].wkt, kept[2].wkt);
  EXPECT_NE(console.find("(position 2) : il n'est pas dans la couche deplacee"), std::string::npos)
      << console;
}

// Three inputs by two output formats. The names become part of the test names, where GoogleTest
// accepts no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Inputs, GeometrylessRowsTest,
    ::testing::Values(RowsCase{"ShapefileToMif", Input::kShapefile, "MIF", "puits.mif"},
                      RowsCase{"ShapefileToGpkg", Input::kShapefile, "GPKG", "puits.gpkg"},
                      RowsCase{"MifToMif", Input::kMif, "MIF", "puits.mif"},
                      RowsCase{"MifToGpkg", Input::kMif, "GPKG", "puits.gpkg"},
                      RowsCase{"GpkgToMif", Input::kGeoPackage, "MIF", "puits.mif"},
                      RowsCase{"GpkgToGpkg", Input::kGeoPackage, "GPKG", "puits.gpkg"}),
    [](const ::testing::TestParamInfo<RowsCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
