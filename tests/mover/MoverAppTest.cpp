// SPDX-License-Identifier: MIT
#include "mover/MoverApp.h"

#include "pairing/PairingApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "MoveWith.h"
#include "MoverSample.h"
#include "common/OutputFile.h"
#include "mover/MoverDriver.h"
#include "mover/MoverProfile.h"
#include "mover/MoverSettings.h"
#include "support/TestSupport.h"
#include "testsupport/DbaseBytes.h"
#include "testsupport/ShapefileBytes.h"
#include "xgeo/core/XPt2D.h"
#include "xgeo/core/XVersion.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::FixturePath;
using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

using mover_test::Data;
using mover_test::Expected;

// What one run left behind. The program is called in process, so the status is the int RunMover
// returned, -1 included, and not the 8-bit value a shell would show.
struct RunResult {
  int status = 0;
  std::string out;
  std::string err;
};

// Runs the program as a command line would: the program's name goes in front as argument 0, and
// the three string streams take the place of the console. With the default empty input a prompt
// meets the end of input at once, so a test that asks for nothing cannot hang.
RunResult RunProgram(const std::vector<std::string>& user_args, const std::string& input = "") {
  std::vector<std::string> args = {"TarvoMover"};
  args.insert(args.end(), user_args.begin(), user_args.end());
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  RunResult r;
  r.status = RunMover(args, in, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Printed before the options are judged, so a test that finds this line alone on the console knows
// that the run stopped there, without the usage and without any processing.
const char* const kBanner = "TarvoMover version 1.3\n";
// The version follows the column titles as a row of its own at 0, 0, so the file keeps three
// columns from its first line on.
const char* const kLogHeader = "X,Y,Message\r\n0, 0, TarvoMover version 1.3\r\n";
// Under --compat o the bare version number comes before the column titles, and no version row
// follows them.
const char* const kCompatLogHeader = "1.3\r\nX,Y,Message\r\n";

// The projection in force is process-wide: every test starts from the
// initial value and leaves it so.
class MoverAppTest : public ::testing::Test {
 protected:
  void SetUp() override { XGeoPref::Projection = 5; }
  void TearDown() override { XGeoPref::Projection = 5; }

  // Names and values alternate, and tests replace values by position: 1 is the parcels, 3 the
  // sheets, 5 the layer to move, 7 the output folder, and back() the projection. Keep this order,
  // and add further options at the end only.
  std::vector<std::string> SampleArgs(const std::string& input = "objets.mif") const {
    return {"--p",    Data("parcelles_poly.mif"),
            "--f",    Data("feuilles_poly.mif"),
            "--i",    Data(input),
            "--o",    out.Path().string(),
            "--proj", "L93"};
  }
  // Takes a name relative to the output folder and gives the whole file, line ends included, so
  // expected texts must spell out "\r\n" where the program writes it.
  std::string Out(const std::string& name) const { return ReadFileBytes(out.File(name)); }
  // A folder of that name counts as existing too, so this cannot tell whether a file was made
  // where a test has put a folder in the way.
  bool Exists(const std::string& name) const { return std::filesystem::exists(out.File(name)); }

  // gtest builds a new fixture for each test, so each starts with its own folder; the checks that
  // nothing was written rely on it being empty. Runs within one test share it.
  TempDir out;
};

// The expected files are those of earlier versions: --compat o reproduces
// them byte for byte.
TEST_F(MoverAppTest, SampleRunGivesTheExpectedFiles) {
  std::vector<std::string> args = SampleArgs();
  // Needed for the comparison: by default the point on the triangulation edge moves and the log
  // starts with other lines, so neither file would match.
  args.insert(args.end(), {"--compat", "o"});
  const RunResult r = RunProgram(args);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, Expected("console.txt"));
  EXPECT_EQ(Out("objets.mif"), Expected("objets.mif"));
  EXPECT_EQ(Out("objets.mid"), Expected("objets.mid"));
  // The log file is named TavroMover, while the banner and the text inside the log say TarvoMover.
  // Both spellings are compared, so copy each as it stands.
  EXPECT_EQ(Out("TavroMover_log.csv"), Expected("TavroMover_log.csv"));
}

// Runs with the default rules and looks for single moved points in the text. Each searched
// position ends with its line break, so "7.00" cannot match the start of a longer number.
TEST_F(MoverAppTest, SampleRunMovesByTheRules) {
  // Stops the test on a failed run, since the searches below would otherwise report a missing
  // point in place of the real cause.
  ASSERT_EQ(RunProgram(SampleArgs()).status, 0);
  const std::string mif = Out("objets.mif");
  // Inside the translated parcel: moved by (1, 2).
  EXPECT_NE(mif.find("POINT 6.00 7.00\r\n"), std::string::npos);
  // Inside the stretched parcel: half the corner's move at the centre line.
  EXPECT_NE(mif.find("POINT 25.50 5.00\r\n"), std::string::npos);
  // Outside the sheet: unchanged.
  EXPECT_NE(mif.find("POINT 100.00 100.00\r\n"), std::string::npos);
  // Snapped to the after sheet corner and to the after parcel corner.
  EXPECT_NE(mif.find("POINT -49.00 -48.00\r\n"), std::string::npos);
  EXPECT_NE(mif.find("POINT 11.00 12.00\r\n"), std::string::npos);
  // A building with a courtyard, inside the translated parcel.
  EXPECT_NE(mif.find("REGION 2\r\n5\r\n3.00 4.00\r\n9.00 4.00\r\n"), std::string::npos);
  // On the triangulation edge from (30, 0), unmoved, to (30, 10), moved by
  // (2, 0), halfway: interpolated with both at the same distance and a third
  // corner moved by 1 in x, as every sheet corner is. Without the checks it
  // stays put.
  EXPECT_NE(mif.find("POINT 31.00 "), std::string::npos);
  // The check above pins x alone, as y depends on the third corner. This one adds that the point
  // is not also written at its starting place, (30, 5).
  EXPECT_EQ(mif.find("POINT 30.00 5.00\r\n"), std::string::npos);
}

// Takes the four spellings of yes in turn, then an explicit "n", which must give the same moved
// point as leaving the option out.
TEST_F(MoverAppTest, CompatOptionRestoresThePointOnATriangulationEdge) {
  for (const char* value : {"o", "O", "y", "Y"}) {
    std::vector<std::string> args = SampleArgs();
    args.insert(args.end(), {"--compat", value});
    // Every pass writes to the same folder. A failed run has to end the test here, or the search
    // below would read the objets.mif of the pass before.
    ASSERT_EQ(RunProgram(args).status, 0);
    EXPECT_NE(Out("objets.mif").find("POINT 30.00 5.00\r\n"), std::string::npos) << value;
  }
  std::vector<std::string> args = SampleArgs();
  args.insert(args.end(), {"--compat", "n"});
  ASSERT_EQ(RunProgram(args).status, 0);
  EXPECT_EQ(Out("objets.mif").find("POINT 30.00 5.00\r\n"), std::string::npos);
}

// Answers the five questions through the input stream, then makes the same run with options in the
// same folder and compares console and layer.
TEST_F(MoverAppTest, PromptsGiveTheSameRun) {
  const std::vector<std::string> a = SampleArgs();
  // The odd positions of SampleArgs are the values, and their order is that of the questions:
  // parcels, sheets, layer to move, output folder. The projection is asked last.
  const std::string answers = a[1] + "\n" + a[3] + "\n" + a[5] + "\n" + a[7] + "\nL93\n";
  const RunResult r = RunProgram({}, answers);
  EXPECT_EQ(r.status, 0);
  // Read before the second run, which writes its own objets.mif over this one.
  const std::string prompted = Out("objets.mif");
  // The prompts leave the checks on, as the options do by default: the same
  // console after the prompts, the same files.
  const RunResult direct = RunProgram(SampleArgs());
  ASSERT_EQ(direct.status, 0);
  // The answers are not echoed and the questions hold no line break, so they follow one another on
  // one line, and the first processing message comes straight after the last. The banner is cut
  // from the direct run's text because the prompted run prints it once, before the questions.
  EXPECT_EQ(r.out, std::string(kBanner) + "Nom du fichier parcelle : Nom du fichier feuille : " +
                       "Nom du fichier a tranformer : Nom du repertoire de sortie : " +
                       "Projection (L93, CC42, CC43, RGR92...) : " +
                       direct.out.substr(std::string(kBanner).size()));
  EXPECT_EQ(prompted, Out("objets.mif"));
  EXPECT_NE(prompted.find("POINT 31.00 "), std::string::npos);
}

// No object means no vertex to place, which counts as a success. A layer that has vertices, all of
// them outside the sheets, ends with -1 instead.
TEST_F(MoverAppTest, EmptyFileToTransformWritesTheHeaderOnly) {
  const RunResult r = RunProgram(SampleArgs("vide.mif"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, std::string(kBanner) +
                       "Traitement\nTraitement termine de 0 objets : 0 objets ecrits\n"
                       "Bilan :\n  objets lus : 0, objets ecrits : 0\n");
  // The header stops after the coordinate system: no column list and no DATA line. The CoordSys
  // text is taken from the projection catalogue, so a change of its wording there does not break
  // this test.
  EXPECT_EQ(Out("vide.mif"), "VERSION 300\r\nCharset \"WindowsLatin1\"\r\n" +
                                 ProjectionCoordSys(FindProjection("L93")) + "\r\n");
  EXPECT_EQ(Out("vide.mid"), "");
  EXPECT_EQ(Out("TavroMover_log.csv"), kLogHeader);
}

struct UsageCase {
  // Becomes the last part of the gtest test name, so it must be unique within its suite and hold
  // only letters, digits and underscores. The same goes for the names in the other case tables.
  std::string name;
  std::vector<std::string> args;
  int status;
  std::string err;  // what standard error says
};

// Has no folder and copies no sample. The files its cases name, such as a.mif, are not made by the
// test, and the expected errors say nothing about opening them: the usage comes first.
class MoverUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(MoverUsageTest, PrintsTheUsage) {
  const RunResult r = RunProgram(GetParam().args);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_EQ(r.out, kBanner + Expected("usage.txt"));
  // Compared whole, so a case with an empty text also checks that asking for help leaves standard
  // error silent.
  EXPECT_EQ(r.err, GetParam().err);
}

// "--h" and incomplete settings end as in earlier versions, with -1, the
// options left out named on standard error (the sheet file under --compat o
// only); the help asked for by "--help" or "-h" is a success.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoverUsageTest,
    ::testing::Values(
        UsageCase{"HelpWithValue", {"--h", "x"}, -1, ""}, UsageCase{"HelpAlone", {"--h"}, -1, ""},
        UsageCase{"ShortHelpAfterAPair", {"--p", "a.mif", "-h", "x"}, 0, ""},
        UsageCase{"LongHelp", {"--help"}, 0, ""},
        UsageCase{"MissingOutputDirectory",
                  {"--p", "a.mif", "--f", "b.mif", "--i", "c.shp"},
                  -1,
                  "Option obligatoire absente : --o\n"},
        UsageCase{"MissingLayerAndPairs",
                  {"--o", "sortie"},
                  -1,
                  "Options obligatoires absentes : --p, --i\n"},
        UsageCase{"MissingSheetsUnderCompat",
                  {"--p", "a.mif", "--i", "c.shp", "--o", "sortie", "--compat", "o"},
                  -1,
                  "Option obligatoire absente : --f (sous --compat o)\n"},
        UsageCase{
            "MergeWithoutFolder", {"--fusion", "2"}, -1, "Option obligatoire absente : --o\n"}),
    [](const auto& param_info) { return param_info.param.name; });

// The options are incomplete on purpose: without --version, "--p a.mif" alone would end in the
// usage with -1.
TEST(MoverVersionTest, VersionAloneAndSuccess) {
  const RunResult r = RunProgram({"--p", "a.mif", "--version"});
  EXPECT_EQ(r.status, 0);
  // This line takes the place of the banner. The library's version appears twice, once for the
  // suite and once for xgeo, both read from XGeoVersion() so that a new library version needs no
  // change here.
  EXPECT_EQ(r.out, std::string("TarvoMover 1.3 (Tarvo ") + XGeoVersion() + "), bibliotheque xgeo " +
                       XGeoVersion() + "\n");
  EXPECT_EQ(r.err, "");
}

// A mistake on a complete command line of the sample: said on standard
// error, exit -1, and nothing written.
struct OptionMistake {
  std::string name;
  std::vector<std::string> more;  // after the sample's options
  std::string err;
};

// The sample's fixture is already a gtest Test, so the parameter comes through WithParamInterface.
// TestWithParam would bring in a second Test base.
class MoverOptionMistakeTest : public MoverAppTest,
                               public ::testing::WithParamInterface<OptionMistake> {};

// The command line is complete and valid before the mistake is added, so the refusal can only come
// from what the case adds.
TEST_P(MoverOptionMistakeTest, SaysItAndWritesNothing) {
  std::vector<std::string> args = SampleArgs();
  args.insert(args.end(), GetParam().more.begin(), GetParam().more.end());
  const RunResult r = RunProgram(args);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.err, GetParam().err);
  EXPECT_EQ(r.out, kBanner);
  // Not even the log is there: the options are judged before the first output file is opened.
  EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
}

// Names are matched by case, so --P is unknown although --p exists. A missing value is found by
// looking ahead: in "--part --force o" the word after --part is an option, so --part is reported
// and --force keeps its "o". EverythingSaid makes two mistakes and expects both lines, in the
// order of the command line, so that one run is enough to see them all.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoverOptionMistakeTest,
    ::testing::Values(
        OptionMistake{"Typo",
                      {"--thread", "1"},
                      "Option inconnue : --thread (voulez-vous dire --threads ?)\n"},
        OptionMistake{
            "UpperCase", {"--P", "a.mif"}, "Option inconnue : --P (voulez-vous dire --p ?)\n"},
        OptionMistake{"TypoInEqualForm",
                      {"--thread=1"},
                      "Option inconnue : --thread (voulez-vous dire --threads ?)\n"},
        OptionMistake{"MissingValue", {"--threads"}, "Valeur manquante pour --threads\n"},
        OptionMistake{
            "OptionForAValue", {"--part", "--force", "o"}, "Valeur manquante pour --part\n"},
        OptionMistake{"FlagWithValue",
                      {"--quiet=o"},
                      "L'option --quiet ne prend pas de valeur : --quiet=o\n"},
        OptionMistake{"ExtraArgument",
                      {"objets2.mif"},
                      "Argument inattendu : \"objets2.mif\" (les options s'ecrivent --nom "
                      "valeur)\n"},
        OptionMistake{"EverythingSaid",
                      {"--forse", "o", "--proj"},
                      "Option inconnue : --forse (voulez-vous dire --force ?)\n"
                      "Valeur manquante pour --proj\n"}),
    [](const auto& param_info) { return param_info.param.name; });

// Rewrites each name and value of the sample as one word, for example "--proj=L93". The expected
// files are those of the spaced form, and --threads=2 must change neither the console nor the
// layer.
TEST_F(MoverAppTest, EqualFormIsTheSameRun) {
  std::vector<std::string> args;
  const std::vector<std::string> pairs = SampleArgs();
  // Takes the arguments two by two, which holds because SampleArgs gives pairs only; a lone flag
  // added there would shift every name after it.
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
    args.push_back(pairs[i] + "=" + pairs[i + 1]);
  args.insert(args.end(), {"--compat=o", "--threads=2"});
  const RunResult r = RunProgram(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Expected("console.txt"));
  EXPECT_EQ(Out("objets.mif"), Expected("objets.mif"));
}

// The short form -q silences the banner as well, so the console must be empty and not just
// shorter.
TEST_F(MoverAppTest, QuietRunSaysNothingAndWritesTheSameFiles) {
  std::vector<std::string> args = SampleArgs();
  args.insert(args.end(), {"--compat", "o", "-q"});
  const RunResult r = RunProgram(args);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Out("objets.mif"), Expected("objets.mif"));
  EXPECT_EQ(Out("TavroMover_log.csv"), Expected("TavroMover_log.csv"));
}

// Quiet acts on the console alone: the reason for the failure still reaches standard error, word
// for word as without the option.
TEST_F(MoverAppTest, QuietRunStillSaysItsErrors) {
  std::vector<std::string> args = SampleArgs();
  // Position 5 is the value of --i, the layer to move.
  args[5] = "b.tab";
  args.push_back("--quiet");
  const RunResult r = RunProgram(args);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Ouverture impossible de b.tab\n");
}

// The first question meets the end of the input, yet all five are asked before the settings are
// judged. With every answer missing they are incomplete, hence the usage and -1.
TEST(MoverPromptTest, NoArgumentAndNoInputAsksThenPrintsTheUsage) {
  const RunResult r = RunProgram({}, "");
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.out, std::string(kBanner) +
                       "Nom du fichier parcelle : Nom du fichier feuille : Nom du fichier a "
                       "tranformer : Nom du repertoire de sortie : Projection (L93, CC42, CC43, "
                       "RGR92...) : " +
                       Expected("usage.txt"));
}

// A value that means nothing stops the run with the option named, the
// banner alone on the console, as the pairing does: the usage that followed
// it pushed the reason out of sight.
TEST_F(MoverAppTest, AValueThatMeansNothingIsNamedWithoutTheUsage) {
  // Each pair is well formed, so it is the value that is refused: "3/2" because k = 3 is above N =
  // 2, "-2" because it is negative although it is a number, and the other two because they are not
  // numbers.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--threads", "deux"}, "Nombre de fils incorrect pour --threads : deux\n"},
      {{"--threads", "-2"}, "Nombre de fils incorrect pour --threads : -2\n"},
      {{"--part", "3/2"}, "Partie invalide : 3/2 (attendu k/N, 1 <= k <= N)\n"},
      {{"--fusion", "x"}, "Nombre de parties invalide : x\n"},
  };
  for (const auto& c : cases) {
    // Adds the expected message to any failure below, since four cases share the same lines.
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = SampleArgs();
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = RunProgram(args);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, kBanner);
    // The folder is shared by the four passes, so a file left by one of them would show in the
    // later ones too.
    EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
  }
}

TEST_F(MoverAppTest, ProjectionNamesAreTakenInAnyCaseOrAsCodes) {
  for (const char* name : {"l93", "EPSG:2154", "2154", "Lambert93"}) {
    std::vector<std::string> args = SampleArgs();
    // back() is the projection's value only until something is appended, so the name is replaced
    // before --compat is added.
    args.back() = name;
    args.insert(args.end(), {"--compat", "o"});  // the expected file's moving rules
    ASSERT_EQ(RunProgram(args).status, 0) << name;
    // The whole file is compared, its CoordSys line included, so the four ways of writing the name
    // must all lead to the same projection.
    EXPECT_EQ(Out("objets.mif"), Expected("objets.mif")) << name;
  }
}

// Tries the layer to move, then the parcel file. The message repeats the path as it was given, so
// the user finds it again in the command typed.
TEST_F(MoverAppTest, UnopenableInputIsNamedAndNothingIsCreated) {
  std::vector<std::string> args = SampleArgs();
  args[5] = "b.tab";
  const RunResult r = RunProgram(args);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.err, "Ouverture impossible de b.tab\n");
  // The inputs are opened before the log is created, so a wrong path leaves no log behind.
  EXPECT_FALSE(Exists("TavroMover_log.csv"));

  args = SampleArgs();
  args[1] = Data("absent.mif");
  const RunResult missing = RunProgram(args);
  EXPECT_EQ(missing.status, -1);
  EXPECT_EQ(missing.err, "Ouverture impossible de " + Data("absent.mif") + "\n");
  EXPECT_FALSE(Exists("TavroMover_log.csv"));
}

TEST_F(MoverAppTest, LogThatCannotBeCreatedStopsTheRun) {
  // A folder where the log should be.
  std::filesystem::create_directory(out.File("TavroMover_log.csv"));
  const RunResult r = RunProgram(SampleArgs());
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.err, "Creation impossible de " + out.Path().string() + "/TavroMover_log.csv\n");
  // "Traitement" opens the processing on the console; its absence shows that the run ended before
  // the first object.
  EXPECT_EQ(r.out.find("Traitement"), std::string::npos);
}

TEST_F(MoverAppTest, MissingOutputFolderIsCreatedAndSaid) {
  std::vector<std::string> args = SampleArgs();
  // Neither level exists, so the run has to create the parent as well as the folder itself.
  const std::string dir = out.File("absent/sous");
  args[7] = dir;
  args.insert(args.end(), {"--compat", "o"});  // the expected file's moving rules
  const RunResult r = RunProgram(args);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // rfind with start 0 matches at the beginning only. The message must come straight after the
  // banner, and the rest of the console is left open.
  EXPECT_EQ(r.out.rfind(std::string(kBanner) + "Repertoire de sortie " + dir + " cree\n", 0), 0u)
      << r.out;
  EXPECT_EQ(ReadFileBytes(dir + "/objets.mif"), Expected("objets.mif"));
}

// An output folder named like a layer file, as ogr2ogr is given its output:
// said, the layer written in it under its input's name; a folder already
// there, or a name without such an extension, is taken as it is.
struct FolderNameCase {
  std::string name;
  std::string folder;  // under the test's output folder
  // The name alone does not decide: the same bati_deplace.shp is warned about when the run creates
  // it and accepted when it is already a folder.
  bool made_first;     // the folder exists before the run
  // Whether the warning is expected. It goes to standard error and is no failure, since the status
  // is 0 in every case.
  bool said;
};

class MoverFolderNameTest : public MoverAppTest,
                            public ::testing::WithParamInterface<FolderNameCase> {};

TEST_P(MoverFolderNameTest, FolderNamedLikeAFileIsSaid) {
  const FolderNameCase& c = GetParam();
  std::vector<std::string> args = SampleArgs();
  const std::string dir = out.File(c.folder);
  if (c.made_first) std::filesystem::create_directory(dir);
  args[7] = dir;
  // With -q the console is silent, which shows that the warning does not depend on it.
  args.insert(args.end(), {"--compat", "o", "-q"});
  const RunResult r = RunProgram(args);
  EXPECT_EQ(r.status, 0) << r.err;
  // Compared whole in both cases, so without a warning standard error must be empty. The path at
  // the end is where the moved layer really is, and the read below checks that same path.
  EXPECT_EQ(r.err, c.said ? "Attention : --o " + dir +
                                " porte un nom de fichier, mais nomme le repertoire des resultats "
                                ": la couche deplacee y est ecrite sous le nom de son entree (" +
                                dir + "/objets.mif)\n"
                          : std::string());
  EXPECT_EQ(ReadFileBytes(dir + "/objets.mif"), Expected("objets.mif"));
}

// BATI.MIF shows that the extension counts in any case, and sortie.2027 that a dot in the name is
// not enough.
INSTANTIATE_TEST_SUITE_P(
    Folders, MoverFolderNameTest,
    ::testing::Values(FolderNameCase{"Shapefile", "bati_deplace.shp", false, true},
                      FolderNameCase{"MifInCapitals", "BATI.MIF", false, true},
                      FolderNameCase{"FolderAlreadyThere", "bati_deplace.shp", true, false},
                      FolderNameCase{"NoLayerExtension", "sortie.2027", false, false}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(MoverAppTest, OutputPairThatCannotBeCreatedStopsTheRun) {
  // A folder where the MIF file should be.
  std::filesystem::create_directory(out.File("objets.mif"));
  // The log is opened before the layer's files, so it already exists when the MIF cannot be
  // created.
  const RunResult r = RunProgram(SampleArgs());
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.err, "Creation impossible de " + out.Path().string() + "/objets.mif\n");
  EXPECT_EQ(r.out.find("Traitement"), std::string::npos);
  // The log stays under its temporary name: a failed run replaces nothing.
  EXPECT_EQ(Out(OutputFile::TemporaryPathOf("TavroMover_log.csv")), kLogHeader);
  EXPECT_FALSE(Exists("TavroMover_log.csv"));
}

// Where a stopped run says it left its files, under --compat o (no check
// layer, no picture).
std::string CompatPartialFiles(const TempDir& dir) {
  // The files come in the order of the message, MIF, MID, then log, as full paths on one line.
  return "Fichiers incomplets conserves : " + OutputFile::TemporaryPathOf(dir.File("objets.mif")) +
         ", " + OutputFile::TemporaryPathOf(dir.File("objets.mid")) + ", " +
         OutputFile::TemporaryPathOf(dir.File("TavroMover_log.csv")) + "\n";
}

// One integer column, so a MID row is a single number. There is no CoordSys line, and the runs
// accept such a file beside the L93 sample. Several tests write the MIF alone, without a MID.
const char* const kSmallHeader = "Version 300\r\nColumns 1\r\n  N Integer\r\nData\r\n";

// It keeps its row, as an object without geometry.
TEST_F(MoverAppTest, FeatureThatCannotBeLoadedIsReportedAndWrittenEmpty) {
  // The second object's coordinates are cut short. The input stays out of
  // the output folder, where t.mif would be written over it.
  TempDir in;
  // The line announces five vertices and the file ends after two. The point before it is whole, so
  // one good object and one unreadable object go through the same run.
  WriteFileBytes(in.File("t.mif"),
                 std::string(kSmallHeader) + "Point 5 5\r\nPline 5\r\n1 1\r\n2 2\r\n");
  WriteFileBytes(in.File("t.mid"), "1\r\n2\r\n");
  std::vector<std::string> args = SampleArgs();
  args[5] = in.File("t.mif");
  const RunResult r = RunProgram(args);
  EXPECT_EQ(r.status, 0);
  // Objects are counted from 0, so the second one is "objet 1". The message is said on standard
  // error, but the run goes on and succeeds.
  EXPECT_EQ(r.err, "Chargement impossible de l'objet 1 de " + args[5] + " : objet ecrit vide\n");
  EXPECT_NE(r.out.find("Traitement termine de 2 objets : 2 objets ecrits\n"), std::string::npos);
  // The NONE object keeps the geometries in step with the MID rows; leaving it out would give
  // every later object the attributes of the one before it.
  EXPECT_NE(Out("t.mif").find("\r\nNONE\r\n"), std::string::npos);
  EXPECT_EQ(Out("t.mid"), "1\r\n2\r\n");
  // Only the object that could be loaded has its two lines, entrant and sortant. Object 1 is
  // missing from the log and is named on standard error alone.
  EXPECT_EQ(Out("TavroMover_log.csv"),
            std::string(kLogHeader) + "0, 0, Objet entrant 0\r\n0, 0, Objet sortant 0\r\n");
}

// A layer of another place: every vertex outside the sheets, nothing moved.
// The whole run says so and fails, its outputs kept; a part of a run may lie
// outside alone.
TEST_F(MoverAppTest, LayerOutsideEverySheetFailsWithItsOutputsKept) {
  TempDir in;
  // One point and a line of two vertices, thousands of metres from the sheets: the 3 in the
  // message counts vertices, not objects.
  WriteFileBytes(in.File("t.mif"), std::string(kSmallHeader) +
                                       "Point 5000 5000\r\nPline 2\r\n6000 6000\r\n6001 6000\r\n");
  WriteFileBytes(in.File("t.mid"), "1\r\n2\r\n");
  std::vector<std::string> args = SampleArgs();
  args[5] = in.File("t.mif");
  const RunResult r = RunProgram(args);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.err, "Aucun des 3 sommets de " + in.File("t.mif") + " n'est dans une feuille de " +
                       args[3] +
                       " : rien n'a ete deplace (couche d'un autre lieu, ou dans un autre systeme "
                       "de coordonnees ?). Les fichiers de sortie restent sur le disque pour "
                       "examen.\n");
  // The files carry their final names here, because the run reached its end. A run stopped on the
  // way leaves temporary names instead.
  EXPECT_TRUE(Exists("t.mif"));
  EXPECT_TRUE(Exists("TavroMover_log.csv"));

  args.insert(args.end(), {"--part", "1/2"});
  EXPECT_EQ(RunProgram(args).status, 0);
}

// What the run says of a pair member that cannot be read whole, before it
// makes any output.
std::string UnreadablePairSaid(int object, const std::string& file) {
  // The object number is its place in the file, from 0, and not the number of its pair: the after
  // polygon of the first pair is object 1.
  return "L'objet " + std::to_string(object) + " de " + file +
         " ne peut etre lu (coordonnee non finie : nan, inf, ou objet endommage) : les paires de "
         "parcelles et de feuilles doivent se lire entieres. Rien n'a ete deplace.\n";
}

TEST_F(MoverAppTest, SheetThatCannotBeLoadedStopsTheRun) {
  // The second region announces five vertices and gives three. It is the after sheet of the only
  // pair, hence object 1 in the message.
  WriteFileBytes(out.File("f.mif"), std::string(kSmallHeader) +
                                        "Region 1\r\n3\r\n0 0\r\n9 0\r\n9 9\r\n"
                                        "Region 1\r\n5\r\n0 0\r\n9 0\r\n9 9\r\n");
  std::vector<std::string> args = SampleArgs();
  args[3] = out.File("f.mif");
  // The sheet is named before any output is made.
  RunResult r = RunProgram(args);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.err, UnreadablePairSaid(1, args[3]));
  // Tested under the temporary name, since a file left by a stopped run would be found there and
  // not under objets.mif.
  EXPECT_FALSE(Exists(OutputFile::TemporaryPathOf("objets.mif")));
  // As earlier versions did: found when the sheets are loaded.
  args.insert(args.end(), {"--compat", "o"});
  r = RunProgram(args);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.err, "Chargement des feuilles impossibles\n" + CompatPartialFiles(out));
  // Header only: the sheets are loaded after the outputs are opened but before the first object,
  // so no "Objet entrant" line was written. The two checks below say the same of the MIF, which
  // has its DATA line and no point.
  EXPECT_EQ(Out(OutputFile::TemporaryPathOf("TavroMover_log.csv")), kCompatLogHeader);
  EXPECT_EQ(Out(OutputFile::TemporaryPathOf("objets.mif")).find("POINT"), std::string::npos);
  EXPECT_NE(Out(OutputFile::TemporaryPathOf("objets.mif")).find("DATA\r\n"), std::string::npos);
  EXPECT_FALSE(Exists("objets.mif"));
}

// What no pair holds is read too, in its place in the file: the run names
// the first object that cannot be read, a pair member or not.
TEST_F(MoverAppTest, TheFirstParcelObjectThatCannotBeReadIsNamedPairedOrNot) {
  // Two whole regions of four vertices each, before and after, which take two places in the object
  // count.
  const std::string pair =
      "Region 1\r\n4\r\n0 0\r\n9 0\r\n9 9\r\n0 9\r\n"
      "Region 1\r\n4\r\n1 1\r\n9 0\r\n9 9\r\n0 9\r\n";
  // Announces six vertices and gives four.
  const std::string cut = "Region 1\r\n6\r\n1 1\r\n9 0\r\n9 9\r\n0 9\r\n";
  const std::string line = "Pline 2\r\n0 0\r\n1 1\r\n";
  struct Case {
    std::string objects;
    int named;
  };
  // Objects count from 0. In the first case the pair is 0 and 1, so the cut one is 2; in the
  // second the line is 0 and the cut one 1; in the third two pairs take 0 to 3, and of the
  // unreadable 4 and 5 the lower is named.
  const Case cases[] = {
      {pair + cut, 2},         // alone after the pair
      {line + cut + pair, 1},  // before the pair, after a line no pair holds
      {pair + pair + cut + cut, 4},
  };
  for (const Case& c : cases) {
    WriteFileBytes(out.File("p.mif"), std::string(kSmallHeader) + c.objects);
    std::vector<std::string> args = SampleArgs();
    args[1] = out.File("p.mif");
    // With four threads a later bad object may be met first; the one named must still be the first
    // in the file, as with one thread.
    for (const char* threads : {"1", "4"}) {
      std::vector<std::string> run = args;
      run.insert(run.end(), {"--threads", threads});
      const RunResult r = RunProgram(run);
      EXPECT_EQ(r.status, -1);
      // Only the start is compared, up to the object and the file, which is what this test is
      // about; the full wording is checked by the tests that use UnreadablePairSaid.
      EXPECT_EQ(
          r.err.rfind("L'objet " + std::to_string(c.named) + " de " + args[1] + " ne peut etre lu",
                      0),
          0u)
          << threads << ": " << r.err;
    }
  }
}

TEST_F(MoverAppTest, ParcelThatCannotBeLoadedStopsTheRun) {
  // The after polygon is cut short: 4 of its 6 vertices, as many as the
  // before polygon has.
  WriteFileBytes(out.File("p.mif"), std::string(kSmallHeader) +
                                        "Region 1\r\n4\r\n0 0\r\n9 0\r\n9 9\r\n0 9\r\n"
                                        "Region 1\r\n6\r\n1 1\r\n9 0\r\n9 9\r\n0 9\r\n");
  std::vector<std::string> args = SampleArgs();
  args[1] = out.File("p.mif");
  RunResult r = RunProgram(args);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.err, UnreadablePairSaid(1, args[1]));
  EXPECT_FALSE(Exists(OutputFile::TemporaryPathOf("objets.mif")));
  args.insert(args.end(), {"--compat", "o"});
  r = RunProgram(args);
  EXPECT_EQ(r.status, -1);
  // The text is kept to the byte, the 0 joined to "objets" included. "l'objet 0" is here the
  // object being moved, not the parcel that cannot be read, which is object 1 of its file.
  EXPECT_EQ(r.err,
            "Impossible de charger les objets parcelles pour l'objet 0\n0objets parcelles "
            "charges\n" +
                CompatPartialFiles(out));
  // Object 0 has come in and not gone out: under --compat o the parcels are loaded while an object
  // is being treated, later than the sheets, whose failure leaves the header alone.
  EXPECT_EQ(Out(OutputFile::TemporaryPathOf("TavroMover_log.csv")),
            std::string(kCompatLogHeader) + "0, 0, Objet entrant 0\r\n");
  EXPECT_FALSE(Exists("TavroMover_log.csv"));
}

// Both inputs have the stem "poly", so anything kept under a name without folder or extension
// would mix parcels with sheets. The moved points below show that each went to its own role.
TEST_F(MoverAppTest, InputsWithTheSameNameStayApart) {
  // Parcels and sheets from two files of one name in one folder: each input
  // keeps its own features.
  std::filesystem::create_directory(out.File("in"));
  // A MIF needs its MID beside it to keep its attributes, so both are copied under the new name.
  for (const char* ext : {".mif", ".mid"}) {
    std::filesystem::copy_file(Data(std::string("parcelles_poly") + ext),
                               out.File(std::string("in/poly") + ext));
  }
  // Type 5 is the shapefile's polygon, and it must agree with the type given to PolyContent below.
  xgeo_test::ShpBuilder shp(5);
  // Clockwise, as a shapefile's outer ring runs, with the first corner repeated to close it.
  const std::vector<xgeo_test::ShpPoint> ring = {
      {-50, -50, 0}, {-50, 60, 0}, {80, 60, 0}, {80, -50, 0}, {-50, -50, 0}};
  // Same order as the ring above, because the corners are matched by position. Three move by (1,
  // 2) and the corner (80, 60) by (1, 3), to (81, 63).
  const std::vector<xgeo_test::ShpPoint> moved = {
      {-49, -48, 0}, {-49, 62, 0}, {81, 63, 0}, {81, -48, 0}, {-49, -48, 0}};
  shp.AddRecord(xgeo_test::PolyContent(5, {0}, ring));
  shp.AddRecord(xgeo_test::PolyContent(5, {0}, moved));
  // The .shp alone is written, without index or table.
  WriteFileBytes(out.File("in/poly.shp"), shp.Bytes());
  std::vector<std::string> args = SampleArgs();
  args[1] = out.File("in/poly.mif");
  args[3] = out.File("in/poly.shp");
  const RunResult r = RunProgram(args);
  EXPECT_EQ(r.status, 0) << r.err;
  // Same parcels, and sheets with the same corners in another vertex order:
  // the same moved points as the sample run.
  const std::string mif = Out("objets.mif");
  EXPECT_NE(mif.find("POINT 6.00 7.00\r\n"), std::string::npos);
  EXPECT_NE(mif.find("POINT 25.50 5.00\r\n"), std::string::npos);
  EXPECT_NE(mif.find("POINT 100.00 100.00\r\n"), std::string::npos);
}

// Follows a point layer with its table into MIF and MID. The first point is inside the translated
// parcel and goes from (5, 5) to (6, 7); the second is outside the sheet and stays.
TEST_F(MoverAppTest, ShapefileToTransformKeepsItsTableColumns) {
  xgeo_test::ShpBuilder shp(1);
  shp.AddRecord(xgeo_test::PointContent(1, 5, 5));
  shp.AddRecord(xgeo_test::PointContent(1, 100, 100));
  // The input may lie in the output folder here: the run writes puits.mif and puits.mid, which are
  // not its input files. The capital extension is accepted as well.
  WriteFileBytes(out.File("puits.SHP"), shp.Bytes());
  WriteFileBytes(out.File("puits.dbf"),
                 xgeo_test::BuildDbf({{"NOM", 'C', 30, 0}, {"SURF", 'N', 10, 3}},
                                     {xgeo_test::Pad("Source", 30) + xgeo_test::RPad("12.500", 10),
                                      xgeo_test::Pad("Puits", 30) + xgeo_test::RPad("", 10)}));
  std::vector<std::string> args = SampleArgs();
  args[5] = out.File("puits.SHP");
  const RunResult r = RunProgram(args);
  EXPECT_EQ(r.status, 0) << r.err;
  // The columns keep their widths: a C field of 30 becomes char (30), an N field of 10 with 3
  // decimals becomes decimal (10,3).
  EXPECT_EQ(Out("puits.mif"),
            "VERSION 300\r\nCharset \"WindowsLatin1\"\r\n" +
                ProjectionCoordSys(FindProjection("L93")) +
                "\r\nCOLUMNS 2\r\nNOM char (30)\r\nSURF decimal (10,3)\r\nDATA\r\n"
                "POINT 6.00 7.00\r\n\tSYMBOL (0, 16647165, 2)\r\n"
                "POINT 100.00 100.00\r\n\tSYMBOL (0, 16647165, 2)\r\n");
  const std::string mid = Out("puits.mid");
  // The cells lose the blanks that fill them up in the table, and "12.500" keeps its zeros: the
  // text is copied, not reformatted as a number.
  EXPECT_EQ(mid.substr(0, mid.find("\r\n")), "Source\t12.500");
}

// The quick-start chain: the pairing program's polygon output is the
// mover's parcel file.
TEST_F(MoverAppTest, MovesTheSampleAlongThePairingOutput) {
  const std::string sample = FixturePath("../examples/");
  std::istringstream no_input;
  std::ostringstream pairing_out;
  std::ostringstream pairing_err;
  // The value of --r is a path without extension, to which the pairing adds its own endings; the
  // mover reads the one ending in _poly.mif.
  const int pairing = RunPairing(
      {"TarvoPairing", "--i", sample + "parcelles_avant.mif", "--o", sample + "parcelles_apres.mif",
       "--r", out.File("parcelles"), "--a", "IDU", "--b", "IDU", "--w", "o", "--proj", "L93"},
      no_input, pairing_out, pairing_err);
  ASSERT_EQ(pairing, 0) << pairing_err.str();
  ASSERT_TRUE(Exists("parcelles_poly.mif"));

  const RunResult r =
      RunProgram({"--p", out.File("parcelles_poly.mif"), "--f", sample + "feuilles.mif", "--i",
                  sample + "objets.mif", "--o", out.Path().string(), "--proj", "L93"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("Traitement termine de 12 objets : 12 objets ecrits\n"), std::string::npos);
  const std::string mif = Out("objets.mif");
  // The well far outside the sheet stays; the one in the sheet's margin moves.
  EXPECT_NE(mif.find("POINT 651500.00 6861500.00\r\n"), std::string::npos);
  // Checks only that the well has left its starting position; where it goes depends on the paired
  // parcels and is not pinned here.
  EXPECT_EQ(mif.find("POINT 651990.00 6861994.00\r\n"), std::string::npos);
  std::size_t records = 0;
  // The line break in front keeps a word inside other text from being counted. An object written
  // as NONE matches none of the three, so a total of 12 also means that no object lost its
  // geometry.
  for (const char* kind : {"\nPOINT ", "\nPLINE", "\nREGION "}) {
    for (std::size_t at = mif.find(kind); at != std::string::npos; at = mif.find(kind, at + 1)) {
      ++records;
    }
  }
  EXPECT_EQ(records, 12u);
  // The log reaches the last feature.
  const std::string log = Out("TavroMover_log.csv");
  // Counted from 0, object 11 is the twelfth and last.
  EXPECT_NE(log.find("0, 0, Objet sortant 11\r\n"), std::string::npos);
}

// The sample's after layer without parcel 000AB01 (the pairing leaves it
// without partner and draws its frame in its check layer): a building over
// it and its paired neighbour 000AB02 is said and shown "a cheval"; one in
// 000AB02 alone, one in 000AB01 alone, and every one under --compat o, are
// not.
TEST_F(MoverAppTest, AFeatureHalfInAParcelLeftOutIsSaid) {
  const std::string sample = FixturePath("../examples/");
  std::string after = ReadFileBytes(sample + "parcelles_apres.mif");
  // Cuts from the last region to the end of the file, and the row below is cut to the end as well.
  // This takes out one parcel only as long as 000AB01 is the last object of the sample, in the MIF
  // and in the MID.
  after.erase(after.rfind("Region"));
  std::string rows = ReadFileBytes(sample + "parcelles_apres.mid");
  // erase throws when given npos, so a sample without this identifier has to stop the test here
  // with a clear reason.
  ASSERT_NE(rows.find("\"000AB01\""), std::string::npos);
  rows.erase(rows.find("\"000AB01\""));
  WriteFileBytes(out.File("apres.mif"), after);
  WriteFileBytes(out.File("apres.mid"), rows);
  const std::string building =
      "Region 1\r\n5\r\n%1 6862010\r\n%2 6862010\r\n%2 6862020\r\n"
      "%1 6862020\r\n%1 6862010\r\n";
  // Fills in the two x values of a building 10 m high. Each search starts again from the
  // beginning, and it ends because the numbers put in contain no "%1" or "%2".
  const auto box = [&](const char* x0, const char* x1) {
    std::string b = building;
    for (std::size_t at = b.find("%1"); at != std::string::npos; at = b.find("%1"))
      b.replace(at, 2, x0);
    for (std::size_t at = b.find("%2"); at != std::string::npos; at = b.find("%2"))
      b.replace(at, 2, x1);
    return b;
  };
  // Objects 0, 1 and 2. The middle one, from 652030 to 652050, lies across the limit between the
  // two parcels and is the only one to be reported.
  WriteFileBytes(
      out.File("bati.mif"),
      "Version 300\r\nCharset \"WindowsLatin1\"\r\nColumns 1\r\n  N Integer\r\nData\r\n" +
          box("652010", "652020") + box("652030", "652050") + box("652050", "652070"));
  WriteFileBytes(out.File("bati.mid"), "1\r\n2\r\n3\r\n");
  std::istringstream no_input;
  std::ostringstream pairing_out, pairing_err;
  ASSERT_EQ(RunPairing({"TarvoPairing", "--i", sample + "parcelles_avant.mif", "--o",
                        out.File("apres.mif"), "--r", out.File("res"), "--a", "IDU", "--b", "IDU",
                        "--w", "o", "--proj", "L93"},
                       no_input, pairing_out, pairing_err),
            0)
      << pairing_err.str();
  // The mover is not given this file: it finds it beside res_poly.mif. Without it there would be
  // nothing to report, so its content is checked first.
  ASSERT_NE(ReadFileBytes(out.File("res_controle.geojson")).find("sans correspondance"),
            std::string::npos);
  // Leaves --o out, so that the two runs below write to folders of their own, a and b.
  const std::vector<std::string> args = {
      "--p", out.File("res_poly.mif"), "--f",    sample + "feuilles.mif",
      "--i", out.File("bati.mif"),     "--proj", "L93"};
  std::vector<std::string> checked = args;
  checked.insert(checked.end(), {"--o", out.File("a")});
  const RunResult r = RunProgram(checked);
  EXPECT_EQ(r.status, 0) << r.err;
  // Searched for and not compared whole, so other remarks on standard error do not matter. "objet
  // 1" is counted from 0, as in the check layer.
  EXPECT_NE(r.err.find("Attention : 1 objet de " + out.File("bati.mif") +
                       " (objet 1) a des sommets dans des parcelles appariees et d'autres dans "
                       "des parcelles que l'appariement a laissees de cote (sans correspondance "
                       "ou ecartees, d'apres " +
                       out.File("res_controle.geojson") + ")"),
            std::string::npos)
      << r.err;
  const std::string layer = ReadFileBytes(out.File("a/bati_controle.geojson"));
  const std::size_t first = layer.find("\"a cheval\"");
  EXPECT_NE(first, std::string::npos);
  // A second search just after the first hit finds nothing, so exactly one object carries the
  // mark; the next check says which.
  EXPECT_EQ(layer.find("\"a cheval\"", first + 1), std::string::npos);
  EXPECT_NE(layer.find("\"objet\": 1, \"statut\": \"a cheval\""), std::string::npos) << layer;
  std::vector<std::string> compat = args;
  compat.insert(compat.end(), {"--o", out.File("b"), "--compat", "o"});
  const RunResult earlier = RunProgram(compat);
  EXPECT_EQ(earlier.status, 0) << earlier.err;
  EXPECT_EQ(earlier.err.find("a cheval"), std::string::npos) << earlier.err;
}

// GDAL reads the moved layer back with every feature and attribute.
TEST_F(MoverAppTest, GdalReadsTheMovedLayer) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  ASSERT_EQ(RunProgram(SampleArgs()).status, 0);
  std::string before;
  std::string after;
  // The geometry is left out of the listing, since the coordinates are meant to differ. What
  // remains must be equal.
  const std::string query = " -q -al -geom=NO ";
  // The quotes keep a path with blanks in one piece for the shell.
  ASSERT_EQ(xgeo_test::RunCommand("ogrinfo" + query + "'" + Data("objets.mif") + "'", &before), 0);
  ASSERT_EQ(xgeo_test::RunCommand("ogrinfo" + query + "'" + out.File("objets.mif") + "'", &after),
            0);
  const auto attribute_lines = [](const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      // Keeps each feature's heading line and its text and integer attributes. Other lines of the
      // listing, such as styles, are dropped.
      if (line.find("(String) =") != std::string::npos ||
          line.find("(Integer) =") != std::string::npos || line.rfind("OGRFeature", 0) == 0) {
        lines.push_back(line);
      }
    }
    return lines;
  };
  const std::vector<std::string> a = attribute_lines(before);
  const std::vector<std::string> b = attribute_lines(after);
  // 36 lines, three for each of the 12 features. Without this count two empty lists would pass as
  // equal.
  EXPECT_EQ(a.size(), 12u * 3u);
  EXPECT_EQ(a, b);
}

// ---- Mistakes a new user makes: each stops the run before anything is
// written, exit status -1, every input intact.

// Every file of a folder with its bytes.
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder) {
  // Comparing two of these maps shows a changed file, and also one added or removed. The folder
  // must hold plain files only, since every entry is read and subfolders are not entered.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  return files;
}

// A sheet file in MIF of the given regions (one ring each, closing vertex
// included), L93 as the sample.
std::string SheetMif(const std::vector<std::vector<XPt2D>>& regions) {
  std::string mif = ReadFileBytes(Data("feuilles_poly.mif"));
  // The header is borrowed from the sample sheets, up to and including the DATA line: 4 letters
  // and 2 for the line break make 6.
  mif = mif.substr(0, mif.find("DATA") + 6);
  for (const auto& ring : regions) {
    mif += "REGION 1\r\n" + std::to_string(ring.size()) + "\r\n";
    for (const XPt2D& p : ring)
      mif += std::to_string(p.x) + " " + std::to_string(p.y) + "\r\n";
  }
  return mif;
}

// Five vertices, the closing one included, as SheetMif expects. Two boxes therefore have equal
// counts, and only their positions can show that they are no pair.
std::vector<XPt2D> Box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

struct MoverMistake {
  const char* label;
  // Copies or writes the inputs into the folder, returns the arguments.
  std::function<std::vector<std::string>(const TempDir& in, const TempDir& out)> prepare;
  // Compared with the start of standard error only, because the paths that follow change with each
  // run.
  std::string message;  // start of err
  // Refused under the profile's pair_files_judged, moved when it alone is
  // off.
  bool judged = false;
};

// The cases change and overwrite their inputs, so they work on copies and leave the shared sample
// as it is.
void CopySample(const TempDir& in) {
  for (const char* name : {"parcelles_poly.mif", "parcelles_poly.mid", "feuilles_poly.mif",
                           "feuilles_poly.mid", "objets.mif", "objets.mid"})
    WriteFileBytes(in.File(name), ReadFileBytes(Data(name)));
}

// Unlike SampleArgs it gives no projection, so a case can append its own --proj. MoveWith reads
// --p, --f and --i and takes any other option's value as the output folder, so a judged case must
// not add options.
std::vector<std::string> SampleIn(const TempDir& in, const std::string& output) {
  return {"--p", in.File("parcelles_poly.mif"), "--f", in.File("feuilles_poly.mif"),
          "--i", in.File("objets.mif"),         "--o", output};
}

// A pair file <name>.mif/.mid of the folder holding the regions, in order.
void WritePairFile(const TempDir& in, const std::string& name,
                   const std::vector<std::vector<XPt2D>>& regions) {
  // The header is that of the sheets even when the file stands for parcels. The rows number the
  // regions 0, 1, 0, 1: before, then after.
  WriteFileBytes(in.File(name + ".mif"), SheetMif(regions));
  std::string mid;
  for (std::size_t k = 0; k < regions.size(); ++k)
    mid += "F\t0\t" + std::to_string(k % 2) + "\r\n";
  WriteFileBytes(in.File(name + ".mid"), mid);
}

// Replaces the sheets that CopySample put there, so it has to come after it; the other order would
// bring the sample's back.
void WriteSheets(const TempDir& in, const std::vector<std::vector<XPt2D>>& regions) {
  WritePairFile(in, "feuilles_poly", regions);
}

// Four sides, and five: a pair of them is no parcel pair.
std::vector<XPt2D> FiveSides(double x0, double y0, double x1, double y1) {
  std::vector<XPt2D> ring = Box(x0, y0, x1, y1);
  // Adds a corner 5 below the middle of the lower side: (10, 0) to (20, 10) gets (15, -5) as its
  // second vertex. The ring has six vertices against five for a Box.
  ring.insert(ring.begin() + 1, XPt2D((x0 + x1) / 2, y0 - 5));
  return ring;
}

class MoverMistakeTest : public ::testing::TestWithParam<MoverMistake> {
 protected:
  void SetUp() override { XGeoPref::Projection = 5; }
  void TearDown() override { XGeoPref::Projection = 5; }
  TempDir in_;
  TempDir out_;
};

TEST_P(MoverMistakeTest, StopsWithTheReasonAndLeavesInputsAlone) {
  CopySample(in_);
  const std::vector<std::string> args = GetParam().prepare(in_, out_);
  // Taken after prepare, which writes the inputs, and before the run, so that any difference comes
  // from the run.
  const auto inputs = FolderBytes(in_.Path());
  const RunResult r = RunProgram(args);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.err.substr(0, GetParam().message.size()), GetParam().message) << r.err;
  // For the case whose output folder is the input folder this also shows that no output was made,
  // as out_ is not used there.
  EXPECT_EQ(FolderBytes(in_.Path()), inputs);
  EXPECT_TRUE(std::filesystem::is_empty(out_.Path()));
  EXPECT_EQ(r.out.find("Traitement"), std::string::npos);
  // The other mistakes are refused for reasons this setting is not said to control, so they end
  // here.
  if (!GetParam().judged) return;
  MoverProfile flipped;
  // Everything else stays at its default. The same files moving with status 0 prove that this one
  // setting made the refusal. It runs last, as it writes into out_.
  flipped.pair_files_judged = false;
  std::string said;
  EXPECT_EQ(mover_test::MoveWith(args, flipped, &said), 0) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, MoverMistakeTest,
    ::testing::Values(
        MoverMistake{
            "OutputFolderHoldsTheInput",
            [](const TempDir& in, const TempDir&) { return SampleIn(in, in.Path().string()); },
            "Le fichier de sortie "},
        MoverMistake{"OddSheetCount",
                     [](const TempDir& in, const TempDir& out) {
                       // The first two are a proper pair, moved by at most 3; the third has no
                       // after sheet.
                       WriteSheets(in, {Box(-50, -50, 80, 60), Box(-49, -48, 81, 63),
                                        Box(80, -50, 200, 60)});
                       return SampleIn(in, out.Path().string());
                     },
                     "Le fichier de feuilles "},
        MoverMistake{"PlainSheetsOfOtherShapes",
                     [](const TempDir& in, const TempDir& out) {
                       // The count is even, but the rings have five and six vertices and lie side
                       // by side.
                       WriteSheets(in, {Box(-50, -50, 80, 60), FiveSides(80, -50, 200, 60)});
                       return SampleIn(in, out.Path().string());
                     },
                     "Le fichier de feuilles "},
        // The pairing's vectors in place of its polygons: lines, no pair.
        MoverMistake{"VectorsAsParcelPairs",
                     [](const TempDir& in, const TempDir& out) {
                       // Keeps the header of the parcel file and puts two lines in place of its
                       // polygons. The MID is rewritten to two rows to match, so the kind of
                       // object is the only thing wrong.
                       std::string mif = ReadFileBytes(in.File("parcelles_poly.mif"));
                       mif = mif.substr(0, mif.find("DATA") + 6) +
                             "PLINE 2\r\n0 0\r\n0.5 0.2\r\nPLINE 2\r\n10 0\r\n10.4 0.1\r\n";
                       WriteFileBytes(in.File("parcelles_poly.mif"), mif);
                       WriteFileBytes(in.File("parcelles_poly.mid"), "A\t0\t0\r\nA\t0\t1\r\n");
                       return SampleIn(in, out.Path().string());
                     },
                     "Le fichier de parcelles "},
        // A plain parcel layer: neighbours taken two by two.
        MoverMistake{"PlainParcelsAsPairs",
                     [](const TempDir& in, const TempDir& out) {
                       WritePairFile(in, "parcelles_poly",
                                     {Box(0, 0, 10, 10), FiveSides(10, 0, 20, 10),
                                      Box(0, 10, 10, 20), FiveSides(10, 10, 20, 20)});
                       return SampleIn(in, out.Path().string());
                     },
                     "Le fichier de parcelles "},
        // The layer to move given for --p: its neighbours two by two, apart.
        MoverMistake{"LayerAsParcelPairs",
                     [](const TempDir& in, const TempDir& out) {
                       // Each pair has equal vertex counts. The first two are 20 apart from edge
                       // to edge, while the third, moved by 0.5, would pass for a real pair: one
                       // good pair among three does not save the file.
                       WritePairFile(
                           in, "parcelles_poly",
                           {Box(0, 0, 10, 10), Box(30, 0, 40, 10), Box(0, 30, 10, 40),
                            Box(30, 30, 40, 40), Box(0, 50, 10, 60), Box(0, 50.5, 10, 60.5)});
                       return SampleIn(in, out.Path().string());
                     },
                     "Le fichier de parcelles ", true},
        MoverMistake{"ParcelsAndSheetsSwapped",
                     [](const TempDir& in, const TempDir& out) {
                       // Real pairs moved by 0.5, so that each file is valid on its own. Only
                       // setting the two files against each other can show the exchange, which is
                       // made in the arguments below.
                       WritePairFile(in, "parcelles_poly",
                                     {Box(0, 0, 10, 10), Box(0.5, 0, 10.5, 10), Box(10, 0, 20, 10),
                                      Box(10.5, 0, 20.5, 10)});
                       return std::vector<std::string>{"--p", in.File("feuilles_poly.mif"),
                                                       "--f", in.File("parcelles_poly.mif"),
                                                       "--i", in.File("objets.mif"),
                                                       "--o", out.Path().string()};
                     },
                     "Les parcelles de ", true},
        MoverMistake{"PlainSheetsApart",
                     [](const TempDir& in, const TempDir& out) {
                       // Same shape and size, but the second begins at x = 500 where the first
                       // ends at 80.
                       WriteSheets(in, {Box(-50, -50, 80, 60), Box(500, -50, 630, 60)});
                       return SampleIn(in, out.Path().string());
                     },
                     "Le fichier de feuilles "},
        MoverMistake{"LayerInAnotherSystem",
                     [](const TempDir& in, const TempDir& out) {
                       std::string mif = ReadFileBytes(in.File("objets.mif"));
                       const std::size_t at = mif.find("CoordSys");
                       // Replaces the text from "CoordSys" up to the carriage return and keeps the
                       // line end. The coordinates are unchanged, so the declared system alone is
                       // what differs.
                       mif.replace(at, mif.find('\r', at) - at, ProjectionCoordSys(11));
                       WriteFileBytes(in.File("objets.mif"), mif);
                       return SampleIn(in, out.Path().string());
                     },
                     "Systemes de coordonnees differents : "},
        MoverMistake{"UnknownProjection",
                     [](const TempDir& in, const TempDir& out) {
                       std::vector<std::string> args = SampleIn(in, out.Path().string());
                       args.insert(args.end(), {"--proj", "Lambert 94"});
                       return args;
                     },
                     "Projection inconnue : Lambert 94. Noms acceptes : "}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

// Pins the full text of a refusal of which the table above checks only the start. Pairs are
// counted from 1 in this message, whereas objects are counted from 0 elsewhere.
TEST_F(MoverAppTest, SheetFileMessageSaysWhatItMustHold) {
  TempDir in;
  CopySample(in);
  WriteSheets(in, {Box(-50, -50, 80, 60), Box(500, -50, 630, 60)});
  const RunResult r = RunProgram(SampleIn(in, out.Path().string()));
  EXPECT_EQ(r.err, "Le fichier de feuilles " + in.File("feuilles_poly.mif") +
                       " ne contient pas des paires de feuilles avant/apres (paire 1 : la feuille "
                       "apres ne recouvre pas la feuille avant). Il doit contenir, pour chaque "
                       "feuille, le polygone avant puis le polygone apres, avec le meme nombre de "
                       "sommets : le fichier _poly.mif ecrit par TarvoPairing sur les feuilles "
                       "avant et apres liees par leur numero.\n");
}

TEST_F(MoverAppTest, OutputOverTheInputIsNamed) {
  TempDir in;
  CopySample(in);
  // The folder of the inputs is also the output folder, so objets.mif would be both read and
  // written. The message names both paths, the output first.
  const RunResult r = RunProgram(SampleIn(in, in.Path().string()));
  EXPECT_EQ(r.err, "Le fichier de sortie " + in.Path().string() +
                       "/objets.mif remplacerait le fichier d'entree " + in.File("objets.mif") +
                       " : choisissez un autre nom ou repertoire de sortie\n");
}

}  // namespace
