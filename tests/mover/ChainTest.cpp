// SPDX-License-Identifier: MIT
// The whole chain as a surveyor runs it: the parcels paired, the sheets
// paired, then the layer moved, on generated layers under a smooth
// re-survey deformation whose truth is known.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "MoveWith.h"
#include "common/OpenGeoFile.h"
#include "mover/MoverApp.h"
#include "mover/MoverDriver.h"
#include "mover/MoverProfile.h"
#include "mover/MoverSettings.h"
#include "pairing/PairingApp.h"
#include "support/CliTestSupport.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"
#include "testsupport/TinyLayers.h"
#include "xgeo/core/XMath.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoVector.h"

namespace {

using xgeo_test::Ring;
using xgeo_test::RunResult;
using xgeo_test::TinyFeature;

constexpr double kX = 650000;
constexpr double kY = 6840000;
constexpr int kCells = 10;      // parcels per side
constexpr double kCell = 30.0;  // metres

// The re-survey: shift, rotation and scale of 1e-4, waves of half a metre.
XPt2D Truth(const XPt2D& p) {
  const double x = p.x - kX, y = p.y - kY;
  return XPt2D(p.x + 2.5 + 1e-4 * x - 1e-4 * y + 0.5 * std::sin(2 * XGEO_PI * y / 1000.0),
               p.y - 1.5 + 1e-4 * y + 1e-4 * x + 0.5 * std::cos(2 * XGEO_PI * x / 1200.0));
}

Ring Moved(const Ring& ring) {
  Ring out;
  for (const XPt2D& p : ring)
    out.push_back(Truth(p));
  return out;
}

// Clockwise closed rectangle, a vertex every step metres along its sides.
Ring Rectangle(double x, double y, double w, double h, double step) {
  Ring ring;
  const auto side = [&ring, step](XPt2D a, XPt2D b) {
    const int n =
        std::max(1, static_cast<int>(std::round(std::hypot(b.x - a.x, b.y - a.y) / step)));
    for (int k = 0; k < n; ++k)
      ring.emplace_back(a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n);
  };
  side({x, y}, {x, y + h});
  side({x, y + h}, {x + w, y + h});
  side({x + w, y + h}, {x + w, y});
  side({x + w, y}, {x, y});
  ring.push_back(ring.front());
  return ring;
}

RunResult Pair(const std::string& before, const std::string& after, const std::string& result) {
  return xgeo_test::RunProgram(RunPairing, "TarvoPairing",
                               {"--i", before, "--o", after, "--r", result, "--a", "ID", "--b",
                                "ID", "--w", "o", "--proj", "L93"});
}

RunResult Move(const std::vector<std::string>& args) {
  return xgeo_test::RunProgram(RunMover, "TarvoMover", args);
}

class ChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<TinyFeature> before, after, sheets_before, sheets_after, buildings;
    for (int i = 0; i < kCells; ++i) {
      for (int j = 0; j < kCells; ++j) {
        const double x = kX + i * kCell, y = kY + j * kCell;
        const Ring cell = Rectangle(x, y, kCell, kCell, kCell);
        const std::string key = std::to_string(i * kCells + j);
        before.push_back({key, {cell}});
        after.push_back({key, {Moved(cell)}});
        // A building on the parcel's lower left corner.
        buildings.push_back({key, {Rectangle(x, y, 12, 9, 12)}});
      }
    }
    // Two sheets, the parcels' halves, with a vertex on every parcel corner
    // of their sides.
    const double half = kCells * kCell / 2;
    for (int s = 0; s < 2; ++s) {
      const Ring sheet = Rectangle(kX + s * half, kY, half, 2 * half, kCell);
      sheets_before.push_back({std::to_string(s), {sheet}});
      sheets_after.push_back({std::to_string(s), {Moved(sheet)}});
    }
    ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", before));
    ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", after));
    ASSERT_TRUE(xgeo_test::WriteTinyShapefile("feuilles_avant.shp", "ID", sheets_before));
    ASSERT_TRUE(xgeo_test::WriteTinyShapefile("feuilles_apres.shp", "ID", sheets_after));
    ASSERT_TRUE(xgeo_test::WriteTinyMifMid("bati.mif", "ID", buildings));
    for (const TinyFeature& b : buildings)
      truth_.push_back(Moved(b.parts.front()));
  }

  void PairBoth() {
    ASSERT_EQ(Pair("avant.shp", "apres.shp", "parc").status, 0);
    ASSERT_EQ(Pair("feuilles_avant.shp", "feuilles_apres.shp", "feuil").status, 0);
  }

  // Largest distance of the moved buildings' vertices from the truth.
  double LargestMiss(const std::string& mif) {
    XGeoBase base;
    XGeoClass* moved = OpenGeoFile(base, mif);
    EXPECT_NE(moved, nullptr) << mif;
    if (moved == nullptr) return HUGE_VAL;
    EXPECT_EQ(moved->Features().size(), truth_.size());
    double largest = 0;
    for (std::size_t k = 0; k < moved->Features().size() && k < truth_.size(); ++k) {
      XGeoVector* f = moved->Features()[k];
      const XGeoLoadGuard load(f);
      EXPECT_EQ(f->NbPt(), truth_[k].size());
      for (uint32_t i = 0; i < f->NbPt() && i < truth_[k].size(); ++i) {
        const XPt2D p = f->Pt(i);
        largest = std::max(largest, std::hypot(p.x - truth_[k][i].x, p.y - truth_[k][i].y));
      }
    }
    return largest;
  }

  xgeo_test::TempDir dir_;
  cli_test::RunFolder folder_{dir_.Path()};
  std::vector<Ring> truth_;
};

TEST_F(ChainTest, ChainAsTheSurveyorRunsItMovesToTheTruth) {
  PairBoth();
  const RunResult r =
      Move({"--p", "parc_poly.mif", "--f", "feuil_poly.mif", "--i", "bati.mif", "--o", "sortie"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_LT(LargestMiss("sortie/bati.mif"), 0.01);
}

TEST_F(ChainTest, WithoutSheetFileTheParcelsGiveTheSheet) {
  ASSERT_EQ(Pair("avant.shp", "apres.shp", "parc").status, 0);
  const RunResult r = Move({"--p", "parc_poly.mif", "--i", "bati.mif", "--o", "sortie"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The hull of the 10 x 10 grid: its four corners.
  EXPECT_NE(r.out.find("Pas de fichier de feuilles (--f) : la feuille est l'enveloppe convexe des "
                       "parcelles avant de parc_poly.mif (4 sommets, chacun avec sa position "
                       "apres), elargie de 100 m (un sommet tous les 100 m au plus, deplace "
                       "par l'ajustement lisse des vecteurs voisins)\n"),
            std::string::npos)
      << r.out;
  EXPECT_LT(LargestMiss("sortie/bati.mif"), 0.01);
  // Earlier versions needed the sheets: the usage.
  EXPECT_EQ(
      Move({"--p", "parc_poly.mif", "--i", "bati.mif", "--o", "sortie", "--compat", "o"}).status,
      -1);
}

struct BrokenChain {
  const char* label;
  std::function<void()> prepare;  // pairs, writes what the mover gets
  std::vector<std::string> args;
  std::string message;  // expected within err
  // The profile field of the check, and the exit status with it alone
  // turned off (earlier versions moved on without a word or, every sheet
  // empty, stopped on the vertices outside every sheet).
  std::function<void(MoverProfile&)> flip;
  int flipped_status = 0;
};

using mover_test::MoveWith;

class BrokenChainTest : public ChainTest, public ::testing::WithParamInterface<BrokenChain> {};

TEST_P(BrokenChainTest, StopsWithTheCause) {
  GetParam().prepare();
  const RunResult r = Move(GetParam().args);
  EXPECT_EQ(r.status, -1);
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  MoverProfile profile;
  GetParam().flip(profile);
  std::vector<std::string> flipped = GetParam().args;
  flipped.insert(flipped.end(), {"--o", "sans_controle"});
  EXPECT_EQ(MoveWith(flipped, profile), GetParam().flipped_status);
}

const std::vector<std::string> kMove = {"--p", "parc_poly.mif", "--f", "feuil_poly.mif",
                                        "--i", "bati.mif",      "--o", "sortie"};

// What the mover says of kMove, into a folder of its own, with empty pairs
// accepted (the profile field off).
std::string SaidWithEmptyPairsAccepted() {
  MoverProfile flipped;
  flipped.empty_pairs_refused = false;
  std::vector<std::string> args = kMove;
  args.insert(args.end(), {"--o", "sans_controle"});
  std::string said;
  EXPECT_EQ(MoveWith(args, flipped, &said), 0);
  return said;
}

INSTANTIATE_TEST_SUITE_P(
    Chains, BrokenChainTest,
    ::testing::Values(
        BrokenChain{"ParcelsPairedBackwards",
                    [] {
                      ASSERT_EQ(Pair("apres.shp", "avant.shp", "parc").status, 0);
                      ASSERT_EQ(Pair("feuilles_avant.shp", "feuilles_apres.shp", "feuil").status,
                                0);
                    },
                    kMove,
                    "Les deformations de parc_poly.mif et de feuil_poly.mif ne concordent pas : "
                    "leurs vecteurs different de ",
                    // The layer then lies on the after corners too: both
                    // checks stop it.
                    [](MoverProfile& p) {
                      p.chain_compared = false;
                      p.moved_layer_refused = false;
                    }},
        BrokenChain{"SheetsPairedBackwards",
                    [] {
                      ASSERT_EQ(Pair("avant.shp", "apres.shp", "parc").status, 0);
                      ASSERT_EQ(Pair("feuilles_apres.shp", "feuilles_avant.shp", "feuil").status,
                                0);
                    },
                    kMove,
                    "Les deformations de parc_poly.mif et de feuil_poly.mif ne concordent pas : "
                    "leurs vecteurs different de ",
                    [](MoverProfile& p) { p.chain_compared = false; }},
        BrokenChain{
            "LayerMovedTwice",
            [] {
              ASSERT_EQ(Pair("avant.shp", "apres.shp", "parc").status, 0);
              ASSERT_EQ(Pair("feuilles_avant.shp", "feuilles_apres.shp", "feuil").status, 0);
              ASSERT_EQ(Move(kMove).status, 0);
              std::filesystem::rename("sortie/bati.mif", "deja.mif");
              std::filesystem::rename("sortie/bati.mid", "deja.mid");
            },
            {"--p", "parc_poly.mif", "--f", "feuil_poly.mif", "--i", "deja.mif", "--o", "sortie"},
            "200 sommets de deja.mif sont sur des sommets de parcelles apres, 0 sur des "
            "sommets de parcelles avant : la couche a deja ete deplacee, ou a ete dessinee "
            "sur le nouveau plan. Les fichiers de sortie restent sur le disque pour "
            "examen ; --deplacee o la deplace quand meme.\n",
            [](MoverProfile& p) { p.moved_layer_refused = false; }},
        BrokenChain{"SheetPairsEmptied",
                    [] {
                      ASSERT_EQ(Pair("avant.shp", "apres.shp", "parc").status, 0);
                      // Both sheet pairs written empty, as a pairing that
                      // found them damaged writes them.
                      xgeo_test::WriteFileBytes(
                          "feuil_poly.mif",
                          "VERSION 300\r\nCharset \"WindowsLatin1\"\r\nCOLUMNS 1\r\nID char "
                          "(10)\r\nDATA\r\nREGION 0\r\nREGION 0\r\nREGION 0\r\nREGION 0\r\n");
                      xgeo_test::WriteFileBytes("feuil_poly.mid", "0\r\n0\r\n1\r\n1\r\n");
                    },
                    kMove,
                    "Le fichier de feuilles feuil_poly.mif ne contient pour l'essentiel que des "
                    "paires vides : 2 sur 2. TarvoPairing ecrit vides les paires qu'il a trouvees "
                    "endommagees ou sans points homologues ; son journal (.log) en donne la raison "
                    "pour chacune.",
                    [](MoverProfile& p) { p.empty_pairs_refused = false; }, -1}),
    cli_test::LabelName());

// One sheet pair of two emptied, as a pairing that found it damaged writes
// it: the run goes on and says it (not with the profile field off).
TEST_F(ChainTest, AnEmptiedSheetIsSaid) {
  PairBoth();
  std::string mif = xgeo_test::ReadFileBytes("feuil_poly.mif");
  std::size_t third = 0;
  for (int k = 0; k < 3 && third != std::string::npos; ++k)
    third = mif.find("REGION ", k == 0 ? 0 : third + 1);
  ASSERT_NE(third, std::string::npos) << mif;
  xgeo_test::WriteFileBytes("feuil_poly.mif", mif.substr(0, third) + "REGION 0\r\nREGION 0\r\n");
  const RunResult r = Move(kMove);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Attention : 1 des 2 paires de feuilles de feuil_poly.mif est vide "),
            std::string::npos)
      << r.err;
  const std::string said = SaidWithEmptyPairsAccepted();
  EXPECT_EQ(said.find("paires de feuilles"), std::string::npos) << said;
}

// A parcel pair file without a pair (the pairing of an empty before layer
// exits 0 with it): the sheets alone move the layer, which is said (not with
// the profile field off).
TEST_F(ChainTest, AnEmptyParcelFileIsSaid) {
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("vide.shp", "ID", {}));
  ASSERT_EQ(Pair("vide.shp", "apres.shp", "parc").status, 0);
  ASSERT_EQ(Pair("feuilles_avant.shp", "feuilles_apres.shp", "feuil").status, 0);
  const RunResult r = Move(kMove);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Attention : le fichier de parcelles parc_poly.mif ne contient aucune "
                       "paire : seules les feuilles de feuil_poly.mif deplacent la couche\n"),
            std::string::npos)
      << r.err;
  const std::string said = SaidWithEmptyPairsAccepted();
  EXPECT_EQ(said.find("aucune paire"), std::string::npos) << said;
}

TEST_F(ChainTest, AMovedLayerGoesOnWhenAsked) {
  PairBoth();
  ASSERT_EQ(Move(kMove).status, 0);
  std::filesystem::rename("sortie/bati.mif", "deja.mif");
  std::filesystem::rename("sortie/bati.mid", "deja.mid");
  const RunResult r = Move({"--p", "parc_poly.mif", "--f", "feuil_poly.mif", "--i", "deja.mif",
                            "--o", "sortie", "--deplacee", "o"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Attention : 200 sommets de deja.mif sont sur des sommets de parcelles "
                       "apres"),
            std::string::npos)
      << r.out;
}

// Without --f, the parcels' hull widened by 100 m is the sheet: a shed 40 m
// beyond the grid's east edge moves with the hull's vertices (the deformation
// varies by up to 6 mm a metre: within 0.3 m of the truth, where staying put
// misses it by 2.9 m); one 150 m beyond stays where it is, as both do with
// the field turned off.
TEST_F(ChainTest, WithoutSheetFileTheHullIsWidened) {
  ASSERT_EQ(Pair("avant.shp", "apres.shp", "parc").status, 0);
  const double east = kX + kCells * kCell;
  const Ring near = Rectangle(east + 40, kY + 150, 2, 2, 2);
  const Ring far = Rectangle(east + 150, kY + 150, 2, 2, 2);
  // And one inside, so that the run has vertices in a sheet either way.
  const Ring inside = Rectangle(kX + 100, kY + 100, 2, 2, 2);
  ASSERT_TRUE(
      xgeo_test::WriteTinyMifMid("bord.mif", "ID", {{"1", {near}}, {"2", {far}}, {"3", {inside}}}));
  const auto misses = [](const std::string& mif) {
    XGeoBase base;
    XGeoClass* moved = OpenGeoFile(base, mif);
    std::vector<double> out;
    if (moved == nullptr) return out;
    for (XGeoVector* f : moved->Features()) {
      const XGeoLoadGuard load(f);
      const XPt2D p = f->Pt(0);
      out.push_back(p.x);
      out.push_back(p.y);
    }
    return out;
  };
  const std::vector<std::string> args = {"--p", "parc_poly.mif", "--i", "bord.mif", "--o"};
  std::vector<std::string> widened = args;
  widened.push_back("large");
  ASSERT_EQ(MoveWith(widened, MoverProfile()), 0);
  MoverProfile flipped;
  flipped.hull_widened = false;
  std::vector<std::string> kept = args;
  kept.push_back("garde");
  ASSERT_EQ(MoveWith(kept, flipped), 0);
  const std::vector<double> a = misses("large/bord.mif");
  const std::vector<double> b = misses("garde/bord.mif");
  ASSERT_EQ(a.size(), 6u);
  ASSERT_EQ(b.size(), 6u);
  const XPt2D truth = Truth(near.front());
  EXPECT_LT(std::hypot(a[0] - truth.x, a[1] - truth.y), 0.3);
  EXPECT_GT(std::hypot(near.front().x - truth.x, near.front().y - truth.y), 2.5);
  EXPECT_NEAR(a[2], far.front().x, 0.005);
  EXPECT_NEAR(a[3], far.front().y, 0.005);
  EXPECT_NEAR(b[0], near.front().x, 0.005);
  EXPECT_NEAR(b[1], near.front().y, 0.005);
}

}  // namespace
