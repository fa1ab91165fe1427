// SPDX-License-Identifier: MIT
// The deformation files of a pairing run, applied by PROJ and GDAL
// themselves: the triangulation must take every homologous corner where the
// mover takes it, and carry vector layers and rasters alike.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/OpenGeoFile.h"
#include "common/OutputFile.h"
#include "formats/OgrOracle.h"
#include "mover/MoverApp.h"
#include "pairing/DeformationOutputs.h"
#include "pairing/PairingApp.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"
#include "testsupport/TinyLayers.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoVector.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::RunCommand;
using xgeo_test::TempDir;

// The outputs are written with 2 decimals (MIF) or 3 (triangulation): a
// position read back is within half a centimetre of the computed one.
constexpr double kWrittenPrecision = 0.006;
// What PROJ must give at a homologous corner.
constexpr double kCornerTolerance = 0.001;

const std::string kSample = std::string(XGEO_TESTS_DIR) + "/../examples/";

struct Shift {
  XPt2D before;
  XPt2D after;
};

// The vertices of the triangulation file, as written one per line.
std::vector<Shift> TinShiftVertices(const std::string& path) {
  std::vector<Shift> vertices;
  std::istringstream in(ReadFileBytes(path));
  std::string line;
  bool in_vertices = false;
  while (std::getline(in, line)) {
    if (line.rfind("\"vertices\":", 0) == 0) in_vertices = true;
    if (line.rfind("\"triangles\":", 0) == 0 || line.rfind("]", 0) == 0) in_vertices = false;
    Shift s;
    if (in_vertices && std::sscanf(line.c_str(), "[%lf,%lf,%lf,%lf]", &s.before.x, &s.before.y,
                                   &s.after.x, &s.after.y) == 4)
      vertices.push_back(s);
  }
  return vertices;
}

// Each point through cct with the triangulation.
std::vector<XPt2D> ThroughProj(const std::string& tinshift, const std::vector<XPt2D>& points,
                               const TempDir& dir) {
  const std::string input = dir.File("points.txt");
  {
    std::ofstream out(input);
    out.precision(17);
    for (const XPt2D& p : points)
      out << p.x << " " << p.y << " 0 0\n";
  }
  std::string text;
  EXPECT_EQ(RunCommand("cct -d 6 +proj=tinshift +file=" + tinshift + " < " + input, &text), 0);
  std::vector<XPt2D> moved;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    XPt2D p;
    if (std::sscanf(line.c_str(), "%lf %lf", &p.x, &p.y) == 2) moved.push_back(p);
  }
  return moved;
}

std::vector<std::vector<XPt2D>> FeatureVertices(const std::string& path) {
  XGeoBase base;
  XGeoClass* cls = OpenGeoFile(base, path);
  EXPECT_NE(cls, nullptr) << path;
  std::vector<std::vector<XPt2D>> features;
  if (cls == nullptr) return features;
  for (XGeoVector* f : cls->Features()) {
    XGeoLoadGuard guard(f, XGeoLoadGuard::TwoD);
    std::vector<XPt2D> vertices;
    for (uint32_t i = 0; guard.Ok() && i < f->NbPt(); ++i)
      vertices.push_back(f->Pt(i));
    features.push_back(vertices);
  }
  return features;
}

double Distance(const XPt2D& a, const XPt2D& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

const Shift* ShiftAt(const std::vector<Shift>& shifts, const XPt2D& p) {
  for (const Shift& s : shifts) {
    if (Distance(s.before, p) < kCornerTolerance) return &s;
  }
  return nullptr;
}

class DeformationProjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xgeo_test::DataFilePresent(kSample + "parcelles_avant.mif"));
    const xgeo_test::RunResult r = xgeo_test::RunProgram(
        RunPairing, "TarvoPairing",
        {"--i", kSample + "parcelles_avant.mif", "--o", kSample + "parcelles_apres.mif", "--r",
         dir_.File("parcelles"), "--a", "IDU", "--b", "IDU", "--w", "o", "--proj", "L93"});
    ASSERT_EQ(r.status, 0) << r.err;
    tinshift_ = dir_.File("parcelles_tinshift.json");
    shifts_ = TinShiftVertices(tinshift_);
    ASSERT_FALSE(shifts_.empty());
  }

  TempDir dir_;
  std::string tinshift_;
  std::vector<Shift> shifts_;
};

TEST_F(DeformationProjTest, ProjTakesEveryHomologousCornerToItsAfterPosition) {
  XGEO_REQUIRE_TOOL("cct");
  XGEO_REQUIRE_TOOL("projinfo");
  EXPECT_EQ(RunCommand("projinfo '+proj=tinshift +file=" + tinshift_ + "' > /dev/null 2>&1"), 0);

  // Every corner of the polygon pairs, with the after positions its parcels
  // give it: the sample's parcels agree on each shared corner.
  const std::vector<std::vector<XPt2D>> pairs = FeatureVertices(dir_.File("parcelles_poly.mif"));
  ASSERT_EQ(pairs.size() % 2, 0u);
  std::vector<XPt2D> corners;
  std::vector<XPt2D> expected;
  for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) {
    ASSERT_EQ(pairs[k].size(), pairs[k + 1].size());
    for (std::size_t i = 0; i < pairs[k].size(); ++i) {
      corners.push_back(pairs[k][i]);
      expected.push_back(pairs[k + 1][i]);
    }
  }
  const std::vector<XPt2D> moved = ThroughProj(tinshift_, corners, dir_);
  ASSERT_EQ(moved.size(), corners.size());
  for (std::size_t i = 0; i < corners.size(); ++i) {
    EXPECT_LT(Distance(moved[i], expected[i]), kCornerTolerance)
        << "corner " << corners[i].x << " " << corners[i].y;
  }
  // Outside the triangulation the nearest side carries the points too.
  const std::vector<XPt2D> outside = ThroughProj(tinshift_, {{651990.0, 6862100.0}}, dir_);
  ASSERT_EQ(outside.size(), 1u);
  EXPECT_GT(Distance(outside[0], {651990.0, 6862100.0}), 0.1);
}

TEST_F(DeformationProjTest, OgrMovesTheLayerOntoTheCornersTheMoverSnapsTo) {
  XGEO_REQUIRE_TOOL("ogr2ogr");
  const xgeo_test::RunResult r = xgeo_test::RunProgram(
      RunMover, "TarvoMover",
      {"--p", dir_.File("parcelles_poly.mif"), "--f", kSample + "feuilles.mif", "--i",
       kSample + "objets.mif", "--o", dir_.File("mover"), "--proj", "L93"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(RunCommand("ogr2ogr -f 'MapInfo File' -dsco FORMAT=MIF '" + dir_.File("ogr.mif") +
                       "' '" + kSample + "objets.mif' -ct '+proj=tinshift +file=" + tinshift_ +
                       "' > /dev/null 2>&1"),
            0);
  const auto input = FeatureVertices(kSample + "objets.mif");
  const auto by_mover = FeatureVertices(dir_.File("mover/objets.mif"));
  const auto by_ogr = FeatureVertices(dir_.File("ogr.mif"));
  ASSERT_EQ(by_mover.size(), input.size());
  ASSERT_EQ(by_ogr.size(), input.size());
  std::size_t on_corners = 0;
  for (std::size_t f = 0; f < input.size(); ++f) {
    ASSERT_EQ(by_mover[f].size(), input[f].size());
    ASSERT_EQ(by_ogr[f].size(), input[f].size());
    for (std::size_t i = 0; i < input[f].size(); ++i) {
      const Shift* corner = ShiftAt(shifts_, input[f][i]);
      if (corner == nullptr) continue;
      ++on_corners;
      EXPECT_LT(Distance(by_ogr[f][i], corner->after), kWrittenPrecision) << "feature " << f;
      EXPECT_LT(Distance(by_mover[f][i], corner->after), kWrittenPrecision) << "feature " << f;
    }
  }
  // The sample's road and fence run along parcel corners.
  EXPECT_GT(on_corners, 0u);
}

// A raster of 0.25 m pixels around a corner, the pixel holding it marked.
struct MarkedGrid {
  static constexpr int kSize = 80;
  static constexpr double kCell = 0.25;
  double x0 = 0.0;  // lower left corner
  double y0 = 0.0;
};

void WriteMarkedGrid(const std::string& path, const MarkedGrid& grid, const XPt2D& mark) {
  std::ofstream out(path);
  out.precision(17);
  out << "ncols " << MarkedGrid::kSize << "\nnrows " << MarkedGrid::kSize << "\nxllcorner "
      << grid.x0 << "\nyllcorner " << grid.y0 << "\ncellsize " << MarkedGrid::kCell << "\n";
  const int mark_col = static_cast<int>(std::floor((mark.x - grid.x0) / MarkedGrid::kCell));
  const int mark_row =
      MarkedGrid::kSize - 1 - static_cast<int>(std::floor((mark.y - grid.y0) / MarkedGrid::kCell));
  for (int row = 0; row < MarkedGrid::kSize; ++row) {
    for (int col = 0; col < MarkedGrid::kSize; ++col)
      out << (row == mark_row && col == mark_col ? 255 : 0)
          << (col + 1 < MarkedGrid::kSize ? " " : "\n");
  }
}

// The centre of the brightest pixel of an ESRI ASCII grid.
bool BrightestPixel(const std::string& path, XPt2D& centre) {
  std::istringstream in(ReadFileBytes(path));
  std::map<std::string, double> header;
  std::string key;
  for (int i = 0; i < 5 && in >> key; ++i)
    in >> header[key];
  if (header.count("ncols") == 0 || header.count("cellsize") == 0) return false;
  const int cols = static_cast<int>(header["ncols"]);
  const int rows = static_cast<int>(header["nrows"]);
  const double cell = header["cellsize"];
  double best = -1.0;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      double v = 0.0;
      if (!(in >> v)) return false;
      if (v > best) {
        best = v;
        centre = {header["xllcorner"] + (col + 0.5) * cell,
                  header["yllcorner"] + (rows - row - 0.5) * cell};
      }
    }
  }
  return best > 0.0;
}

TEST_F(DeformationProjTest, GdalWarpCarriesARasterDrawnOnTheOldMap) {
  XGEO_REQUIRE_TOOL("gdalwarp");
  // The corner that moves the most: its mark must land where it goes.
  const Shift* corner = &shifts_.front();
  for (const Shift& s : shifts_) {
    if (Distance(s.before, s.after) > Distance(corner->before, corner->after)) corner = &s;
  }
  ASSERT_GT(Distance(corner->before, corner->after), 4 * MarkedGrid::kCell);
  MarkedGrid grid;
  const double half = MarkedGrid::kSize * MarkedGrid::kCell / 2;
  grid.x0 = std::floor(corner->before.x) - half + 0.1;
  grid.y0 = std::floor(corner->before.y) - half + 0.1;
  WriteMarkedGrid(dir_.File("plan.asc"), grid, corner->before);
  const std::string extent = std::to_string(grid.x0) + " " + std::to_string(grid.y0) + " " +
                             std::to_string(grid.x0 + 2 * half) + " " +
                             std::to_string(grid.y0 + 2 * half);
  ASSERT_EQ(RunCommand("gdalwarp -q -s_srs EPSG:2154 -t_srs EPSG:2154 -ct '+proj=tinshift +file=" +
                       tinshift_ + "' -r near -tr 0.25 0.25 -te " + extent + " -of AAIGrid '" +
                       dir_.File("plan.asc") + "' '" + dir_.File("moved.asc") + "' 2>&1"),
            0);
  XPt2D landed;
  ASSERT_TRUE(BrightestPixel(dir_.File("moved.asc"), landed));
  // Within the pixel that holds the after position, or its neighbour.
  EXPECT_LT(std::fabs(landed.x - corner->after.x), 1.5 * MarkedGrid::kCell);
  EXPECT_LT(std::fabs(landed.y - corner->after.y), 1.5 * MarkedGrid::kCell);
  EXPECT_GT(Distance(landed, corner->before), 2 * MarkedGrid::kCell);
}

// A 12 x 12 block of 10 m parcels under a smooth shift: 169 corners, whose
// triangulation passes a small limit.
std::vector<xgeo_test::TinyFeature> BlockPairs(int side = 12) {
  constexpr double kX = 652000, kY = 6862000;
  const auto moved = [](double x, double y) {
    return XPt2D(x + 1.0 + 1e-3 * (y - kY), y + 0.5 + 2e-3 * (x - kX));
  };
  std::vector<xgeo_test::TinyFeature> features;
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      const double x = kX + 10 * i, y = kY + 10 * j;
      const xgeo_test::Ring before = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}};
      xgeo_test::Ring after;
      for (const XPt2D& p : before)
        after.push_back(moved(p.x, p.y));
      features.push_back({"p", {before}});
      features.push_back({"p", {after}});
    }
  }
  return features;
}

// A triangulation over the limit is cut into tiles of at most the limit,
// and every corner, moved by the tile whose square holds it (the rule of
// scripts/apply-tinshift-tiles.sh), lands on its after position.
TEST(DeformationTilesTest, LargeTriangulationsAreCutIntoTilesProjReads) {
  XGEO_REQUIRE_TOOL("cct");
  XGEO_REQUIRE_TOOL("ogr2ogr");
  TempDir dir;
  ASSERT_TRUE(xgeo_test::WriteTinyMifMid(dir.File("pairs.mif"), "ID", BlockPairs()));
  constexpr std::size_t kLimit = 6000;
  DeformationOutputs outputs;
  ASSERT_TRUE(outputs.Open(dir.File("res")));
  ASSERT_TRUE(outputs.Write(dir.File("pairs.mif"), FindProjection("L93"), "essai", 3, kLimit));
  std::vector<OutputFile*> files;
  outputs.AddFilesTo(files);
  ASSERT_EQ(CommitOutputs(files), "");
  EXPECT_EQ(outputs.PointCount(), 169u);
  ASSERT_GT(outputs.TileCount(), 1u);
  EXPECT_FALSE(std::ifstream(dir.File("res_tinshift.json")).good());

  const auto index = xgeo_test::OgrInfoFeatures(dir.File("res_tinshift_tuiles.geojson"));
  ASSERT_EQ(index.size(), outputs.TileCount());
  const std::vector<std::vector<XPt2D>> pairs = FeatureVertices(dir.File("pairs.mif"));
  std::size_t checked = 0;
  for (std::size_t k = 1; k <= outputs.TileCount(); ++k) {
    const std::string tile = DeformationOutputs::TilePath(dir.File("res"), k);
    EXPECT_LE(ReadFileBytes(tile).size(), kLimit) << tile;
    // The tile's square, from its row of the index.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& [fid, feature] : index) {
      if (feature.fields.at(0).value != "res_tinshift_" + std::to_string(k) + ".json") continue;
      ASSERT_EQ(std::sscanf(feature.wkt.c_str(), "POLYGON ((%lf %lf,%lf %*f,%lf %lf", &x0, &y0, &x1,
                            &x1, &y1),
                5);
    }
    std::vector<XPt2D> corners, expected;
    for (std::size_t p = 0; p + 1 < pairs.size(); p += 2) {
      for (std::size_t i = 0; i < pairs[p].size(); ++i) {
        const XPt2D& c = pairs[p][i];
        if (c.x < x0 || c.x >= x1 || c.y < y0 || c.y >= y1) continue;
        corners.push_back(c);
        expected.push_back(pairs[p + 1][i]);
      }
    }
    const std::vector<XPt2D> moved = ThroughProj(tile, corners, dir);
    ASSERT_EQ(moved.size(), corners.size()) << tile;
    for (std::size_t i = 0; i < corners.size(); ++i)
      EXPECT_LT(Distance(moved[i], expected[i]), kCornerTolerance) << tile;
    checked += corners.size();
  }
  EXPECT_GT(checked, 0u);

  // The script moves the before squares onto the after ones, wherever they
  // lie (features come out tile by tile).
  std::vector<xgeo_test::TinyFeature> before_only;
  const std::vector<xgeo_test::TinyFeature> all = BlockPairs();
  for (std::size_t k = 0; k < all.size(); k += 2)
    before_only.push_back(all[k]);
  ASSERT_TRUE(xgeo_test::WriteTinyMifMid(dir.File("squares.mif"), "ID", before_only));
  const std::string script = std::string(XGEO_TESTS_DIR) + "/../scripts/apply-tinshift-tiles.sh";
  ASSERT_EQ(RunCommand("'" + script + "' '" + dir.File("res_tinshift_tuiles.geojson") + "' '" +
                       dir.File("squares.mif") + "' '" + dir.File("moved.gpkg") + "' 2>&1"),
            0);
  const auto moved = xgeo_test::OgrInfoFeatures(dir.File("moved.gpkg"));
  ASSERT_EQ(moved.size(), before_only.size());
  std::size_t matched = 0;
  for (const auto& [fid, feature] : moved) {
    std::istringstream numbers(feature.wkt.substr(feature.wkt.find("((") + 2));
    std::vector<XPt2D> ring;
    XPt2D v;
    char separator = 0;
    while (numbers >> v.x >> v.y) {
      ring.push_back(v);
      numbers >> separator;
    }
    for (std::size_t p = 1; p < pairs.size(); p += 2) {
      if (ring.size() != pairs[p].size() || Distance(ring[0], pairs[p][0]) > kCornerTolerance)
        continue;
      ++matched;
      for (std::size_t i = 0; i < ring.size(); ++i)
        EXPECT_LT(Distance(ring[i], pairs[p][i]), kCornerTolerance) << feature.wkt;
    }
  }
  EXPECT_EQ(matched, before_only.size());
}

// The point files are written while the tiles are triangulated: the same
// bytes on any number of threads, in one file or in tiles; a disk that
// fills takes the triangulation first, then the points, as on one thread.
TEST(DeformationTilesTest, SameBytesAndSameFullDiskOnAnyThreadCount) {
  TempDir dir;
  // 3,721 corners: point files of several blocks each.
  ASSERT_TRUE(xgeo_test::WriteTinyMifMid(dir.File("pairs.mif"), "ID", BlockPairs(60)));
  using Files = std::map<std::string, std::string>;
  std::size_t runs = 0;
  const auto made = [&](std::size_t threads, std::size_t limit, std::uintmax_t capacity,
                        std::string& failed) {
    // A folder per run, the files named alike (the name is in the tiles).
    const std::string folder = dir.File("run" + std::to_string(++runs));
    std::filesystem::create_directory(folder);
    const std::string name = folder + "/res";
    OutputCapacity room{capacity};
    DeformationOutputs outputs;
    EXPECT_TRUE(outputs.Open(name, capacity > 0 ? &room : nullptr));
    const bool good =
        outputs.Write(dir.File("pairs.mif"), FindProjection("L93"), "essai", threads, limit);
    failed = good ? std::string() : outputs.FailedPath().substr(name.size());
    std::vector<OutputFile*> files;
    outputs.AddFilesTo(files);
    EXPECT_EQ(CommitOutputs(files, threads).empty(), good);
    // A failed run keeps what fitted under the temporary names.
    Files bytes;
    for (const OutputFile* file : files)
      bytes[file->FinalPath().substr(name.size())] =
          ReadFileBytes(good ? file->FinalPath() : file->TemporaryPath());
    return bytes;
  };
  for (const std::size_t limit : {std::size_t{60000}, kProjTinShiftBytes}) {
    std::string failed;
    const Files one = made(1, limit, 0, failed);
    ASSERT_EQ(failed, "");
    std::size_t triangulation = 0;
    for (const auto& [file, bytes] : one)
      triangulation += file == ".points" || file == "_gcp.txt" ? 0 : bytes.size();
    std::string full_one;
    const Files kept_one = made(1, limit, triangulation + 1000, full_one);
    EXPECT_EQ(full_one, ".points") << limit;
    for (const auto& [file, bytes] : kept_one) {
      if (file != ".points" && file != "_gcp.txt") {
        EXPECT_EQ(bytes, one.at(file)) << file;
      }
    }
    for (const std::size_t threads : {2, 3, 8}) {
      EXPECT_EQ(made(threads, limit, 0, failed), one) << threads << " " << limit;
      EXPECT_EQ(failed, "");
      std::string full;
      EXPECT_EQ(made(threads, limit, triangulation + 1000, full), kept_one)
          << threads << " " << limit;
      EXPECT_EQ(full, full_one) << threads << " " << limit;
    }
  }
}

// The files come with the polygon pairs they are made from, in the default
// mode only: runs that reproduce earlier outputs write what those wrote.
TEST(DeformationFilesTest, WrittenBesideThePolygonPairsOnly) {
  ASSERT_TRUE(xgeo_test::DataFilePresent(kSample + "parcelles_avant.mif"));
  struct Case {
    std::vector<std::string> options;
    bool written;
  };
  const std::vector<Case> cases = {
      {{"--w", "o"}, true}, {{"--w", "n"}, false}, {{"--w", "o", "--compat", "o"}, false}};
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> args = {"--i",    kSample + "parcelles_avant.mif",
                                     "--o",    kSample + "parcelles_apres.mif",
                                     "--r",    dir.File("res"),
                                     "--a",    "IDU",
                                     "--b",    "IDU",
                                     "--proj", "L93"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const xgeo_test::RunResult r = xgeo_test::RunProgram(RunPairing, "TarvoPairing", args);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"res_tinshift.json", "res.points", "res_gcp.txt"})
      EXPECT_EQ(std::ifstream(dir.File(name)).good(), c.written) << name << " " << c.options.back();
  }
}

}  // namespace
