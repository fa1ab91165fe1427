// SPDX-License-Identifier: MIT
// The geometry type of the layers written through GDAL: the single type
// (LineString, Polygon) when every feature is single, as ogr2ogr keeps a
// shapefile's, the multi type otherwise, each feature written as the
// layer's type allows. FlatGeobuf refuses a feature of another type than
// its layer's, so that a wrong choice fails the run there.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "OgrRunSupport.h"

namespace {

using ogr_test::Mover;
using ogr_test::Pairing;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

// The layer's declared type and each feature's, as GDAL names them.
struct LayerTypes {
  std::string layer;
  std::vector<std::string> features;
};

LayerTypes TypesOf(const std::string& path) {
  GDALAllRegister();
  LayerTypes types;
  GDALDatasetUniquePtr dataset(
      GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  if (dataset == nullptr || dataset->GetLayerCount() != 1) return types;
  OGRLayer* layer = dataset->GetLayer(0);
  types.layer = OGRGeometryTypeToName(layer->GetGeomType());
  for (const auto& feature : *layer) {
    const OGRGeometry* geometry = feature->GetGeometryRef();
    types.features.push_back(
        geometry != nullptr ? OGRGeometryTypeToName(geometry->getGeometryType()) : "none");
  }
  return types;
}

struct TypeCase {
  const char* name;
  std::vector<std::string> objects;  // MIF objects of the layer to move
  const char* layer;                 // the type GDAL reads for the moved layer
  std::vector<std::string> features;
};

class OgrLayerTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(OgrLayerTypeTest, MovedLayerIsSingleWhenEveryFeatureIs) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  const TypeCase& c = GetParam();
  TempDir dir;
  const std::string header =
      "Version 300\r\nCharset \"WindowsLatin1\"\r\nCoordSys Earth Projection 3, 33, \"m\", 3, "
      "46.5, 44, 49, 700000, 6600000\r\nColumns 1\r\n  N Integer\r\nData\r\n";
  std::string objects;
  std::string rows;
  for (std::size_t i = 0; i < c.objects.size(); ++i) {
    objects += c.objects[i];
    rows += std::to_string(i + 1) + "\r\n";
  }
  ASSERT_TRUE(WriteFileBytes(dir.File("objets.mif"), header + objects));
  ASSERT_TRUE(WriteFileBytes(dir.File("objets.mid"), rows));
  const std::string data = xgeo_test::FixturePath("mover/data/");
  for (const char* format : {"GPKG", "FlatGeobuf", "GeoJSON"}) {
    SCOPED_TRACE(format);
    const std::string out = dir.File(std::string("out_") + format);
    const xgeo_test::RunResult run =
        Mover({"--p", data + "parcelles_poly.mif", "--f", data + "feuilles_poly.mif", "--i",
               dir.File("objets.mif"), "--o", out, "--format", format});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string extension = std::string(format) == "GPKG"         ? ".gpkg"
                                  : std::string(format) == "FlatGeobuf" ? ".fgb"
                                                                        : ".geojson";
    const LayerTypes types = TypesOf(out + "/objets" + extension);
    // A GeoJSON file has no layer type: GDAL reads it from the features.
    EXPECT_EQ(types.layer, c.layer);
    EXPECT_EQ(types.features, c.features);
  }
}

const char* const kSquare = "Region 1\r\n5\r\n0 0\r\n0 40\r\n40 40\r\n40 0\r\n0 0\r\n";
const char* const kSquareWithHole =
    "Region 2\r\n5\r\n0 0\r\n0 40\r\n40 40\r\n40 0\r\n0 0\r\n"
    "5\r\n10 10\r\n20 10\r\n20 20\r\n10 20\r\n10 10\r\n";
const char* const kTwoSquares =
    "Region 2\r\n5\r\n0 0\r\n0 10\r\n10 10\r\n10 0\r\n0 0\r\n"
    "5\r\n20 20\r\n20 30\r\n30 30\r\n30 20\r\n20 20\r\n";
const char* const kLine = "Pline 2\r\n5 5\r\n25 5\r\n";
const char* const kTwoLines = "Pline Multiple 2\r\n2\r\n5 5\r\n25 5\r\n2\r\n5 10\r\n25 10\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, OgrLayerTypeTest,
    ::testing::Values(
        TypeCase{
            "PolygonsOneWithAHole", {kSquare, kSquareWithHole}, "Polygon", {"Polygon", "Polygon"}},
        TypeCase{"OneMultiPolygon",
                 {kSquare, kTwoSquares},
                 "Multi Polygon",
                 {"Multi Polygon", "Multi Polygon"}},
        TypeCase{"Lines", {kLine, kLine}, "Line String", {"Line String", "Line String"}},
        TypeCase{"OneMultiLine",
                 {kLine, kTwoLines},
                 "Multi Line String",
                 {"Multi Line String", "Multi Line String"}}),
    [](const ::testing::TestParamInfo<TypeCase>& param_info) { return param_info.param.name; });

// The pairing's vectors are lines, its polygon pairs polygons, when every
// parcel has one outer ring (the sample's).
TEST(OgrPairingLayerTypeTest, VectorsAreLinesAndPairsPolygons) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  TempDir dir;
  const std::string examples = std::string(XGEO_SOURCE_DIR) + "/examples/";
  const xgeo_test::RunResult run = Pairing(
      {"--i", examples + "parcelles_avant.mif", "--o", examples + "parcelles_apres.mif", "--r",
       dir.File("res"), "--a", "IDU", "--b", "IDU", "--w", "o", "--format", "FlatGeobuf"});
  ASSERT_EQ(run.status, 0) << run.err;
  const LayerTypes vectors = TypesOf(dir.File("res_vec.fgb"));
  EXPECT_EQ(vectors.layer, "Line String");
  ASSERT_FALSE(vectors.features.empty());
  EXPECT_EQ(vectors.features, std::vector<std::string>(vectors.features.size(), "Line String"));
  const LayerTypes polygons = TypesOf(dir.File("res_poly.fgb"));
  EXPECT_EQ(polygons.layer, "Polygon");
  ASSERT_FALSE(polygons.features.empty());
  for (const std::string& type : polygons.features)
    EXPECT_TRUE(type == "Polygon" || type == "none") << type;
}

}  // namespace
