// SPDX-License-Identifier: MIT
// Files produced by another XML tool (xmllint) from our output, with other
// whitespace, other line ends, another encoding, read back into the same
// objects.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/xml/XmlLoader.h"
#include "xml/ModelXmlSupport.h"

namespace {

// Passes data through outside tools and compares what our reader makes of the result. The xmllint
// cases write a sample layer, let the tool rewrite it with one set of options, load that file and
// compare the two layers. The ogr2ogr test converts one shapefile twice, to GML read through path
// queries and to CSV split by hand, and compares them row by row.
struct ToolCase {
  const char* name;
  const char* options;
};

class XmlInteropTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(XmlInteropTest, XmllintOutputReadsAsTheSameLayer) {
  XGEO_REQUIRE_TOOL("xmllint");
  xgeo_test::TempDir dir;
  XGeoLayer layer;
  xgeo_test::FillSampleLayer(layer);
  const std::string ours = xgeo_test::XmlText(layer);
  xgeo_test::WriteFileBytes(dir.File("ours.xml"), ours);
  // The paths are quoted for the shell but the options are not, so that a case such as Latin1 can
  // pass several arguments.
  const std::string command = std::string("xmllint ") + GetParam().options + " '" +
                              dir.File("ours.xml") + "' > '" + dir.File("theirs.xml") + "'";
  ASSERT_EQ(xgeo_test::RunCommand(command), 0) << command;
  const std::string theirs = xgeo_test::ReadFileBytes(dir.File("theirs.xml"));
  // With identical bytes the case would show nothing about a different layout.
  ASSERT_NE(theirs, ours);

  XParserXML parser;
  std::string error;
  ASSERT_TRUE(XmlLoadFile(dir.File("theirs.xml"), parser, &error)) << error;
  XGeoLayer back;
  ASSERT_TRUE(back.XmlRead(&parser, 0, nullptr));
  EXPECT_TRUE(xgeo_test::SameLayer(layer, back));
}

const ToolCase kTools[] = {
    {"Indented", "--format"},
    {"NoBlanks", "--noblanks"},
    {"Latin1", "--format --encode ISO-8859-1"},
    {"Utf16", "--encode UTF-16"},
    {"Canonical", "--c14n"},
};

INSTANTIATE_TEST_SUITE_P(Xmllint, XmlInteropTest, ::testing::ValuesIn(kTools),
                         [](const ::testing::TestParamInfo<ToolCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// A real parcel layer turned into GML by GDAL: namespaces, attributes, an
// XML declaration and 389 features. The parcel ids and areas read through the
// path queries match those GDAL gives as CSV.
TEST(XmlInteropRealTest, GdalGmlOfARealShapefileReadsLikeItsCsv) {
  const std::string shp =
      xgeo_test::RealDataPath("dgfip-edigeo-luxiol-cornillon/parcelles_13029_0A01_l93.shp");
  ASSERT_TRUE(xgeo_test::DataFilePresent(shp));
  XGEO_REQUIRE_TOOL("ogr2ogr");
  xgeo_test::TempDir dir;
  const std::string gml = dir.File("parcelles.gml");
  ASSERT_EQ(xgeo_test::RunCommand("ogr2ogr -f GML '" + gml + "' '" + shp + "'"), 0);
  std::string csv;
  // /vsistdout/ makes GDAL write the CSV to standard output, from where RunCommand collects it in
  // csv.
  ASSERT_EQ(
      xgeo_test::RunCommand("ogr2ogr -f CSV /vsistdout/ '" + shp + "' -select IDU,SUPF", &csv), 0);

  XParserXML parser;
  std::string error;
  ASSERT_TRUE(XmlLoadFile(gml, parser, &error)) << error;
  std::vector<XParserXML> parcels;
  // The prefix is matched as part of the name, so the paths spell out ogr: at each level. The
  // matches stand in the tree of parser, which must stay alive during the loop.
  parser.FindAll("/ogr:FeatureCollection/ogr:featureMember/ogr:parcelles_13029_0A01_l93", parcels);

  std::istringstream rows(csv);
  std::string row;
  std::getline(rows, row);
  // Tests only the start of the header line, so a carriage return at its end does no harm.
  ASSERT_EQ(row.rfind("IDU,SUPF", 0), 0u) << row;
  std::size_t n = 0;
  while (std::getline(rows, row)) {
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (row.empty()) continue;
    // Must stop the test here, since parcels[n] would be out of bounds.
    ASSERT_LT(n, parcels.size());
    const std::size_t comma = row.find(',');
    const XParserXML& parcel = parcels[n];
    // Rows and features are paired by position, which relies on both conversions keeping the order
    // of the shapefile.
    EXPECT_EQ(parcel.ReadString("/ogr:parcelles_13029_0A01_l93/ogr:IDU", 0), row.substr(0, comma))
        << "feature " << n;
    EXPECT_EQ(parcel.ReadDouble("/ogr:parcelles_13029_0A01_l93/ogr:SUPF", 0),
              std::strtod(row.c_str() + comma + 1, nullptr))
        << "feature " << n;
    ++n;
  }
  EXPECT_EQ(n, 389u);
  // Catches features left over without a CSV row.
  EXPECT_EQ(parcels.size(), n);
}

}  // namespace
