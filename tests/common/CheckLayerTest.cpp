// SPDX-License-Identifier: MIT
// The check layer's GeoJSON: what it writes for lines, texts and numbers,
// and that GDAL reads it in the projection it names.

#include "common/CheckLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "formats/OgrOracle.h"
#include "support/TestSupport.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;

// Exercises the GeoJSON check layer from the escaping of one string up to what GDAL reads back
// from a finished file. A table drives the string conversion alone, and a fixture writes the same
// two features either straight into a layer or into buffers appended to it later. The order is
// Open, features, Finish, then AddFileTo and CommitOutputs, which gives the file its final name.
// Tests that stop at Finish therefore read the temporary path, while those that commit read the
// final one.
struct JsonCase {
  const char* label;
  std::string value;
  const char* charset;
  const char* json;
};

class JsonStringTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonStringTest, IsEscapedUtf8) {
  EXPECT_EQ(JsonString(GetParam().value, GetParam().charset), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Values, JsonStringTest,
    ::testing::Values(JsonCase{"Plain", "000AB01", "", "\"000AB01\""},
                      JsonCase{"QuoteAndBackslash", "a\"b\\c", "UTF-8", "\"a\\\"b\\\\c\""},
                      JsonCase{"Controls", "a\tb\r\n\x01", "",
                               "\"a\\u0009b\\u000d\\u000a\\u0001\""},
                      JsonCase{"Latin1", "\xC9glise", "WindowsLatin1", "\"\xC3\x89glise\""},
                      JsonCase{"Cp850", "\x90glise", "CodePage850", "\"\xC3\x89glise\""},
                      JsonCase{"BrokenUtf8", "a\xC3", "UTF-8", "\"a\xEF\xBF\xBD\""}),
    [](const ::testing::TestParamInfo<JsonCase>& param_info) { return param_info.param.label; });

class CheckLayerTest : public ::testing::Test {
 protected:
  // Two features: a vector and one whose line is not finite; into a layer
  // or into features made for one.
  template <typename Writer>
  static void WriteTwo(Writer& layer) {
    // Chosen to show rounding to two decimals: 652000.004 is written 652000.00 and 6861999.466
    // becomes 6861999.47.
    const std::vector<XPt2D> vector = {{652000.004, 6862000.0}, {652000.77, 6861999.466}};
    layer.BeginFeature(vector.data(), vector.size());
    layer.Text("cle", "\xC9glise");
    layer.Number("longueur", 0.93456, 3);
    layer.Integer("num", 7);
    layer.EndFeature();
    // One NaN ordinate is enough to turn the whole geometry into null, although the second point
    // is finite; the properties are still written.
    const std::vector<XPt2D> broken = {{1.0, std::numeric_limits<double>::quiet_NaN()}, {2.0, 2.0}};
    layer.BeginFeature(broken.data(), broken.size());
    layer.Text("cle", "b");
    // JSON has no infinity, so the number is expected as null.
    layer.Number("longueur", std::numeric_limits<double>::infinity(), 3);
    // Writes the key with a null value, so that both features carry the same three properties.
    layer.Null("num");
    layer.EndFeature();
  }
  // The two features in a layer of that projection, under its final name.
  ::testing::AssertionResult WriteCommitted(const std::string& path, const char* projection) {
    // Finish must succeed before the file is handed to CommitOutputs, which does the renaming; a
    // non-empty result from it counts as failure. The result names the step that failed, so
    // callers wrap it in ASSERT_TRUE.
    CheckLayer layer;
    if (!layer.Open(path, FindProjection(projection), "WindowsLatin1"))
      return ::testing::AssertionFailure() << "cannot create " << path;
    WriteTwo(layer);
    if (!layer.Finish()) return ::testing::AssertionFailure() << "cannot write " << path;
    std::vector<OutputFile*> files;
    layer.AddFileTo(files);
    if (!CommitOutputs(files).empty()) return ::testing::AssertionFailure() << "not renamed";
    return ::testing::AssertionSuccess();
  }
  TempDir dir_;
};

TEST_F(CheckLayerTest, WritesLinesAndPropertiesOnePerLine) {
  const std::string path = dir_.File("r_controle.geojson");
  ASSERT_TRUE(WriteCommitted(path, "L93"));
  EXPECT_EQ(ReadFileBytes(path),
            "{\r\n\"type\": \"FeatureCollection\",\r\n"
            "\"crs\": {\"type\": \"name\", \"properties\": {\"name\": "
            "\"urn:ogc:def:crs:EPSG::2154\"}},\r\n\"features\": [\r\n"
            "{\"type\": \"Feature\", \"geometry\": {\"type\": \"LineString\", \"coordinates\": "
            "[[652000.00, 6862000.00], [652000.77, 6861999.47]]}, \"properties\": {\"cle\": "
            "\"\xC3\x89glise\", \"longueur\": 0.935, \"num\": 7}},\r\n"
            "{\"type\": \"Feature\", \"geometry\": null, \"properties\": {\"cle\": \"b\", "
            "\"longueur\": null, \"num\": null}}\r\n]\r\n}\r\n");
}

// Features made apart (as threads make them) and appended read as if the
// layer had made them, the first of the layer without a separator before it.
TEST_F(CheckLayerTest, FeaturesMadeApartAreWrittenAsTheLayerWouldWriteThem) {
  // Returns the bytes of a six-feature layer. With apart set, a buffer is appended before the
  // layer's own features and another after them, which covers a separator left out at the start
  // and one needed in the middle.
  const auto write = [this](const std::string& name, bool apart) {
    CheckLayer layer;
    const std::string path = dir_.File(name);
    EXPECT_TRUE(layer.Open(path, FindProjection("L93"), "WindowsLatin1"));
    CheckFeatures first = layer.NewFeatures();
    CheckFeatures last = layer.NewFeatures();
    if (apart) {
      WriteTwo(first);
      layer.Append(first);
      WriteTwo(layer);
      WriteTwo(last);
      layer.Append(last);
      layer.Append(last);  // appended already: nothing more
    } else {
      WriteTwo(layer);
      WriteTwo(layer);
      WriteTwo(layer);
    }
    // Zero in both runs: Append empties the buffer it takes, and the other run never fills them.
    EXPECT_EQ(first.Count() + last.Count(), 0u);
    EXPECT_EQ(layer.FeatureCount(), 6u);
    EXPECT_TRUE(layer.Finish());
    return ReadFileBytes(OutputFile::TemporaryPathOf(path));
  };
  const std::string apart = write("apart_controle.geojson", true);
  EXPECT_EQ(apart, write("whole_controle.geojson", false));
  // Equality alone would also hold if both files had a stray comma, so the start of the list is
  // checked on its own.
  EXPECT_NE(apart.find("\"features\": [\r\n{\"type\": \"Feature\""), std::string::npos);
}

TEST_F(CheckLayerTest, EmptyLayerIsAValidCollection) {
  CheckLayer layer;
  const std::string path = dir_.File("vide_controle.geojson");
  ASSERT_TRUE(layer.Open(path, FindProjection("L93"), ""));
  ASSERT_TRUE(layer.Finish());
  const std::string text = ReadFileBytes(OutputFile::TemporaryPathOf(path));
  // The closing bracket follows the opening line directly, with no blank or separator for the
  // absent features.
  EXPECT_NE(text.find("\"features\": [\r\n]\r\n}\r\n"), std::string::npos) << text;
}

// A caller may run the same writing code whether or not the layer was wanted: features are dropped
// uncounted, Finish still succeeds, and no file is offered for renaming.
TEST_F(CheckLayerTest, LayerNeverOpenedWritesNothing) {
  CheckLayer layer;
  WriteTwo(layer);
  EXPECT_TRUE(layer.Finish());
  EXPECT_TRUE(layer.Good());
  EXPECT_EQ(layer.FeatureCount(), 0u);
  std::vector<OutputFile*> files;
  layer.AddFileTo(files);
  EXPECT_TRUE(files.empty());
}

TEST_F(CheckLayerTest, FullDiskShowsInGoodAndFinish) {
  // The header and two features need far more than 100 bytes, yet Open succeeds: the failure is
  // reported later, by Finish and Good.
  OutputCapacity capacity{100};
  CheckLayer layer;
  ASSERT_TRUE(layer.Open(dir_.File("r_controle.geojson"), FindProjection("L93"), "", &capacity));
  WriteTwo(layer);
  EXPECT_FALSE(layer.Finish());
  EXPECT_FALSE(layer.Good());
}

TEST_F(CheckLayerTest, GdalReadsFeaturesFieldsAndSystem) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  const std::string path = dir_.File("r_controle.geojson");
  ASSERT_TRUE(WriteCommitted(path, "CC46"));
  const auto features = xgeo_test::OgrInfoFeatures(path);
  ASSERT_EQ(features.size(), 2u);
  const xgeo_test::OgrFeature& first = features.begin()->second;
  EXPECT_EQ(first.wkt, "LINESTRING (652000 6862000,652000.77 6861999.47)");
  ASSERT_EQ(first.fields.size(), 3u);
  EXPECT_EQ(first.fields[0].value, "\xC3\x89glise");
  // GDAL deduces the types from the values, so the nulls of the second feature must not turn these
  // fields into text.
  EXPECT_EQ(first.fields[1].type, "Real");
  EXPECT_EQ(first.fields[1].value, "0.935");
  EXPECT_EQ(first.fields[2].type, "Integer");
  EXPECT_EQ(std::next(features.begin())->second.wkt, "");
  std::string info;
  // The summary prints the coordinate system; CC46 must be found there as EPSG 3946, which shows
  // that GDAL understood the crs member.
  xgeo_test::RunCommand("ogrinfo -ro -so -al '" + path + "' 2>/dev/null", &info);
  EXPECT_NE(info.find("ID[\"EPSG\",3946]"), std::string::npos) << info;
}

}  // namespace
