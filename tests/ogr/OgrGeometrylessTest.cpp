// SPDX-License-Identifier: MIT
// A feature without geometry between two polygons, written through GDAL in
// each output format and read back: the three features in their order
// with their values, or, where the driver would drop it (FlatGeobuf in
// GDAL 3.6), a write that fails with a message instead of a file that is
// one feature short.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "OgrRunSupport.h"
#include "ogr/XOgrWriter.h"

namespace {

using xgeo_test::TempDir;

// What one reopened output file yields. Both vectors gain one entry per feature read, so the same
// index in each refers to the same feature.
struct ReadBack {
  bool opened = false;
  std::vector<int> numbers;  // the field N of each feature, in order
  std::vector<bool> shapes;  // whether each feature has a non-empty geometry
};

ReadBack ReadLayer(const std::string& path) {
  ReadBack back;
  GDALDatasetUniquePtr dataset(
      GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  // A file that cannot be opened, or that holds any number of layers but one, leaves opened false
  // and both vectors empty.
  if (dataset == nullptr || dataset->GetLayerCount() != 1) return back;
  back.opened = true;
  for (const auto& feature : *dataset->GetLayer(0)) {
    back.numbers.push_back(feature->GetFieldAsInteger("N"));
    const OGRGeometry* geometry = feature->GetGeometryRef();
    // A null geometry and an empty one count alike, since drivers may give back either for a
    // feature stored without a shape.
    back.shapes.push_back(geometry != nullptr && !geometry->IsEmpty());
  }
  return back;
}

// Whether the driver keeps such a feature, asked of GDAL directly.
bool DriverKeepsGeometryless(const std::string& driver_name, const std::string& path) {
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driver_name.c_str());
  // A missing driver, or a failed creation step below, also counts as not keeping the feature.
  if (driver == nullptr) return false;
  {
    // The inner block destroys the dataset before the file is reopened, because GDAL may finish
    // writing only on close; the count below is then that of the file on disk.
    GDALDatasetUniquePtr dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (dataset == nullptr) return false;
    CPLStringList options;
    if (driver_name == "FlatGeobuf") options.SetNameValue("SPATIAL_INDEX", "NO");
    OGRLayer* layer = dataset->CreateLayer("probe", nullptr, wkbPolygon, options.List());
    OGRFieldDefn number("N", OFTInteger);
    if (layer == nullptr || layer->CreateField(&number) != OGRERR_NONE) return false;
    // Neither geometry nor field is set, so the probe layer holds at most this one bare feature.
    OGRFeatureUniquePtr feature(OGRFeature::CreateFeature(layer->GetLayerDefn()));
    if (layer->CreateFeature(feature.get()) != OGRERR_NONE) return false;
  }
  GDALDatasetUniquePtr dataset(
      GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  return dataset != nullptr && dataset->GetLayerCount() == 1 &&
         dataset->GetLayer(0)->GetFeatureCount(TRUE) == 1;
}

struct FormatCase {
  const char* name;
  const char* driver;
  const char* extension;
};

class OgrGeometrylessTest : public ::testing::TestWithParam<FormatCase> {};

// Writes three features, the middle one without points, then lets a direct GDAL probe of the same
// driver decide which outcome to require: all three read back, or a failure with a message.
TEST_P(OgrGeometrylessTest, FeatureWithoutGeometryKeptOrRefused) {
  GDALAllRegister();
  const FormatCase& c = GetParam();
  TempDir dir;
  XOgrLayerRequest request;
  request.driver = c.driver;
  request.dataset = dir.File(std::string("couche") + c.extension);
  request.layer = "couche";
  request.epsg = 2154;
  request.one_shape = true;
  request.shape = XOgrShape::kPolygon;
  request.single = true;
  request.fields = {XOgrField{"N", XOgrFieldKind::Integer, 0, 0}};
  XOgrWriter writer;
  ASSERT_TRUE(writer.Create(request)) << writer.Error();
  // The ring is closed: its fifth point repeats the first.
  const std::vector<XPt2D> square = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  const std::vector<XPt2D> none;
  const std::vector<std::vector<std::string>> values = {{"1"}, {"2"}, {"3"}};
  bool written = true;
  // Stops at the first refused write, so that written stays false.
  for (std::size_t i = 0; i < values.size() && written; ++i) {
    XOgrFeatureData data;
    data.shape = XOgrShape::kPolygon;
    // Index 1, whose N is 2, gets the empty point list; 1 and 3 get the square.
    data.points = i == 1 ? &none : &square;
    data.values = &values[i];
    written = writer.Write(data);
  }
  // Close runs even after a refused write, and its result counts too: a failure may be reported at
  // either step.
  const bool closed = writer.Close();
  // The probe writes its own file, essai, apart from the couche file that is read back below.
  const bool keeps =
      DriverKeepsGeometryless(c.driver, dir.File(std::string("essai") + c.extension));
  if (!keeps) {
    // Said rather than lost.
    EXPECT_FALSE(written && closed);
    EXPECT_NE(writer.Error().find("sans geometrie"), std::string::npos) << writer.Error();
    return;
  }
  ASSERT_TRUE(written && closed) << writer.Error();
  const ReadBack back = ReadLayer(request.dataset);
  ASSERT_TRUE(back.opened);
  EXPECT_EQ(back.numbers, (std::vector<int>{1, 2, 3}));
  // Only the middle entry is false: the feature kept its place and gained no shape.
  EXPECT_EQ(back.shapes, (std::vector<bool>{true, false, true}));
}

INSTANTIATE_TEST_SUITE_P(Formats, OgrGeometrylessTest,
                         ::testing::Values(FormatCase{"GeoPackage", "GPKG", ".gpkg"},
                                           FormatCase{"GeoJSON", "GeoJSON", ".geojson"},
                                           FormatCase{"Shapefile", "ESRI Shapefile", ".shp"},
                                           FormatCase{"FlatGeobuf", "FlatGeobuf", ".fgb"},
                                           FormatCase{"MapInfoTab", "MapInfo File", ".tab"}),
                         [](const ::testing::TestParamInfo<FormatCase>& param_info) {
                           // GoogleTest accepts only letters, digits and underscores here, which a
                           // driver name such as "ESRI Shapefile" would break.
                           return param_info.param.name;
                         });

}  // namespace
