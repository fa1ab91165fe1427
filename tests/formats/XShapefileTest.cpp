// SPDX-License-Identifier: MIT
#include "xgeo/formats/XShapefile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <memory>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "testsupport/DbaseBytes.h"
#include "testsupport/FileBytes.h"
#include "testsupport/ShapefileBytes.h"
#include "xgeo/core/XFileManager.h"
#include "xgeo/formats/XShapefileVector.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"

namespace {

using xgeo_test::BuildDbf;
using xgeo_test::DbfField;
using xgeo_test::Pad;
using xgeo_test::PointContent;
using xgeo_test::PolyContent;
using xgeo_test::PutLE32;
using xgeo_test::SetBE32;
using xgeo_test::SetLE32;
using xgeo_test::ShpBuilder;
using xgeo_test::ShpPoint;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

::testing::AssertionResult SameVertices(XGeoVector* f, const std::vector<ShpPoint>& expected,
                                        bool with_z) {
  // The count is compared first, since the loop below indexes the feature by the expected size and
  // could otherwise run past its vertices.
  if (f->NbPt() != expected.size())
    return ::testing::AssertionFailure() << "NbPt " << f->NbPt() << " vs " << expected.size();
  for (uint32_t i = 0; i < expected.size(); ++i) {
    const XPt2D p = f->Pt(i);
    // Exact comparison is meant: coordinates are stored as 8-byte doubles, so a correct read gives
    // back the same values without a tolerance.
    if (p.x != expected[i].x || p.y != expected[i].y)
      return ::testing::AssertionFailure()
             << "vertex " << i << " is (" << p.x << ", " << p.y << ") instead of (" << expected[i].x
             << ", " << expected[i].y << ")";
    if (with_z && f->Z(i) != expected[i].z)
      return ::testing::AssertionFailure() << "z of vertex " << i << " is " << f->Z(i);
  }
  return ::testing::AssertionSuccess();
}

// One record written as shape_type and the geometry it must become. The part count matters as well
// as the type: type 3 with parts {0} gives 5, with {0, 2} it gives 7.
struct ShapeCase {
  const char* name;
  uint32_t shape_type;
  std::vector<uint32_t> parts;  // empty for points and multi-points
  int expected_type;            // geometry type code of the feature made
};

// A closed rectangle whose last vertex repeats the first. Its extent is (1, 2, 4, 6) and its
// elevations run from 10 to 13, figures the tests below rely on, so a change here must be carried
// into them.
const std::vector<ShpPoint> kPts = {{1, 2, 10}, {4, 2, 11}, {4, 6, 12}, {1, 6, 13}, {1, 2, 10}};

class ShapeTypeTest : public ::testing::TestWithParam<ShapeCase> {};

// Follows a feature through its life: what is known right after Open, what LoadGeom adds, and what
// remains after Unload. Points leave the test early because they are complete as soon as the file
// is open.
TEST_P(ShapeTypeTest, OpensAndLoadsWithCountsFrameAndVertices) {
  const ShapeCase& c = GetParam();
  TempDir dir;
  // The last four arguments are the box written in the file header. The point used below, (3.5,
  // -7.25), lies outside it, so the check on the map's frame shows that it comes from the header
  // and not from the records.
  ShpBuilder shp(c.shape_type, 1, 2, 4, 6);
  const bool point = c.shape_type == 1 || c.shape_type == 11 || c.shape_type == 21;
  if (point) {
    shp.AddRecord(PointContent(c.shape_type, 3.5, -7.25, 99.5));
  } else {
    shp.AddRecord(PolyContent(c.shape_type, c.parts, kPts));
  }
  WriteFileBytes(dir.File("a.shp"), shp.Bytes());
  XShapefile map;
  ASSERT_TRUE(map.Open(dir.File("a.shp")));
  EXPECT_EQ(map.Name(), "a.shp");
  EXPECT_EQ(map.Frame(), XFrame(1, 2, 4, 6));
  ASSERT_EQ(map.Features().size(), 1u);
  XGeoVector* f = map.Features()[0];
  EXPECT_EQ(f->Type(), c.expected_type);
  EXPECT_EQ(f->Map(), &map);
  if (point) {
    // A point record has no box of its own, so its frame shrinks to the point: both corners are
    // (3.5, -7.25).
    EXPECT_EQ(f->Frame(), XFrame(3.5, -7.25, 3.5, -7.25));
    EXPECT_TRUE(f->IsLoaded());
    // Loading a feature that is already loaded must succeed too, so callers can call LoadGeom
    // without asking what kind of feature they hold.
    EXPECT_TRUE(f->LoadGeom());
    EXPECT_EQ(f->Pt(0), XPt2D(3.5, -7.25));
    if (c.shape_type == 11) {
      EXPECT_EQ(f->Z(0), 99.5);
    }
    return;
  }
  EXPECT_EQ(f->Frame(), XFrame(1, 2, 4, 6));
  // Frame and vertex count are available before the vertices are loaded, so a caller can filter or
  // size things without reading the geometry.
  EXPECT_EQ(f->NbPt(), kPts.size());
  EXPECT_FALSE(f->IsLoaded());
  ASSERT_TRUE(f->LoadGeom());
  EXPECT_TRUE(SameVertices(f, kPts, f->Is3D()));
  // Part starts are checked just for several parts. One part gives a single-part class, and the
  // polygon without parts has no list to compare.
  if (!c.parts.empty() && c.parts.size() != 1) {
    ASSERT_EQ(f->NbPart(), c.parts.size());
    for (uint32_t k = 0; k < c.parts.size(); ++k)
      EXPECT_EQ(f->Part(k), c.parts[k]);
  }
  if (f->Is3D()) {
    EXPECT_EQ(f->Zmin(), 10);
    EXPECT_EQ(f->Zmax(), 13);
  }
  // Unload drops the vertices but not the count, which must still be 5 afterwards.
  f->Unload();
  EXPECT_FALSE(f->IsLoaded());
  EXPECT_EQ(f->NbPt(), kPts.size());
}

// The expected codes follow a pattern: Z types give the even ones, M types the same code as their
// plain 2-D type (23 and 3 both give 5). A polygon without parts gets 11, the code of a polygon
// with several.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, ShapeTypeTest,
    ::testing::Values(
        ShapeCase{"Point", 1, {}, 1}, ShapeCase{"PointZ", 11, {}, 2},
        ShapeCase{"PointM", 21, {}, 1}, ShapeCase{"MultiPoint", 8, {}, 3},
        ShapeCase{"MultiPointZ", 18, {}, 4}, ShapeCase{"MultiPointM", 28, {}, 3},
        ShapeCase{"PolyLineOnePart", 3, {0}, 5}, ShapeCase{"PolyLineTwoParts", 3, {0, 2}, 7},
        ShapeCase{"PolyLineMOnePart", 23, {0}, 5}, ShapeCase{"PolyLineZOnePart", 13, {0}, 6},
        ShapeCase{"PolyLineZTwoParts", 13, {0, 3}, 8}, ShapeCase{"PolygonOnePart", 5, {0}, 9},
        ShapeCase{"PolygonTwoParts", 5, {0, 2}, 11}, ShapeCase{"PolygonMTwoParts", 25, {0, 1}, 11},
        ShapeCase{"PolygonZOnePart", 15, {0}, 10},
        ShapeCase{"PolygonZThreeParts", 15, {0, 1, 3}, 12}, ShapeCase{"PolygonNoPart", 5, {}, 11}),
    [](const ::testing::TestParamInfo<ShapeCase>& param_info) {
      // GoogleTest accepts just letters, digits and underscores in these names and needs them
      // unique within the suite, so a new case must follow that.
      return std::string(param_info.param.name);
    });

class XShapefileTest : public ::testing::Test {
 protected:
  // Takes the name without its extension and returns the full path. A second call with the same
  // name replaces the file, which the loops over code pages below rely on.
  std::string WriteShp(ShpBuilder& shp, const std::string& name = "a") {
    const std::string path = dir_.File(name + ".shp");
    WriteFileBytes(path, shp.Bytes());
    return path;
  }
  // GoogleTest builds a new fixture object for each test, so files called "a" in different tests
  // do not meet.
  TempDir dir_;
};

// The class is chosen record by record, not once for the file: a two-part line between two single
// ones must not change its neighbours, and the features keep the order of the file.
TEST_F(XShapefileTest, PartCountsChooseSingleOrMultiClassWithRecordIndices) {
  ShpBuilder shp(3);
  shp.AddRecord(PolyContent(3, {0}, {{0, 0, 0}, {1, 1, 0}}));
  shp.AddRecord(PolyContent(3, {0, 2}, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}));
  shp.AddRecord(PolyContent(3, {0}, {{5, 5, 0}, {6, 6, 0}}));
  XShapefile map;
  ASSERT_TRUE(map.Open(WriteShp(shp)));
  ASSERT_EQ(map.Features().size(), 3u);
  EXPECT_NE(dynamic_cast<XShapefileLine2D*>(map.Features()[0]), nullptr);
  EXPECT_NE(dynamic_cast<XShapefileMLine2D*>(map.Features()[1]), nullptr);
  EXPECT_NE(dynamic_cast<XShapefileLine2D*>(map.Features()[2]), nullptr);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(dynamic_cast<XShapefileVector*>(map.Features()[i])->record_index, i);
}

// Table rows are matched to features by record index, not by position in the feature list. The
// null record gives no feature but uses up index 1, so the second feature has index 2 and must
// read row "r2". Counting features instead would give it "r1".
TEST_F(XShapefileTest, NullRecordBetweenPolygonsUsesUpItsIndex) {
  ShpBuilder shp(5);
  shp.AddRecord(PolyContent(5, {0}, kPts));
  shp.AddNull();
  shp.AddRecord(PolyContent(5, {0}, kPts));
  const std::string path = WriteShp(shp);
  WriteFileBytes(dir_.File("a.dbf"),
                 BuildDbf({{"ID", 'C', 4, 0}}, {Pad("r0", 4), Pad("r1", 4), Pad("r2", 4)}));
  XGeoBase base;
  XGeoClass* cls = base.OpenShapefile(path.c_str());
  ASSERT_NE(cls, nullptr);
  ASSERT_EQ(cls->Features().size(), 2u);
  EXPECT_EQ(dynamic_cast<XShapefileVector*>(cls->Features()[1])->record_index, 2);
  EXPECT_EQ(cls->Features()[0]->FindAttribute("ID", false), "r0");
  EXPECT_EQ(cls->Features()[1]->FindAttribute("ID", false), "r2");
  // The second argument makes the field name match without regard to case: "id" finds "ID" with
  // true and gives an empty string with false.
  EXPECT_EQ(cls->Features()[1]->FindAttribute("id", true), "r2");
  EXPECT_EQ(cls->Features()[1]->FindAttribute("id", false), "");
  std::vector<std::string> list;
  ASSERT_TRUE(cls->Features()[1]->ReadAttributes(list));
  // The list alternates field name and value, so one field gives two entries.
  EXPECT_EQ(list, (std::vector<std::string>{"ID", "r2"}));
}

// The walk must step by the content length in each record header. Stepping by the usual size of a
// PointM would start the second record 8 bytes too early, inside the padding of the first.
TEST_F(XShapefileTest, PointMRecordsAreFoundByContentLength) {
  ShpBuilder shp(21);
  // Each PointM record carries its measure and 8 more bytes never read.
  for (int i = 0; i < 3; ++i)
    shp.AddRecord(PointContent(21, i, 10 + i, 0, 5) + std::string(8, 'x'));
  XShapefile map;
  ASSERT_TRUE(map.Open(WriteShp(shp)));
  ASSERT_EQ(map.Features().size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(map.Features()[i]->Pt(0), XPt2D(i, 10 + i));
}

// Measures of every type that may hold them, read on demand: the M types,
// the Z types after their elevations, a record without its measures (they
// are optional in each of them), and one of "no data" only, which holds
// none either. A type without measures never has any.
struct MeasureCase {
  const char* name;
  uint32_t type;
  std::vector<uint32_t> parts;
  std::vector<double> ms;  // as written; empty: no measure bytes
  // False when the type has no measures, when the record leaves them out, and when each one is "no
  // data".
  bool held;               // the feature gives them back
};

class ShapefileMeasureTest : public ::testing::TestWithParam<MeasureCase> {};

// These values have exact binary forms, so they can be compared for equality after the round trip.
const std::vector<double> kMs = {0.5, -2, 1e6, 3.25, 0.5};
// In a shapefile a measure below -1e38 means "no data". All five are below that limit though they
// differ, so a test against one fixed marker value would not pass.
const std::vector<double> kNoData = {-1e39, -2e38, -1e300, -1e39, -1e39};

TEST_P(ShapefileMeasureTest, GivesTheRecordsMeasuresWhenItHoldsThem) {
  const MeasureCase& c = GetParam();
  TempDir dir;
  ShpBuilder shp(c.type);
  const bool point = c.type == 1 || c.type == 11 || c.type == 21;
  // A second record after the first shows that the offsets stay within it.
  for (int k = 0; k < 2; ++k) {
    if (point) {
      std::string content = PointContent(c.type, 3.5, -7.25, 99.5, c.ms.empty() ? 0 : c.ms[0]);
      // The measure is the last 8 bytes of the content, so cutting them leaves a valid record
      // without one. Type 1 never has a measure, and the same cut would take away its y.
      if (c.ms.empty() && c.type != 1) content.resize(content.size() - 8);
      shp.AddRecord(content);
    } else {
      shp.AddRecord(xgeo_test::PolyContentM(c.type, c.parts, kPts, c.ms));
    }
  }
  WriteFileBytes(dir.File("a.shp"), shp.Bytes());
  XShapefile map;
  ASSERT_TRUE(map.Open(dir.File("a.shp")));
  ASSERT_EQ(map.Features().size(), 2u);
  for (XGeoVector* f : map.Features()) {
    // The leftover 42 shows that the list is replaced on success and emptied on failure, since it
    // must equal an empty list when no measures are held.
    std::vector<double> got = {42};
    // Measures are read before LoadGeom is called, so reading them must not depend on loaded
    // vertices.
    EXPECT_EQ(f->ReadMeasures(got), c.held);
    std::vector<double> want;
    if (c.held) want = point ? std::vector<double>{c.ms[0]} : c.ms;
    EXPECT_EQ(got, want);
    // The geometry is what it is without measures.
    ASSERT_TRUE(f->LoadGeom());
    if (!point) {
      EXPECT_TRUE(SameVertices(f, kPts, f->Is3D()));
    }
    // Measures do not make a feature three-dimensional: an M type stays 2-D, and a Z type without
    // measures stays 3-D.
    EXPECT_EQ(f->Is3D(), xgeo_test::HasZ(c.type));
    f->Unload();
  }
}

// The "Without" cases lack the bytes while the "NoData" ones have them filled with "no data"
// values. Both must give false, by different paths in the reader.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, ShapefileMeasureTest,
    ::testing::Values(MeasureCase{"Point", 1, {}, {}, false},
                      MeasureCase{"PointM", 21, {}, {7.5}, true},
                      MeasureCase{"PointMWithout", 21, {}, {}, false},
                      MeasureCase{"PointMNoData", 21, {}, {-1e39}, false},
                      MeasureCase{"PointZM", 11, {}, {-4}, true},
                      MeasureCase{"PointZWithout", 11, {}, {}, false},
                      MeasureCase{"MultiPointM", 28, {}, kMs, true},
                      MeasureCase{"MultiPointZM", 18, {}, kMs, true},
                      MeasureCase{"MultiPointZWithout", 18, {}, {}, false},
                      MeasureCase{"PolyLineMOnePart", 23, {0}, kMs, true},
                      MeasureCase{"PolyLineMTwoParts", 23, {0, 2}, kMs, true},
                      MeasureCase{"PolyLineZMTwoParts", 13, {0, 3}, kMs, true},
                      MeasureCase{"PolyLineZWithout", 13, {0}, {}, false},
                      MeasureCase{"PolygonMOnePart", 25, {0}, kMs, true},
                      MeasureCase{"PolygonZMOnePart", 15, {0}, kMs, true},
                      MeasureCase{"PolygonZMThreeParts", 15, {0, 1, 3}, kMs, true},
                      MeasureCase{"PolygonZNoData", 15, {0, 1}, kNoData, false},
                      MeasureCase{"PolygonZWithout", 15, {0}, {}, false},
                      MeasureCase{"Polygon", 5, {0}, {}, false}),
    [](const ::testing::TestParamInfo<MeasureCase>& param_info) {
      return std::string(param_info.param.name);
    });

// Measures are kept per vertex as written, "no data" ones among others too.
TEST_F(XShapefileTest, NoDataMeasuresAmongOthersAreGivenAsWritten) {
  ShpBuilder shp(25);
  // One real measure is enough for the whole list to be given, and the -1e39 at index 1 stays in
  // place so that measures and vertices keep the same indices.
  const std::vector<double> ms = {1, -1e39, 3, 4, 1};
  shp.AddRecord(xgeo_test::PolyContentM(25, {0}, kPts, ms));
  XShapefile map;
  ASSERT_TRUE(map.Open(WriteShp(shp)));
  std::vector<double> got;
  ASSERT_TRUE(map.Features()[0]->ReadMeasures(got));
  EXPECT_EQ(got, ms);
}

// Type 31 is a multipatch. Its records are passed over without failing the import, so the caller
// gets an empty class, still named after the file.
TEST_F(XShapefileTest, MultiPatchGivesNoFeaturesButAClass) {
  ShpBuilder shp(31);
  std::string content;
  PutLE32(content, 31);
  // The content is well formed in length, 4 bytes of type and 60 of zeros, so it is the type that
  // makes the reader pass over it.
  content += std::string(60, '\0');
  shp.AddRecord(content);
  XGeoBase base;
  XGeoClass* cls = base.OpenShapefile(WriteShp(shp, "patch").c_str());
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->Features().empty());
  EXPECT_EQ(cls->Name(), "patch");
}

TEST_F(XShapefileTest, HeaderOnlyFileOpensEmpty) {
  ShpBuilder shp(5);
  // 100 bytes is the size of the file header alone. A file that ends there is valid and holds no
  // records, which must not be taken for a truncated one.
  ASSERT_EQ(shp.Bytes().size(), 100u);
  XGeoBase base;
  XGeoClass* cls = base.OpenShapefile(WriteShp(shp).c_str());
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->Features().empty());
}

TEST_F(XShapefileTest, ImportNamesClassAfterFileAndLayerAfterFolder) {
  std::filesystem::create_directories(dir_.Path() / "Parcelles");
  ShpBuilder shp(1, 0, 0, 9, 9);
  shp.AddRecord(PointContent(1, 2, 3));
  shp.AddRecord(PointContent(1, 7, 9));
  // The name has two dots on purpose: just the last extension is removed, giving the class
  // "cad.v2", and the table is found under the same base name.
  const std::string path = (dir_.Path() / "Parcelles" / "cad.v2.shp").string();
  WriteFileBytes(path, shp.Bytes());
  WriteFileBytes((dir_.Path() / "Parcelles" / "cad.v2.dbf").string(),
                 BuildDbf({{"NOM", 'C', 30, 0},
                           {"SURF", 'N', 10, 3},
                           {"D", 'D', 8, 0},
                           {"I", '4', 4, 0},
                           {"R", '8', 8, 0},
                           {"S", '2', 2, 0},
                           {"FL", 'F', 12, 4}},
                          {}));
  XGeoBase base;
  XGeoClass* cls = base.OpenShapefile(path.c_str());
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->Name(), "cad.v2");
  ASSERT_NE(cls->Layer(), nullptr);
  EXPECT_EQ(cls->Layer()->Name(), "Parcelles");
  EXPECT_EQ(cls->Features().size(), 2u);
  // The class frame is the union of its features, (2, 3) and (7, 9), and not the wider box (0, 0,
  // 9, 9) of the file header.
  EXPECT_EQ(cls->Frame(), XFrame(2, 3, 7, 9));
  EXPECT_EQ(cls->Features()[0]->owner_class, cls);
  ASSERT_EQ(base.Maps().size(), 1u);
  EXPECT_EQ(base.Maps()[0]->Name(), "cad.v2.shp");
  const auto& attrs = cls->Schema().Attributes();
  ASSERT_EQ(attrs.size(), 7u);
  // Expected types in the order of the table's fields. A date, 'D', is kept as a string. The
  // binary codes '4', '8' and '2' become a 32-bit integer, a double and a 16-bit integer, and 'N'
  // and 'F' stay two distinct numeric types.
  const uint32_t types[7] = {ATTR_STRING, ATTR_NUMERIC_N, ATTR_STRING,   ATTR_INT32,
                             ATTR_DOUBLE, ATTR_INT16,     ATTR_NUMERIC_F};
  for (std::size_t i = 0; i < 7; ++i)
    EXPECT_EQ(attrs[i].type, types[i]) << attrs[i].name;
  EXPECT_EQ(attrs[0].name, "NOM");
  EXPECT_EQ(attrs[0].short_name, "NOM");
  EXPECT_EQ(attrs[0].length, 30);
  EXPECT_EQ(attrs[1].length, 10);
  EXPECT_EQ(attrs[1].dec_count, 3);
}

// A shapefile without its table still imports. The schema is empty, a lookup gives an empty
// string, and ReadAttributes returns false after emptying the list it was given.
TEST_F(XShapefileTest, MissingTableGivesEmptySchemaAndEmptyAttributes) {
  ShpBuilder shp(1);
  shp.AddRecord(PointContent(1, 2, 3));
  XGeoBase base;
  XGeoClass* cls = base.OpenShapefile(WriteShp(shp).c_str());
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->Schema().Attributes().empty());
  EXPECT_EQ(cls->Features()[0]->FindAttribute("ID", false), "");
  std::vector<std::string> list = {"x"};
  EXPECT_FALSE(cls->Features()[0]->ReadAttributes(list));
  EXPECT_TRUE(list.empty());
}

TEST_F(XShapefileTest, UpperCaseCompanionsGiveTheTableAndCodePage) {
  ShpBuilder shp(1);
  shp.AddRecord(PointContent(1, 2, 3));
  const std::string path = WriteShp(shp, "PARCELLES");
  const std::string upper = dir_.File("PARCELLES.SHP");
  // The helper writes a lower-case extension, so the file is renamed to get a name that is upper
  // case throughout, like its companions.
  std::filesystem::rename(path, upper);
  WriteFileBytes(dir_.File("PARCELLES.DBF"), BuildDbf({{"IDU", 'C', 4, 0}}, {"A12 "}));
  WriteFileBytes(dir_.File("PARCELLES.CPG"), "UTF-8");
  XGeoBase base;
  XGeoClass* cls = base.OpenShapefile(upper.c_str());
  ASSERT_NE(cls, nullptr);
  ASSERT_EQ(cls->Schema().Attributes().size(), 1u);
  // The value is stored padded to the field width of 4, "A12 ", and is given back without the
  // trailing space.
  EXPECT_EQ(cls->Features()[0]->FindAttribute("IDU", false), "A12");
  EXPECT_TRUE(base.Maps()[0]->Utf8());
}

struct TableCase {
  const char* name;
  const char* table_file;  // empty: no table beside a.shp
  // Whether the file gets real table bytes or plain text. It has no effect when table_file is
  // empty.
  bool valid_table;
  bool has_table;
};

class ShapefileHasTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(ShapefileHasTableTest, SaysWhetherAttributesCanBeRead) {
  const TableCase& c = GetParam();
  TempDir dir;
  ShpBuilder shp(1);
  shp.AddRecord(PointContent(1, 2, 3));
  WriteFileBytes(dir.File("a.shp"), shp.Bytes());
  if (*c.table_file != '\0') {
    WriteFileBytes(dir.File(c.table_file),
                   c.valid_table ? BuildDbf({{"IDU", 'C', 4, 0}}, {"A12 "}) : "not a table");
  }
  // The answer is asked before any import, and the import then has to agree with it: "A12" can be
  // read just where it said true. An unreadable table does not make the import fail.
  EXPECT_EQ(ShapefileHasTable(dir.File("a.shp")), c.has_table);
  XGeoBase base;
  XGeoClass* cls = base.OpenShapefile(dir.File("a.shp").c_str());
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->Features()[0]->FindAttribute("IDU", false), c.has_table ? "A12" : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ShapefileHasTableTest,
                         ::testing::Values(TableCase{"NoTable", "", false, false},
                                           TableCase{"LowerCase", "a.dbf", true, true},
                                           TableCase{"UpperCase", "a.DBF", true, true},
                                           TableCase{"Unreadable", "a.dbf", false, false},
                                           TableCase{"OtherBaseName", "b.dbf", true, false}),
                         [](const ::testing::TestParamInfo<TableCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// Case and a trailing line end are ignored, but the hyphen is required: "UTF8" does not set the
// flag.
TEST_F(XShapefileTest, CodePageFileFlagsUtf8) {
  struct Cpg {
    const char* text;
    bool utf8;
  };
  for (const Cpg& c :
       {Cpg{"UTF-8\r\n", true}, Cpg{"utf-8", true}, Cpg{"UTF8\n", false}, Cpg{"1252", false}}) {
    ShpBuilder shp(1);
    const std::string path = WriteShp(shp);
    WriteFileBytes(dir_.File("a.dbf"), BuildDbf({{"A", 'C', 1, 0}}, {}));
    WriteFileBytes(dir_.File("a.cpg"), c.text);
    XShapefile map;
    ASSERT_TRUE(map.Open(path));
    // A map opened directly gets its table by this separate call, whereas the tests that import
    // through XGeoBase find it already attached.
    ASSERT_TRUE(map.OpenTable());
    EXPECT_EQ(map.Utf8(), c.utf8) << c.text;
  }
}

// The code page file names the charset; without one that GIS tools know,
// the table's language driver byte does.
TEST_F(XShapefileTest, CharsetFromCodePageFileElseLanguageDriver) {
  struct Case {
    const char* cpg;  // null: no code page file
    uint8_t language_driver;
    const char* charset;
  };
  // With "UTF-8" and driver 0x03 the code page file wins. "UTF-16" is not accepted, so driver 0x57
  // decides, and an empty file likewise leaves it to 0x01. With neither a file nor a driver the
  // charset is empty.
  for (const Case& c : {Case{"UTF-8\r\n", 0x03, "UTF-8"}, Case{"ANSI 1252", 0x00, "WindowsLatin1"},
                        Case{nullptr, 0x02, "CodePage850"}, Case{"UTF-16", 0x57, "WindowsLatin1"},
                        Case{nullptr, 0x00, ""}, Case{"", 0x01, "CodePage437"}}) {
    ShpBuilder shp(1);
    const std::string path = WriteShp(shp);
    std::string table = BuildDbf({{"A", 'C', 1, 0}}, {});
    // Byte 29 of a dBASE header holds the language driver.
    table[29] = static_cast<char>(c.language_driver);
    WriteFileBytes(dir_.File("a.dbf"), table);
    // Removes the file left by the previous case, which would otherwise answer for the cases that
    // have none. Removing a file that does not exist is not an error here.
    std::filesystem::remove(dir_.File("a.cpg"));
    if (c.cpg != nullptr) WriteFileBytes(dir_.File("a.cpg"), c.cpg);
    XShapefile map;
    ASSERT_TRUE(map.Open(path));
    ASSERT_TRUE(map.OpenTable());
    EXPECT_EQ(map.Charset(), c.charset) << (c.cpg != nullptr ? c.cpg : "no .cpg");
  }
}

TEST_F(XShapefileTest, CodePageFileWithoutLineEndIsReadInPart) {
  ShpBuilder shp(1);
  const std::string path = WriteShp(shp);
  WriteFileBytes(dir_.File("a.dbf"), BuildDbf({{"A", 'C', 1, 0}}, {}));
  // A damaged code page file names nothing, however long it is.
  WriteFileBytes(dir_.File("a.cpg"), "UTF-8" + std::string(1 << 20, 'x'));
  XShapefile map;
  ASSERT_TRUE(map.Open(path));
  ASSERT_TRUE(map.OpenTable());
  EXPECT_EQ(map.Charset(), "");
}

TEST_F(XShapefileTest, VersionOtherThan1000FailsTheImport) {
  ShpBuilder shp(1);
  shp.AddRecord(PointContent(1, 2, 3));
  // Bytes 28 to 31 of the file header hold the version, little-endian, which must be 1000.
  SetLE32(shp.Bytes(), 28, 999);
  XGeoBase base;
  EXPECT_EQ(base.OpenShapefile(WriteShp(shp).c_str()), nullptr);
  // A failed import must leave nothing behind: neither the map nor the layer named after the
  // folder may stay in the base.
  EXPECT_TRUE(base.Maps().empty());
  EXPECT_TRUE(base.Layers().empty());
}

TEST_F(XShapefileTest, PolygonZLoadGeom2DReadsVerticesOnly) {
  ShpBuilder shp(15);
  shp.AddRecord(PolyContent(15, {0}, kPts));
  XShapefile map;
  ASSERT_TRUE(map.Open(WriteShp(shp)));
  XGeoVector* f = map.Features()[0];
  ASSERT_TRUE(f->LoadGeom2D());
  EXPECT_NE(f->Pts(), nullptr);
  EXPECT_EQ(f->Zs(), nullptr);
  EXPECT_EQ(f->ZRange(), nullptr);
  // No Unload comes between the two calls. A feature loaded in 2-D must not count as complete, or
  // this call would return without reading the elevations.
  ASSERT_TRUE(f->LoadGeom());
  EXPECT_NE(f->Zs(), nullptr);
  ASSERT_NE(f->ZRange(), nullptr);
  EXPECT_EQ(f->ZRange()[1], 13);
  EXPECT_TRUE(SameVertices(f, kPts, true));
  f->Unload();
  // After Unload the elevation range is gone as well, and Zmin falls back to NULL_VALUE instead of
  // the old 10.
  EXPECT_EQ(f->Zmin(), NULL_VALUE);
}

// The second record ends exactly at the end of the file. A read there can leave a stream in an
// end-of-file state that makes later reads fail, so each further round loads the first record
// again after the last.
TEST_F(XShapefileTest, LoadingTheLastBytesOfTheFileDoesNotBreakLaterLoads) {
  ShpBuilder shp(5);
  shp.AddRecord(PolyContent(5, {0}, kPts));
  shp.AddRecord(PolyContent(5, {0, 2}, kPts));
  XShapefile map;
  ASSERT_TRUE(map.Open(WriteShp(shp)));
  for (int round = 0; round < 3; ++round) {
    for (XGeoVector* f : map.Features()) {
      ASSERT_TRUE(f->LoadGeom()) << "round " << round;
      EXPECT_TRUE(SameVertices(f, kPts, false));
      f->Unload();
    }
  }
}

// Opens 130 maps and keeps them all alive, two more than the 128 streams the manager may hold. The
// first map must still load although its stream may have been given up for a later one.
TEST_F(XShapefileTest, MoreThan128MapsStillLoad) {
  std::vector<std::unique_ptr<XShapefile>> maps;
  for (int i = 0; i < 130; ++i) {
    ShpBuilder shp(3);
    // The first x is the number of the map, so a load from the wrong file would show: map 129 must
    // give (129, 0).
    shp.AddRecord(PolyContent(3, {0}, {{double(i), 0, 0}, {1, 1, 0}}));
    maps.push_back(std::make_unique<XShapefile>());
    ASSERT_TRUE(maps.back()->Open(WriteShp(shp, "m" + std::to_string(i))));
  }
  EXPECT_LE(XFileManager::Global().StreamsInUse(), 128u);
  XGeoVector* first = maps[0]->Features()[0];
  ASSERT_TRUE(first->LoadGeom());
  EXPECT_EQ(first->Pt(0), XPt2D(0, 0));
  XGeoVector* last = maps[129]->Features()[0];
  ASSERT_TRUE(last->LoadGeom());
  EXPECT_EQ(last->Pt(0), XPt2D(129, 0));
}

// Damaged files: a damaged file header fails Open; a damaged record is a
// feature that cannot be loaded (read or allocated nothing beyond the file)
// and keeps its record index; the records after it are read.
struct DamageCase {
  const char* name;
  // A function rather than the bytes themselves, so that each file is built when its test runs and
  // not when the cases are registered.
  std::string (*make)();
  const char* loads;  // per feature: 'y' loads, 'n' does not; null: Open fails
};

// The sound file that most cases damage in one place. Its first record has two parts and its
// second has one, so damage to the first also shows whether the second is still found.
std::string Polygons() {
  ShpBuilder shp(5);
  shp.AddRecord(PolyContent(5, {0, 2}, kPts));
  shp.AddRecord(PolyContent(5, {0}, kPts));
  return shp.Bytes();
}
// Offsets in the first record: record header at 100, content at 108, part
// count at 144, point count at 148, part starts at 152.
std::string HugePointCount() {
  std::string b = Polygons();
  // At 16 bytes a vertex this count would ask for about 34 GB. It must be checked against the
  // content length before anything is allocated.
  SetLE32(b, 148, 0x7FFFFFFF);
  return b;
}
std::string HugePartCount() {
  std::string b = Polygons();
  // This is -1 when read as signed, and times 4 bytes it wraps around in 32 bits, so a careless
  // size check could let it pass.
  SetLE32(b, 144, 0xFFFFFFFF);
  return b;
}
std::string PartStartBeyondVertices() {
  std::string b = Polygons();
  // Offset 156 is the start of the second part. The five vertices have indices 0 to 4, so 5 is the
  // first value out of range.
  SetLE32(b, 156, 5);
  return b;
}
std::string PartStartsGoingBack() {
  ShpBuilder shp(5);
  // Each start is a valid index, but the second part would run from 3 to 2 and have a negative
  // length. The starts must therefore be checked against each other, not just against the vertex
  // count.
  shp.AddRecord(PolyContent(5, {0, 3, 2}, kPts));
  return shp.Bytes();
}
std::string SinglePartNotAtZero() {
  ShpBuilder shp(5);
  // A single part starting at 1 would leave vertex 0 in no part.
  shp.AddRecord(PolyContent(5, {1}, kPts));
  return shp.Bytes();
}
std::string ContentBeyondFile() {
  std::string b = Polygons();
  // Offset 104 is the content length of the first record, big-endian and counted in 16-bit words.
  // With it damaged, the start of the next record cannot be found, so this case expects one
  // feature and not two.
  SetBE32(b, 104, 0x7FFFFFFF);
  return b;
}
std::string TruncatedLastRecord() {
  std::string b = Polygons();
  // The cut falls in the second record while both its header and the file header still announce
  // the full length. The first record must not suffer from it.
  b.resize(b.size() - 10);
  return b;
}
std::string FileLengthBeyondFile() {
  std::string b = Polygons();
  // Offset 24 holds the file length in 16-bit words, so 100 more announces 200 bytes that do not
  // exist. The real size has to limit the walk, and both records still load.
  SetBE32(b, 24, static_cast<uint32_t>(b.size() / 2 + 100));
  return b;
}
std::string TruncatedHeader() {
  return Polygons().substr(0, 60);
}
std::string WrongFileCode() {
  std::string b = Polygons();
  // The file code is 9994, stored big-endian at offset 0.
  SetBE32(b, 0, 9995);
  return b;
}
std::string ContentTooShortForItsPoints() {
  ShpBuilder shp(5);
  std::string c = PolyContent(5, {0}, kPts);
  // Takes away the last 16-byte vertex while the count still says five. The record is shorter but
  // consistent with its header, so the next one is found.
  c.resize(c.size() - 16);
  shp.AddRecord(c);
  shp.AddRecord(PolyContent(5, {0}, kPts));
  return shp.Bytes();
}
std::string ShortPointRecord() {
  ShpBuilder shp(1);
  std::string c = PointContent(1, 1, 2);
  // 12 bytes hold the type and x but not y. A whole point needs 20.
  c.resize(12);
  shp.AddRecord(c);
  return shp.Bytes();
}
std::string PolygonZWithoutZ() {
  ShpBuilder shp(15);
  shp.AddRecord(PolyContent(5, {0}, kPts));  // a 2-D record in a Z file: read as 2-D
  return shp.Bytes();
}
std::string PolygonsWith(double bad, std::size_t at) {
  std::string b = Polygons();
  // Copied byte by byte because the offset need not be aligned for a double. The caller picks an
  // offset with 8 bytes left after it.
  std::memcpy(&b[at], &bad, sizeof bad);
  return b;
}
// First record: box at 112, vertices from 160 (two part starts).
std::string NanVertex() {
  // 160 + 24 = 184 is the y of the second vertex, so checking the first vertex or the x values
  // alone would miss it.
  return PolygonsWith(std::nan(""), 160 + 8 * 3);
}
std::string InfiniteVertex() {
  return PolygonsWith(-HUGE_VAL, 160);
}
std::string NanBox() {
  // 112 + 8 = 120 is the lowest y of the record's box. The vertices are sound here, but the record
  // is still refused.
  return PolygonsWith(std::nan(""), 112 + 8);
}
std::string NanPoints() {
  ShpBuilder shp(1);
  shp.AddRecord(PointContent(1, std::nan(""), 2));
  shp.AddRecord(PointContent(1, 1, HUGE_VAL));
  shp.AddRecord(PointContent(1, 1, 2));
  return shp.Bytes();
}
std::string UnknownRecordType() {
  ShpBuilder shp(5);
  std::string c = PolyContent(5, {0}, kPts);
  // Overwrites the type at the start of the content with 7, which no shape uses. Unlike a null or
  // multipatch record, this one still gives a feature, though one that cannot be loaded.
  SetLE32(c, 0, 7);
  shp.AddRecord(c);
  shp.AddRecord(PolyContent(5, {0}, kPts));
  return shp.Bytes();
}
std::string TrailingBytesAfterLastRecord() {
  std::string b = Polygons();
  b += "abc";
  // Announces a length beyond the three extra bytes. They are too few for the 8-byte header of a
  // record, so the walk must end there without making a third feature.
  SetBE32(b, 24, static_cast<uint32_t>(b.size() / 2 + 4));
  return b;
}

class ShapefileDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ShapefileDamageTest, DamagedRecordsFailToLoadAndTheRestIsRead) {
  const DamageCase& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir.File("d.shp"), c.make());
  XShapefile map;
  const bool opened = map.Open(dir.File("d.shp"));
  // An assertion that ends the test here on a mismatch, since the checks below need an open map,
  // and a null c.loads cannot be made into a string.
  ASSERT_EQ(opened, c.loads != nullptr);
  if (!opened) return;
  const std::string loads = c.loads;
  ASSERT_EQ(map.Features().size(), loads.size());
  for (std::size_t i = 0; i < loads.size(); ++i) {
    XGeoVector* f = map.Features()[i];
    const bool expected = loads[i] == 'y';
    EXPECT_EQ(f->LoadGeom(), expected) << i;
    EXPECT_EQ(f->IsLoaded(), expected) << i;
    // The 2-D load must agree with the full one, so damage cannot be got past by asking for less.
    EXPECT_EQ(f->LoadGeom2D(), expected) << i;
    if (!expected) {
      // A failed load keeps no arrays, not even those read before the damage was met.
      EXPECT_EQ(f->Parts(), nullptr) << i;
      EXPECT_EQ(f->Pts(), nullptr) << i;
    }
    // None of these files has a null record, so index and position agree, including for the
    // features that cannot be loaded.
    EXPECT_EQ(dynamic_cast<XShapefileVector*>(f)->record_index, static_cast<int32_t>(i));
    f->Unload();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapefileDamageTest,
    ::testing::Values(DamageCase{"HugePointCount", HugePointCount, "ny"},
                      DamageCase{"HugePartCount", HugePartCount, "ny"},
                      DamageCase{"PartStartBeyondVertices", PartStartBeyondVertices, "ny"},
                      DamageCase{"PartStartsGoingBack", PartStartsGoingBack, "n"},
                      DamageCase{"SinglePartNotAtZero", SinglePartNotAtZero, "n"},
                      DamageCase{"ContentBeyondFile", ContentBeyondFile, "n"},
                      DamageCase{"TruncatedLastRecord", TruncatedLastRecord, "yn"},
                      DamageCase{"FileLengthBeyondFile", FileLengthBeyondFile, "yy"},
                      DamageCase{"TrailingBytesAfterLastRecord", TrailingBytesAfterLastRecord,
                                 "yy"},
                      DamageCase{"TruncatedHeader", TruncatedHeader, nullptr},
                      DamageCase{"WrongFileCode", WrongFileCode, nullptr},
                      DamageCase{"ContentTooShortForItsPoints", ContentTooShortForItsPoints, "ny"},
                      DamageCase{"ShortPointRecord", ShortPointRecord, "n"},
                      DamageCase{"PolygonZWithoutZ", PolygonZWithoutZ, "y"},
                      DamageCase{"NanVertex", NanVertex, "ny"},
                      DamageCase{"InfiniteVertex", InfiniteVertex, "ny"},
                      DamageCase{"NanBox", NanBox, "ny"}, DamageCase{"NanPoints", NanPoints, "nny"},
                      DamageCase{"UnknownRecordType", UnknownRecordType, "ny"}),
    [](const ::testing::TestParamInfo<DamageCase>& param_info) {
      return std::string(param_info.param.name);
    });

// Records of other types than the file's are read as their own type.
TEST_F(XShapefileTest, MixedRecordTypesAreReadAsTheirOwnType) {
  ShpBuilder shp(3);
  shp.AddRecord(PolyContent(3, {0}, {{0, 0, 0}, {1, 1, 0}}));
  shp.AddRecord(PointContent(1, 5, 6));
  shp.AddRecord(PolyContent(15, {0}, kPts));
  shp.AddRecord(PolyContent(8, {}, {{7, 7, 0}, {8, 8, 0}}));
  XShapefile map;
  ASSERT_TRUE(map.Open(WriteShp(shp)));
  ASSERT_EQ(map.Features().size(), 4u);
  XGeoVector* const* f = map.Features().data();
  EXPECT_EQ(f[0]->Type(), 5);
  EXPECT_EQ(f[1]->Type(), 1);
  EXPECT_EQ(f[1]->Pt(0), XPt2D(5, 6));
  EXPECT_EQ(f[2]->Type(), 10);
  EXPECT_EQ(f[3]->Type(), 3);
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(f[i]->LoadGeom()) << i;
    f[i]->Unload();
  }
  ASSERT_TRUE(f[2]->LoadGeom());
  EXPECT_TRUE(SameVertices(f[2], kPts, true));
  f[2]->Unload();
}

TEST_F(XShapefileTest, FileLengthShorterThanHeaderEndsTheWalkEmpty) {
  std::string b = Polygons();
  // 10 words are 20 bytes, less than the header itself. The records that follow are in the file
  // but lie beyond the announced length, so none is read, and Open still succeeds.
  SetBE32(b, 24, 10);
  WriteFileBytes(dir_.File("s.shp"), b);
  XShapefile map;
  ASSERT_TRUE(map.Open(dir_.File("s.shp")));
  EXPECT_TRUE(map.Features().empty());
}

TEST_F(XShapefileTest, EmptyContentIsANullRecord) {
  ShpBuilder shp(5);
  // Without content there is not even a type to read. The record gives no feature but uses up
  // index 0, so the polygon after it has index 1.
  shp.AddRecord("");
  shp.AddRecord(PolyContent(5, {0}, kPts));
  XShapefile map;
  ASSERT_TRUE(map.Open(WriteShp(shp)));
  ASSERT_EQ(map.Features().size(), 1u);
  EXPECT_EQ(dynamic_cast<XShapefileVector*>(map.Features()[0])->record_index, 1);
}

TEST_F(XShapefileTest, FactoryMakesAGenericRecord) {
  XShapefile map;
  std::unique_ptr<XShapefileRecord> record = map.NewRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Type(), 0);
  // It holds no geometry of its own, so its short page says it cannot load.
  std::ostringstream page;
  // True tells that the page was written, not that the geometry could be loaded. The failure is
  // told in the page's text.
  EXPECT_TRUE(record->WriteHtml(&page));
  EXPECT_EQ(page.str(), "<HTML> <BODY>Impossible de charger l'objet !</BODY> </HTML>");
}

}  // namespace

namespace {

// A .shp cut short (to three of its nine records) while its index and table
// still announce nine: refused by default, read with a warning on demand.
struct ShortCase {
  std::string name;
  bool with_index;  // a .shx beside it
  bool read_short;
  // The end of the expected message. The start, with the path and the count of 3, is the same in
  // each case and is put before it in the test.
  std::string problem;
};

class ShortShapefileTest : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortShapefileTest, RecordsMissingFromTheShpAreSaid) {
  const ShortCase& c = GetParam();
  xgeo_test::TempDir dir;
  xgeo_test::ShpBuilder shp(1, 0, 0, 9, 9);
  std::vector<std::string> rows;
  for (int i = 0; i < 9; ++i) {
    shp.AddRecord(xgeo_test::PointContent(1, i, i));
    rows.push_back(std::to_string(i));
  }
  const std::string path = dir.File("p.shp");
  // The header, then three point records of 8 + 20 bytes.
  xgeo_test::WriteFileBytes(path, shp.Bytes().substr(0, 100 + 3 * 28));
  // The index is 100 header bytes and nine entries of 8 bytes, all zero. Its contents tell
  // nothing, so the announced nine can come just from its size: (172 - 100) / 8.
  if (c.with_index) xgeo_test::WriteFileBytes(dir.File("p.shx"), std::string(100 + 9 * 8, '\0'));
  xgeo_test::WriteFileBytes(dir.File("p.dbf"), BuildDbf({{"N", 'C', 1, 0}}, rows));
  XGeoBase base;
  // Set before the import, which is where a short file is either refused or read.
  base.SetReadShortShapefiles(c.read_short);
  XGeoClass* cls = base.OpenShapefile(path.c_str());
  EXPECT_EQ(cls != nullptr, c.read_short);
  if (cls != nullptr) {
    EXPECT_EQ(cls->Features().size(), 3u);
  }
  // The problem is told in both outcomes, as the reason when the file is refused and as a warning
  // when it is read, so a non-null class does not mean an empty message.
  EXPECT_EQ(base.OpenProblem(),
            "Le fichier " + path + " ne contient que 3 enregistrements" + c.problem);
}

// Without an index the message names the table alone. When the file is read, it gives the number
// missing instead, 9 - 3 = 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortShapefileTest,
    ::testing::Values(
        ShortCase{"IndexAndTable", true, false,
                  ", son index .shx en annonce 9, sa table .dbf 9 : fichier tronque"},
        ShortCase{"TableOnly", false, false, ", sa table .dbf 9 : fichier tronque"},
        ShortCase{"ReadShort", true, true,
                  ", son index .shx en annonce 9, sa table .dbf 9 : 6 enregistrements manquants, "
                  "seuls les 3 presents sont lus"}),
    [](const ::testing::TestParamInfo<ShortCase>& param_info) { return param_info.param.name; });

// Three records and three rows agree, so nothing is reported. There is no index beside the file,
// and that alone is not a problem.
TEST(ShortShapefileTest, WholeFileSaysNothing) {
  xgeo_test::TempDir dir;
  xgeo_test::ShpBuilder shp(1, 0, 0, 9, 9);
  for (int i = 0; i < 3; ++i)
    shp.AddRecord(xgeo_test::PointContent(1, i, i));
  const std::string path = dir.File("p.shp");
  xgeo_test::WriteFileBytes(path, shp.Bytes());
  xgeo_test::WriteFileBytes(dir.File("p.dbf"), BuildDbf({{"N", 'C', 1, 0}}, {"0", "1", "2"}));
  XGeoBase base;
  ASSERT_NE(base.OpenShapefile(path.c_str()), nullptr);
  EXPECT_EQ(base.OpenProblem(), "");
}

}  // namespace
