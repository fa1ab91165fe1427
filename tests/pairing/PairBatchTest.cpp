// SPDX-License-Identifier: MIT
#include "pairing/PairBatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pairing/PairingApp.h"
#include "support/CliTestSupport.h"
#include "support/TestSupport.h"
#include "testsupport/TinyLayers.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::Ring;
using xgeo_test::TempDir;
using xgeo_test::TinyFeature;

constexpr double kX = 650000;
constexpr double kY = 6860000;
constexpr double kCell = 20;
// More parcels than a batch holds, so that a run pairs several batches.
constexpr int kSide = 70;
static_assert(kSide * kSide > static_cast<int>(PairBatch::kCapacity), "two batches at least");

XPt2D Deformed(const XPt2D& p) {
  const double dx = p.x - kX;
  const double dy = p.y - kY;
  return {p.x + 0.5 + 0.002 * dy + 0.3 * std::sin(dx / 70.0),
          p.y - 0.4 + 0.001 * dx + 0.3 * std::cos(dy / 90.0)};
}

// Clockwise parcel with a vertex in the middle of its top edge.
Ring Parcel(double x, double y) {
  const double s = kCell - 2;
  return {{x, y}, {x, y + s}, {x + s / 2, y + s}, {x + s, y + s}, {x + s, y}, {x, y}};
}

Ring Moved(const Ring& ring, double extra_x) {
  Ring out;
  for (const XPt2D& p : ring) {
    const XPt2D q = Deformed(p);
    out.push_back({q.x + extra_x, q.y});
  }
  return out;
}

// A grid of parcels and their after version in shuffled order, with every
// kind of log line a run writes: parcels without a partner,
// duplicated keys, rings of one point, and parcels moved away from
// their neighbours, which the checks at the end of the run name.
void MakeLayers(std::vector<TinyFeature>& before, std::vector<TinyFeature>& after) {
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) {
      const int n = i * kSide + j;
      // A few keys hold a tab, which the MID rows replace (and count).
      const std::string key = std::to_string(n) + (n % 211 == 17 ? "\tx" : "");
      const Ring ring = Parcel(kX + i * kCell + 1, kY + j * kCell + 1);
      before.push_back({key, {ring}});
      if (n % 97 == 5) continue;                          // no partner
      if (n % 131 == 7) before.push_back({key, {ring}});  // duplicate
      if (n % 113 == 11) {
        after.push_back({key, {{ring[0], ring[0], ring[0], ring[0]}}});  // one point
      } else {
        after.push_back({key, {Moved(ring, n % 151 == 13 ? 4.0 : 0.0)}});
      }
    }
  }
  std::mt19937 generator(20);
  std::shuffle(after.begin(), after.end(), generator);
}

std::size_t CountOf(const std::string& text, const std::string& word) {
  std::size_t count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    ++count;
  return count;
}

struct LayerCase {
  const char* name;
  const char* extension;
  bool compat;  // the outputs of earlier versions: no checks, no check layer
};

// Runs in a temporary folder, so that every run's log holds the same
// command line.
class PairBatchRunTest : public ::testing::TestWithParam<LayerCase> {
 protected:
  // The outputs of a run on the given threads, in one string each.
  std::vector<std::string> RunOn(const std::string& threads) {
    const std::string ext = GetParam().extension;
    std::vector<std::string> args = {"TarvoPairing", "--i",  "avant" + ext, "--o",    "apres" + ext,
                                     "--r",          "res",  "--a",         "ID",     "--b",
                                     "ID",           "--w",  "o",           "--proj", "L93",
                                     "--threads",    threads};
    if (GetParam().compat) args.insert(args.end(), {"--compat", "o"});
    std::istringstream in;
    std::ostringstream out, err;
    status_ = RunPairing(args, in, out, err);
    console_ = out.str();
    std::vector<std::string> files;
    for (const char* name : {"res_vec.mif", "res_vec.mid", "res_poly.mif", "res_poly.mid",
                             "res.log", "res_controle.geojson", "res_deformation.svg",
                             "res_tinshift.json", "res.points", "res_gcp.txt"})
      files.push_back(ReadFileBytes(name));
    return files;
  }
  void ExpectCheckedRun(const std::string& log) const;

  TempDir dir_;
  cli_test::RunFolder folder_{dir_.Path()};
  int status_ = -2;
  std::string console_;
};

TEST_P(PairBatchRunTest, AnyThreadCountWritesTheBytesOfOneThread) {
  std::vector<TinyFeature> before, after;
  MakeLayers(before, after);
  const std::string ext = GetParam().extension;
  if (ext == ".shp") {
    ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", before));
    ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", after));
  } else {
    ASSERT_TRUE(xgeo_test::WriteTinyMifMid("avant.mif", "ID", before));
    ASSERT_TRUE(xgeo_test::WriteTinyMifMid("apres.mif", "ID", after));
  }

  const std::vector<std::string> one = RunOn("1");
  ASSERT_EQ(status_, 0);
  // The reference run holds every kind of line the threads must keep in order.
  const std::string& log = one[4];
  EXPECT_EQ(CountOf(log, "sans correspondance dans le fichier apres"), 51u);
  EXPECT_EQ(CountOf(log, " duplique"), 38u);
  EXPECT_EQ(CountOf(log, "Polygone incorrect pour "), 43u);
  EXPECT_GT(CountOf(one[0], "PLINE"), 4u * 4000u);
  EXPECT_EQ(CountOf(one[2], "REGION"), 2u * (before.size() - 51u - 38u));
  if (GetParam().compat) {
    EXPECT_EQ(CountOf(log, "Vecteurs en desaccord de "), 0u);
    EXPECT_TRUE(one[5].empty() && one[6].empty()) << "no check layer, no picture";
    EXPECT_TRUE(one[7].empty() && one[8].empty() && one[9].empty()) << "no deformation files";
  } else {
    ExpectCheckedRun(log);
    // Made on a thread of their own beside the picture.
    EXPECT_GT(CountOf(one[9], "-gcp "), 1000u);
  }

  for (const char* threads : {"2", "3", "0"}) {
    SCOPED_TRACE(std::string("--threads ") + threads);
    const std::vector<std::string> many = RunOn(threads);
    EXPECT_EQ(status_, 0);
    for (std::size_t f = 0; f < one.size(); ++f)
      EXPECT_TRUE(many[f] == one[f]) << "output " << f << " differs";
  }
}

// What only a run with the checks writes.
void PairBatchRunTest::ExpectCheckedRun(const std::string& log) const {
  EXPECT_GE(CountOf(log, "Vecteurs en desaccord de "), 30u);
  EXPECT_EQ(CountOf(log, "Attention : "), 2u);  // vectors and polygons
  // The summary counts the damage reports by reason, whatever their measure.
  EXPECT_NE(console_.find("  parcelles endommagees, ecartees du deplacement : "), std::string::npos)
      << console_;
  EXPECT_NE(console_.find("Vecteurs en desaccord de x m avec leurs voisins : " +
                          std::to_string(CountOf(log, "Vecteurs en desaccord de ")) + ")"),
            std::string::npos)
      << console_;
}

INSTANTIATE_TEST_SUITE_P(Layers, PairBatchRunTest,
                         ::testing::Values(LayerCase{"Shapefiles", ".shp", false},
                                           LayerCase{"MifMid", ".mif", false},
                                           LayerCase{"ShapefilesAsEarlier", ".shp", true}),
                         [](const ::testing::TestParamInfo<LayerCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
