// SPDX-License-Identifier: MIT
// GeoJSON and XML texts of a feature.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "support/TestSupport.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoMLine.h"
#include "xgeo/model/XGeoPoint.h"
#include "xgeo/model/XGeoRepres.h"

namespace {

using model_test::AttributedPoint;
using model_test::FileFeature;
using model_test::Flat;
using model_test::Square10;

// Checks the text that WriteGeoJson and XmlWrite produce, by exact strings where layout matters
// and, for the cases in the table, by letting Python's json module and ogrinfo read the result. A
// table case builds a fresh feature, GeoJson turns it into text, and the fixture stores that text
// in a temporary directory for the tool to open. GeoJson expects success with a non-fatal check,
// so a test of a failing write has to call WriteGeoJson itself. Leaving its attribute list null
// makes the writer use the feature's own attributes.
std::string GeoJson(XGeoVector& v, const std::vector<std::string>* attributes = nullptr) {
  std::ostringstream out;
  EXPECT_TRUE(v.WriteGeoJson(&out, attributes));
  return out.str();
}

// The list alternates names and values. VIDE has a single space as its value, which the writer
// must drop, so the expected properties hold just NOM and ID. The quotes, backslash and angle
// brackets in NOM exercise the escaping.
template <class T>
std::unique_ptr<XGeoVector> WithAttributes(std::unique_ptr<FileFeature<T>> f) {
  f->attributes = std::vector<std::string>{"NOM", "Rue \"Haute\" \\ <5>", "ID", "7", "VIDE", " "};
  return f;
}

// The part list gives the index of the first vertex of each part. It stays empty for the types
// that have no parts, such as lines, simple polygons and multipoints.
template <class T>
std::unique_ptr<XGeoVector> Make(std::vector<XPt3D> points, std::vector<uint32_t> parts = {}) {
  return WithAttributes(std::make_unique<FileFeature<T>>(std::move(points), std::move(parts)));
}

// ---- Text form ---------------------------------------------------------

TEST(WriteGeoJsonTest, ProjectedPointWithTwoDecimals) {
  // 200.5 and 300.25 are too large for a longitude and a latitude, and they come out with two
  // decimals, 200.5 as 200.50. Without attributes the properties member is a literal null, not an
  // empty object.
  XGeoPoint2D p(200.5, 300.25);
  EXPECT_EQ(GeoJson(p),
            "{\n \"type\": \"Feature\",\n \"geometry\": {\n  \"type\": \"Point\",\n"
            "  \"coordinates\": [200.50 , 300.25]\n },\n \"properties\": null\n}");
}

TEST(WriteGeoJsonTest, GeographicPointWithSixDecimalsAndElevation) {
  // Both x and y fit in the range of degrees, and the output has six decimals. The elevation
  // follows the same format, so 35 becomes 35.000000.
  XGeoPoint3D p(2.35, 48.85, 35);
  const std::string text = GeoJson(p);
  EXPECT_NE(text.find("\"coordinates\": [2.350000 , 48.850000 , 35.000000]"), std::string::npos)
      << text;
}

// The writer leaves its number format on the caller's stream. Code that goes on writing to the
// same stream gets 1.00 for 1.0, where a fresh stream would print 1.
TEST(WriteGeoJsonTest, StreamKeepsTheFormat) {
  XGeoPoint2D p(200.5, 300.25);
  std::ostringstream out;
  ASSERT_TRUE(p.WriteGeoJson(&out, nullptr));
  // Replacing the buffer clears the text but not the format flags or the precision, so the next
  // number shows what the writer left behind.
  out.str("");
  out << 1.0;
  EXPECT_EQ(out.str(), "1.00");
}

TEST(WriteGeoJsonTest, TwoVertexLineSpacing) {
  FileFeature<XGeoLine2D> line(Flat({{1000, 2000}, {1010, 2005}}));
  const std::string text = GeoJson(line);
  // Spacing is part of the expected text: two spaces before the comma between vertices, and a
  // space before the line break that ends the geometry.
  EXPECT_NE(text.find("\"coordinates\": [ [1000.00 , 2000.00]  , [1010.00 , 2005.00] ] \n }"),
            std::string::npos)
      << text;
  // The line started unloaded, so the writer had to load it once and release it once, leaving it
  // as it was found.
  EXPECT_FALSE(line.IsLoaded());
  EXPECT_EQ(line.loads, 1);
  EXPECT_EQ(line.unloads, 1);
}

// An empty string and a lone space both count as blank, and the name goes with its value. Since a
// list does exist, the object is still opened and closed instead of becoming null.
TEST(WriteGeoJsonTest, BlankValuesGiveAnEmptyPropertiesObject) {
  FileFeature<XGeoLine2D> line(Flat({{1000, 2000}, {1010, 2005}}));
  line.attributes = std::vector<std::string>{"A", "", "B", " "};
  const std::string text = GeoJson(line);
  // Should the marker be absent, find returns npos and substr throws std::out_of_range, so the
  // test still fails.
  EXPECT_EQ(text.substr(text.find(",\n \"properties\"")), ",\n \"properties\": {\n }\n}");
}

// The two lists are not merged: A is absent from the output even though the given list has no
// entry of that name.
TEST(WriteGeoJsonTest, GivenListWinsOverTheFeatureAttributes) {
  FileFeature<XGeoLine2D> line(Flat({{1000, 2000}, {1010, 2005}}));
  line.attributes = std::vector<std::string>{"A", "own"};
  const std::vector<std::string> given{"B", "given", "C", "x"};
  const std::string text = GeoJson(line, &given);
  EXPECT_EQ(text.substr(text.find(",\n \"properties\"")),
            ",\n \"properties\": {\n   \"B\":\"given\",\n   \"C\":\"x\" }\n}");
  // A given list also spares the feature the work of fetching its own attributes.
  EXPECT_EQ(line.attribute_reads, 0);
}

// The load must succeed before the first character goes out, so a caller that writes several
// features to one stream gets no half-written one.
TEST(WriteGeoJsonTest, FailedLoadWritesNothing) {
  FileFeature<XGeoLine2D> line(Flat({{0, 0}, {1, 1}}));
  line.fail_load = true;
  std::ostringstream out;
  EXPECT_FALSE(line.WriteGeoJson(&out, nullptr));
  EXPECT_EQ(out.str(), "");
}

// ---- Validity through real parsers -------------------------------------

struct GeoJsonCase {
  const char* name;
  // A factory, not a feature, because the table is shared by two tests that each need a fresh
  // unloaded object, and because a unique_ptr member would make the case impossible to copy into
  // the parameter list.
  std::function<std::unique_ptr<XGeoVector>()> make;
  const char* expected_json;  // compared as parsed JSON values
  const char* expected_wkt;   // as ogrinfo prints the geometry
};

const char* const kProperties = R"("properties": {"NOM": "Rue \"Haute\" \\ <5>", "ID": "7"})";

// Wraps a geometry object in the feature that surrounds it in the output. Layout and member order
// are free here, since the comparison works on parsed values.
std::string Expected(const char* geometry) {
  return std::string("{\"type\": \"Feature\", \"geometry\": ") + geometry + ", " + kProperties +
         "}";
}

const GeoJsonCase kGeoJsonCases[] = {
    {"Point2D",
     [] {
       // The point takes its coordinates in the constructor, so it does not go through Make. Its
       // list lacks the blank VIDE pair, which leads to the same expected properties.
       auto p = std::make_unique<AttributedPoint<XGeoPoint2D>>(200.5, 300.25);
       p->attributes = std::vector<std::string>{"NOM", "Rue \"Haute\" \\ <5>", "ID", "7"};
       return std::unique_ptr<XGeoVector>(std::move(p));
     },
     R"({"type": "Point", "coordinates": [200.5, 300.25]})", "POINT (200.5 300.25)"},
    {"MultiPoint2D",
     [] {
       return Make<XGeoMPoint2D>(Flat({{1000, 0}, {1010, 5}}));
     },
     R"({"type": "MultiPoint", "coordinates": [[1000, 0], [1010, 5]]})",
     "MULTIPOINT ((1000 0),(1010 5))"},
    {"MultiPoint3D",
     [] {
       return Make<XGeoMPoint3D>({{1000, 0, 3}, {1010, 5, 4}});
     },
     R"({"type": "MultiPoint", "coordinates": [[1000, 0, 3], [1010, 5, 4]]})",
     "MULTIPOINT Z ((1000 0 3),(1010 5 4))"},
    {"Line2D",
     [] {
       return Make<XGeoLine2D>(Flat({{1000, 0}, {1010, 5}, {1020, 0}}));
     },
     R"({"type": "LineString", "coordinates": [[1000, 0], [1010, 5], [1020, 0]]})",
     "LINESTRING (1000 0,1010 5,1020 0)"},
    {"Line3D",
     [] {
       // 1.5 and 2.25 are exact with two decimals, so rounding in the text cannot upset the
       // comparison of parsed values.
       return Make<XGeoLine3D>({{1000, 0, 1.5}, {1010, 5, 2.25}});
     },
     R"({"type": "LineString", "coordinates": [[1000, 0, 1.5], [1010, 5, 2.25]]})",
     "LINESTRING Z (1000 0 1.5,1010 5 2.25)"},
    {"MultiLine2DOnePart",
     [] {
       // One part still gives a MultiLineString with its extra level of brackets; it is not
       // reduced to a LineString.
       return Make<XGeoMLine2D>(Flat({{1000, 0}, {1010, 5}}), {0});
     },
     R"({"type": "MultiLineString", "coordinates": [[[1000, 0], [1010, 5]]]})",
     "MULTILINESTRING ((1000 0,1010 5))"},
    {"MultiLine2DTwoParts",
     [] {
       // Part 1 starts at vertex 2, so vertices 0 and 1 form the first line and vertices 2 and 3
       // the second.
       return Make<XGeoMLine2D>(Flat({{1000, 0}, {1010, 5}, {1050, 50}, {1060, 60}}), {0, 2});
     },
     R"({"type": "MultiLineString",
         "coordinates": [[[1000, 0], [1010, 5]], [[1050, 50], [1060, 60]]]})",
     "MULTILINESTRING ((1000 0,1010 5),(1050 50,1060 60))"},
    {"MultiLine3DTwoParts",
     [] {
       return Make<XGeoMLine3D>({{1000, 0, 1}, {1010, 5, 2}, {1050, 50, 3}, {1060, 60, 4}}, {0, 2});
     },
     R"({"type": "MultiLineString",
         "coordinates": [[[1000, 0, 1], [1010, 5, 2]], [[1050, 50, 3], [1060, 60, 4]]]})",
     "MULTILINESTRING Z ((1000 0 1,1010 5 2),(1050 50 3,1060 60 4))"},
    {"Polygon2D",
     [] {
       // The ring already repeats its first vertex at the end. The output has the same five
       // positions, with no further closing point.
       return Make<XGeoPoly2D>(Flat({{1000, 0}, {1000, 10}, {1010, 10}, {1010, 0}, {1000, 0}}));
     },
     R"({"type": "Polygon",
         "coordinates": [[[1000, 0], [1000, 10], [1010, 10], [1010, 0], [1000, 0]]]})",
     "POLYGON ((1000 0,1000 10,1010 10,1010 0,1000 0))"},
    {"Polygon3D",
     [] {
       return Make<XGeoPoly3D>({{1000, 0, 1}, {1000, 10, 2}, {1010, 10, 3}, {1000, 0, 1}});
     },
     R"({"type": "Polygon",
         "coordinates": [[[1000, 0, 1], [1000, 10, 2], [1010, 10, 3], [1000, 0, 1]]]})",
     "POLYGON Z ((1000 0 1,1000 10 2,1010 10 3,1000 0 1))"},
    {"MultiPolygonOneRing",
     [] {
       return Make<XGeoMPoly2D>(Flat({{1000, 0}, {1000, 10}, {1010, 10}, {1000, 0}}), {0});
     },
     R"({"type": "MultiPolygon",
         "coordinates": [[[[1000, 0], [1000, 10], [1010, 10], [1000, 0]]]]})",
     "MULTIPOLYGON (((1000 0,1000 10,1010 10,1000 0)))"},
    {"MultiPolygonWithHole",
     [] {
       // Vertices 0 to 4 are the outer ring and 5 to 9 the second part. The second part lies
       // inside the first and winds the other way, so both belong to one polygon instead of making
       // two.
       return Make<XGeoMPoly2D>(Flat({{1000, 0},
                                      {1000, 10},
                                      {1010, 10},
                                      {1010, 0},
                                      {1000, 0},
                                      {1002, 2},
                                      {1004, 2},
                                      {1004, 4},
                                      {1002, 4},
                                      {1002, 2}}),
                                {0, 5});
     },
     R"({"type": "MultiPolygon",
         "coordinates": [[[[1000, 0], [1000, 10], [1010, 10], [1010, 0], [1000, 0]],
                          [[1002, 2], [1004, 2], [1004, 4], [1002, 4], [1002, 2]]]]})",
     "MULTIPOLYGON (((1000 0,1000 10,1010 10,1010 0,1000 0),"
     "(1002 2,1004 2,1004 4,1002 4,1002 2)))"},
    {"MultiPolygonHolesAfterBothOuters",
     [] {
       // Stored order cannot pair holes with outers here. The part at 10 belongs to B and the part
       // at 15 to A, although both follow B. The hole with x from 1002 to 1004 fits inside A,
       // which spans 1000 to 1010, so the writer has to group rings by position and bring A's hole
       // forward.
       return Make<XGeoMPoly2D>(
           Flat({{1000, 0}, {1000, 10}, {1010, 10}, {1010, 0}, {1000, 0},    // outer A
                 {1020, 0}, {1020, 10}, {1030, 10}, {1030, 0}, {1020, 0},    // outer B
                 {1022, 2}, {1024, 2},  {1024, 4},  {1022, 4}, {1022, 2},    // hole of B
                 {1002, 2}, {1004, 2},  {1004, 4},  {1002, 4}, {1002, 2}}),  // hole of A
           {0, 5, 10, 15});
     },
     R"({"type": "MultiPolygon",
         "coordinates": [
           [[[1000, 0], [1000, 10], [1010, 10], [1010, 0], [1000, 0]],
            [[1002, 2], [1004, 2], [1004, 4], [1002, 4], [1002, 2]]],
           [[[1020, 0], [1020, 10], [1030, 10], [1030, 0], [1020, 0]],
            [[1022, 2], [1024, 2], [1024, 4], [1022, 4], [1022, 2]]]]})",
     "MULTIPOLYGON (((1000 0,1000 10,1010 10,1010 0,1000 0),"
     "(1002 2,1004 2,1004 4,1002 4,1002 2)),"
     "((1020 0,1020 10,1030 10,1030 0,1020 0),(1022 2,1024 2,1024 4,1022 4,1022 2)))"},
    {"MultiPolygon3DIslandInHole",
     [] {
       // The third part lies inside the second, which lies inside the first, so it becomes the
       // outer ring of a second polygon. Hole and island are both counter-clockwise, so winding
       // alone could not tell them apart; the nesting does.
       return Make<XGeoMPoly3D>({{1000, 0, 1},
                                 {1000, 30, 1},
                                 {1030, 30, 1},
                                 {1000, 0, 1},
                                 {1010, 10, 2},
                                 {1020, 20, 2},
                                 {1010, 20, 2},
                                 {1010, 10, 2},
                                 {1012, 17, 3},
                                 {1014, 19, 3},
                                 {1012, 19, 3},
                                 {1012, 17, 3}},
                                {0, 4, 8});
     },
     R"({"type": "MultiPolygon",
         "coordinates": [
           [[[1000, 0, 1], [1000, 30, 1], [1030, 30, 1], [1000, 0, 1]],
            [[1010, 10, 2], [1020, 20, 2], [1010, 20, 2], [1010, 10, 2]]],
           [[[1012, 17, 3], [1014, 19, 3], [1012, 19, 3], [1012, 17, 3]]]]})",
     "MULTIPOLYGON Z (((1000 0 1,1000 30 1,1030 30 1,1000 0 1),"
     "(1010 10 2,1020 20 2,1010 20 2,1010 10 2)),"
     "((1012 17 3,1014 19 3,1012 19 3,1012 17 3)))"},
};

// Runs one table case through an outside reader. Both tests start from WriteFeature and differ in
// the tool that judges the file.
class GeoJsonValidityTest : public ::testing::TestWithParam<GeoJsonCase> {
 protected:
  // Returns a path inside the caller's directory, so that directory object has to outlive the use
  // of the path. The check in here is an EXPECT because gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  std::string WriteFeature(const xgeo_test::TempDir& dir) {
    auto feature = GetParam().make();
    const std::string path = dir.File("feature.geojson");
    xgeo_test::WriteFileBytes(path, GeoJson(*feature));
    // The right-hand side is true for a plain point, which holds its coordinates itself and counts
    // as loaded, and false for the types with a higher number, which must be released after the
    // write.
    EXPECT_EQ(feature->IsLoaded(), feature->Type() <= GEO_TYPE_POINT_3D)
        << "unloaded again after writing";
    return path;
  }
};

TEST_P(GeoJsonValidityTest, JsonParserReadsTypeCoordinatesAndProperties) {
  XGEO_REQUIRE_TOOL("python3");
  xgeo_test::TempDir dir;
  const std::string path = WriteFeature(dir);
  const std::string expected_path = dir.File("expected.json");
  xgeo_test::WriteFileBytes(expected_path, Expected(GetParam().expected_json));
  // Python compares 1000.00 and 1000 as equal and ignores the order of object members, so this
  // tests content and not layout. On a mismatch it prints what it read from the written file.
  const std::string script =
      "import json,sys\n"
      "a=json.load(open(sys.argv[1],encoding='utf-8'))\n"
      "e=json.load(open(sys.argv[2],encoding='utf-8'))\n"
      "print('same' if a==e else 'differ: '+json.dumps(a))\n";
  const std::string script_path = dir.File("compare.py");
  xgeo_test::WriteFileBytes(script_path, script);
  std::string output;
  // Invalid JSON makes the script end with an error, which the status shows; valid JSON with other
  // content shows in the output. Redirecting stderr puts the Python traceback in the failure
  // message.
  const int status = xgeo_test::RunCommand(
      "python3 " + script_path + " " + path + " " + expected_path + " 2>&1", &output);
  EXPECT_EQ(status, 0) << output << xgeo_test::ReadFileBytes(path);
  EXPECT_EQ(output, "same\n") << xgeo_test::ReadFileBytes(path);
}

TEST_P(GeoJsonValidityTest, OgrinfoReadsTheFeature) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  xgeo_test::TempDir dir;
  const std::string path = WriteFeature(dir);
  std::string output;
  const int status = xgeo_test::RunCommand("ogrinfo -ro -al -q " + path + " 2>&1", &output);
  ASSERT_EQ(status, 0) << output;
  // The leading spaces and the line break pin down the whole line. Without them, POINT could match
  // the tail of MULTIPOINT, or a longer geometry could pass on its beginning.
  EXPECT_NE(output.find(std::string("  ") + GetParam().expected_wkt + "\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("NOM (String) = Rue \"Haute\" \\ <5>"), std::string::npos) << output;
  EXPECT_NE(output.find("ID (String) = 7"), std::string::npos) << output;
  // The name itself must be absent, so a field with an empty value would fail too.
  EXPECT_EQ(output.find("VIDE"), std::string::npos) << "blank values are left out";
}

INSTANTIATE_TEST_SUITE_P(Types, GeoJsonValidityTest, ::testing::ValuesIn(kGeoJsonCases),
                         model_test::ParamName());

TEST(GeoJsonEscapingTest, ControlCharactersAndQuotesRoundTrip) {
  XGEO_REQUIRE_TOOL("python3");
  AttributedPoint<XGeoPoint2D> p(1000, 2000);
  // The literal is split after \x01 because a hex escape takes in as many hex digits as follow,
  // and the e of end would become part of it.
  p.attributes = std::vector<std::string>{"na\"me",
                                          "line\nbreak\ttab\x01"
                                          "end\\",
                                          "plain", "caf\xc3\xa9"};
  xgeo_test::TempDir dir;
  const std::string path = dir.File("p.geojson");
  xgeo_test::WriteFileBytes(path, GeoJson(p));
  std::string output;
  // The expected value passes through C++, the shell's double quotes and Python. Eight backslashes
  // after end become four in the string, two after the shell and one in Python's value.
  const std::string cmd =
      "python3 -c \"import json,sys; d=json.load(open(sys.argv[1],encoding='utf-8'));"
      "print(d['properties']=={'na\\\"me':'line\\nbreak\\ttab\\x01end\\\\\\\\','plain':'caf\\u00e9'"
      "})\" " +
      path + " 2>&1";
  EXPECT_EQ(xgeo_test::RunCommand(cmd, &output), 0) << output;
  EXPECT_EQ(output, "True\n") << xgeo_test::ReadFileBytes(path);
}

// ---- XmlWrite ----------------------------------------------------------

TEST(XmlWriteTest, LineWithThreeVerticesAndOnePart) {
  XGeoLayer layer;
  layer.SetName("voirie & co");
  XGeoClass* cls = layer.FindOrAddClass("axes");
  FileFeature<XGeoLine2D> line(Flat({{1, 2}, {3, 4}, {5, 6}}));
  cls->AddFeature(&line);
  line.attributes = std::vector<std::string>{"NOM", "a<b>&c"};
  // XmlWrite does not load by itself, so without this call the pt element would hold null values
  // instead of the coordinates.
  ASSERT_TRUE(line.LoadGeom());
  std::ostringstream out;
  EXPECT_TRUE(line.XmlWrite(&out));
  // Lines end in CR LF. The frame comes from the vertices, x from 1 to 5 and y from 2 to 6. A 2-D
  // line still gets a z element, with one null elevation of -1e+38 per vertex. Markup characters
  // are escaped in the layer name as well as in attribute values.
  EXPECT_EQ(out.str(),
            "<xgeovector>\r\n"
            "<layer> voirie &amp; co </layer>\r\n"
            "<class> axes </class>\r\n"
            "<frame> \r\n<xmin> 1 </xmin>\r\n<ymin> 2 </ymin>\r\n<xmax> 5 </xmax>\r\n"
            "<ymax> 6 </ymax>\r\n</frame>\r\n"
            "<type> 5 </type>\r\n"
            "<nb_part> 1 </nb_part>\r\n"
            "<nb_pt> 3 </nb_pt>\r\n"
            "<part> 0 </part>\r\n"
            "<pt> 1 2 3 4 5 6 </pt>\r\n"
            "<z> -1e+38 -1e+38 -1e+38 </z>\r\n"
            "<attribut_list>\r\n"
            "<attribut> <name> NOM </name> <value>a&lt;b&gt;&amp;c </value> </attribut>\r\n"
            "</attribut_list>\r\n"
            "</xgeovector>\r\n");
}

// Counts are known without loading, so three vertices give six null coordinates. A feature without
// a class gets empty layer and class elements, while one without attributes gets no attribute list
// at all.
TEST(XmlWriteTest, DoesNotLoadAndWritesItsOwnRepresentation) {
  FileFeature<XGeoMPoly3D> poly({{1, 2, 3}, {3, 4, 5}, {5, 6, 7}}, {0});
  XGeoRepres own;
  own.name = "rouge";
  poly.SetRepres(&own);
  std::ostringstream out;
  EXPECT_TRUE(poly.XmlWrite(&out));
  EXPECT_EQ(poly.loads, 0);
  const std::string text = out.str();
  EXPECT_NE(text.find("<layer>  </layer>\r\n<class>  </class>\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("<part> 0 </part>"), std::string::npos) << "part array not loaded";
  EXPECT_NE(text.find("<pt> -1e+38 -1e+38 -1e+38 -1e+38 -1e+38 -1e+38 </pt>"), std::string::npos)
      << text;
  EXPECT_NE(text.find("<xgeorepres>"), std::string::npos) << text;
  EXPECT_EQ(text.find("attribut_list"), std::string::npos);
  // own was declared after poly and is destroyed first, so the pointer is cleared here to keep
  // poly from holding a dangling one during its own destruction.
  poly.SetRepres(nullptr);
}

TEST(XmlWriteTest, FailedStreamIsReported) {
  XGeoPoint2D p(1, 2);
  std::ostringstream out;
  // With badbit set the stream refuses output, and the writer has to pass that on as false. A null
  // stream gives the same result.
  out.setstate(std::ios::badbit);
  EXPECT_FALSE(p.XmlWrite(&out));
  EXPECT_FALSE(p.XmlWrite(nullptr));
}

}  // namespace
