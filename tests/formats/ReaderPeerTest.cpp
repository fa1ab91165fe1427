// SPDX-License-Identifier: MIT
// The readers checked against GDAL: files written by ogr2ogr, hand-made
// files read by both, and GDAL's own MapInfo samples, compared feature by
// feature with what ogrinfo reports.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "formats/OgrOracle.h"
#include "support/TestSupport.h"
#include "testsupport/DbaseBytes.h"
#include "testsupport/ShapefileBytes.h"
#include "xgeo/formats/XMifMidVector.h"
#include "xgeo/formats/XShapefileVector.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"

namespace {

using xgeo_test::OgrFeature;
using xgeo_test::OgrInfoFeatures;
using xgeo_test::RunCommand;
using xgeo_test::TempDir;
using xgeo_test::WktPairs;
using xgeo_test::WriteFileBytes;

// Gives the feature's record index in the .shp, or -1 when f is null or not a shapefile feature.
// The tests match it to ogrinfo's FID, which for a shapefile counts from 0 and takes in null
// records.
int32_t ShapeRecord(XGeoVector* f) {
  auto* v = dynamic_cast<XShapefileVector*>(f);
  return v == nullptr ? -1 : v->record_index;
}

// Each MIF feature class tried here has its own row_index, so the casts go through them one by
// one; anything else gives -1. The index counts MID rows from 0 while ogrinfo numbers MIF objects
// from 1, hence the + 1 and - 1 in the tests below.
int32_t MifRow(XGeoVector* f) {
  if (auto* p = dynamic_cast<XMifMidPoint2D*>(f)) return p->row_index;
  if (auto* l = dynamic_cast<XMifMidLine2D*>(f)) return l->row_index;
  if (auto* m = dynamic_cast<XMifMidMLine2D*>(f)) return m->row_index;
  if (auto* r = dynamic_cast<XMifMidMPoly2D*>(f)) return r->row_index;
  if (auto* q = dynamic_cast<XMifMidMPoint2D*>(f)) return q->row_index;
  return -1;
}

// Parts of a WKT geometry: its innermost parenthesised coordinate lists.
uint32_t WktParts(const std::string& wkt) {
  uint32_t parts = 0;
  // An opening parenthesis counts when a number follows it directly, so outer levels add nothing:
  // MULTIPOLYGON (((0 0,...),(2 2,...)),((20 20,...))) gives 3. The bound is written i + 1 < size
  // because size() - 1 would wrap around on an empty text.
  for (std::size_t i = 0; i + 1 < wkt.size(); ++i) {
    const char c = wkt[i + 1];
    if (wkt[i] == '(' && (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.'))
      ++parts;
  }
  return parts;
}

XFrame WktFrame(const std::string& wkt) {
  XFrame f;
  bool first = true;
  for (const auto& p : WktPairs(wkt)) {
    // The first vertex seeds all four bounds, so the values of a default XFrame cannot win a min
    // or max. A text without vertices returns that default frame.
    if (first) {
      f = XFrame(p.first, p.second, p.first, p.second);
      first = false;
    }
    f.xmin = std::min(f.xmin, p.first);
    f.ymin = std::min(f.ymin, p.second);
    f.xmax = std::max(f.xmax, p.first);
    f.ymax = std::max(f.ymax, p.second);
  }
  return f;
}

// Rows of a CSV written for ogr2ogr: one WKT geometry (empty for none) and
// the attribute texts.
struct CsvRow {
  std::string wkt;
  std::string attributes;  // NOM,SURF,QTE,DT as CSV text
};

// The WKT is put in quotes because it holds commas; the attributes go in as they are, so the
// caller must already have quoted them as CSV. Returns the path of the CSV, the input for ogr2ogr.
std::string WriteCsv(const TempDir& dir, const std::vector<CsvRow>& rows) {
  std::string csv = "WKT,NOM,SURF,QTE,DT\n";
  for (const CsvRow& r : rows)
    csv += "\"" + r.wkt + "\"," + r.attributes + "\n";
  WriteFileBytes(dir.File("in.csv"), csv);
  // GDAL's CSV driver takes the column types from a .csvt with the same base name. Without it the
  // columns would come out as text, and the tables made from them would hold no numeric or date
  // fields.
  WriteFileBytes(dir.File("in.csvt"),
                 "\"WKT\",\"String(20)\",\"Real(10.2)\",\"Integer\",\"Date\"\n");
  return dir.File("in.csv");
}

// Three rows that the tests share: a comma inside quotes, doubled quotes followed by three empty
// values, and negative numbers. The tests below check NOM as "a,b", x "q" and zz, so a change here
// has to be carried over there.
const std::vector<std::string> kAttributes = {"\"a,b\",12.5,3,2024/01/31", "\"x \"\"q\"\"\",,,",
                                              "zz,-0.25,-7,1999/12/01"};

struct ShapeCase {
  const char* name;
  const char* shpt;  // shapefile type creation option
  std::vector<std::string> wkts;
  // One entry per non-empty WKT, not per row: the Point case has three WKTs and the types {1, 1},
  // since its empty one becomes a null record that makes no feature.
  std::vector<int> types;  // geometry type code of each feature made
};

class ShapefilePeerTest : public ::testing::TestWithParam<ShapeCase> {};

// Each case goes from WKT to CSV, then through ogr2ogr to a shapefile, which ogrinfo and the
// reader both open. The two results are then compared record by record.
TEST_P(ShapefilePeerTest, MatchesOgrInfo) {
  XGEO_REQUIRE_TOOL("ogr2ogr");
  const ShapeCase& c = GetParam();
  TempDir dir;
  std::vector<CsvRow> rows;
  // Attribute rows are reused in turn, so a case can have more geometries than there are rows; the
  // first feature gets kAttributes[0] in every case, which the last check of the test relies on.
  for (std::size_t i = 0; i < c.wkts.size(); ++i)
    rows.push_back({c.wkts[i], kAttributes[i % kAttributes.size()]});
  const std::string csv = WriteCsv(dir, rows);
  const std::string shp = dir.File("out.shp");
  // SHPT fixes the shape type of the file instead of leaving it to the data. KEEP_GEOM_COLUMNS=NO
  // keeps the WKT column from being written as an attribute as well, which the reader's table
  // would then hold too.
  ASSERT_EQ(RunCommand("ogr2ogr -q -f 'ESRI Shapefile' -oo KEEP_GEOM_COLUMNS=NO -lco SHPT=" +
                       std::string(c.shpt) + " '" + shp + "' '" + csv + "' 2>&1"),
            0);
  const std::map<long, OgrFeature> expected = OgrInfoFeatures(shp);
  // ogrinfo lists null records too, so this counts all rows, while the check on Features() below
  // counts just those with a geometry.
  ASSERT_EQ(expected.size(), c.wkts.size());
  XGeoBase base;
  XGeoClass* cls = base.OpenShapefile(shp.c_str());
  ASSERT_NE(cls, nullptr);
  ASSERT_EQ(cls->Features().size(), c.types.size());
  // k walks the features and fid the records; the map is sorted by FID, so both advance in file
  // order. In the Point case the FIDs with a geometry are 0 and 2 for k = 0 and 1, and the second
  // feature must still report record 2.
  std::size_t k = 0;
  for (const auto& [fid, feature] : expected) {
    if (feature.wkt.empty()) continue;  // a null record: no feature, index used up
    // Stops before Features()[k] and types[k] could be read past their end; both were checked
    // above to have the same size.
    ASSERT_LT(k, c.types.size());
    XGeoVector* f = cls->Features()[k];
    SCOPED_TRACE(feature.wkt);
    EXPECT_EQ(ShapeRecord(f), fid);
    EXPECT_EQ(f->Type(), c.types[k]);
    EXPECT_EQ(f->NbPt(), WktPairs(feature.wkt).size());
    // Part counts are compared from GEO_TYPE_MLINE_2D upwards, leaving out the two POLY types. For
    // MULTILINESTRING ((1 1,2 2),(3 3,4 5,6 6)) both sides must say 2.
    if (f->Type() >= GEO_TYPE_MLINE_2D && f->Type() != GEO_TYPE_POLY_2D &&
        f->Type() != GEO_TYPE_POLY_3D) {
      EXPECT_EQ(f->NbPart(), WktParts(feature.wkt));
    }
    EXPECT_EQ(f->Frame(), WktFrame(feature.wkt));
    EXPECT_TRUE(xgeo_test::SameGeometry(f, feature.wkt));
    // SameGeometry compares x and y alone, so Z is checked here, vertex by vertex. Polygons are
    // skipped because GDAL may regroup their rings, which would break the pairing by index. The
    // geometry is loaded again since SameGeometry unloads what it loaded itself.
    if (f->Is3D() && feature.wkt.find("POLYGON") == std::string::npos) {
      ASSERT_TRUE(f->LoadGeom());
      const std::vector<double> zs = xgeo_test::WktZs(feature.wkt);
      ASSERT_EQ(zs.size(), f->NbPt());
      for (uint32_t i = 0; i < f->NbPt(); ++i)
        EXPECT_EQ(f->Z(i), zs[i]) << "vertex " << i;
      f->Unload();
    }
    // Measures as GDAL reads them (rings of these cases in file order).
    std::vector<double> ms;
    // ReadMeasures must return true exactly when the WKT carries M values. POINT M (1 2 30)
    // expects {30}; a geometry with Z but no M expects false and a list left empty.
    EXPECT_EQ(f->ReadMeasures(ms), !xgeo_test::WktMs(feature.wkt).empty());
    EXPECT_EQ(ms, xgeo_test::WktMs(feature.wkt));
    EXPECT_TRUE(xgeo_test::SameAttributes(f, feature));
    ++k;
  }
  EXPECT_EQ(k, c.types.size());
  // SameValue would not show that the CSV quoting survived as intended if both sides were wrong in
  // the same way, so one known text is checked outright.
  EXPECT_EQ(cls->Features()[0]->FindAttribute("NOM", false), "a,b");
}

// Measures do not change the type code: PointM expects 1 like Point, and PointZM expects 2 like
// PointZ. The number of parts does: one ARC file gives 7 for two lines and 5 for a single one, and
// a polygon with one hole gives 11, not 9, as it has two rings.
INSTANTIATE_TEST_SUITE_P(
    Ogr2Ogr, ShapefilePeerTest,
    ::testing::Values(
        ShapeCase{"Point", "POINT", {"POINT (1.5 2.5)", "", "POINT (3 4)"}, {1, 1}},
        ShapeCase{"PointZ", "POINTZ", {"POINT Z (1 2 3)", "POINT Z (4 5 -6)"}, {2, 2}},
        ShapeCase{"PointM", "POINTM", {"POINT M (1 2 30)", "", "POINT M (4 5 60)"}, {1, 1}},
        ShapeCase{"MultiPoint", "MULTIPOINT", {"MULTIPOINT ((1 1),(2 3),(5 -1))"}, {3}},
        ShapeCase{"MultiPointZ", "MULTIPOINTZ", {"MULTIPOINT Z ((1 1 1),(2 3 4))"}, {4}},
        ShapeCase{"LineString", "ARC", {"LINESTRING (1 1,2 3,4 1)", ""}, {5}},
        ShapeCase{"LineStringZ", "ARCZ", {"LINESTRING Z (1 1 5,2 3 6,4 1 7)"}, {6}},
        ShapeCase{"MultiLineString",
                  "ARC",
                  {"MULTILINESTRING ((1 1,2 2),(3 3,4 5,6 6))", "LINESTRING (7 7,8 9)"},
                  {7, 5}},
        ShapeCase{"Polygon", "POLYGON", {"POLYGON ((1 1,1 4,4 4,4 1,1 1))", ""}, {9}},
        ShapeCase{"PolygonZ", "POLYGONZ", {"POLYGON Z ((1 1 1,1 4 2,4 4 3,4 1 4,1 1 1))"}, {10}},
        ShapeCase{"PointZM", "POINTZM", {"POINT ZM (1 2 3 4)", "POINT ZM (4 5 -6 -7.5)"}, {2, 2}},
        ShapeCase{"MultiPointZM", "MULTIPOINTZM", {"MULTIPOINT ZM ((1 1 1 8),(2 3 4 9))"}, {4}},
        ShapeCase{"LineStringM", "ARCM", {"LINESTRING M (1 1 5,2 3 6,4 1 7)", ""}, {5}},
        ShapeCase{"MultiLineStringZM",
                  "ARCZM",
                  {"MULTILINESTRING ZM ((1 1 2 3,2 2 3 4),(3 3 4 5,4 5 6 7,6 6 7 8))"},
                  {8}},
        ShapeCase{
            "PolygonM", "POLYGONM", {"POLYGON M ((1 1 10,1 4 20,4 4 30,4 1 40,1 1 10))"}, {9}},
        ShapeCase{"PolygonZM",
                  "POLYGONZM",
                  {"POLYGON ZM ((1 1 1 0.5,1 4 2 1.5,4 4 3 2.5,4 1 4 3.5,1 1 1 0.5))"},
                  {10}},
        ShapeCase{"MultiPolygonWithHoles",
                  "POLYGON",
                  {"MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2)),"
                   "((20 20,20 30,30 30,20 20)))",
                   "", "POLYGON ((1 1,1 4,4 4,4 1,1 1),(2 2,3 2,3 3,2 2))"},
                  {11, 11}}),
    [](const ::testing::TestParamInfo<ShapeCase>& param_info) {
      return std::string(param_info.param.name);
    });

// dBASE kinds ogr2ogr does not write (F, L) and the others, in a hand-made
// table that GDAL reads too.
TEST(DBasePeerTest, EveryCharacterKindMatchesOgrInfo) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  using xgeo_test::DbfField;
  using xgeo_test::Pad;
  using xgeo_test::RPad;
  TempDir dir;
  xgeo_test::ShpBuilder shp(1, 0, 0, 9, 9);
  // The points are (1,2), (2,3) and (3,4), inside the 0 to 9 bounds given to the header. No record
  // is null, so record numbers and feature indexes agree in this test.
  for (int i = 0; i < 3; ++i)
    shp.AddRecord(xgeo_test::PointContent(1, i + 1, i + 2));
  WriteFileBytes(dir.File("t.shp"), shp.Bytes());
  const std::vector<DbfField> fields = {{"NOM", 'C', 12, 0},
                                        {"SURF", 'N', 10, 2},
                                        {"RATIO", 'F', 12, 4},
                                        {"DT", 'D', 8, 0},
                                        {"OK", 'L', 1, 0}};
  // Each row must fill its fields exactly, 12 + 10 + 12 + 8 + 1 = 43 bytes, or the later fields
  // shift; BuildDbf pads at the end of a row only. The third row is the null case: blanks
  // throughout and '?' for the logical.
  WriteFileBytes(
      dir.File("t.dbf"),
      xgeo_test::BuildDbf(
          fields, {Pad("Maison", 12) + RPad("12.50", 10) + RPad("0.1250", 12) + "20240131" + "T",
                   Pad("a b;c", 12) + RPad("-3.00", 10) + RPad("-1.5000", 12) + "19991201" + "F",
                   Pad("", 12) + RPad("", 10) + RPad("", 12) + "        " + "?"}));
  // Only .shp and .dbf were written, so GDAL is told to rebuild the missing .shx.
  const auto expected = OgrInfoFeatures(dir.File("t.shp"), "--config SHAPE_RESTORE_SHX YES");
  ASSERT_EQ(expected.size(), 3u);
  XGeoBase base;
  XGeoClass* cls = base.OpenShapefile(dir.File("t.shp").c_str());
  ASSERT_NE(cls, nullptr);
  ASSERT_EQ(cls->Features().size(), 3u);
  for (const auto& [fid, feature] : expected) {
    // The FID can index the features directly because all three records have a geometry; with null
    // records it would point too far.
    XGeoVector* f = cls->Features()[static_cast<std::size_t>(fid)];
    EXPECT_TRUE(xgeo_test::SameGeometry(f, feature.wkt));
    EXPECT_TRUE(xgeo_test::SameAttributes(f, feature));
  }
  // SameAttributes compares numbers by value, trims blanks and maps T to 1, so it would miss a
  // change in the text itself. These lines pin it: the logical stays "T", -1.5000 keeps its zeros,
  // and twelve blanks come back as a single one.
  EXPECT_EQ(cls->Features()[0]->FindAttribute("OK", false), "T");
  EXPECT_EQ(cls->Features()[1]->FindAttribute("RATIO", false), "-1.5000");
  EXPECT_EQ(cls->Features()[2]->FindAttribute("NOM", false), " ");
}

// A layer with null geometries between real ones, written to MIF by GDAL:
// every feature keeps its own row.
TEST(MifPeerTest, Ogr2OgrLayerWithNullGeometriesKeepsEveryRow) {
  XGEO_REQUIRE_TOOL("ogr2ogr");
  TempDir dir;
  // Geometries sit in rows 0, 2, 5, 6 and 8. With single and double gaps between them, a reader
  // that counted features instead of objects would take its attributes from the wrong row,
  // starting with the second feature.
  const std::string csv = WriteCsv(
      dir,
      {{"POINT (1.5 2.5)", kAttributes[0]},
       {"", kAttributes[1]},
       {"LINESTRING (1 1,2 3,4 1)", kAttributes[2]},
       {"", kAttributes[0]},
       {"", kAttributes[1]},
       {"MULTILINESTRING ((1 1,2 2),(3 3,4 5,6 6))", kAttributes[1]},
       {"POLYGON ((1 1,1 4,4 4,4 1,1 1),(2 2,3 2,3 3,2 2))", kAttributes[2]},
       {"", kAttributes[2]},
       {"MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0)),((20 20,20 30,30 30,20 20)))", kAttributes[0]}});
  const std::string mif = dir.File("out.mif");
  // FORMAT=MIF asks the MapInfo driver for the MIF/MID text pair instead of its default TAB files.
  ASSERT_EQ(RunCommand("ogr2ogr -q -f 'MapInfo File' -dsco FORMAT=MIF -oo KEEP_GEOM_COLUMNS=NO '" +
                       mif + "' '" + csv + "' 2>&1"),
            0);
  const auto expected = OgrInfoFeatures(mif);
  ASSERT_EQ(expected.size(), 9u);
  XGeoBase base;
  XGeoClass* cls = base.OpenMifMid(mif.c_str());
  ASSERT_NE(cls, nullptr);
  // Types of the five features made, in row order. The three-vertex LINESTRING is 7 here, while
  // the shapefile cases above expect 5 for the same line; both polygon rows are 11.
  const int types[] = {1, 7, 7, 11, 11};
  ASSERT_EQ(cls->Features().size(), 5u);
  std::size_t k = 0;
  for (const auto& [fid, feature] : expected) {
    if (feature.wkt.empty()) continue;
    XGeoVector* f = cls->Features()[k];
    SCOPED_TRACE(feature.wkt);
    // The LINESTRING has FID 3 and must report row 2, although it is the second feature made.
    EXPECT_EQ(MifRow(f), fid - 1);
    EXPECT_EQ(f->Type(), types[k]);
    EXPECT_TRUE(xgeo_test::SameGeometry(f, feature.wkt));
    EXPECT_TRUE(xgeo_test::SameAttributes(f, feature));
    ++k;
  }
  // Features 0, 1 and 2 come from rows 0, 2 and 5, which were given kAttributes[0], [2] and [1];
  // the texts therefore prove the row as well as the unquoting.
  EXPECT_EQ(cls->Features()[0]->FindAttribute("NOM", false), "a,b");
  EXPECT_EQ(cls->Features()[1]->FindAttribute("NOM", false), "zz");
  EXPECT_EQ(cls->Features()[2]->FindAttribute("NOM", false), "x \"q\"");
}

// Column types GDAL does not write, in a hand-made pair that GDAL reads.
TEST(MifPeerTest, EveryColumnTypeMatchesOgrInfo) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  TempDir dir;
  // Four objects, Point, Text, Region and Pline, in the order of the four MID rows below. The
  // delimiter is a semicolon, so that the quoted "a;b" in the first row tests a delimiter inside a
  // value.
  WriteFileBytes(dir.File("t.mif"),
                 "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \";\"\r\n"
                 "CoordSys NonEarth Units \"m\" Bounds (0, 0) (100, 100)\r\nColumns 7\r\n"
                 "  NOM Char(20)\r\n  N Integer\r\n  S SmallInt\r\n  F Float\r\n"
                 "  D Decimal(10,2)\r\n  DT Date\r\n  OK Logical\r\nData\r\n\r\n"
                 "Point 1 2\r\nText\r\n    \"t\"\r\n    1 1 2 2\r\n"
                 "Region 1\r\n  4\r\n1 1\r\n1 5\r\n5 5\r\n1 1\r\n    Pen (1,2,0)\r\n"
                 "Pline 2\r\n3 3\r\n4 4\r\n");
  WriteFileBytes(dir.File("t.mid"),
                 "\"a;b\";12;-3;1.5;12.50;20240131;T\r\n\"text\";0;0;0;0;;F\r\n"
                 "\"r\";-7;5;-0.25;3.10;19991201;F\r\n\"\"\"q\"\"\";1;1;1;1;20000101;T\r\n");
  const auto expected = OgrInfoFeatures(dir.File("t.mif"));
  ASSERT_EQ(expected.size(), 4u);
  XGeoBase base;
  XGeoClass* cls = base.OpenMifMid(dir.File("t.mif").c_str());
  ASSERT_NE(cls, nullptr);
  // The Text object makes no feature but still uses up its MID row, so the three features hold
  // rows 0, 2 and 3, which are FIDs 1, 3 and 4 for ogrinfo.
  ASSERT_EQ(cls->Features().size(), 3u);
  for (XGeoVector* f : cls->Features()) {
    const OgrFeature& feature = expected.at(MifRow(f) + 1);
    SCOPED_TRACE(feature.wkt);
    EXPECT_TRUE(xgeo_test::SameGeometry(f, feature.wkt));
    EXPECT_TRUE(xgeo_test::SameAttributes(f, feature));
  }
  EXPECT_EQ(cls->Features()[0]->FindAttribute("NOM", false), "a;b");
  EXPECT_EQ(cls->Features()[2]->FindAttribute("NOM", false), "\"q\"");
  // Indexes follow the Columns list of the header: 2 is S SmallInt, 4 is D Decimal(10,2).
  const auto& attrs = cls->Schema().Attributes();
  ASSERT_EQ(attrs.size(), 7u);
  EXPECT_EQ(attrs[2].type, ATTR_STRING);  // SmallInt with a capital I
  EXPECT_EQ(attrs[4].type, ATTR_NUMERIC_N);
}

// GDAL's own MapInfo samples: every feature made carries the values ogrinfo
// reports for the same object. Files whose MID rows hold quoted line breaks
// are left out: such rows stay split by line here.
struct MitabSample {
  const char* file;
  const char* code_page;  // of the file's texts, empty when GDAL leaves them as they are
};

class MitabSampleTest : public ::testing::TestWithParam<MitabSample> {};

TEST_P(MitabSampleTest, FeaturesCarryOgrInfoValues) {
  const std::string path =
      xgeo_test::RealDataPath(std::string("gdal-autotest-mitab/") + GetParam().file);
  ASSERT_TRUE(xgeo_test::DataFilePresent(path));
  XGEO_REQUIRE_TOOL("ogrinfo");
  // Texts compare as the bytes of the file: GDAL's recoding is undone.
  const auto expected = OgrInfoFeatures(path, "", GetParam().code_page);
  ASSERT_FALSE(expected.empty());
  XGeoBase base;
  XGeoClass* cls = base.OpenMifMid(path.c_str());
  ASSERT_NE(cls, nullptr);
  // The loop runs over the features made, not over GDAL's objects, so an object that makes no
  // feature here is not reported as a difference.
  for (XGeoVector* f : cls->Features()) {
    const long fid = MifRow(f) + 1;
    // Checked before at(), which would throw and lose the message naming the object.
    ASSERT_EQ(expected.count(fid), 1u) << "no object " << fid << " in ogrinfo";
    const OgrFeature& feature = expected.at(fid);
    SCOPED_TRACE(feature.wkt);
    // The text before the first blank, so a Z or M tag does not take part. A feature without
    // geometry gives an empty kind.
    const std::string kind = feature.wkt.substr(0, feature.wkt.find(' '));
    if (f->Type() == GEO_TYPE_POINT_2D) {
      EXPECT_EQ(kind, "POINT");
    }
    if (f->Type() == GEO_TYPE_LINE_2D) {
      EXPECT_EQ(kind, "LINESTRING");
    }
    if (f->Type() == GEO_TYPE_MLINE_2D) {
      // GDAL prints a multi-line with one part as a LINESTRING, so both kinds are accepted.
      EXPECT_TRUE(kind == "LINESTRING" || kind == "MULTILINESTRING");
    }
    if (f->Type() == GEO_TYPE_MPOLY_2D) {
      EXPECT_TRUE(kind == "POLYGON" || kind == "MULTIPOLYGON");
    }
    if (f->Type() == GEO_TYPE_MPOINT_2D) {
      EXPECT_EQ(kind, "MULTIPOINT");
    }
    // For polygons the test stops at the kind and the attributes; vertices are compared for the
    // other kinds.
    if (kind != "POLYGON" && kind != "MULTIPOLYGON") {
      EXPECT_TRUE(xgeo_test::SameGeometry(f, feature.wkt));
    }
    EXPECT_TRUE(xgeo_test::SameAttributes(f, feature));
  }
}

INSTANTIATE_TEST_SUITE_P(
    GdalAutotest, MitabSampleTest,
    ::testing::Values(MitabSample{"small.mif", ""}, MitabSample{"small_ntf.mif", ""},
                      MitabSample{"all_geoms.mif", ""}, MitabSample{"nomid.mif", ""},
                      MitabSample{"empty_first_field_with_tab_delimiter.mif", ""},
                      MitabSample{"single_field.mif", ""}, MitabSample{"utf8.mif", ""},
                      MitabSample{"win1251.mif", "CP1251"},
                      MitabSample{"win1251_text.mif", "CP1251"}, MitabSample{"proj_34.mif", ""},
                      MitabSample{"proj_35.mif", ""}),
    [](const ::testing::TestParamInfo<MitabSample>& param_info) {
      std::string name = param_info.param.file;
      name = name.substr(0, name.find('.'));
      // GoogleTest accepts only letters, digits and underscores in a test name, and each name must
      // be unique within the suite. The cast matters because isalnum is undefined for negative
      // char values.
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// A quoted value over several MID lines is one value, its line feeds kept,
// as GDAL reads it; the next row stays with the next object.
TEST(MitabSampleSplitTest, QuotedLineBreaksStayInTheValueAsGdalReadsThem) {
  const std::string path = xgeo_test::RealDataPath("gdal-autotest-mitab/multilinemid.mif");
  ASSERT_TRUE(xgeo_test::DataFilePresent(path));
  XGeoBase base;
  XGeoClass* cls = base.OpenMifMid(path.c_str());
  ASSERT_NE(cls, nullptr);
  ASSERT_EQ(cls->Features().size(), 2u);
  // The expected rows are written out here as name and value in turn, without running ogrinfo. The
  // first Notes value spans a blank line, which must stay as a second line feed.
  std::vector<std::string> row;
  ASSERT_TRUE(cls->Features()[0]->ReadAttributes(row));
  EXPECT_EQ(row,
            (std::vector<std::string>{"Name", "NAME1", "Notes", "MULTI\n\nLINE", "Awesome", "F"}));
  // The same vector is passed again and compared whole, so the second read must replace the first
  // row, not append to it. It also shows that the next row begins after the last line of the
  // quoted value.
  ASSERT_TRUE(cls->Features()[1]->ReadAttributes(row));
  EXPECT_EQ(row,
            (std::vector<std::string>{"Name", "NAME2", "Notes", "MULTI\nLINE2", "Awesome", "F"}));
}

// Copies every file named like path (same folder, same base name, any
// extension) into dir; returns the copy of path, empty on failure.
std::string CopyFileSet(const std::string& path, const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::path source(path);
  std::error_code ec;
  // With ec, a folder that cannot be opened yields an empty loop instead of an exception, and the
  // test after the loop then returns the empty path.
  for (const fs::directory_entry& entry : fs::directory_iterator(source.parent_path(), ec)) {
    // stem() drops the last extension only: a.dbf goes with a.shp, but a.shp.xml has the stem
    // a.shp and is not copied.
    if (entry.path().stem() != source.stem()) continue;
    // Returns at once because the next successful copy would clear ec. copy_file without options
    // also fails when the target exists, so dir must not already hold these names.
    if (!fs::copy_file(entry.path(), dir / entry.path().filename(), ec)) return "";
  }
  if (ec) return "";
  return (dir / source.filename()).string();
}

}  // namespace

// Real shapefiles written by other tools: every feature made carries the
// geometry and attribute texts ogrinfo reports for the same record, and
// every record GDAL gives a geometry makes a feature. (MultiPatch files make
// no feature here, GDAL reads them as polygons: they are left out.)
class RealShapefileTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RealShapefileTest, FeaturesMatchOgrInfo) {
  const std::string path = xgeo_test::RealDataPath(GetParam());
  ASSERT_TRUE(xgeo_test::DataFilePresent(path));
  XGEO_REQUIRE_TOOL("ogrinfo");
  // GDAL rewrites (or makes) the .shx beside the file it opens with
  // SHAPE_RESTORE_SHX, even read-only: it gets a copy, the repository's
  // files stay as shipped, and the readers see them as shipped.
  TempDir dir;
  const std::string copy = CopyFileSet(path, dir.Path());
  ASSERT_FALSE(copy.empty()) << path;
  // Texts as stored (no recoding); the .shx is not needed here.
  const auto expected =
      OgrInfoFeatures(copy, "--config SHAPE_ENCODING \"\" --config SHAPE_RESTORE_SHX YES");
  XGeoBase base;
  XGeoClass* cls = base.OpenShapefile(path.c_str());
  ASSERT_NE(cls, nullptr);
  // Keyed by record because some records may make no feature, so a position in Features() does not
  // tell the FID.
  std::map<long, XGeoVector*> ours;
  for (XGeoVector* f : cls->Features())
    ours[ShapeRecord(f)] = f;
  for (const auto& [fid, feature] : expected) {
    const bool made = ours.count(fid) == 1;
    // GDAL shows a missing geometry either by no WKT line at all or by a text such as POLYGON
    // EMPTY; both count as empty.
    const bool empty = feature.wkt.empty() || feature.wkt.find("EMPTY") != std::string::npos;
    if (!made) {
      EXPECT_TRUE(empty) << "record " << fid << " made no feature: " << feature.wkt;
      continue;
    }
    XGeoVector* f = ours[fid];
    SCOPED_TRACE("record " + std::to_string(fid));
    // A feature may exist for a record GDAL finds empty; its geometry is then not compared, but
    // its attributes still are.
    if (!empty) {
      EXPECT_TRUE(xgeo_test::SameGeometry(f, feature.wkt));
    }
    EXPECT_TRUE(xgeo_test::SameAttributes(f, feature));
  }
  // The loop visits GDAL's records only, so a surplus of features would go unseen without this
  // count. The lookup ours[fid] above adds no entry, since it is reached only for a key that is
  // present.
  EXPECT_LE(ours.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    OtherTools, RealShapefileTest,
    ::testing::Values(
        "dgfip-edigeo-luxiol-cornillon/batiments_25354_l93.shp",
        "dgfip-edigeo-luxiol-cornillon/parcelles_13029_0A01_l93.shp",
        "etalab-cadastre-91216-2022/parcelles_91216_l93.shp", "gdal-autotest-shp/Stacks.shp",
        "gdal-autotest-shp/arcm_with_m.shp", "gdal-autotest-shp/bigoffset.shp",
        "gdal-autotest-shp/emptymultipoly.shp", "gdal-autotest-shp/multipointz_non_constant_z.shp",
        "gdal-autotest-shp/multipolygon_as_invalid_polygon.shp", "gdal-autotest-shp/pointnan.shp",
        "gdal-autotest-shp/pointzm_with_one_valid_m.shp", "gdal-autotest-shp/poly.shp",
        "gdal-autotest-shp/polygonm_with_m.shp", "gdal-autotest-shp/testpoly.shp",
        "gdal-autotest-shp/testpointzm.shp", "mbostock-shapefile-tests/boolean-property.shp",
        "mbostock-shapefile-tests/date-property.shp",
        "mbostock-shapefile-tests/latin1-property.shp",
        "mbostock-shapefile-tests/mixed-properties.shp", "mbostock-shapefile-tests/null.shp",
        "mbostock-shapefile-tests/number-null-property.shp", "mbostock-shapefile-tests/pointm.shp",
        "mbostock-shapefile-tests/polylinem.shp", "mbostock-shapefile-tests/utf8-property.shp",
        "pyshp-tests/MyPolyZ.shp", "pyshp-tests/NullTest.shp",
        "shapelib-shape-eg-data/3dpoints.shp", "shapelib-shape-eg-data/anno.shp",
        "shapelib-shape-eg-data/brklinz.shp", "shapelib-shape-eg-data/masspntz.shp",
        "shapelib-shape-eg-data/multipnt.shp", "shapelib-shape-eg-data/polygon.shp"),
    [](const ::testing::TestParamInfo<const char*>& param_info) {
      std::string name = param_info.param;
      // The folder is dropped from the test name, so two files with the same base name in
      // different folders would clash and could not both be listed.
      name = name.substr(name.find('/') + 1);
      name = name.substr(0, name.find('.'));
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// Files GDAL reads whole although records break the rules: a record whose
// counts do not fit it is a feature that cannot be loaded (GDAL reports it
// as corrupt and gives it no geometry), and records of other types than the
// header's are read as their own type. The file opens either way.
class NonConformantShapefileTest : public ::testing::TestWithParam<const char*> {};

TEST_P(NonConformantShapefileTest, OpensAndMatchesOgrInfoRecordByRecord) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  const std::string path = xgeo_test::RealDataPath(std::string("gdal-autotest-shp/") + GetParam());
  ASSERT_TRUE(xgeo_test::DataFilePresent(path));
  // SHAPE_RESTORE_SHX is not set here, so the file is read where it lies, without the copy the
  // test above makes.
  const auto expected = OgrInfoFeatures(path, "--config SHAPE_ENCODING \"\"");
  ASSERT_FALSE(expected.empty());
  XGeoBase base;
  XGeoClass* cls = base.OpenShapefile(path.c_str());
  ASSERT_NE(cls, nullptr);
  // Every record must make a feature here, even one whose geometry GDAL rejects; the loop then
  // looks each one up by its record number.
  ASSERT_EQ(cls->Features().size(), expected.size());
  for (XGeoVector* f : cls->Features()) {
    const auto it = expected.find(ShapeRecord(f));
    ASSERT_NE(it, expected.end()) << ShapeRecord(f);
    SCOPED_TRACE("record " + std::to_string(it->first));
    const std::string& wkt = it->second.wkt;
    const bool empty = wkt.empty() || wkt.find("EMPTY") != std::string::npos;
    // Loading must fail exactly where GDAL gives no geometry. The Unload after it lets
    // SameGeometry start from an unloaded feature and do its own load.
    EXPECT_EQ(f->LoadGeom(), !empty);
    f->Unload();
    if (!empty) {
      EXPECT_TRUE(xgeo_test::SameGeometry(f, wkt));
    }
    // Outside the empty test on purpose of coverage: the attributes must be readable even when the
    // geometry of the record cannot be loaded.
    EXPECT_TRUE(xgeo_test::SameAttributes(f, it->second));
  }
}

INSTANTIATE_TEST_SUITE_P(GdalAutotest, NonConformantShapefileTest,
                         ::testing::Values("buggymultipoly.shp",
                                           "mixed_shape_type_non_conformant.shp"),
                         [](const ::testing::TestParamInfo<const char*>& param_info) {
                           const std::string name = param_info.param;
                           return name.substr(0, name.find('.'));
                         });
