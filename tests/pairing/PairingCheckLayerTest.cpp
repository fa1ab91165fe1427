// SPDX-License-Identifier: MIT
// The pairing's check layer: each vector with its parcel's status, an
// outline for each parcel that did not pair cleanly, and a run that writes
// it beside the vectors.

#include "pairing/PairingCheckLayer.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/OgrOracle.h"
#include "pairing/PairingApp.h"
#include "support/PictureSupport.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"
#include "testsupport/TinyLayers.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;

// The feature lines of a check layer (one feature per line).
std::vector<std::string> FeatureLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFileBytes(path));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("{\"type\": \"Feature\"", 0) == 0) lines.push_back(line);
  }
  return lines;
}

bool Has(const std::string& line, const std::string& text) {
  return line.find(text) != std::string::npos;
}

// The feature lines of a check layer that hold text, in layer order.
std::vector<std::string> FeaturesWith(const std::string& path, const std::string& text) {
  std::vector<std::string> found;
  for (const std::string& line : FeatureLines(path)) {
    if (Has(line, text)) found.push_back(line);
  }
  return found;
}

// The number of PLINE objects of a MIF file.
std::size_t PlineCount(const std::string& path) {
  std::size_t count = 0;
  std::istringstream mif(ReadFileBytes(path));
  for (std::string line; std::getline(mif, line);)
    count += line.rfind("PLINE", 0) == 0 ? 1 : 0;
  return count;
}

// The class letter of every path of a picture, in drawing order.
std::string PictureClasses(const std::string& path) {
  const std::string svg = ReadFileBytes(path);
  std::string classes;
  for (std::size_t at = svg.find("<path class=\""); at != std::string::npos;
       at = svg.find("<path class=\"", at + 1))
    classes += svg[at + 13];
  return classes;
}

// A 10 m square parcel with its south-west corner at (x, 6862000).
xgeo_test::Ring SquareAt(double x) {
  return {{x, 6862000}, {x, 6862010}, {x + 10, 6862010}, {x + 10, 6862000}, {x, 6862000}};
}

TEST(PairingCheckLayerTest, DamagedParcelGivesItsVectorsAndItsOutline) {
  const TempDir dir;
  PairingCheckLayer check;
  ASSERT_TRUE(check.Open(dir.File("r"), FindProjection("L93"), "", XFrame(0, 0, 30, 10), nullptr));
  check.NoteParcel(XFrame(0, 0, 10, 10), 0);
  check.NoteParcel(XFrame(20, 0, 30, 10), 1);
  const std::string key_a = "A";
  check.AddVector({key_a, 0, 1, {0, 0}, {0.3, 0.4}, 0.5});
  check.AddVector({key_a, 0, 3, {10, 10}, {10.6, 10.8}, 1.0});
  ParcelOutcome a;
  a.key = key_a;
  a.status = ParcelStatus::kDamaged;
  a.reason = "Vecteurs en desaccord de 2.00 m avec leurs voisins";
  check.AddOutcome(a);
  const std::string key_b = "B";
  check.AddVector({key_b, 0, 0, {20, 0}, {20.3, 0.4}, 0.5});
  ParcelOutcome b;
  b.key = key_b;
  b.status = ParcelStatus::kPaired;
  check.AddOutcome(b);
  ASSERT_TRUE(check.Finish());
  std::vector<OutputFile*> files;
  check.AddFilesTo(files);
  ASSERT_EQ(CommitOutputs(files), "");

  const std::vector<std::string> lines = FeatureLines(dir.File("r_controle.geojson"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(Has(lines[0], "[[0.00, 0.00], [0.30, 0.40]]"));
  EXPECT_TRUE(Has(lines[0],
                  "\"objet\": \"vecteur\", \"cle\": \"A\", \"statut\": \"endommagee\", "
                  "\"raison\": \"Vecteurs en desaccord de 2.00 m avec leurs voisins\", "
                  "\"partie\": 0, \"num\": 1, \"longueur\": 0.500"));
  EXPECT_TRUE(Has(lines[1], "\"num\": 3, \"longueur\": 1.000"));
  // The damaged parcel's outline is its before frame.
  EXPECT_TRUE(Has(lines[2],
                  "[[0.00, 0.00], [10.00, 0.00], [10.00, 10.00], [0.00, 10.00], "
                  "[0.00, 0.00]]"));
  EXPECT_TRUE(Has(lines[2], "\"objet\": \"parcelle\", \"cle\": \"A\", \"statut\": \"endommagee\""));
  EXPECT_TRUE(Has(lines[2], "\"partie\": null, \"num\": null, \"longueur\": null"));
  EXPECT_TRUE(Has(lines[3], "\"cle\": \"B\", \"statut\": \"appariee\", \"raison\": \"\""));
}

// Features are made in rounds of parcels, on several threads: each vector
// stays with its parcel across rounds, a parcel's outline follows its vectors,
// a parcel written directly comes after the parcels whose outcome came before
// it, and any thread count writes the same bytes.
TEST(PairingCheckLayerTest, RoundsOnThreadsKeepEveryFeatureInPlace) {
  constexpr std::size_t kParcels = 10000;  // more than two rounds
  std::vector<std::string> expected;       // "key num" or "key outline", in order
  std::vector<std::string> files;
  for (const std::size_t threads : {1u, 3u}) {
    const TempDir dir;
    PairingCheckLayer check;
    check.SetThreads(threads);
    ASSERT_TRUE(
        check.Open(dir.File("r"), FindProjection("L93"), "", XFrame(0, 0, 1e5, 10), nullptr));
    expected.clear();
    for (std::size_t p = 0; p < kParcels; ++p) {
      const std::string key = "P" + std::to_string(p);
      const double x = 10.0 * static_cast<double>(p);
      check.NoteParcel(XFrame(x, 0, x + 10, 10), p);
      std::vector<std::string> vectors;
      for (std::size_t num = 0; num < p % 4; ++num) {
        check.AddVector({key, 0, num, {x, 0}, {x + 0.1, 0.2}, 0.22});
        vectors.push_back(key + " " + std::to_string(num));
      }
      // Between a parcel's vectors and its outcome: before them.
      if (p == kParcels / 2 + 1) {
        check.AddDuplicate("D", XFrame(0, 0, 1, 1));
        expected.push_back("D outline");
      }
      expected.insert(expected.end(), vectors.begin(), vectors.end());
      ParcelOutcome outcome;
      outcome.key = key;
      outcome.status = p % 4 == 0   ? ParcelStatus::kFailed
                       : p % 7 == 0 ? ParcelStatus::kDamaged
                                    : ParcelStatus::kPaired;
      check.AddOutcome(outcome);
      if (outcome.status != ParcelStatus::kPaired) expected.push_back(key + " outline");
    }
    ASSERT_TRUE(check.Finish());
    std::vector<OutputFile*> outputs;
    check.AddFilesTo(outputs);
    ASSERT_EQ(CommitOutputs(outputs), "");

    const std::vector<std::string> lines = FeatureLines(dir.File("r_controle.geojson"));
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::size_t space = expected[i].find(' ');
      const std::string key = expected[i].substr(0, space);
      const std::string what = expected[i].substr(space + 1);
      ASSERT_TRUE(Has(lines[i], "\"cle\": \"" + key + "\"")) << i << ": " << lines[i];
      ASSERT_TRUE(Has(lines[i], what == "outline" ? "\"num\": null" : "\"num\": " + what + ", "))
          << i << ": " << lines[i];
    }
    files.push_back(ReadFileBytes(dir.File("r_controle.geojson")));
  }
  EXPECT_EQ(files[0], files[1]);
}

// The pairing of avant.shp and apres.shp of dir, linked by IDU, into res.
xgeo_test::RunResult PairIn(const TempDir& dir, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {"--i",    dir.File("avant.shp"),
                                   "--o",    dir.File("apres.shp"),
                                   "--r",    dir.File("res"),
                                   "--a",    "IDU",
                                   "--b",    "IDU",
                                   "--w",    "o",
                                   "--proj", "L93"};
  args.insert(args.end(), extra.begin(), extra.end());
  return xgeo_test::RunProgram(RunPairing, "TarvoPairing", args);
}

// Before: A paired, B without partner, A again (duplicate), C whose after
// parcel collapses to a sliver.
class PairingCheckRunTest : public ::testing::Test {
 protected:
  static xgeo_test::Ring Square(double x, double y, double dx = 0, double dy = 0) {
    return {{x + dx, y + dy},
            {x + dx, y + 10 + dy},
            {x + 10 + dx, y + 10 + dy},
            {x + 10 + dx, y + dy},
            {x + dx, y + dy}};
  }
  void SetUp() override {
    constexpr double kX = 652000;
    constexpr double kY = 6862000;
    ASSERT_TRUE(xgeo_test::WriteTinyShapefile(dir_.File("avant.shp"), "IDU",
                                              {{"A", {Square(kX, kY)}},
                                               {"B", {Square(kX + 20, kY)}},
                                               {"A", {Square(kX, kY)}},
                                               {"C", {Square(kX + 40, kY)}}}));
    ASSERT_TRUE(xgeo_test::WriteTinyShapefile(
        dir_.File("apres.shp"), "IDU",
        {{"A", {Square(kX, kY, 0.5, 0.3)}},
         {"C", {{{kX + 40, kY}, {kX + 40.005, kY}, {kX + 40, kY + 0.005}, {kX + 40, kY}}}}}));
  }
  xgeo_test::RunResult Pair(const std::vector<std::string>& extra = {}) {
    return PairIn(dir_, extra);
  }
  TempDir dir_;
};

TEST_F(PairingCheckRunTest, EveryVectorAndEveryParcelThatFailedIsThere) {
  const xgeo_test::RunResult r = Pair();
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = FeatureLines(dir_.File("res_controle.geojson"));
  std::size_t vectors = 0;
  std::map<std::string, std::string> parcels;  // key -> the parcel feature
  for (const std::string& line : lines) {
    if (Has(line, "\"objet\": \"vecteur\"")) {
      ++vectors;
      EXPECT_TRUE(Has(line, "\"cle\": \"A\", \"statut\": \"appariee\"")) << line;
    } else {
      const std::size_t at = line.find("\"cle\": \"") + 8;
      parcels[line.substr(at, line.find('"', at) - at)] = line;
    }
  }
  // As many vectors as the vector file has.
  EXPECT_EQ(vectors, 4u);
  EXPECT_EQ(vectors, PlineCount(dir_.File("res_vec.mif")));
  ASSERT_EQ(parcels.size(), 3u);
  EXPECT_TRUE(Has(parcels["B"], "\"statut\": \"sans correspondance\""));
  EXPECT_TRUE(Has(parcels["A"], "\"statut\": \"dupliquee\""));
  EXPECT_TRUE(Has(parcels["C"], "\"statut\": \"echec\", \"raison\": \"Polygone incorrect\""));
}

TEST_F(PairingCheckRunTest, GdalReadsTheLayer) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  ASSERT_EQ(Pair().status, 0);
  const auto features = xgeo_test::OgrInfoFeatures(dir_.File("res_controle.geojson"));
  ASSERT_EQ(features.size(), 7u);
  for (const auto& [fid, feature] : features) {
    EXPECT_EQ(feature.wkt.rfind("LINESTRING (", 0), 0u) << fid;
    ASSERT_EQ(feature.fields.size(), 7u) << fid;
    EXPECT_EQ(feature.fields[6].name, "longueur");
  }
}

// The picture colours the parcels by what became of them: the failed C in
// red, the before B without partner in violet, the paired A in grey.
TEST_F(PairingCheckRunTest, PictureShowsTheParcelsByStatusAndTheVectors) {
  ASSERT_EQ(Pair().status, 0);
  const std::string svg = ReadFileBytes(dir_.File("res_deformation.svg"));
  std::size_t plain = 0;
  std::size_t failed = 0;
  std::size_t unpaired = 0;
  std::istringstream in(svg);
  for (std::string line; std::getline(in, line);) {
    plain += line.rfind("<path class=\"p\"", 0) == 0 ? 1 : 0;
    failed += line.rfind("<path class=\"f\"", 0) == 0 ? 1 : 0;
    unpaired += line.rfind("<path class=\"u\"", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(plain, 1u);
  EXPECT_EQ(unpaired, 1u);
  // The sliver after C is under a pixel but is drawn for its colour.
  EXPECT_EQ(failed, 1u);
  EXPECT_NE(svg.find("<path class=\"v\" d=\"M"), std::string::npos);
  EXPECT_NE(svg.find("Vecteurs (en bleu) exageres x "), std::string::npos);
}

// Of two after parcels with the same key, the pairing takes the last: the
// first had no partner and is drawn as such, not in the colour of the pair.
// The after file holds A twice (the first 1.6 m east of the second) and B
// three times: the last of each is paired, the others are named.
TEST(PairingAfterDuplicateTest, AfterParcelLeftOutByItsKeyIsNamedEverywhere) {
  const TempDir dir;
  constexpr double kX = 652000;
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile(dir.File("avant.shp"), "IDU",
                                            {{"A", {SquareAt(kX)}}, {"B", {SquareAt(kX + 20)}}}));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile(dir.File("apres.shp"), "IDU",
                                            {{"B", {SquareAt(kX + 20.4)}},
                                             {"A", {SquareAt(kX + 2)}},
                                             {"B", {SquareAt(kX + 20.3)}},
                                             {"A", {SquareAt(kX + 0.4)}},
                                             {"B", {SquareAt(kX + 20.2)}}}));
  const xgeo_test::RunResult r = PairIn(dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "  parcelles apres ignorees (cle en double dans le fichier apres) : 3\n"))
      << r.out;
  const std::string log = ReadFileBytes(dir.File("res.log"));
  const std::size_t b = log.find("B duplique dans le fichier apres\r\n");
  const std::size_t a = log.find("A duplique dans le fichier apres\r\n");
  ASSERT_NE(b, std::string::npos) << log;
  ASSERT_NE(a, std::string::npos) << log;
  EXPECT_LT(b, a);  // in the after file's order
  EXPECT_NE(log.find("B duplique dans le fichier apres\r\n", a), std::string::npos) << log;
  // The vectors come from the last A: 0.4 m long.
  EXPECT_TRUE(Has(ReadFileBytes(dir.File("res_vec.mif")), "652000.40 6862000.00")) << "last A";

  // Each parcel left out has its outline where it lies, after the header.
  const std::vector<std::string> left_out =
      FeaturesWith(dir.File("res_controle.geojson"), "\"statut\": \"dupliquee\"");
  ASSERT_EQ(left_out.size(), 3u);
  EXPECT_TRUE(Has(left_out[0], "[[652020.40, 6862000.00], [652030.40, 6862000.00]")) << left_out[0];
  EXPECT_TRUE(Has(left_out[1], "\"cle\": \"A\"")) << left_out[1];
  EXPECT_TRUE(Has(left_out[1], "[[652002.00, 6862000.00]")) << left_out[1];
  EXPECT_TRUE(Has(left_out[2], "[[652020.30, 6862000.00]")) << left_out[2];
  EXPECT_TRUE(Has(left_out[1], "plus loin dans le fichier apres, est retenue")) << left_out[1];

  // The picture draws them as without partner, in the after file's order,
  // then the vectors.
  EXPECT_EQ(PictureClasses(dir.File("res_deformation.svg")), "uuuppv");

  // Runs that reproduce earlier outputs keep their log; the summary says it.
  const xgeo_test::RunResult compat = PairIn(dir, {"--compat", "o"});
  ASSERT_EQ(compat.status, 0) << compat.err;
  EXPECT_EQ(ReadFileBytes(dir.File("res.log")).find("duplique"), std::string::npos);
  EXPECT_TRUE(Has(compat.out, "(cle en double dans le fichier apres) : 3\n")) << compat.out;
}

// A blank link value names no parcel. Before: A, then two parcels without
// value; after: A moved by 0.4 m, and one without value 500 m away. The
// blank parcels used to pair with each other, with vectors of 500 m.
TEST(PairingBlankKeyTest, ParcelsWithoutLinkValueAreNamedAndLeftOut) {
  const TempDir dir;
  constexpr double kX = 652000;
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile(
      dir.File("avant.shp"), "IDU",
      {{"A", {SquareAt(kX)}}, {"", {SquareAt(kX + 20)}}, {" ", {SquareAt(kX + 40)}}}));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile(
      dir.File("apres.shp"), "IDU", {{"A", {SquareAt(kX + 0.4)}}, {"", {SquareAt(kX + 500)}}}));

  const xgeo_test::RunResult r = PairIn(dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "  parcelles appariees : 1\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "  parcelles sans valeur de lien, non appariees : 2 avant, 1 apres\n"))
      << r.out;
  const std::string log = ReadFileBytes(dir.File("res.log"));
  EXPECT_TRUE(Has(log,
                  "\r\nParcelle 2 sans valeur de lien dans le fichier avant\r\n"
                  "Parcelle 3 sans valeur de lien dans le fichier avant\r\n"))
      << log;
  EXPECT_FALSE(Has(log, "duplique")) << log;
  EXPECT_EQ(PlineCount(dir.File("res_vec.mif")), 4u);  // A's corners only
  const std::vector<std::string> keyless =
      FeaturesWith(dir.File("res_controle.geojson"), "\"statut\": \"sans cle\"");
  ASSERT_EQ(keyless.size(), 2u);
  EXPECT_TRUE(Has(keyless[0], "[[652020.00, 6862000.00]")) << keyless[0];
  EXPECT_TRUE(Has(keyless[1], "[[652040.00, 6862000.00]")) << keyless[1];
  // Drawn as without partner: the after parcel, then the two before ones.
  EXPECT_EQ(PictureClasses(dir.File("res_deformation.svg")), "puuuv");

  // Runs that reproduce earlier outputs pair them as those did.
  const xgeo_test::RunResult compat = PairIn(dir, {"--compat", "o"});
  ASSERT_EQ(compat.status, 0) << compat.err;
  EXPECT_FALSE(Has(compat.out, "sans valeur de lien")) << compat.out;
  EXPECT_EQ(PlineCount(dir.File("res_vec.mif")), 8u);
}

TEST_F(PairingCheckRunTest, PictureRendersNotBlank) {
  XGEO_REQUIRE_TOOL("rsvg-convert");
  ASSERT_EQ(Pair().status, 0);
  ASSERT_TRUE(xgeo_test::RenderSvg(dir_.File("res_deformation.svg"), dir_.File("res.png"), 400));
  EXPECT_GT(xgeo_test::InkedPixels(dir_.File("res.png")), 500);
}

// Parcels finished on several threads are told in run order: the check
// layer and the picture are the bytes of a one-thread run.
TEST(PairingCheckThreadsTest, SameFilesOnOneAndSeveralThreads) {
  const std::string sample = std::string(XGEO_TESTS_DIR) + "/../examples/";
  ASSERT_TRUE(xgeo_test::DataFilePresent(sample + "parcelles_avant.mif"));
  std::vector<std::string> layers;
  std::vector<std::string> pictures;
  for (const char* threads : {"1", "3"}) {
    const TempDir dir;
    const xgeo_test::RunResult r =
        xgeo_test::RunProgram(RunPairing, "TarvoPairing",
                              {"--i", sample + "parcelles_avant.mif", "--o",
                               sample + "parcelles_apres.mif", "--r", dir.File("res"), "--a", "IDU",
                               "--b", "IDU", "--w", "o", "--proj", "L93", "--threads", threads});
    ASSERT_EQ(r.status, 0) << r.err;
    layers.push_back(ReadFileBytes(dir.File("res_controle.geojson")));
    pictures.push_back(ReadFileBytes(dir.File("res_deformation.svg")));
  }
  EXPECT_GT(layers[0].size(), 1000u);
  EXPECT_EQ(layers[0], layers[1]);
  EXPECT_EQ(pictures[0], pictures[1]);
}

TEST_F(PairingCheckRunTest, CompatRunWritesNoCheckLayer) {
  ASSERT_EQ(Pair({"--compat", "o"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("res_controle.geojson")));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("res_deformation.svg")));
  EXPECT_TRUE(std::filesystem::exists(dir_.File("res_vec.mif")));
}

}  // namespace
