// SPDX-License-Identifier: MIT
// The mover's profile: what --compat o turns off, and what each field
// changes in a run when it alone is flipped. The fields MovePoint reads
// (majority at shared corners, interpolation per ring, closed triangle
// edges) are flipped in MovePointTest.cpp.

#include "mover/MoverProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "MoverSample.h"
#include "formats/OgrOracle.h"
#include "mover/MoverDriver.h"
#include "mover/MoverSettings.h"
#include "support/TestSupport.h"
#include "testsupport/DbaseBytes.h"
#include "testsupport/ShapefileBytes.h"
#include "xgeo/core/XMath.h"
#include "xgeo/formats/XMifMid.h"
#include "xgeo/model/XGeoVector.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

MoverProfile ProfileFor(const std::string& answer) {
  MoverSettings settings;
  settings.compat_answer = answer;
  return MakeMoverProfile(settings);
}

TEST(MakeMoverProfileTest, CompatTurnsEveryFieldToTheEarlierBehaviour) {
  for (const char* answer : {"o", "O", "y", "Y"}) {
    SCOPED_TRACE(answer);
    const MoverProfile p = ProfileFor(answer);
    EXPECT_EQ(p.pair_rule, PairRule::kAfterDroppingShortFeatures);
    EXPECT_FALSE(p.move.majority_at_shared_corners);
    EXPECT_FALSE(p.move.interpolation_per_ring);
    EXPECT_FALSE(p.move.closed_triangle_edges);
    EXPECT_FALSE(p.non_finite_replaced);
    EXPECT_FALSE(p.unloadable_written_empty);
    EXPECT_FALSE(p.unreadable_pairs_refused);
    EXPECT_FALSE(p.mid_protection);
    EXPECT_FALSE(p.declared_charset);
    EXPECT_FALSE(p.check_layer);
    EXPECT_FALSE(p.log_columns_first);
    EXPECT_FALSE(p.empty_pairs_refused);
    EXPECT_FALSE(p.sheets_from_parcels);
    EXPECT_FALSE(p.chain_compared);
    EXPECT_FALSE(p.pair_files_judged);
    EXPECT_FALSE(p.moved_layer_refused);
    EXPECT_FALSE(p.dropped_coordinates_said);
    EXPECT_FALSE(p.geometryless_said);
    EXPECT_FALSE(p.geometryless_kept);
    EXPECT_FALSE(p.move.after_corners_counted);
    EXPECT_FALSE(p.move.edge_by_distance);
    EXPECT_FALSE(p.move.linear_in_triangles);
    EXPECT_FALSE(p.move.field_grows);
    EXPECT_FALSE(p.straddling_said);
    EXPECT_FALSE(p.hull_widened);
    EXPECT_FALSE(p.margin_filled);
    EXPECT_FALSE(p.hull_ring_fitted);
    EXPECT_FALSE(p.multipoint_objects);
  }
  for (const char* answer : {"", "n", "N", "non", "oui"}) {
    SCOPED_TRACE(answer);
    const MoverProfile p = ProfileFor(answer);
    EXPECT_EQ(p.pair_rule, PairRule::kByFilePosition);
    EXPECT_TRUE(p.move.majority_at_shared_corners);
    EXPECT_TRUE(p.move.interpolation_per_ring);
    EXPECT_TRUE(p.move.closed_triangle_edges);
    EXPECT_TRUE(p.non_finite_replaced);
    EXPECT_TRUE(p.unloadable_written_empty);
    EXPECT_TRUE(p.unreadable_pairs_refused);
    EXPECT_TRUE(p.mid_protection);
    EXPECT_TRUE(p.declared_charset);
    EXPECT_TRUE(p.check_layer);
    EXPECT_TRUE(p.log_columns_first);
    EXPECT_TRUE(p.empty_pairs_refused);
    EXPECT_TRUE(p.sheets_from_parcels);
    EXPECT_TRUE(p.chain_compared);
    EXPECT_TRUE(p.pair_files_judged);
    EXPECT_TRUE(p.moved_layer_refused);
    EXPECT_TRUE(p.dropped_coordinates_said);
    EXPECT_TRUE(p.geometryless_said);
    EXPECT_TRUE(p.geometryless_kept);
    EXPECT_TRUE(p.move.after_corners_counted);
    EXPECT_TRUE(p.move.edge_by_distance);
    EXPECT_TRUE(p.move.linear_in_triangles);
    EXPECT_TRUE(p.move.field_grows);
    EXPECT_TRUE(p.straddling_said);
    EXPECT_TRUE(p.hull_widened);
    EXPECT_TRUE(p.margin_filled);
    EXPECT_TRUE(p.hull_ring_fitted);
    EXPECT_TRUE(p.multipoint_objects);
  }
  // The agreement distance is the same in both modes.
  EXPECT_EQ(ProfileFor("o").move.agreement, kDefaultAgreement);
  EXPECT_EQ(ProfileFor("").move.agreement, kDefaultAgreement);
}

// One field of the profile, flipped alone from the default run, and what
// shows it in the outputs of the run below.
struct FieldCase {
  const char* name;
  std::function<void(MoverProfile&)> flip;
  std::function<std::string(const TempDir& dir)> probe;
  std::string by_default;
  std::string flipped;
};

std::string LineWith(const std::string& path, const std::string& text) {
  std::istringstream in(ReadFileBytes(path));
  for (std::string line; std::getline(in, line);) {
    if (line.find(text) != std::string::npos) return line;
  }
  return std::string();
}

// The sample's parcels and sheets, with one empty parcel record before the
// last pair; two wells, at (5, 5) and inside that last parcel at (25, 5),
// whose table declares UTF-8 and whose first value holds a tab.
class MoverProfileFieldTest : public ::testing::TestWithParam<FieldCase> {
 protected:
  void SetUp() override {
    saved_projection_ = XGeoPref::Projection;
    XGeoPref::Projection = FindProjection("L93");
    std::string mif = ReadFileBytes(mover_test::Data("parcelles_poly.mif"));
    const std::size_t last = mif.rfind("REGION 1", mif.rfind("REGION 1") - 1);
    mif.insert(last, "REGION 0\r\n");
    WriteFileBytes(dir_.File("p.mif"), mif);
    std::string mid = ReadFileBytes(mover_test::Data("parcelles_poly.mid"));
    const std::size_t last_row = mid.rfind("\r\n", mid.rfind("\r\n", mid.size() - 3) - 1) + 2;
    mid.insert(last_row, "Z\t0\t0\r\n");
    WriteFileBytes(dir_.File("p.mid"), mid);
    xgeo_test::ShpBuilder shp(1);
    shp.AddRecord(xgeo_test::PointContent(1, 5, 5));
    shp.AddRecord(xgeo_test::PointContent(1, 25, 5));
    WriteFileBytes(dir_.File("puits.shp"), shp.Bytes());
    WriteFileBytes(dir_.File("puits.dbf"),
                   xgeo_test::BuildDbf({{"NOM", 'C', 12, 0}},
                                       {xgeo_test::Pad("a\tb", 12), xgeo_test::Pad("c", 12)}));
    WriteFileBytes(dir_.File("puits.cpg"), "UTF-8");
    settings_.parcel_file = dir_.File("p.mif");
    settings_.sheet_file = mover_test::Data("feuilles_poly.mif");
    settings_.input_file = dir_.File("puits.shp");
    settings_.output_directory = dir_.Path().string();
  }
  void TearDown() override { XGeoPref::Projection = saved_projection_; }

  void Run(const MoverProfile& profile) {
    std::filesystem::remove_all(dir_.File("puits_controle.geojson"));
    std::filesystem::remove_all(dir_.File("puits_deformation.svg"));
    std::ostringstream out, err;
    MoverDriver driver(settings_, profile, out, err);
    EXPECT_EQ(driver.Run(), MOVER_EXIT_OK) << err.str();
  }

  TempDir dir_;
  MoverSettings settings_;

 private:
  int32_t saved_projection_ = 0;
};

TEST_P(MoverProfileFieldTest, FlippedAloneChangesWhatItSays) {
  const FieldCase& c = GetParam();
  ASSERT_NE(c.by_default, c.flipped);
  Run(MoverProfile());
  EXPECT_EQ(c.probe(dir_), c.by_default);
  MoverProfile flipped;
  c.flip(flipped);
  Run(flipped);
  EXPECT_EQ(c.probe(dir_), c.flipped);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, MoverProfileFieldTest,
    ::testing::Values(
        // By position, the empty record and the last before parcel make a
        // pair left out, and the well in it moves with the triangulation;
        // after dropping the empty record, the last pair (its after parcel
        // stretched 2 m to the east at the top) holds it: 0.5 m east.
        FieldCase{"PairRule",
                  [](MoverProfile& p) { p.pair_rule = PairRule::kAfterDroppingShortFeatures; },
                  [](const TempDir& d) {
                    const std::string mif = ReadFileBytes(d.File("puits.mif"));
                    const std::size_t at = mif.rfind("POINT ");
                    return mif.substr(at, mif.find('\r', at) - at);
                  },
                  // By default the well is moved in a triangle of the
                  // field, with linear weights.
                  "POINT 15.00 5.00", "POINT 25.50 5.00"},
        FieldCase{"MidProtection", [](MoverProfile& p) { p.mid_protection = false; },
                  [](const TempDir& d) { return LineWith(d.File("puits.mid"), "a"); }, "a b\r",
                  "a\tb\r"},
        FieldCase{"DeclaredCharset", [](MoverProfile& p) { p.declared_charset = false; },
                  [](const TempDir& d) { return LineWith(d.File("puits.mif"), "Charset"); },
                  "Charset \"UTF-8\"\r", "Charset \"WindowsLatin1\"\r"},
        FieldCase{"CheckLayer", [](MoverProfile& p) { p.check_layer = false; },
                  [](const TempDir& d) {
                    return std::to_string(
                               std::filesystem::exists(d.File("puits_controle.geojson"))) +
                           std::to_string(std::filesystem::exists(d.File("puits_deformation.svg")));
                  },
                  "11", "00"},
        FieldCase{"LogColumnsFirst", [](MoverProfile& p) { p.log_columns_first = false; },
                  [](const TempDir& d) {
                    const std::string log = ReadFileBytes(d.File("TavroMover_log.csv"));
                    return log.substr(0, log.find('\r'));
                  },
                  "X,Y,Message", "1.3"}),
    [](const ::testing::TestParamInfo<FieldCase>& param_info) {
      return std::string(param_info.param.name);
    });

// The first parcel's after ring at +-1.7e308 m: the interpolation inside it
// overflows. With non-finite coordinates replaced, the well there is
// written where it was and said; without (the MID protections still on), it
// is written as moved, which the writer then empties (NONE).
TEST(MoverNonFiniteTest, NonFiniteReplacedAlone) {
  const TempDir dir;
  const int32_t saved = XGeoPref::Projection;
  XGeoPref::Projection = FindProjection("L93");
  std::string mif = ReadFileBytes(mover_test::Data("parcelles_poly.mif"));
  const std::string ring = "1.00 2.00\r\n11.00 2.00\r\n11.00 12.00\r\n1.00 12.00\r\n1.00 2.00\r\n";
  const std::size_t at = mif.find(ring);
  ASSERT_NE(at, std::string::npos);
  mif.replace(at, ring.size(),
              "1.7e308 2.00\r\n-1.7e308 2.00\r\n1.7e308 12.00\r\n-1.7e308 12.00\r\n"
              "1.7e308 2.00\r\n");
  WriteFileBytes(dir.File("p.mif"), mif);
  WriteFileBytes(dir.File("p.mid"), ReadFileBytes(mover_test::Data("parcelles_poly.mid")));
  WriteFileBytes(dir.File("o.mif"),
                 "Version 300\r\nCharset \"WindowsLatin1\"\r\nColumns 1\r\n  N Integer\r\n"
                 "Data\r\nPoint 5 5\r\n");
  WriteFileBytes(dir.File("o.mid"), "1\r\n");
  MoverSettings settings;
  settings.parcel_file = dir.File("p.mif");
  settings.sheet_file = mover_test::Data("feuilles_poly.mif");
  settings.input_file = dir.File("o.mif");
  const auto run = [&](const MoverProfile& profile, const std::string& folder) {
    settings.output_directory = dir.File(folder);
    std::ostringstream out, err;
    MoverDriver driver(settings, profile, out, err);
    EXPECT_EQ(driver.Run(), MOVER_EXIT_OK) << err.str();
    const std::string moved = ReadFileBytes(dir.File(folder + "/o.mif"));
    return err.str() + moved.substr(moved.find("DATA\r\n") + 6);
  };
  EXPECT_EQ(run(MoverProfile(), "a"),
            "Coordonnees non finies apres deplacement de l'objet 0 : objet ecrit sans "
            "deplacement\n"
            "POINT 5.00 5.00\r\n\tSYMBOL (0, 16647165, 2)\r\n");
  MoverProfile flipped;
  flipped.non_finite_replaced = false;
  EXPECT_EQ(run(flipped, "b"), "NONE\r\n");
  XGeoPref::Projection = saved;
}

// A parcel pair member with a vertex that is not finite stops the run,
// named, before any output; flipped, its pair is left out and the run
// moves with the others.
TEST(MoverUnreadablePairsTest, UnreadablePairsRefusedAlone) {
  const TempDir dir;
  const int32_t saved = XGeoPref::Projection;
  XGeoPref::Projection = FindProjection("L93");
  std::string mif = ReadFileBytes(mover_test::Data("parcelles_poly.mif"));
  const std::string ring = "1.00 2.00\r\n11.00 2.00\r\n";
  const std::size_t at = mif.find(ring);
  ASSERT_NE(at, std::string::npos);
  mif.replace(at, ring.size(), "1.00 2.00\r\nnan 2.00\r\n");
  WriteFileBytes(dir.File("p.mif"), mif);
  WriteFileBytes(dir.File("p.mid"), ReadFileBytes(mover_test::Data("parcelles_poly.mid")));
  MoverSettings settings;
  settings.parcel_file = dir.File("p.mif");
  settings.sheet_file = mover_test::Data("feuilles_poly.mif");
  settings.input_file = mover_test::Data("objets.mif");
  const auto run = [&](const MoverProfile& profile, const std::string& folder, std::string& said) {
    settings.output_directory = dir.File(folder);
    std::ostringstream out, err;
    MoverDriver driver(settings, profile, out, err);
    const int status = driver.Run();
    said = err.str();
    return status;
  };
  std::string said;
  EXPECT_EQ(run(MoverProfile(), "a", said), MOVER_EXIT_FAILURE);
  EXPECT_EQ(said.rfind("L'objet 1 de " + settings.parcel_file + " ne peut etre lu", 0), 0u) << said;
  EXPECT_FALSE(std::filesystem::exists(dir.File("a/objets.mif")));
  MoverProfile flipped;
  flipped.unreadable_pairs_refused = false;
  EXPECT_EQ(run(flipped, "b", said), MOVER_EXIT_OK) << said;
  EXPECT_TRUE(std::filesystem::exists(dir.File("b/objets.mif")));
  XGeoPref::Projection = saved;
}

using Coordinates = std::pair<double, double>;
using Deformation = std::function<Coordinates(double, double)>;

// A MIF REGION of the closed ring, each vertex deformed when after.
std::string MifRegion(const std::vector<Coordinates>& ring, const Deformation& deformed,
                      bool after) {
  std::ostringstream out;
  out << "REGION 1\r\n" << ring.size() + 1 << "\r\n";
  out.setf(std::ios::fixed);
  out.precision(3);
  for (std::size_t k = 0; k <= ring.size(); ++k) {
    Coordinates p = ring[k % ring.size()];
    if (after) p = deformed(p.first, p.second);
    out << p.first << " " << p.second << "\r\n";
  }
  return out.str();
}

constexpr const char* kMifHeader =
    "VERSION 300\r\nCharset \"WindowsLatin1\"\r\nCOLUMNS 1\r\nNUM Integer\r\nDATA\r\n";

// Writes p.mif (the parcel pairs), f.mif (the sheet pair) and o.mif (one
// point) into dir; the run of a profile then gives the distance of the
// moved point from its deformed position.
class PointRun {
 public:
  PointRun(const TempDir& dir, const std::vector<std::vector<Coordinates>>& parcels,
           const std::vector<Coordinates>& sheet, Coordinates point, Deformation deformed)
      : dir_(dir), point_(point), deformed_(std::move(deformed)) {
    std::string mif = kMifHeader, mid;
    for (std::size_t k = 0; k < parcels.size(); ++k) {
      mif += MifRegion(parcels[k], deformed_, false) + MifRegion(parcels[k], deformed_, true);
      mid += std::to_string(k) + "\r\n" + std::to_string(k) + "\r\n";
    }
    WriteFileBytes(dir.File("p.mif"), mif);
    WriteFileBytes(dir.File("p.mid"), mid);
    WriteFileBytes(dir.File("f.mif"), std::string(kMifHeader) + MifRegion(sheet, deformed_, false) +
                                          MifRegion(sheet, deformed_, true));
    WriteFileBytes(dir.File("f.mid"), "1\r\n1\r\n");
    std::ostringstream o;
    o << kMifHeader << "POINT " << point.first << " " << point.second << "\r\n";
    WriteFileBytes(dir.File("o.mif"), o.str());
    WriteFileBytes(dir.File("o.mid"), "1\r\n");
  }

  double Miss(const MoverProfile& profile, const std::string& folder) const {
    MoverSettings settings;
    settings.parcel_file = dir_.File("p.mif");
    settings.sheet_file = dir_.File("f.mif");
    settings.input_file = dir_.File("o.mif");
    settings.output_directory = dir_.File(folder);
    std::ostringstream out, err;
    MoverDriver driver(settings, profile, out, err);
    EXPECT_EQ(driver.Run(), MOVER_EXIT_OK) << err.str();
    std::istringstream moved(ReadFileBytes(dir_.File(folder + "/o.mif")));
    std::string word;
    double x = 0, y = 0;
    while (moved >> word && word != "POINT") {
    }
    moved >> x >> y;
    const Coordinates truth = deformed_(point_.first, point_.second);
    return std::hypot(x - truth.first, y - truth.second);
  }

 private:
  const TempDir& dir_;
  Coordinates point_;
  Deformation deformed_;
};

// A field of 120 m left out by the pairing (damaged: no pair of its own),
// framed by four paired strips of 300 m, in a sheet with corners 3 km out,
// under a quadratic deformation; a well in that field, 44 m from the strips.
// With the growing margin the field's own corners move the well, within
// 3 mm of the true field. At 25 m, the margin's vertices beyond the strips
// do (the field is too small for vertices of its own), centimetres off;
// without them the sheet's corners do, metres off.
TEST(MoverFieldGrowsTest, AWellInADamagedFieldAlone) {
  const TempDir dir;
  const int32_t saved = XGeoPref::Projection;
  XGeoPref::Projection = FindProjection("L93");
  const double h = 60.0;
  const double w = 300.0;  // strips' width
  const PointRun run(dir,
                     {{{-h - w, -h}, {-h - w, h}, {-h, h}, {-h, -h}},
                      {{h, -h}, {h, h}, {h + w, h}, {h + w, -h}},
                      {{-h, -h - w}, {-h, -h}, {h, -h}, {h, -h - w}},
                      {{-h, h}, {-h, h + w}, {h, h + w}, {h, h}}},
                     {{-3200, -3200}, {-3200, 3200}, {3200, 3200}, {3200, -3200}}, {12, 16},
                     [](double x, double y) {
                       return Coordinates(x + 1.0 + 5e-7 * x * x, y - 0.5 + 5e-7 * x * y);
                     });
  EXPECT_LT(run.Miss(MoverProfile(), "a"), 0.003);
  MoverProfile flipped;
  flipped.move.field_grows = false;
  EXPECT_GT(run.Miss(flipped, "b"), 0.01);
  flipped.margin_filled = false;
  EXPECT_GT(run.Miss(flipped, "c"), 1.0);
  XGeoPref::Projection = saved;
}

// A block of 6 x 6 parcels of 30 m under waves of a metre over 2.4 km, in a
// sheet of a kilometre (a vertex every 100 m): a point 400 m beyond the
// block, in the sheet's margin, is moved within 5 cm of the truth by the
// margin's vertices; without them, by a triangle from the block's corner
// to the sheet edge, a decimetre off.
TEST(MoverMarginFilledTest, APointInAWideMarginAlone) {
  const TempDir dir;
  const int32_t saved = XGeoPref::Projection;
  XGeoPref::Projection = FindProjection("L93");
  std::vector<std::vector<Coordinates>> parcels;
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      const double x = 30.0 * i, y = 30.0 * j;
      parcels.push_back({{x, y}, {x, y + 30}, {x + 30, y + 30}, {x + 30, y}});
    }
  }
  std::vector<Coordinates> sheet;
  for (int k = 0; k < 10; ++k)
    sheet.emplace_back(-20.0, -20.0 + 100.0 * k);
  for (int k = 0; k < 10; ++k)
    sheet.emplace_back(-20.0 + 100.0 * k, 980.0);
  for (int k = 0; k < 10; ++k)
    sheet.emplace_back(980.0, 980.0 - 100.0 * k);
  for (int k = 0; k < 10; ++k)
    sheet.emplace_back(980.0 - 100.0 * k, -20.0);
  const PointRun run(dir, parcels, sheet, {580, 430}, [](double x, double y) {
    return Coordinates(x + 2.5 + 1e-4 * x + std::sin(2 * XGEO_PI * y / 2400.0),
                       y - 1.8 + 1e-4 * y + 0.9 * std::cos(2 * XGEO_PI * x / 2700.0));
  });
  EXPECT_LT(run.Miss(MoverProfile(), "a"), 0.05);
  MoverProfile flipped;
  flipped.margin_filled = false;
  std::cout << "b " << run.Miss(flipped, "b") << " a " << run.Miss(MoverProfile(), "a2") << "\n";
  EXPECT_GT(run.Miss(flipped, "b"), 0.1);
  XGeoPref::Projection = saved;
}

// A layer to move holding one multi-point of two points, then each of its
// points alone, as a MIF (a MULTIPOINT object, then two POINTs) and as a
// multi-point shapefile (the points alone are multi-points of one). The
// multi-point's points move as the points alone do; by default it is
// written as a MULTIPOINT that GDAL and our reader read as one, flipped as
// the PLINE joining its points.
struct MultiPointInput {
  const char* name;
  std::function<std::string(const TempDir& dir)> write;  // the file to move
};

std::string WriteMifMultiPoint(const TempDir& dir) {
  WriteFileBytes(dir.File("mp.mif"),
                 "Version 300\r\nCharset \"WindowsLatin1\"\r\nColumns 1\r\n  N Integer\r\n"
                 "Data\r\nMultipoint 2\r\n5 5\r\n25 5\r\n    Symbol (35,0,12)\r\n"
                 "Point 5 5\r\nPoint 25 5\r\n");
  WriteFileBytes(dir.File("mp.mid"), "1\r\n2\r\n3\r\n");
  return dir.File("mp.mif");
}

std::string WriteShpMultiPoint(const TempDir& dir) {
  constexpr uint32_t kShpMultiPoint = 8;
  xgeo_test::ShpBuilder shp(kShpMultiPoint);
  shp.AddRecord(xgeo_test::PolyContent(kShpMultiPoint, {}, {{5, 5, 0}, {25, 5, 0}}));
  shp.AddRecord(xgeo_test::PolyContent(kShpMultiPoint, {}, {{5, 5, 0}}));
  shp.AddRecord(xgeo_test::PolyContent(kShpMultiPoint, {}, {{25, 5, 0}}));
  WriteFileBytes(dir.File("mp.shp"), shp.Bytes());
  WriteFileBytes(dir.File("mp.dbf"),
                 xgeo_test::BuildDbf({{"N", 'N', 4, 0}}, {"   1", "   2", "   3"}));
  return dir.File("mp.shp");
}

class MoverMultiPointTest : public ::testing::TestWithParam<MultiPointInput> {};

TEST_P(MoverMultiPointTest, MultiPointObjectsAlone) {
  const TempDir dir;
  const int32_t saved = XGeoPref::Projection;
  XGeoPref::Projection = FindProjection("L93");
  MoverSettings settings;
  settings.parcel_file = mover_test::Data("parcelles_poly.mif");
  settings.sheet_file = mover_test::Data("feuilles_poly.mif");
  settings.input_file = GetParam().write(dir);
  MoverProfile flipped;
  flipped.multipoint_objects = false;
  struct Expected {
    const char* folder;
    MoverProfile profile;
    const char* keyword;  // the first object's line
    int type;             // of the first feature read back
    const char* wkt;      // of GDAL's first feature
  };
  for (const Expected& e :
       {Expected{"a", MoverProfile(), "MULTIPOINT 2", GEO_TYPE_MPOINT_2D, "MULTIPOINT ("},
        Expected{"b", flipped, "PLINE", GEO_TYPE_MLINE_2D, "LINESTRING ("}}) {
    SCOPED_TRACE(e.folder);
    settings.output_directory = dir.File(e.folder);
    std::ostringstream out, err;
    MoverDriver driver(settings, e.profile, out, err);
    ASSERT_EQ(driver.Run(), MOVER_EXIT_OK) << err.str();
    const std::string moved = dir.File(std::string(e.folder) + "/mp.mif");
    const std::string text = ReadFileBytes(moved);
    const std::size_t data = text.find("DATA\r\n") + 6;
    EXPECT_EQ(text.substr(data, text.find('\r', data) - data), e.keyword);

    XMifMid map;
    ASSERT_TRUE(map.Open(moved));
    const std::vector<XGeoVector*>& f = map.Features();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0]->Type(), e.type);
    ASSERT_TRUE(f[0]->LoadGeom() && f[1]->LoadGeom() && f[2]->LoadGeom());
    ASSERT_EQ(f[0]->NbPt(), 2u);
    EXPECT_EQ(f[0]->Pt(0), f[1]->Pt(0));
    EXPECT_EQ(f[0]->Pt(1), f[2]->Pt(0));
    // The points did move: the test would not see them mixed up otherwise.
    EXPECT_NE(f[0]->Pt(1), XPt2D(25, 5));

    if (!xgeo_test::ToolAvailable("ogrinfo")) {
      if (xgeo_test::OraclesRequired()) FAIL() << "oracle tool missing: ogrinfo";
      continue;
    }
    const auto gdal = xgeo_test::OgrInfoFeatures(moved);
    ASSERT_EQ(gdal.size(), 3u);
    const auto coordinates = [](const std::string& wkt) {
      std::string digits;
      for (const char c : wkt)
        if ((c >= '0' && c <= '9') || c == '.' || c == ' ' || c == ',') digits += c;
      return digits.substr(digits.find_first_not_of(' '));
    };
    EXPECT_EQ(gdal.at(1).wkt.rfind(e.wkt, 0), 0u) << gdal.at(1).wkt;
    EXPECT_EQ(coordinates(gdal.at(1).wkt),
              coordinates(gdal.at(2).wkt) + "," + coordinates(gdal.at(3).wkt))
        << gdal.at(1).wkt;
  }
  XGeoPref::Projection = saved;
}

INSTANTIATE_TEST_SUITE_P(Inputs, MoverMultiPointTest,
                         ::testing::Values(MultiPointInput{"Mif", WriteMifMultiPoint},
                                           MultiPointInput{"Shapefile", WriteShpMultiPoint}),
                         [](const ::testing::TestParamInfo<MultiPointInput>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
