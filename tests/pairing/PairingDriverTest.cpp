// SPDX-License-Identifier: MIT
#include "pairing/PairingDriver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/OutputFile.h"
#include "common/RunLock.h"
#include "formats/OgrOracle.h"
#include "pairing/PairingApp.h"
#include "support/CliTestSupport.h"
#include "support/RunTagSupport.h"
#include "support/TestSupport.h"
#include "testsupport/TinyLayers.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::FixturePath;
using xgeo_test::ReadFileBytes;
using xgeo_test::Ring;
using xgeo_test::TempDir;
using xgeo_test::TinyFeature;

// Runs in a temporary folder so that the log's command line holds the short
// relative names given on the command line.
class PairingRunTest : public ::testing::Test {
 protected:
  // Puts the program name in front, as argv[0] would be, and returns the exit status. The input
  // stream is empty, so a run gets no typed answer. Both output streams are emptied first, so a
  // test that runs twice sees only the text of its last run.
  int Run(const std::vector<std::string>& user_args) {
    std::vector<std::string> args = {"TarvoPairing"};
    args.insert(args.end(), user_args.begin(), user_args.end());
    std::istringstream in;
    out_.str("");
    err_.str("");
    return RunPairing(args, in, out_, err_);
  }

  // Compares a produced file with the expected one under tests/pairing/data.
  ::testing::AssertionResult SameAsExpected(const std::string& produced,
                                            const std::string& expected) {
    // The comparison is on raw bytes, so CRLF line ends and the last digit of each coordinate
    // count.
    const std::string got = ReadFileBytes(produced);
    const std::string want = ReadFileBytes(FixturePath("pairing/data/" + expected));
    // An expected file that is missing and one that is empty are treated alike, so this check
    // cannot be used for an output that should be empty; tests compare such a file with an empty
    // string instead.
    if (want.empty()) return ::testing::AssertionFailure() << "no expected file " << expected;
    if (got == want) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    // Stops at the first differing byte, or at the end of the shorter text when one is the
    // beginning of the other. Hence i never exceeds either size and the substr calls below stay in
    // range. The message shows 60 bytes starting 20 before the difference: for i = 100, bytes 80
    // to 139.
    while (i < got.size() && i < want.size() && got[i] == want[i])
      ++i;
    return ::testing::AssertionFailure()
           << produced << " differs from " << expected << " at byte " << i << ": got \""
           << got.substr(i > 20 ? i - 20 : 0, 60) << "\", expected \""
           << want.substr(i > 20 ? i - 20 : 0, 60) << "\"";
  }

  // Defined further down because it uses CompatOptions and kConsoleSixParcels, which are declared
  // after the fixture.
  void ExpectSixParcelRun(const std::string& before, const std::string& after,
                          const std::string& expected_log);

  // Must stay declared before folder_, which is built from its path. Members are destroyed in
  // reverse order, so folder_ goes first and the temporary folder after it.
  TempDir dir_;
  cli_test::RunFolder folder_{dir_.Path()};
  std::ostringstream out_;
  std::ostringstream err_;
};

// Square of side s with its lower left corner at (x, y), clockwise as
// shapefile outer rings are.
Ring Square(double x, double y, double s) {
  // The first corner is repeated at the end to close the ring, so a square has five points but
  // four distinct vertices, which is why a moved square gives four vectors.
  return {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}, {x, y}};
}

// Common origin of the synthetic parcels, in metres. Parcels are 10 m wide and start 20 m apart,
// so displacements of up to about 2 m never make one reach its neighbour.
constexpr double kX = 700000;
constexpr double kY = 6600000;

// Before: parcels 1, 2, 3 (no partner), 2 again (duplicate), 4, and 5 in
// two parts.
std::vector<TinyFeature> BeforeParcels() {
  // The second parcel 2 has the same geometry as the first, so only its repeated key sets it
  // apart. It must be counted as a duplicate and not paired again.
  return {
      {"1", {Square(kX, kY, 10)}},      {"2", {Square(kX + 20, kY, 10)}},
      {"3", {Square(kX + 40, kY, 10)}}, {"2", {Square(kX + 20, kY, 10)}},
      {"4", {Square(kX + 60, kY, 10)}}, {"5", {Square(kX + 80, kY, 10), Square(kX + 100, kY, 10)}}};
}

// After: a first parcel 1 that the second one replaces, parcel 2 with an
// extra vertex on its bottom edge, and parcel 4 collapsed to a sliver.
std::vector<TinyFeature> AfterParcels() {
  // The first parcel 1 lies 500 m away in both directions. Were it used, its vectors would be
  // about 707 m long, so the maximum of 2.236 m on the console proves that the second one, moved
  // by (1, 2), took its place.
  return {{"1", {Square(kX + 500, kY + 500, 10)}},
          {"2",
           {{{kX + 20.3, kY - 0.2},
             {kX + 20.3, kY + 9.8},
             {kX + 30.3, kY + 9.8},
             {kX + 30.3, kY - 0.2},
             {kX + 25.3, kY - 0.2},
             {kX + 20.3, kY - 0.2}}}},
          {"4", {{{kX + 60, kY}, {kX + 60.005, kY}, {kX + 60, kY + 0.005}, {kX + 60, kY}}}},
          {"1", {Square(kX + 1, kY + 2, 10)}},
          // Parts in the other order; in the second one only the upper right
          // corner moves, so the other vectors are too short to be written.
          {"5",
           {{{kX + 100, kY},
             {kX + 100, kY + 10},
             {kX + 110.3, kY + 10.3},
             {kX + 110, kY},
             {kX + 100, kY}},
            Square(kX + 80.5, kY, 10)}}};
}

// Shared by Options and CompatOptions. The projection is given here, so these runs do not depend
// on a .prj file beside the inputs; "res" is the stem of the five output names that the tests read
// back.
const std::vector<std::string> kDefaultOptions = {"--a", "ID",     "--b", "ID",  "--w",
                                                  "o",   "--proj", "L93", "--r", "res"};

// Leaves the checks against damaged pairs on; the six-parcel comparison needs CompatOptions
// instead.
std::vector<std::string> Options(const std::string& before, const std::string& after) {
  std::vector<std::string> args = {"--i", before, "--o", after};
  args.insert(args.end(), kDefaultOptions.begin(), kDefaultOptions.end());
  return args;
}

// The same with the checks against damaged pairs off.
std::vector<std::string> CompatOptions(const std::string& before, const std::string& after) {
  std::vector<std::string> args = Options(before, after);
  args.insert(args.end(), {"--compat", "o"});
  return args;
}

// The percentages are cut, not rounded: 1/6 gives 16 and 4/6 gives 66. The six objects split into
// 4 paired, 1 without partner and 1 duplicate, so the failure is counted among the paired ones.
// The 13 vectors are four of 2.236 m (parcel 1), four of 0.361 m (parcel 2), four of 0.5 m and one
// of 0.424 m (the two parts of parcel 5). The seventh in order of length is 0.500, the median.
const char kConsoleSixParcels[] =
    "TarvoPairing version 1.6\n"
    "Creation de la table des identifiants\n"
    "Traitement\n"
    "\r16%\r33%\r50%\r66%\r83%\r100%\n"
    "Traitement termine de 6 objets\n"
    "Bilan :\n"
    "  parcelles appariees : 4\n"
    "  parcelles sans correspondance : 1\n"
    "  parcelles dupliquees : 1\n"
    "  parcelles apres ignorees (cle en double dans le fichier apres) : 1\n"
    "  echecs : 1 (Polygone incorrect : 1)\n"
    "  vecteurs ecrits : 13\n"
    "  longueur des vecteurs (m) : mediane 0.500, 95e centile 2.236, max 2.236 (parcelle 1)\n";

// Runs the six parcels from the two given files (already written) and
// compares the console, the exit status and all five outputs; the four
// MIF/MID files are the same whatever the input format. The parcels move
// each their own way, which the checks against damaged pairs would report:
// the expected files are those of the checks off.
void PairingRunTest::ExpectSixParcelRun(const std::string& before, const std::string& after,
                                        const std::string& expected_log) {
  EXPECT_EQ(Run(CompatOptions(before, after)), 0);
  EXPECT_EQ(out_.str(), kConsoleSixParcels);
  EXPECT_EQ(err_.str(), "");
  for (const char* name : {"res_vec.mif", "res_vec.mid", "res_poly.mif", "res_poly.mid"})
    EXPECT_TRUE(SameAsExpected(name, std::string("shp/") + name));
  // The log repeats the input names in its command line, so each pair of names needs its own
  // expected log. A caller that has none passes an empty name and the log is not compared.
  if (!expected_log.empty()) {
    EXPECT_TRUE(SameAsExpected("res.log", expected_log));
  }
}

TEST_F(PairingRunTest, ShapefilesEndToEnd) {
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", AfterParcels()));
  ExpectSixParcelRun("avant.shp", "apres.shp", "shp/res.log");
}

TEST_F(PairingRunTest, MifMidEndToEnd) {
  ASSERT_TRUE(xgeo_test::WriteTinyMifMid("avant.mif", "ID", BeforeParcels()));
  // The upper-case extension is deliberate: it must open as MIF/MID, and the log must repeat the
  // name as it was typed.
  ASSERT_TRUE(xgeo_test::WriteTinyMifMid("apres.MIF", "ID", AfterParcels()));
  ExpectSixParcelRun("avant.mif", "apres.MIF", "mif/res.log");
}

TEST_F(PairingRunTest, ShapefileAndMifOfTheSameNameStayApart) {
  // One folder, one base name: with a shared class each side would also see
  // the other's six features (twelve objects, every key duplicated).
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("p.shp", "ID", BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyMifMid("p.mif", "ID", AfterParcels()));
  // The two inputs differ only by their extension. The usual console text, with six objects and
  // one duplicate, shows that neither side picked up the other's features.
  ExpectSixParcelRun("p.shp", "p.mif", "");
}

// Number of lines of text that start with the given word.
std::size_t CountRecords(const std::string& text, const std::string& word) {
  std::size_t count = 0;
  std::istringstream lines(text);
  // rfind with position 0 can match only at the start of the line, so a word further along is not
  // counted. The carriage return that getline leaves at the end of a CRLF line does not matter for
  // this test.
  for (std::string line; std::getline(lines, line);)
    count += line.rfind(word, 0) == 0 ? 1 : 0;
  return count;
}

// Asks GDAL's ogrinfo for its summary of the file and reads the number after the label; stoul
// stops at the first character that is not a digit. A failed command or a missing label gives 0,
// which the caller sees as a wrong count.
std::size_t OgrFeatureCount(const std::string& path) {
  std::string output;
  if (xgeo_test::RunCommand("ogrinfo -ro -al -so " + path + " 2>&1", &output) != 0) return 0;
  const std::string label = "Feature Count: ";
  const std::size_t at = output.find(label);
  return at == std::string::npos ? 0 : std::stoul(output.substr(at + label.size()));
}

TEST_F(PairingRunTest, GdalReadsTheSameNumberOfFeatures) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", AfterParcels()));
  ASSERT_EQ(Run(CompatOptions("avant.shp", "apres.shp")), 0);
  const std::size_t vectors = CountRecords(ReadFileBytes("res_vec.mif"), "PLINE");
  const std::size_t regions = CountRecords(ReadFileBytes("res_poly.mif"), "REGION");
  // The counts are pinned to fixed numbers before being compared with GDAL's. Otherwise an empty
  // output and a failed ogrinfo call would both give 0 and agree.
  EXPECT_EQ(vectors, 13u);
  // Two regions, before and after, for each of the four paired parcels. The two parts of parcel 5
  // share one REGION record, so they do not raise the count.
  EXPECT_EQ(regions, 8u);
  EXPECT_EQ(OgrFeatureCount("res_vec.mif"), vectors);
  EXPECT_EQ(OgrFeatureCount("res_poly.mif"), regions);
}

TEST_F(PairingRunTest, EmptyBeforeFile) {
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", {}));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", AfterParcels()));
  EXPECT_EQ(Run(Options("avant.shp", "apres.shp")), 0);
  EXPECT_EQ(out_.str(),
            "TarvoPairing version 1.6\n"
            "Creation de la table des identifiants\n"
            "Traitement\n"
            "\n"
            "Traitement termine de 0 objets\n"
            "Bilan :\n"
            "  parcelles appariees : 0\n"
            "  parcelles sans correspondance : 0\n"
            "  parcelles dupliquees : 0\n"
            "  parcelles apres ignorees (cle en double dans le fichier apres) : 1\n"
            "  echecs : 0\n"
            "  vecteurs ecrits : 0\n"
            "Deformation pour PROJ, QGIS et GDAL (_tinshift.json, .points, _gcp.txt) : 0 points "
            "homologues, 0 triangles\n");
  EXPECT_EQ(err_.str(), "Attention : avant.shp ne contient aucune parcelle : rien n'est apparie\n");
  // The first parcel 1 of the after file is named: the second replaces it.
  EXPECT_EQ(ReadFileBytes("res.log"),
            "1.6\r\nTarvoPairing --i avant.shp --o apres.shp --r res --a ID --b ID --w o "
            "--alig 10.000000 --diff 10.000000 --size 0.100000\r\n"
            "1 duplique dans le fichier apres\r\n");
  const std::string vec = ReadFileBytes("res_vec.mif");
  EXPECT_EQ(vec.substr(vec.size() - 6), "DATA\r\n");
  EXPECT_EQ(ReadFileBytes("res_vec.mid"), "");
}

TEST_F(PairingRunTest, PolygonsOffAndOptionsInTheLog) {
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.SHP", "NUM", BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "REF", AfterParcels()));
  // Upper-case extension still opens as a shapefile; "Oui" is not a yes,
  // and the user is told so.
  EXPECT_EQ(Run({"--i", "avant.SHP", "--o", "apres.shp", "--r", "res", "--a", "NUM", "--b", "REF",
                 "--w", "Oui", "--alig", "12.5", "--diff", "0", "--size", "0.2"}),
            -1);
  // No parcel gives a vector: the run fails, its outputs kept.
  EXPECT_EQ(err_.str(),
            "Attention : --w Oui n'est pas une reponse o/O/y/Y/n/N, pris comme non\n"
            "La plupart des parcelles appariees sont ecartees : 4 sur 4 sont endommagees ou sans "
            "points homologues et ne deplaceront rien (le journal res.log en donne les raisons). "
            "Les fichiers de sortie restent sur le disque pour examen.\n");
  EXPECT_FALSE(std::filesystem::exists("res_poly.mif"));
  EXPECT_FALSE(std::filesystem::exists("res_poly.mid"));
  const std::string log = ReadFileBytes("res.log");
  EXPECT_EQ(log.substr(0, log.find("\r\n", 5) + 2),
            "1.6\r\nTarvoPairing --i avant.SHP --o apres.shp --r res --a NUM --b REF --w Oui "
            "--alig 12.500000 --diff 0.000000 --size 0.200000\r\n");
  // A zero angle difference refuses every candidate.
  EXPECT_EQ(ReadFileBytes("res_vec.mid"), "");
  EXPECT_NE(log.find("Pas de points homologues pour 1\r\n"), std::string::npos) << log;
}

// One command line that must be refused. The name becomes part of the test name, so it has to be
// unique and made of letters and digits; err is the whole error text, not just its start.
struct FailureCase {
  std::string name;
  std::vector<std::string> args;
  std::string err;
};

class PairingFailureTest : public PairingRunTest,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PairingFailureTest, FrenchMessageAndNothingProcessed) {
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", AfterParcels()));
  // A folder that already bears an output's name makes the creation of that file fail. Both
  // folders are made for each case, but they hinder only the cases whose result name is "blocked"
  // or "poly".
  std::filesystem::create_directory("blocked.log");
  std::filesystem::create_directory("poly_poly.mif");
  EXPECT_EQ(Run(GetParam().args), -1);
  EXPECT_EQ(err_.str(), GetParam().err);
  // Only the version line is printed, so the run stopped before the table of identifiers was
  // begun.
  EXPECT_EQ(out_.str(), "TarvoPairing version 1.6\n");
  EXPECT_FALSE(std::filesystem::exists("res.log"));
  EXPECT_FALSE(std::filesystem::exists("res_vec.mif"));
}

// Completes the two input arguments with a result name and valid link attributes, so that the
// inputs or the result name are the only possible cause of the failure.
std::vector<std::string> With(std::vector<std::string> args, const std::string& result) {
  args.insert(args.end(), {"--r", result, "--a", "ID", "--b", "ID", "--w", "o"});
  return args;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, PairingFailureTest,
    ::testing::Values(
        FailureCase{"UnknownExtension", With({"--i", "avant.tab", "--o", "apres.shp"}, "res"),
                    "Ouverture impossible de avant.tab : fichier absent, mais avant.shp existe\n"},
        FailureCase{"MissingBeforeFile", With({"--i", "absent.shp", "--o", "apres.shp"}, "res"),
                    "Ouverture impossible de absent.shp\n"},
        FailureCase{"MissingAfterFile", With({"--i", "avant.shp", "--o", "absent.mif"}, "res"),
                    "Ouverture impossible de absent.mif\n"},
        // The shapefile meant is named.
        FailureCase{"NoExtension", With({"--i", "avant.shp", "--o", "apres"}, "res"),
                    "Ouverture impossible de apres : fichier absent, mais apres.shp existe\n"},
        FailureCase{"OutputFolderIsAFile",
                    With({"--i", "avant.shp", "--o", "apres.shp"}, "avant.dbf/res"),
                    "Le repertoire de sortie avant.dbf est un fichier\n"},
        FailureCase{"PolygonOutputBlocked", With({"--i", "avant.shp", "--o", "apres.shp"}, "poly"),
                    "Creation impossible de poly_poly.mif\n"},
        FailureCase{"LogBlocked", With({"--i", "avant.shp", "--o", "apres.shp"}, "blocked"),
                    "Creation impossible de blocked.log\n"}),
    [](const ::testing::TestParamInfo<FailureCase>& param_info) { return param_info.param.name; });

TEST_F(PairingRunTest, LogThatCannotBeCreatedStopsBeforeAnyPair) {
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", AfterParcels()));
  std::filesystem::create_directory("res.log");
  EXPECT_EQ(Run(Options("avant.shp", "apres.shp")), -1);
  EXPECT_EQ(err_.str(), "Creation impossible de res.log\n");
  // The outputs were created with their headers only, under their
  // temporary names: no pair reached them.
  ASSERT_TRUE(std::filesystem::exists(OutputFile::TemporaryPathOf("res_vec.mid")));
  EXPECT_EQ(ReadFileBytes(OutputFile::TemporaryPathOf("res_vec.mid")), "");
  EXPECT_EQ(ReadFileBytes(OutputFile::TemporaryPathOf("res_poly.mid")), "");
  EXPECT_FALSE(std::filesystem::exists("res_vec.mid"));
}

// The order matters: the disk test builds the expected list of incomplete files from it, and that
// must match the order in the driver's message.
const char* const kResults[] = {"res_vec.mif", "res_vec.mid", "res_poly.mif", "res_poly.mid",
                                "res.log"};

// Gives each result file a content that names it, so a file that was overwritten, emptied or
// swapped with another is noticed by PreviousResultsWhole.
void WritePreviousResults() {
  for (const char* name : kResults)
    xgeo_test::WriteFileBytes(name, std::string("earlier run: ") + name);
}

::testing::AssertionResult PreviousResultsWhole() {
  // Stops at the first file that differs and names it. A file that has disappeared also fails,
  // since its content can no longer match.
  for (const char* name : kResults) {
    if (ReadFileBytes(name) != std::string("earlier run: ") + name)
      return ::testing::AssertionFailure() << name << " changed";
  }
  return ::testing::AssertionSuccess();
}

// The settings of the six-parcel run, as the command line gives them.
PairingSettings SixParcelSettings() {
  // For tests that call RunPairingDriver without going through the command line. The polygon
  // answer and the resulting flag are separate fields, so both are set. The projection is not part
  // of these settings and the caller must choose it.
  PairingSettings s;
  s.before_file = "avant.shp";
  s.after_file = "apres.shp";
  s.result_name = "res";
  s.before_link = "ID";
  s.after_link = "ID";
  s.polygon_answer = "o";
  s.write_polygons = true;
  return s;
}

TEST_F(PairingRunTest, CompleteRunReplacesThePreviousResultsAndLeavesNoPartialFile) {
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", AfterParcels()));
  // The old files are there before the run, so the comparison that follows succeeds only if all
  // five were really replaced.
  WritePreviousResults();
  ExpectSixParcelRun("avant.shp", "apres.shp", "shp/res.log");
  for (const char* name : kResults)
    EXPECT_FALSE(std::filesystem::exists(OutputFile::TemporaryPathOf(name))) << name;
}

struct PlantCase {
  std::string name;
  std::string output;  // final name whose temporary name is taken
  bool dangling;       // a link to nowhere instead of one to a file
};

class PairingPlantTest : public PairingRunTest, public ::testing::WithParamInterface<PlantCase> {};

// Something planted at a temporary name of the run (a link to a file of the
// user, a link to nowhere) stops it before any work: nothing written through
// the link, nothing created where it points, the previous results whole.
TEST_P(PairingPlantTest, LinkAtATemporaryNameIsNeverWrittenThrough) {
  const PlantCase& c = GetParam();
  const xgeo_test::PinnedRunTag tag;
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", AfterParcels()));
  WritePreviousResults();
  const std::string victim = (dir_.Path() / "victim.txt").string();
  if (!c.dangling) xgeo_test::WriteFileBytes(victim, "victim");
  std::filesystem::create_symlink(victim, OutputFile::TemporaryPathOf(c.output));
  XGeoPref::Projection = FindProjection("L93");
  EXPECT_EQ(RunPairingDriver(SixParcelSettings(), out_, err_), -1);
  EXPECT_EQ(err_.str().rfind("Creation impossible de " + c.output + "\n", 0), 0u) << err_.str();
  EXPECT_TRUE(PreviousResultsWhole());
  EXPECT_TRUE(std::filesystem::is_symlink(OutputFile::TemporaryPathOf(c.output)));
  EXPECT_EQ(std::filesystem::exists(victim), !c.dangling);
  if (!c.dangling) {
    EXPECT_EQ(ReadFileBytes(victim), "victim");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Plants, PairingPlantTest,
    ::testing::Values(PlantCase{"VectorMif", "res_vec.mif", false},
                      PlantCase{"VectorMid", "res_vec.mid", false},
                      PlantCase{"PolygonMif", "res_poly.mif", false},
                      PlantCase{"PolygonMid", "res_poly.mid", false},
                      PlantCase{"Log", "res.log", false},
                      PlantCase{"CheckLayer", "res_controle.geojson", false},
                      PlantCase{"Picture", "res_deformation.svg", false},
                      PlantCase{"DanglingAtTheVectorMif", "res_vec.mif", true},
                      PlantCase{"DanglingAtThePicture", "res_deformation.svg", true}),
    [](const ::testing::TestParamInfo<PlantCase>& param_info) { return param_info.param.name; });

// A run's own names are new to the folder: a file at an earlier version's
// temporary name, or at a stopped run's, is left as it is and named for the
// user to remove, unless it is one of the inputs (the after layer here).
TEST_F(PairingRunTest, EarlierTemporaryFilesAreLeftAndInputsNeverNamed) {
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyMifMid("res_vec.partiel.mif", "ID", AfterParcels()));
  const std::string after_mif = ReadFileBytes("res_vec.partiel.mif");
  const std::string after_mid = ReadFileBytes("res_vec.partiel.mid");
  xgeo_test::WriteFileBytes("res.partiel.12-00000001.log", "stopped run");
  PairingSettings settings = SixParcelSettings();
  settings.after_file = "res_vec.partiel.mif";
  // The six parcels are too few for the damage checks.
  settings.compat_answer = "o";
  XGeoPref::Projection = FindProjection("L93");
  EXPECT_EQ(RunPairingDriver(settings, out_, err_), 0) << err_.str();
  EXPECT_EQ(err_.str(),
            "Attention : fichiers incomplets d'une execution precedente, a supprimer : "
            "res.partiel.12-00000001.log\n");
  EXPECT_EQ(ReadFileBytes("res.partiel.12-00000001.log"), "stopped run");
  EXPECT_EQ(ReadFileBytes("res_vec.partiel.mif"), after_mif);
  EXPECT_EQ(ReadFileBytes("res_vec.partiel.mid"), after_mid);
  EXPECT_NE(ReadFileBytes("res_vec.mif"), after_mif);
}

// An input at this run's own temporary name is refused before any work.
TEST_F(PairingRunTest, InputAtATemporaryNameIsRefused) {
  const xgeo_test::PinnedRunTag tag;
  const std::string input = OutputFile::TemporaryPathOf("res_vec.mif");
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyMifMid(input, "ID", AfterParcels()));
  const std::string bytes = ReadFileBytes(input);
  PairingSettings settings = SixParcelSettings();
  settings.after_file = input;
  XGeoPref::Projection = FindProjection("L93");
  EXPECT_EQ(RunPairingDriver(settings, out_, err_), -1);
  EXPECT_EQ(err_.str(), "Le fichier de sortie " + input + " remplacerait le fichier d'entree " +
                            input + " : choisissez un autre nom ou repertoire de sortie\n");
  EXPECT_EQ(ReadFileBytes(input), bytes);
}

// Another run holding the result's lock: this one stops at once and
// creates nothing; a lock file whose process has ended is taken over.
TEST_F(PairingRunTest, RunIntoOutputsAnotherRunHoldsStopsAtOnce) {
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", AfterParcels()));
  WritePreviousResults();
  PairingSettings settings = SixParcelSettings();
  settings.compat_answer = "o";
  XGeoPref::Projection = FindProjection("L93");
  {
    std::ostringstream lock_err;
    RunLock other;
    ASSERT_TRUE(other.Take("res.verrou", lock_err));
    EXPECT_EQ(RunPairingDriver(settings, out_, err_), -1);
    EXPECT_EQ(err_.str(), "Une autre execution (processus " + std::to_string(getpid()) +
                              ") ecrit deja ces fichiers de sortie (verrou res.verrou) : "
                              "attendez sa fin ou choisissez une autre sortie\n");
    EXPECT_TRUE(PreviousResultsWhole());
    for (const auto& entry : std::filesystem::directory_iterator("."))
      EXPECT_EQ(entry.path().filename().string().find(".partiel"), std::string::npos);
  }
  xgeo_test::WriteFileBytes("res.verrou", "999999\n");
  err_.str("");
  EXPECT_EQ(RunPairingDriver(settings, out_, err_), 0);
  EXPECT_EQ(err_.str(), "Attention : verrou res.verrou du processus 999999, termine, repris\n");
  EXPECT_FALSE(PreviousResultsWhole());
  EXPECT_FALSE(std::filesystem::exists("res.verrou"));
}

// SIGTERM during the pairing: it stops after the parcel in hand, or once
// the held parcels are checked (the run's last long step), exit -1, its
// partial files whole (as many vectors as rows, the check layer's
// collection closed), the previous results in place.
TEST_F(PairingRunTest, SignalStopsAfterTheParcelInHandWithWholePartialFiles) {
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", AfterParcels()));
  for (const bool during_checks : {false, true}) {
    for (const bool compat : {true, false}) {
      SCOPED_TRACE(std::string(compat ? "compat" : "default") +
                   (during_checks ? ", during the checks" : ""));
      WritePreviousResults();
      PairingSettings settings = SixParcelSettings();
      settings.compat_answer = compat ? "o" : "";
      if (during_checks) {
        settings.after_checks = [] { std::raise(SIGTERM); };
      } else {
        settings.after_parcel = [](std::size_t parcel) {
          if (parcel == 2) std::raise(SIGTERM);
        };
      }
      XGeoPref::Projection = FindProjection("L93");
      out_.str("");
      err_.str("");
      EXPECT_EQ(RunPairingDriver(settings, out_, err_), -1);
      const std::string when =
          during_checks ? "pendant les controles des parcelles" : "apres la parcelle 2";
      EXPECT_NE(err_.str().find("\nArret demande (signal " + std::to_string(SIGTERM) + ") " + when +
                                "\nFichiers incomplets conserves : "),
                std::string::npos)
          << err_.str();
      EXPECT_TRUE(PreviousResultsWhole());
      EXPECT_FALSE(std::filesystem::exists("res.verrou"));
      const std::string mif = ReadFileBytes(OutputFile::TemporaryPathOf("res_vec.mif"));
      const std::string mid = ReadFileBytes(OutputFile::TemporaryPathOf("res_vec.mid"));
      EXPECT_EQ(CountRecords(mif, "PLINE"),
                static_cast<std::size_t>(std::count(mid.begin(), mid.end(), '\n')));
      if (compat) {
        // The parcels before the stop, as the whole run writes them.
        EXPECT_GT(CountRecords(mif, "PLINE"), 0u);
        const std::string whole = ReadFileBytes(FixturePath("pairing/data/shp/res_vec.mif"));
        EXPECT_EQ(whole.compare(0, mif.size(), mif), 0);
        continue;
      }
      const std::string layer = ReadFileBytes(OutputFile::TemporaryPathOf("res_controle.geojson"));
      ASSERT_GE(layer.size(), 6u);
      EXPECT_EQ(layer.substr(layer.size() - 6), "]\r\n}\r\n");
      if (xgeo_test::ToolAvailable("ogrinfo")) {
        EXPECT_GT(OgrFeatureCount(OutputFile::TemporaryPathOf("res_controle.geojson")), 0u);
      } else {
        EXPECT_FALSE(xgeo_test::OraclesRequired()) << "ogrinfo is required";
      }
    }
  }
}

// One size of disk. The capacity is a number of bytes shared by the five output files together,
// not a limit for each.
struct DiskCase {
  std::string name;
  std::uintmax_t capacity;
  std::string failed;  // the file named in the message
};

class PairingDiskTest : public PairingRunTest, public ::testing::WithParamInterface<DiskCase> {};

// A full disk stops the run with the file's name; the previous results stay
// whole and the partial files hold the beginning of a complete run's.
TEST_P(PairingDiskTest, FullDiskStopsTheRunAndKeepsThePreviousResults) {
  const DiskCase& c = GetParam();
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", AfterParcels()));
  WritePreviousResults();
  OutputCapacity capacity{c.capacity};
  PairingSettings settings = SixParcelSettings();
  settings.output_capacity = &capacity;
  // Compared with the files of the run without the damaged-pair checks,
  // which write each parcel as soon as it is paired.
  settings.compat_answer = "o";
  XGeoPref::Projection = FindProjection("L93");
  EXPECT_EQ(RunPairingDriver(settings, out_, err_), -1);
  std::string partial_names;
  for (const char* name : kResults)
    partial_names +=
        std::string(partial_names.empty() ? "" : ", ") + OutputFile::TemporaryPathOf(name);
  EXPECT_EQ(err_.str(), "Ecriture impossible de " + c.failed +
                            "\nFichiers incomplets conserves : " + partial_names + "\n");
  EXPECT_EQ(out_.str().find("Traitement termine"), std::string::npos);
  EXPECT_TRUE(PreviousResultsWhole());
  std::uintmax_t written = 0;
  for (const char* name : kResults) {
    const std::string partial = ReadFileBytes(OutputFile::TemporaryPathOf(name));
    written += partial.size();
    if (std::string(name) == "res.log") continue;  // its command line differs
    const std::string complete =
        ReadFileBytes(FixturePath(std::string("pairing/data/shp/") + name));
    EXPECT_EQ(complete.substr(0, partial.size()), partial) << name;
  }
  EXPECT_EQ(written, c.capacity);
}

// The capacity chooses the moment of failure. With 0 the first file already fails. With 300 the
// header of res_vec.mif fits and that of res_poly.mif does not. With 1200 both headers fit and the
// space runs out while vectors are being written.
INSTANTIATE_TEST_SUITE_P(Disks, PairingDiskTest,
                         ::testing::Values(DiskCase{"FullAtOnce", 0, "res_vec.mif"},
                                           DiskCase{"FullInTheSecondHeader", 300, "res_poly.mif"},
                                           DiskCase{"FullAfterSomePairs", 1200, "res_vec.mif"}),
                         [](const ::testing::TestParamInfo<DiskCase>& param_info) {
                           return param_info.param.name;
                         });

TEST_F(PairingRunTest, KeysWithQuotesAndTabsKeepTheirRows) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  // A quote can upset the quoting of a MID row, and a tab its columns. Each key has a parcel of
  // its own, which shows that the rows still belong to the right shapes.
  const std::vector<TinyFeature> parcels = {{"q\"1", {Square(kX, kY, 10)}},
                                            {"t\t2", {Square(kX + 20, kY, 10)}}};
  std::vector<TinyFeature> moved = parcels;
  for (TinyFeature& f : moved) {
    // Moves the closing point along with the others, so the ring stays closed. Each of the four
    // corners moves by 1 m, enough for a vector to be written.
    for (auto& point : f.parts[0])
      point.x += 1;
  }
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", parcels));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", moved));
  EXPECT_EQ(Run(Options("avant.shp", "apres.shp")), 0);
  // One changed key per written record: four vectors and two regions.
  const std::string warning =
      "Attention : 4 valeur(s) avec tabulation ou fin de ligne, remplacee(s) par un espace";
  EXPECT_NE(out_.str().find("Traitement termine de 2 objets\n" + warning + "\n" +
                            "Attention : 2 valeur(s)"),
            std::string::npos)
      << out_.str();
  EXPECT_NE(ReadFileBytes("res.log").find(warning + "\r\n"), std::string::npos);
  const auto vectors = xgeo_test::OgrInfoFeatures("res_vec.mif");
  // Four vectors for each of the two parcels. The first feature must carry the key with its quote
  // intact, and the last the key whose tab became a space.
  ASSERT_EQ(vectors.size(), 8u);
  EXPECT_EQ(vectors.begin()->second.fields.at(0).value, "q\"1");
  EXPECT_EQ(vectors.rbegin()->second.fields.at(0).value, "t 2");
  const auto regions = xgeo_test::OgrInfoFeatures("res_poly.mif");
  ASSERT_EQ(regions.size(), 4u);
  EXPECT_EQ(regions.begin()->second.fields.at(0).value, "q\"1");
}

TEST_F(PairingRunTest, InputsWithTheSameFolderAndBaseNameStayApart) {
  std::filesystem::create_directories("before/x");
  std::filesystem::create_directories("after/x");
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("before/x/p.shp", "ID", {{"1", {Square(kX, kY, 10)}}}));
  ASSERT_TRUE(
      xgeo_test::WriteTinyShapefile("after/x/p.shp", "ID", {{"1", {Square(kX + 1, kY + 2, 10)}}}));
  EXPECT_EQ(Run(Options("before/x/p.shp", "after/x/p.shp")), 0);
  EXPECT_EQ(
      out_.str(),
      "TarvoPairing version 1.6\n"
      "Creation de la table des identifiants\n"
      "Traitement\n"
      "\r100%\n"
      "Traitement termine de 1 objets\n"
      "Bilan :\n"
      "  parcelles appariees : 1\n"
      "  parcelles sans correspondance : 0\n"
      "  parcelles dupliquees : 0\n"
      "  echecs : 0\n"
      "  vecteurs ecrits : 4\n"
      "  longueur des vecteurs (m) : mediane 2.236, 95e centile 2.236, max 2.236 (parcelle 1)\n"
      "Deformation pour PROJ, QGIS et GDAL (_tinshift.json, .points, _gcp.txt) : 4 points "
      "homologues, 2 triangles\n");
  EXPECT_EQ(ReadFileBytes("res_vec.mid"), "1\t0\t0\r\n1\t0\t1\r\n1\t0\t2\r\n1\t0\t3\r\n");
  const std::string log = ReadFileBytes("res.log");
  EXPECT_EQ(log.find("duplique"), std::string::npos) << log;
}

// The REGION records of a polygon MIF file, each as its text lines.
std::vector<std::string> RegionRecords(const std::string& mif) {
  std::vector<std::string> records;
  const std::size_t data = mif.find("DATA\r\n");
  if (data == std::string::npos) return records;
  // Skips the six characters of DATA and its CRLF, so the first record starts at the first region.
  // A file that ends there gives an empty list, as does one without a DATA line.
  std::size_t at = data + 6;
  while (at < mif.size()) {
    // The search starts one character further on, or it would find the current record again and
    // never advance. The last record runs to the end of the file.
    const std::size_t next = mif.find("REGION ", at + 1);
    records.push_back(mif.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next == std::string::npos ? mif.size() : next;
  }
  return records;
}

TEST_F(PairingRunTest, RealParcelsAgainstTheirGdalMifCopy) {
  // 389 real parcels (6 holes) and the MIF/MID that GDAL wrote from them, in
  // one folder under one base name: every parcel pairs with itself.
  const std::string base =
      xgeo_test::RealDataPath("dgfip-edigeo-luxiol-cornillon/parcelles_13029_0A01_l93");
  for (const char* extension : {".shp", ".shx", ".dbf", ".mif", ".mid"})
    ASSERT_TRUE(xgeo_test::DataFilePresent(base + extension));
  EXPECT_EQ(Run({"--i", base + ".shp", "--o", base + ".mif", "--r", "res", "--a", "IDU", "--b",
                 "IDU", "--w", "o"}),
            0);
  EXPECT_EQ(err_.str(), "");
  const std::string out = out_.str();
  EXPECT_EQ(out.substr(out.rfind("\r100%")),
            "\r100%\nTraitement termine de 389 objets\nBilan :\n  parcelles appariees : 389\n"
            "  parcelles sans correspondance : 0\n  parcelles dupliquees : 0\n  echecs : 0\n"
            "  vecteurs ecrits : 0\n"
            "Deformation pour PROJ, QGIS et GDAL (_tinshift.json, .points, _gcp.txt) : 6239 points "
            "homologues, 11612 triangles\n");
  EXPECT_EQ(CountRecords(ReadFileBytes("res.log"), ""), 2u);  // the two header lines only
  EXPECT_EQ(ReadFileBytes("res_vec.mid"), "");                // no displacement above 0.1 m
  const std::vector<std::string> regions = RegionRecords(ReadFileBytes("res_poly.mif"));
  ASSERT_EQ(regions.size(), 778u);
  for (std::size_t k = 0; k + 1 < regions.size(); k += 2)
    EXPECT_EQ(regions[k], regions[k + 1]) << "pair " << k / 2;
  EXPECT_EQ(CountRecords(ReadFileBytes("res_poly.mid"), ""), 778u);
}

// ---- Mistakes a new user makes: each stops the run before any output is
// written (the plausibility check after them), exit status -1, inputs intact.

// A Lambert 93 .prj as the French cadastre distributes it, and one of the
// CC46 zone as GDAL writes it (ogr2ogr -t_srs EPSG:3946).
std::string Lambert93Prj() {
  const std::string prj = ReadFileBytes(
      FixturePath("data/real/dgfip-edigeo-luxiol-cornillon/parcelles_13029_0A01_l93.prj"));
  // EXPECT is used because ASSERT needs a function that returns void. The text is returned even
  // when the check fails, and the message points to the data instead of the pairing.
  EXPECT_NE(prj.find("Lambert_93"), std::string::npos) << "missing test data";
  return prj;
}
const char kCC46Prj[] =
    R"(PROJCS["RGF_1993_CC46",GEOGCS["GCS_RGF_1993",DATUM["D_RGF_1993",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Lambert_Conformal_Conic"],PARAMETER["False_Easting",1700000.0],PARAMETER["False_Northing",5200000.0],PARAMETER["Central_Meridian",3.0],PARAMETER["Standard_Parallel_1",45.25],PARAMETER["Standard_Parallel_2",46.75],PARAMETER["Latitude_Of_Origin",46.0],UNIT["Meter",1.0]])";

// Every file of the folder with its bytes.
std::map<std::string, std::string> FolderBytes() {
  // Looks only at the current folder itself, not below it. Called before and after a run, it shows
  // whether an input was changed or removed.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  return files;
}

// One wrong use of the program. The inputs are written by a function and not stored as data
// because the cases are built before any fixture exists; prepare must run in the test body, inside
// the temporary folder.
struct MistakeCase {
  const char* label;
  std::function<void()> prepare;  // writes the inputs into the current folder
  std::vector<std::string> args;
  std::string message;   // expected on err, whole or from its start
  bool outputs_written;  // the plausibility stop keeps them for inspection
};

// A failed ASSERT leaves only this helper, not the test that called it; the test is still marked
// as failed.
void WriteSixParcels(const std::string& field = "ID") {
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", field, BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", field, AfterParcels()));
}

// Works on its own copy of the parcels and moves each point of each part by dx, so shapes and keys
// stay as they were and only the position is wrong.
std::vector<TinyFeature> Shifted(std::vector<TinyFeature> parcels, double dx) {
  for (TinyFeature& f : parcels) {
    for (Ring& ring : f.parts) {
      for (XPt2D& p : ring)
        p.x += dx;
    }
  }
  return parcels;
}

// The before parcels and, after, the same shifted by half a metre: a run
// whose pairs are whole (the six parcels' own after file damages most).
void WriteShiftedSixParcels() {
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", Shifted(BeforeParcels(), 0.5)));
}

// The same parcels under other link values, as another coding of the key.
std::vector<TinyFeature> Recoded(std::vector<TinyFeature> parcels) {
  // The prefix turns "1" into "912160001", so no key of one layer can be found in the other
  // although the shapes still lie on each other.
  for (TinyFeature& f : parcels)
    f.key = "91216000" + f.key;
  return parcels;
}

// Unlike Options, it names no projection, so the .prj files written by a test have their effect.
const std::vector<std::string> kRun = {"--i", "avant.shp", "--o", "apres.shp", "--r", "res",
                                       "--a", "ID",        "--b", "ID",        "--w", "o"};

// Adds options after the usual ones; kRun itself is copied and stays unchanged.
std::vector<std::string> RunWith(std::vector<std::string> more) {
  std::vector<std::string> args = kRun;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

class PairingMistakeTest : public PairingRunTest,
                           public ::testing::WithParamInterface<MistakeCase> {};

TEST_P(PairingMistakeTest, StopsWithTheReasonAndLeavesInputsAlone) {
  const MistakeCase& c = GetParam();
  c.prepare();
  // Taken after prepare and before Run, so it holds exactly the inputs.
  const std::map<std::string, std::string> before = FolderBytes();
  EXPECT_EQ(Run(c.args), -1);
  // Only the start of the error text is compared, so a case may leave out the end of a long
  // message.
  EXPECT_EQ(err_.str().substr(0, c.message.size()), c.message) << err_.str();
  const std::map<std::string, std::string> after = FolderBytes();
  // Goes through the earlier files only: new output files are allowed here and judged below. The
  // ASSERT comes first because at() would throw for a file that was removed.
  for (const auto& input : before) {
    ASSERT_TRUE(after.count(input.first)) << input.first << " removed";
    EXPECT_TRUE(after.at(input.first) == input.second) << input.first << " changed";
  }
  // Mistakes seen in the inputs stop the run before any result exists. Those seen only in the
  // outcome of the pairing leave the results under their final names, although the status is -1 in
  // both cases.
  EXPECT_EQ(std::filesystem::exists("res_poly.mif"), c.outputs_written);
  EXPECT_EQ(std::filesystem::exists("res.log"), c.outputs_written);
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, PairingMistakeTest,
    ::testing::Values(
        MistakeCase{"AbsentLinkAttribute", [] { WriteSixParcels("IDU"); }, kRun,
                    "L'attribut lien ID n'existe pas dans avant.shp. Attributs du fichier : IDU\n",
                    false},
        MistakeCase{"NoAttributeTable",
                    [] {
                      WriteSixParcels();
                      std::filesystem::remove("apres.dbf");
                    },
                    kRun,
                    "Le fichier apres.shp n'a pas de table attributaire : l'attribut lien ID est "
                    "introuvable\n",
                    false},
        MistakeCase{
            "EveryKeyEmpty",
            [] {
              ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
              std::vector<TinyFeature> after = AfterParcels();
              for (TinyFeature& f : after)
                f.key.clear();
              ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", after));
            },
            kRun, "Toutes les valeurs de l'attribut lien ID sont vides dans apres.shp\n", false},
        MistakeCase{"UnknownProjection", [] { WriteSixParcels(); }, RunWith({"--proj", "L94"}),
                    "Projection inconnue : L94. Noms acceptes : RGF93 (EPSG:4171), ", false},
        MistakeCase{"BeforeAndAfterInOtherSystems",
                    [] {
                      WriteSixParcels();
                      xgeo_test::WriteFileBytes("avant.prj", Lambert93Prj());
                      xgeo_test::WriteFileBytes("apres.prj", kCC46Prj);
                    },
                    kRun,
                    "Systemes de coordonnees differents : avant.shp est en RGF93_Lambert_93 (L93), "
                    "apres.shp est en RGF_1993_CC46 (CC46). Reprojetez",
                    false},
        MistakeCase{"InputsInAnotherSystemThanAsked",
                    [] {
                      WriteSixParcels();
                      xgeo_test::WriteFileBytes("APRES.PRJ", Lambert93Prj());
                    },
                    RunWith({"--proj", "CC46"}),
                    "Systemes de coordonnees differents : apres.shp est en RGF93_Lambert_93 (L93), "
                    "la projection demandee (--proj) est CC46",
                    false},
        MistakeCase{"OutputOverAnInput",
                    [] {
                      ASSERT_TRUE(xgeo_test::WriteTinyMifMid("res_vec.mif", "ID", BeforeParcels()));
                      ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", AfterParcels()));
                    },
                    {"--i", "res_vec.mif", "--o", "apres.shp", "--r", "res", "--a", "ID", "--b",
                     "ID", "--w", "o"},
                    "Le fichier de sortie res_vec.mif remplacerait le fichier d'entree res_vec.mif",
                    false},
        MistakeCase{"LayersThatDoNotOverlay",
                    [] {
                      ASSERT_TRUE(
                          xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
                      ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID",
                                                                Shifted(AfterParcels(), 1000.0)));
                    },
                    kRun, "Les vecteurs de deformation ont une longueur mediane de ", true},
        // Every paired parcel of the sample is damaged or gives no
        // homologous point: parcels 1, 2 and 5 move by (1, 2), (0.3, -0.2)
        // and (0.5, 0) or nothing, 10 m apart, and none agrees with the
        // model of the others.
        MistakeCase{"MostlyDamagedPairs", [] { WriteSixParcels(); }, kRun,
                    "La plupart des parcelles appariees sont ecartees : 4 sur 4 sont endommagees "
                    "ou sans points homologues et ne deplaceront rien (le journal res.log en donne "
                    "les raisons). Les fichiers de sortie restent sur le disque pour examen.\n",
                    true},
        MistakeCase{"LinkValuesThatNeverMatch",
                    [] {
                      ASSERT_TRUE(
                          xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
                      ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID",
                                                                Recoded(AfterParcels())));
                    },
                    kRun,
                    "Aucune parcelle appariee : aucune valeur de l'attribut lien ID de avant.shp "
                    "ne se retrouve dans l'attribut lien ID de apres.shp. Les fichiers de sortie "
                    "restent sur le disque pour examen.\n",
                    true}),
    cli_test::LabelName());

TEST_F(PairingRunTest, LinkAttributeOfAnotherCaseIsTakenAndSaid) {
  // The column is "id" while the command line asks for "ID". A difference of case alone is
  // accepted and mentioned on the console; a different name such as IDU is refused.
  WriteSixParcels("id");
  // The expected files are those of the run without the damaged-pair checks.
  EXPECT_EQ(Run(RunWith({"--compat", "o"})), 0);
  EXPECT_EQ(err_.str(), "");
  EXPECT_NE(out_.str().find("Attribut lien ID lu dans la colonne id de avant.shp\n"),
            std::string::npos)
      << out_.str();
  EXPECT_TRUE(SameAsExpected("res_vec.mif", "shp/res_vec.mif"));
  EXPECT_TRUE(SameAsExpected("res_poly.mid", "shp/res_poly.mid"));
}

TEST_F(PairingRunTest, ForceGoesOnAcrossDeclaredSystemsWithAWarning) {
  WriteShiftedSixParcels();
  xgeo_test::WriteFileBytes("avant.prj", Lambert93Prj());
  xgeo_test::WriteFileBytes("apres.prj", kCC46Prj);
  EXPECT_EQ(Run(RunWith({"--force", "o"})), 0);
  EXPECT_EQ(err_.str().rfind("Attention : Systemes de coordonnees differents : avant.shp", 0), 0u)
      << err_.str();
}

TEST_F(PairingRunTest, DeclaredSystemIsUsedWhenNoneIsGiven) {
  WriteShiftedSixParcels();
  xgeo_test::WriteFileBytes("avant.prj", kCC46Prj);
  EXPECT_EQ(Run(kRun), 0);
  EXPECT_NE(out_.str().find("Projection retenue d'apres avant.shp : CC46 (EPSG:3946)\n"),
            std::string::npos)
      << out_.str();
  EXPECT_NE(ReadFileBytes("res_vec.mif").find(ProjectionCoordSys(11)), std::string::npos);
}

TEST_F(PairingRunTest, PlausibilityLimitIsAnOption) {
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", BeforeParcels()));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", Shifted(BeforeParcels(), 1000.0)));
  EXPECT_EQ(Run(RunWith({"--maxvec", "2000"})), 0);
  EXPECT_EQ(err_.str(), "");
  // The sample's own vectors have a median of 0.5 m.
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", AfterParcels()));
  EXPECT_EQ(Run(RunWith({"--maxvec", "0.4"})), -1);
  EXPECT_NE(err_.str().find("mediane de 0.500 m, au-dela de la limite de 0.4 m (--maxvec)"),
            std::string::npos)
      << err_.str();
}

TEST_F(PairingRunTest, MissingResultFolderIsMade) {
  WriteShiftedSixParcels();
  EXPECT_EQ(Run(RunWith({"--r", "nodir/sub/res"})), 0) << err_.str();
  EXPECT_NE(out_.str().find("Repertoire de sortie nodir/sub cree\n"), std::string::npos)
      << out_.str();
  for (const char* name : {"res_vec.mif", "res_poly.mid", "res.log"})
    EXPECT_TRUE(std::filesystem::exists(std::string("nodir/sub/") + name)) << name;
  // Earlier versions stopped there.
  std::filesystem::remove_all("nodir");
  EXPECT_EQ(Run(RunWith({"--r", "nodir/sub/res", "--compat", "o"})), -1);
  EXPECT_EQ(err_.str(), "Creation impossible de nodir/sub/res_vec.mif\n");
}

// Eight 10 m parcels in a row, keys 0 to 7; after, those from first to last
// shifted by half a metre.
void WriteRowOfParcels(int first, int last) {
  std::vector<TinyFeature> before, after;
  for (int i = 0; i < 8; ++i)
    before.push_back({std::to_string(i), {Square(kX + 20 * i, kY, 10)}});
  for (int i = first; i <= last; ++i)
    after.push_back({std::to_string(i), {Square(kX + 20 * i + 0.5, kY, 10)}});
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", before));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", after));
}

TEST_F(PairingRunTest, LayersCoveringDifferentGroundAreSaid) {
  struct Case {
    int first, last;
    const char* warning;  // empty: none
  };
  const std::vector<Case> cases = {
      {0, 5, ""},  // two of eight: a quarter, no more
      {0, 4,
       "Attention : 3 des 8 parcelles avant (38 %) n'ont pas de partenaire dans le fichier apres "
       ": les fichiers ne couvrent pas le meme territoire ?\n"},
  };
  for (const Case& c : cases) {
    WriteRowOfParcels(c.first, c.last);
    EXPECT_EQ(Run(kRun), 0) << err_.str();
    const std::size_t at = err_.str().find("Attention : ");
    EXPECT_EQ(at == std::string::npos ? std::string() : err_.str().substr(at), c.warning)
        << c.first << "-" << c.last;
    EXPECT_EQ(out_.str().find("Attention : "), std::string::npos) << out_.str();
    EXPECT_EQ(Run(RunWith({"--compat", "o"})), 0);
    EXPECT_EQ(err_.str().find("Attention : "), std::string::npos);
  }
  // The other way round: the after layer reaches farther.
  std::vector<TinyFeature> before, after;
  for (int i = 0; i < 8; ++i) {
    if (i < 4) before.push_back({std::to_string(i), {Square(kX + 20 * i, kY, 10)}});
    after.push_back({std::to_string(i), {Square(kX + 20 * i + 0.5, kY, 10)}});
  }
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("avant.shp", "ID", before));
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile("apres.shp", "ID", after));
  EXPECT_EQ(Run(kRun), 0) << err_.str();
  EXPECT_NE(err_.str().find("Attention : 4 des 8 parcelles apres (50 %) n'ont pas de partenaire "
                            "dans le fichier avant"),
            std::string::npos)
      << err_.str();
}

}  // namespace
