// SPDX-License-Identifier: MIT
// The pairing's profile: what --compat o turns off, and what each field
// changes in a run when it alone is flipped. The fields the engine reads
// (orientation rule, damage checks, deferred output) are flipped in
// ProcessPairTest.cpp.

#include "pairing/PairingProfile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "pairing/PairingApp.h"
#include "pairing/PairingDriver.h"
#include "pairing/PairingSettings.h"
#include "support/TestSupport.h"
#include "testsupport/TinyLayers.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;

PairingProfile ProfileFor(const std::string& answer) {
  PairingSettings settings;
  settings.compat_answer = answer;
  settings.polygon_tolerance = 0.7;
  return MakePairingProfile(settings);
}

TEST(MakePairingProfileTest, CompatTurnsEveryFieldToTheEarlierBehaviour) {
  for (const char* answer : {"o", "O", "y", "Y"}) {
    SCOPED_TRACE(answer);
    const PairingProfile p = ProfileFor(answer);
    EXPECT_EQ(p.orientation, OrientationRule::kLowestVertex);
    EXPECT_FALSE(p.damage_checks);
    EXPECT_FALSE(p.after_ring_turned);
    EXPECT_FALSE(p.deferred_output);
    EXPECT_TRUE(p.blank_keys_pair);
    EXPECT_FALSE(p.shadowed_named);
    EXPECT_FALSE(p.mid_protection);
    EXPECT_FALSE(p.declared_charset);
    EXPECT_FALSE(p.check_layer);
    EXPECT_FALSE(p.result_folder_made);
    EXPECT_FALSE(p.coverage_warning);
    EXPECT_FALSE(p.mostly_paired_required);
    EXPECT_FALSE(p.deformation_files);
    EXPECT_FALSE(p.log_escaped);
    EXPECT_FALSE(p.unreadable_parcels_refused);
  }
  for (const char* answer : {"", "n", "N", "non", "oui"}) {
    SCOPED_TRACE(answer);
    const PairingProfile p = ProfileFor(answer);
    EXPECT_EQ(p.orientation, OrientationRule::kSignedArea);
    EXPECT_TRUE(p.damage_checks);
    EXPECT_TRUE(p.after_ring_turned);
    EXPECT_TRUE(p.deferred_output);
    EXPECT_FALSE(p.blank_keys_pair);
    EXPECT_TRUE(p.shadowed_named);
    EXPECT_TRUE(p.mid_protection);
    EXPECT_TRUE(p.declared_charset);
    EXPECT_TRUE(p.check_layer);
    EXPECT_TRUE(p.result_folder_made);
    EXPECT_TRUE(p.coverage_warning);
    EXPECT_TRUE(p.mostly_paired_required);
    EXPECT_TRUE(p.deformation_files);
    EXPECT_TRUE(p.log_escaped);
    EXPECT_TRUE(p.unreadable_parcels_refused);
  }
  // The tolerances come from the settings in either mode.
  EXPECT_EQ(ProfileFor("o").polygon_tolerance, 0.7);
  EXPECT_EQ(ProfileFor("").polygon_tolerance, 0.7);
  EXPECT_EQ(ProfileFor("o").polygon_bend, 0.002);
  const NeighbourRule rule;
  EXPECT_EQ(ProfileFor("").neighbours.tolerance, rule.tolerance);
  // The vectors' check, option by option.
  PairingSettings s;
  s.neighbour_count = 20, s.neighbour_per_parcel = 4, s.neighbour_bound = 800;
  s.neighbour_minimum = 5, s.vector_tolerance = 0.25, s.vector_spread = 6;
  s.vector_drift = 0.001, s.zone_parcels = 7, s.zone_shift = 3, s.zone_agree = 0.4;
  const NeighbourRule& r = MakePairingProfile(s).neighbours;
  EXPECT_EQ(r.count, 20u);
  EXPECT_EQ(r.per_parcel, 4u);
  EXPECT_EQ(r.bound, 800.0);
  EXPECT_EQ(r.minimum, 5u);
  EXPECT_EQ(r.tolerance, 0.25);
  EXPECT_EQ(r.spread, 6.0);
  EXPECT_EQ(r.drift, 0.001);
  EXPECT_EQ(r.zone_parcels, 7u);
  EXPECT_EQ(r.zone_shift, 3.0);
  EXPECT_EQ(r.agree, 0.4);
}

// The thresholds of a run that names none: 10 degrees of alignment and of
// angle difference, vectors from 0.1 m, a median vector of 100 m at most,
// polygon pairs within 0.5 m and 2 mm per metre of stretch.
TEST(PairingDefaultsTest, ThresholdsOfARunThatNamesNone) {
  PairingSettings s;
  std::istringstream in;
  std::ostringstream out, err;
  ASSERT_TRUE(ReadPairingSettings({"TarvoPairing", "--i", "a.shp", "--o", "b.shp", "--r", "r",
                                   "--a", "IDU", "--b", "IDU", "--proj", "L93"},
                                  in, out, err, &s))
      << err.str();
  EXPECT_EQ(s.max_alignment_angle, 10.0);
  EXPECT_EQ(s.max_angle_difference, 10.0);
  EXPECT_EQ(s.min_vector_size, 0.1);
  EXPECT_EQ(s.max_median_vector, 100.0);
  EXPECT_EQ(s.polygon_tolerance, 0.5);
  const PairingProfile p = MakePairingProfile(s);
  EXPECT_EQ(p.polygon_tolerance, 0.5);
  EXPECT_EQ(p.polygon_bend, 0.002);
}

// A 10 m square parcel with its south-west corner at (x, 6862000).
xgeo_test::Ring SquareAt(double x) {
  return {{x, 6862000}, {x, 6862010}, {x + 10, 6862010}, {x + 10, 6862000}, {x, 6862000}};
}

// One field of the profile, flipped alone from the default run, and what
// shows it in the outputs of the run below.
struct FieldCase {
  const char* name;
  std::function<void(PairingProfile&)> flip;
  // Reads the outputs of a run in folder dir (base name "res").
  std::function<std::string(const TempDir& dir)> probe;
  std::string by_default;
  std::string flipped;
};

// The lines of a file that begin with prefix, counted.
std::string CountLinesStarting(const std::string& path, const std::string& prefix) {
  std::istringstream in(ReadFileBytes(path));
  int count = 0;
  for (std::string line; std::getline(in, line);)
    count += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return std::to_string(count);
}

std::string LineWith(const std::string& path, const std::string& text) {
  std::istringstream in(ReadFileBytes(path));
  for (std::string line; std::getline(in, line);) {
    if (line.find(text) != std::string::npos) return line;
  }
  return std::string();
}

// Before: A, two parcels without link value, and Q"1 whose link value holds
// a quote; after: each moved by 0.4 m, with B twice (the first shadowed)
// and a parcel without link value where the first blank one was. The before
// table declares UTF-8.
class PairingProfileRun : public ::testing::Test {
 protected:
  void SetUp() override {
    constexpr double kX = 652000;
    ASSERT_TRUE(xgeo_test::WriteTinyShapefile(dir_.File("avant.shp"), "IDU",
                                              {{"A", {SquareAt(kX)}},
                                               {"", {SquareAt(kX + 20)}},
                                               {" ", {SquareAt(kX + 40)}},
                                               {"Q\"1", {SquareAt(kX + 60)}}}));
    std::ofstream(dir_.File("avant.cpg")) << "UTF-8";
    ASSERT_TRUE(xgeo_test::WriteTinyShapefile(dir_.File("apres.shp"), "IDU",
                                              {{"A", {SquareAt(kX + 0.4)}},
                                               {"Q\"1", {SquareAt(kX + 60.4)}},
                                               {"B", {SquareAt(kX + 80.4)}},
                                               {"B", {SquareAt(kX + 100.4)}},
                                               {"", {SquareAt(kX + 20.4)}}}));
  }

  // The status of a run, expected to be 0.
  int Run(const PairingProfile& profile) {
    const int status = RunTo(profile, dir_.File("res"));
    EXPECT_EQ(status, 0) << err_;
    return status;
  }
  int RunTo(const PairingProfile& profile, const std::string& result_name) {
    PairingSettings s;
    s.before_file = dir_.File("avant.shp");
    s.after_file = dir_.File("apres.shp");
    s.result_name = result_name;
    s.before_link = "IDU";
    s.after_link = "IDU";
    s.polygon_answer = "o";
    s.write_polygons = true;
    s.projection = "L93";
    XGeoPref::Projection = FindProjection("L93");
    std::ostringstream out, err;
    const int status = RunPairingDriver(s, profile, out, err);
    out_ = out.str();
    err_ = err.str();
    return status;
  }
  // The warning said by default, and no warning at all with the coverage
  // warning turned off.
  void ExpectCoverageWarning(const std::string& warning) {
    ASSERT_EQ(Run(PairingProfile()), 0);
    EXPECT_NE(err_.find(warning), std::string::npos) << err_;
    PairingProfile flipped;
    flipped.coverage_warning = false;
    ASSERT_EQ(Run(flipped), 0);
    EXPECT_EQ(err_.find("Attention : "), std::string::npos) << err_;
  }
  // The after file replaced.
  void WriteAfter(const std::vector<xgeo_test::TinyFeature>& features) {
    ASSERT_TRUE(xgeo_test::WriteTinyShapefile(dir_.File("apres.shp"), "IDU", features));
  }

  TempDir dir_;
  std::string out_;
  std::string err_;
};

class PairingProfileFieldTest : public PairingProfileRun,
                                public ::testing::WithParamInterface<FieldCase> {};

TEST_F(PairingProfileRun, ResultFolderMadeAlone) {
  const std::string result = dir_.File("nouveau/res");
  EXPECT_EQ(RunTo(PairingProfile(), result), 0) << err_;
  EXPECT_TRUE(std::filesystem::exists(result + "_vec.mif"));
  PairingProfile flipped;
  flipped.result_folder_made = false;
  EXPECT_EQ(RunTo(flipped, dir_.File("autre/res")), -1);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("autre")));
}

// Three of the four after parcels have keys the before file lacks.
TEST_F(PairingProfileRun, CoverageWarningAlone) {
  constexpr double kX = 652000;
  WriteAfter({{"A", {SquareAt(kX + 0.4)}},
              {"X", {SquareAt(kX + 200)}},
              {"Y", {SquareAt(kX + 220)}},
              {"Z", {SquareAt(kX + 240)}}});
  const std::string warning = "Attention : 3 des 4 parcelles apres (75 %) n'ont pas de partenaire";
  ExpectCoverageWarning(warning);
}

// A before layer without a parcel: said, the run ending well as before.
TEST_F(PairingProfileRun, CoverageWarningOfAnEmptyBeforeLayer) {
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile(dir_.File("avant.shp"), "IDU", {}));
  const std::string warning = "Attention : " + dir_.File("avant.shp") +
                              " ne contient aucune parcelle : rien n'est apparie\n";
  ExpectCoverageWarning(warning);
}

// Both paired parcels' after rings are cut down to two points: neither
// gives a homologous point.
TEST_F(PairingProfileRun, MostlyPairedRequiredAlone) {
  constexpr double kX = 652000;
  const xgeo_test::Ring flat = {{kX, 6862000}, {kX + 10, 6862000}};
  WriteAfter({{"A", {flat}}, {"Q\"1", {flat}}});
  EXPECT_EQ(RunTo(PairingProfile(), dir_.File("res")), -1);
  EXPECT_NE(err_.find("La plupart des parcelles appariees sont ecartees : 2 sur 2"),
            std::string::npos)
      << err_;
  PairingProfile flipped;
  flipped.mostly_paired_required = false;
  EXPECT_EQ(Run(flipped), 0);
}

TEST_F(PairingProfileRun, DeformationFilesAlone) {
  const std::vector<std::string> names = {"_tinshift.json", ".points", "_gcp.txt"};
  ASSERT_EQ(RunTo(PairingProfile(), dir_.File("res")), 0) << err_;
  for (const std::string& name : names)
    EXPECT_TRUE(std::filesystem::exists(dir_.File("res" + name))) << name;
  PairingProfile flipped;
  flipped.deformation_files = false;
  ASSERT_EQ(RunTo(flipped, dir_.File("sans")), 0) << err_;
  for (const std::string& name : names)
    EXPECT_FALSE(std::filesystem::exists(dir_.File("sans" + name))) << name;
  EXPECT_TRUE(std::filesystem::exists(dir_.File("sans_poly.mif")));
}

// An escape sequence in a link value reaches the log escaped, the MID with
// its bytes.
TEST_F(PairingProfileRun, LogEscapedAlone) {
  constexpr double kX = 652000;
  const std::string key = "E\x1b[2J\x07";
  WriteAfter({{"A", {SquareAt(kX + 0.4)}},
              {"Q\"1", {SquareAt(kX + 60.4)}},
              {key, {SquareAt(kX + 80.4)}},
              {key, {SquareAt(kX + 100.4)}}});
  ASSERT_EQ(Run(PairingProfile()), 0);
  const std::string log = xgeo_test::ReadFileBytes(dir_.File("res.log"));
  EXPECT_NE(log.find("E\\x1b[2J\\x07 duplique dans le fichier apres\r\n"), std::string::npos)
      << log;
  EXPECT_EQ(log.find('\x1b'), std::string::npos);
  PairingProfile flipped;
  flipped.log_escaped = false;
  ASSERT_EQ(Run(flipped), 0);
  EXPECT_NE(xgeo_test::ReadFileBytes(dir_.File("res.log")).find(key + " duplique"),
            std::string::npos);
}

// An after parcel with a vertex that is not finite stops the run, named;
// flipped, that parcel alone is lost and the run goes on.
TEST_F(PairingProfileRun, UnreadableParcelsRefusedAlone) {
  constexpr double kX = 652000;
  xgeo_test::Ring bad = SquareAt(kX + 60.4);
  bad[1].x = std::numeric_limits<double>::quiet_NaN();
  WriteAfter({{"A", {SquareAt(kX + 0.4)}}, {"Q\"1", {bad}}});
  EXPECT_EQ(RunTo(PairingProfile(), dir_.File("res")), -1);
  EXPECT_NE(err_.find("L'objet 1 de " + dir_.File("apres.shp") + " ne peut etre lu"),
            std::string::npos)
      << err_;
  EXPECT_FALSE(std::filesystem::exists(dir_.File("res_vec.mif")));
  PairingProfile flipped;
  flipped.unreadable_parcels_refused = false;
  ASSERT_EQ(Run(flipped), 0);
  EXPECT_NE(xgeo_test::ReadFileBytes(dir_.File("res.log")).find("Polygone incorrect pour Q"),
            std::string::npos);
}

// A's after ring runs the other way round: turned, its four corners pair;
// as it is, the order filter keeps two of them.
TEST_F(PairingProfileRun, AfterRingTurnedAlone) {
  constexpr double kX = 652000;
  xgeo_test::Ring turned = SquareAt(kX + 0.4);
  std::reverse(turned.begin(), turned.end());
  WriteAfter({{"A", {turned}}, {"Q\"1", {SquareAt(kX + 60.4)}}});
  ASSERT_EQ(Run(PairingProfile()), 0);
  EXPECT_EQ(CountLinesStarting(dir_.File("res_vec.mif"), "PLINE"), "8");
  PairingProfile flipped;
  flipped.after_ring_turned = false;
  ASSERT_EQ(Run(flipped), 0);
  EXPECT_EQ(CountLinesStarting(dir_.File("res_vec.mif"), "PLINE"), "6");
}

TEST_P(PairingProfileFieldTest, FlippedAloneChangesWhatItSays) {
  const FieldCase& c = GetParam();
  ASSERT_NE(c.by_default, c.flipped);
  ASSERT_EQ(Run(PairingProfile()), 0);
  EXPECT_EQ(c.probe(dir_), c.by_default);
  std::filesystem::remove_all(dir_.File("res_controle.geojson"));
  std::filesystem::remove_all(dir_.File("res_deformation.svg"));
  PairingProfile flipped;
  c.flip(flipped);
  ASSERT_EQ(Run(flipped), 0);
  EXPECT_EQ(c.probe(dir_), c.flipped);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PairingProfileFieldTest,
    ::testing::Values(
        // The blank before parcels: left out (A and Q"1 give four vectors
        // each), or one paired with the blank after parcel (four more).
        FieldCase{
            "BlankKeysPair", [](PairingProfile& p) { p.blank_keys_pair = true; },
            [](const TempDir& d) { return CountLinesStarting(d.File("res_vec.mif"), "PLINE"); },
            "8", "12"},
        FieldCase{"ShadowedNamed", [](PairingProfile& p) { p.shadowed_named = false; },
                  [](const TempDir& d) {
                    return CountLinesStarting(d.File("res.log"),
                                              "B duplique dans le fichier apres");
                  },
                  "1", "0"},
        // The quote of Q"1: the value quoted, its quote doubled, or as read.
        FieldCase{"MidProtection", [](PairingProfile& p) { p.mid_protection = false; },
                  [](const TempDir& d) { return LineWith(d.File("res_vec.mid"), "Q"); },
                  "\"Q\"\"1\"\t0\t0\r", "Q\"1\t0\t0\r"},
        FieldCase{"DeclaredCharset", [](PairingProfile& p) { p.declared_charset = false; },
                  [](const TempDir& d) { return LineWith(d.File("res_vec.mif"), "Charset"); },
                  "Charset \"UTF-8\"\r", "Charset \"WindowsLatin1\"\r"},
        FieldCase{"CheckLayer", [](PairingProfile& p) { p.check_layer = false; },
                  [](const TempDir& d) {
                    return std::to_string(std::filesystem::exists(d.File("res_controle.geojson"))) +
                           std::to_string(std::filesystem::exists(d.File("res_deformation.svg")));
                  },
                  "11", "00"}),
    [](const ::testing::TestParamInfo<FieldCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
