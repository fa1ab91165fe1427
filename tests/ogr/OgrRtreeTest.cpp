// SPDX-License-Identifier: MIT
// A GeoPackage's spatial index packed by the writer holds what GDAL's own
// index of the same features holds, row for row (the bounds rounded as
// SQLite rounds them), passes SQLite's rtreecheck(), answers a box query as
// a scan does, and keeps following edits (its insert trigger is back).

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ogr/XGpkgRtree.h"
#include "ogr/XOgrWriter.h"
#include "support/TestSupport.h"

namespace {

using xgeo_test::TempDir;

struct RtreeCase {
  const char* name;
  int features;  // in all
  int empty;     // about that many of them without geometry: not indexed
};

std::string CaseName(const ::testing::TestParamInfo<RtreeCase>& info) {
  return info.param.name;
}

// Rows of a query, each its columns as text joined by '|'.
std::vector<std::string> Rows(GDALDataset& dataset, const std::string& sql) {
  std::vector<std::string> rows;
  OGRLayer* result = dataset.ExecuteSQL(sql.c_str(), nullptr, nullptr);
  if (result == nullptr) return rows;
  for (auto& row : *result) {
    std::string text;
    for (int i = 0; i < row->GetFieldCount(); ++i)
      text += std::string(i > 0 ? "|" : "") + row->GetFieldAsString(i);
    rows.push_back(text);
  }
  dataset.ReleaseResultSet(result);
  return rows;
}

// Writes lines of random extent (coordinates of every sign and size, so
// that bounds round both ways) through XOgrWriter as a GeoPackage.
::testing::AssertionResult WriteLayer(const std::string& path, const RtreeCase& c) {
  XOgrWriter writer;
  XOgrLayerRequest request;
  request.driver = "GPKG";
  request.dataset = path;
  request.layer = "lignes";
  request.one_shape = true;
  request.shape = XOgrShape::kLine;
  request.fields = {{"NUM", XOgrFieldKind::Integer, 0, 0}};
  if (!writer.Create(request)) return ::testing::AssertionFailure() << writer.Error();
  std::mt19937 random(static_cast<unsigned>(c.features));
  std::uniform_real_distribution<double> place(-700000.3, 6900000.7);
  std::uniform_real_distribution<double> size(0.001, 300.0);
  std::vector<XPt2D> points;
  std::vector<std::string> values(1);
  for (int i = 0; i < c.features; ++i) {
    points.clear();
    const bool without = c.empty > 0 && i % ((c.features + c.empty) / c.empty) == 0;
    if (!without) {
      const XPt2D start(place(random), place(random));
      points.push_back(start);
      points.emplace_back(start.x + size(random), start.y - size(random));
    }
    values[0] = std::to_string(i);
    XOgrFeatureData data;
    data.shape = XOgrShape::kLine;
    data.points = &points;
    data.values = &values;
    if (!writer.Write(data)) return ::testing::AssertionFailure() << writer.Error();
  }
  if (!writer.Close()) return ::testing::AssertionFailure() << writer.Error();
  return ::testing::AssertionSuccess();
}

class OgrRtreeTest : public ::testing::TestWithParam<RtreeCase> {};

TEST_P(OgrRtreeTest, PackedIndexIsGdalsIndex) {
  const RtreeCase& c = GetParam();
  TempDir dir;
  const std::string packed = dir.File("packed.gpkg");
  ASSERT_TRUE(WriteLayer(packed, c));
  GDALAllRegister();
  GDALDatasetUniquePtr ours(GDALDataset::Open(packed.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE,
                                              nullptr, nullptr, nullptr));
  ASSERT_NE(ours, nullptr);
  const std::string index_rows =
      "SELECT id, minx, maxx, miny, maxy FROM rtree_lignes_geom ORDER BY id";
  const std::vector<std::string> packed_rows = Rows(*ours, index_rows);
  EXPECT_EQ(Rows(*ours, "SELECT rtreecheck('rtree_lignes_geom')"), std::vector<std::string>{"ok"});
  const std::vector<std::string> indexed =
      Rows(*ours, "SELECT count(*) FROM lignes WHERE geom IS NOT NULL");
  EXPECT_EQ(std::to_string(packed_rows.size()), indexed.at(0));

  // The same file with the index GDAL builds itself.
  const std::string rebuilt = dir.File("gdal.gpkg");
  std::filesystem::copy_file(packed, rebuilt);
  GDALDatasetUniquePtr theirs(GDALDataset::Open(rebuilt.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE,
                                                nullptr, nullptr, nullptr));
  ASSERT_NE(theirs, nullptr);
  (void)Rows(*theirs, "SELECT DisableSpatialIndex('lignes', 'geom')");
  (void)Rows(*theirs, "SELECT CreateSpatialIndex('lignes', 'geom')");
  EXPECT_EQ(packed_rows, Rows(*theirs, index_rows));

  // A box query through the index finds what a scan of the features finds.
  const std::string box = "minx <= 1000000 AND maxx >= -200000 AND miny <= 3000000 AND maxy >= 0";
  const std::vector<std::string> through_index =
      Rows(*ours, "SELECT id FROM rtree_lignes_geom WHERE " + box + " ORDER BY id");
  EXPECT_EQ(through_index, Rows(*ours,
                                "SELECT fid + 0 FROM lignes JOIN rtree_lignes_geom ON fid = id "
                                "WHERE " +
                                    box + " ORDER BY fid"));
  EXPECT_EQ(through_index, Rows(*ours,
                                "SELECT fid + 0 FROM lignes WHERE ST_MinX(geom) <= 1000000 AND "
                                "ST_MaxX(geom) >= -200000 AND ST_MinY(geom) <= 3000000 AND "
                                "ST_MaxY(geom) >= 0 ORDER BY fid"));

  // An edit afterwards is indexed: the insert trigger is back.
  OGRLayer* layer = ours->GetLayerByName("lignes");
  ASSERT_NE(layer, nullptr);
  OGRFeatureUniquePtr added(OGRFeature::CreateFeature(layer->GetLayerDefn()));
  auto* line = new OGRLineString();
  line->addPoint(1.5, 2.5);
  line->addPoint(3.5, 4.5);
  OGRMultiLineString lines;
  lines.addGeometryDirectly(line);
  added->SetGeometry(&lines);
  ASSERT_EQ(layer->CreateFeature(added.get()), OGRERR_NONE);
  EXPECT_EQ(Rows(*ours, "SELECT minx, maxy FROM rtree_lignes_geom WHERE id = " +
                            std::to_string(added->GetFID())),
            std::vector<std::string>{"1.5|4.5"});
  EXPECT_EQ(Rows(*ours, "SELECT rtreecheck('rtree_lignes_geom')"), std::vector<std::string>{"ok"});
}

// No feature, a root that is a leaf, a full root, one level, two levels
// (SQLite's nodes hold 51 cells), features without geometry among them.
INSTANTIATE_TEST_SUITE_P(Sizes, OgrRtreeTest,
                         ::testing::Values(RtreeCase{"none", 0, 0}, RtreeCase{"one", 1, 0},
                                           RtreeCase{"full_root", 51, 0},
                                           RtreeCase{"two_leaves", 55, 3},
                                           RtreeCase{"two_levels", 3040, 40}),
                         CaseName);

// Bounds SQLite cannot hold exactly are widened, never narrowed, by one
// unit of the float's mantissa at most.
TEST(OgrRtreeBoxTest, BoundsWidenedByOneUnitAtMost) {
  const double values[] = {652005.123456789, -652005.123456789, 6862005.87654321, -0.1, 1e-9, 0.0,
                           16777217.0};
  for (const double v : values) {
    const XRtreeBox box = RtreeBoxOf(1, v, v, v, v);
    EXPECT_LE(box.min_x, v);
    EXPECT_GE(box.max_x, v);
    EXPECT_LE(static_cast<double>(box.max_x) - box.min_x, 2 * std::fabs(v) / 8388608.0 + 1e-45)
        << v;
  }
  const XRtreeBox exact = RtreeBoxOf(1, 0.5, 1.5, -2.25, 3.0);
  EXPECT_EQ(exact.min_x, 0.5f);
  EXPECT_EQ(exact.max_x, 1.5f);
  EXPECT_EQ(exact.min_y, -2.25f);
  EXPECT_EQ(exact.max_y, 3.0f);
}

}  // namespace
