// SPDX-License-Identifier: MIT
#include "pairing/PairingApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/CliTestSupport.h"
#include "support/TestSupport.h"
#include "xgeo/core/XVersion.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

// Written first by both ReadPairingSettings and RunPairing, so the tests below expect it ahead of
// prompts, usage and mistakes alike; the answer to --version is the exception. The version number
// stands here and again in the --version test, so a new version changes both.
const char kBanner[] = "TarvoPairing version 1.6\n";

// The ten prompts run together without line ends because the answers come from a string stream,
// which echoes nothing into the output. The two link prompts have the same text, so only their
// place after the file prompts tells which layer is meant.
const char kPrompts[] =
    "Nom du fichier avant : "
    "Nom de l'attribut lien : "
    "Nom du fichier apres : "
    "Nom de l'attribut lien : "
    "Nom du fichier de sortie (sans point ni extension) : "
    "Ecriture des polygones [o/n] : "
    "Projection (L93, CC42, CC43, RGR92...) : "
    "Angle maximum d'alignement (en degres : 10) : "
    "Difference angulaire maximale (en degres : 10) : "
    "Taille minimale des vecteurs de deformation (en m : 0.1) : ";

// Rebuilds the whole help text so that tests can compare it character for character. The option
// lines are spelled out here and must change with the program's, while the projection list is
// taken from the catalog at run time, so a projection added there needs no edit.
std::string Usage() {
  std::string usage =
      "TarvoPairing \n"
      "\t--i fichier_avant \n"
      "\t--o fichier_apres \n"
      "\t--r fichier_resultat (sans extension) \n"
      "\t--a attribut_lien_avant\n"
      "\t--b attribut_lien_apres\n"
      "\t--w ecriture_polygones\n"
      "\t--proj projection\n"
      "\t--alig max_angle_alignement\n"
      "\t--diff max_diff_angle\n"
      "\t--size min_vector_size\n"
      "\t--maxvec longueur_mediane_max (m, 100)\n"
      "\t--force o (systemes de coordonnees differents acceptes)\n"
      "\t--ecart ecart_max_polygones (en m : 0.5)\n"
      "\t--voisins coins_du_modele_local (12)\n"
      "\t--parparcelle vecteurs_max_d_une_parcelle (3)\n"
      "\t--portee distance_max_des_voisins (en m : 1500)\n"
      "\t--minvois voisins_min_pour_juger (3)\n"
      "\t--tolvec ecart_min_au_modele (en m : 0.3)\n"
      "\t--disp ecart_en_dispersions_du_modele (5)\n"
      "\t--derive ecart_par_metre_hors_des_voisins (0.003)\n"
      "\t--zone parcelles_min_d_une_zone (3)\n"
      "\t--zonemax decalage_max_d_une_zone (en m : 5)\n"
      "\t--accord ecart_relatif_des_parcelles_d_une_zone (0.5)\n"
      "\t--compat o\n"
      "\t--threads nombre_de_fils (0 : tous les coeurs)\n"
      "\t--tronque o (shapefile tronque : ses enregistrements presents lus, avec un "
      "avertissement ; sinon refuse)\n"
      "\t--reprojeter o (entrees d'un autre systeme reprojetees dans celui de --proj, L93 par "
      "defaut)\n"
      "\t--format MIF|GPKG|\"ESRI Shapefile\"|GeoJSON|FlatGeobuf|PostgreSQL (format des vecteurs "
      "et polygones ; MIF par defaut pour les entrees shapefile et MIF, sinon celui de l'entree)\n"
      "\t--base \"PG:dbname=base\" (base des resultats pour --format PostgreSQL)\n"
      "\tfichiers : shapefile (.shp), MIF/MID (.mif), ou couche GDAL : fichier.gpkg, "
      "fichier.geojson, fichier.tab, fichier.THF (EDIGEO), fichier.gpkg|layername=couche, "
      "\"PG:dbname=base|layername=table\" ...\n"
      "\t--quiet, -q (ni progression ni bilan a l'ecran)\n"
      "\t--bilan fichier.json (bilan du traitement, lisible par un programme)\n"
      "\t--help, -h (cette aide) ; --version\n"
      "Projections disponibles :\n";
  // The listing is asked for the pairing program, and its lines get their line end here.
  for (const std::string& line : ProjectionListing(XProjectionProgram::Pairing)) {
    usage += line + "\n";
  }
  return usage;
}

// The five required settings, as option pairs.
const std::vector<std::string> kRequired = {"--i",      "avant.shp", "--o", "apres.shp", "--r",
                                            "resultat", "--a",       "ID",  "--b",       "ID"};

// Puts the program name in front, as in a real argument vector. With nothing after that name the
// program prompts instead of reading options, which is why the prompt tests pass the bare name
// themselves.
std::vector<std::string> Command(const std::vector<std::string>& user_args) {
  std::vector<std::string> args = {"TarvoPairing"};
  args.insert(args.end(), user_args.begin(), user_args.end());
  return args;
}

// Extra arguments go behind the required ones, and a later pair replaces an earlier one.
// Complete({"--r", ""}) therefore ends with an empty result name, although kRequired gives
// "resultat".
std::vector<std::string> Complete(const std::vector<std::string>& more) {
  std::vector<std::string> args = kRequired;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The projection in force is process-wide: every test starts from the
// initial index and leaves it there.
class PairingCommandLineTest : public ::testing::Test {
 protected:
  // Index 5 differs from 6, which the default L93 selects, so a test can tell a projection that
  // was set from one left alone.
  void SetUp() override { XGeoPref::Projection = 5; }
  void TearDown() override { XGeoPref::Projection = 5; }
};

// One command line that must end in the usage text, with the exit status and standard error that
// go with it. The arguments leave out the program name, which Command adds.
struct UsageCase {
  const char* label;
  std::vector<std::string> user_args;
  int status;
  std::string err;  // what standard error says
};

// Repeats the reset of the projection for the parameterised cases, since the test checks that the
// index is still 5 afterwards.
class PairingUsageTest : public ::testing::TestWithParam<UsageCase> {
 protected:
  void SetUp() override { XGeoPref::Projection = 5; }
  void TearDown() override { XGeoPref::Projection = 5; }
};

// The input stream holds valid answers to all ten prompts, yet the expected output has no prompt
// in it. A command line with arguments must not fall back on asking, even when required options
// are missing; otherwise these answers would complete the settings and start a run.
TEST_P(PairingUsageTest, PrintsUsage) {
  std::istringstream in("avant.shp ID apres.shp ID resultat o L93 10 10 0.1");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunPairing(Command(GetParam().user_args), in, out, err), GetParam().status);
  EXPECT_EQ(out.str(), kBanner + Usage());
  EXPECT_EQ(err.str(), GetParam().err);
  // Asking for help must leave the projection in force alone, even in the cases where the required
  // settings are complete and would otherwise select L93.
  EXPECT_EQ(XGeoPref::Projection, 5);
}

// "--h" and incomplete settings end as in earlier versions, with -1, the
// options left out named on standard error; the help asked for by "--help"
// or "-h" is a success.
INSTANTIATE_TEST_SUITE_P(
    Pairing, PairingUsageTest,
    ::testing::Values(
        UsageCase{"HelpAlone", {"--h"}, -1, ""}, UsageCase{"HelpWithValue", {"--h", "x"}, -1, ""},
        UsageCase{"ShortHelpWithValue", {"-h", "x"}, 0, ""},
        UsageCase{"LongHelp", {"--help"}, 0, ""},
        UsageCase{"HelpAfterCompleteSettings", Complete({"--h", "x"}), -1, ""},
        UsageCase{"LongHelpAfterCompleteSettings", Complete({"--help"}), 0, ""},
        UsageCase{"MissingBeforeFile",
                  {"--o", "apres.shp", "--r", "resultat", "--a", "ID", "--b", "ID"},
                  -1,
                  "Option obligatoire absente : --i\n"},
        UsageCase{"MissingAfterFile",
                  {"--i", "avant.shp", "--r", "resultat", "--a", "ID", "--b", "ID"},
                  -1,
                  "Option obligatoire absente : --o\n"},
        UsageCase{"MissingResultName",
                  {"--i", "avant.shp", "--o", "apres.shp", "--a", "ID", "--b", "ID"},
                  -1,
                  "Option obligatoire absente : --r\n"},
        UsageCase{"MissingBeforeLink",
                  {"--i", "avant.shp", "--o", "apres.shp", "--r", "resultat", "--b", "ID"},
                  -1,
                  "Option obligatoire absente : --a\n"},
        UsageCase{"MissingAfterLink",
                  {"--i", "avant.shp", "--o", "apres.shp", "--r", "resultat", "--a", "ID"},
                  -1,
                  "Option obligatoire absente : --b\n"},
        UsageCase{"MissingBothLinks",
                  {"--i", "avant.shp", "--o", "apres.shp", "--r", "resultat"},
                  -1,
                  "Options obligatoires absentes : --a, --b\n"},
        UsageCase{"EmptyResultNameOverwrites", Complete({"--r", ""}), -1,
                  "Option obligatoire absente : --r\n"}),
    cli_test::LabelName());

// The settings are complete, so without the priority of --version a run would start. The expected
// output is the version line alone, without the banner, and the status is 0.
TEST_F(PairingCommandLineTest, VersionAloneAndSuccess) {
  std::istringstream in("");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunPairing(Command(Complete({"--version"})), in, out, err), 0);
  EXPECT_EQ(out.str(), std::string("TarvoPairing 1.6 (Tarvo ") + XGeoVersion() +
                           "), bibliotheque xgeo " + XGeoVersion() + "\n");
  EXPECT_EQ(err.str(), "");
}

// A mistake on the sample's complete command line: said on standard error,
// exit -1, and not one file written (the sample pairs with --size 1.0 but
// with 0.1 as well: a typo silently ran with the default).
struct MistakeCase {
  // Doubles as the test's name through cli_test::LabelName, so it must be unique in the suite and
  // hold only characters that GoogleTest accepts in a name.
  const char* label;
  // Appended to a command line that is complete and valid by itself, so the mistake in these
  // arguments is the one reason to stop.
  std::vector<std::string> more;
  // The whole of standard error, compared for equality: a message too many fails the case as much
  // as a missing one.
  std::string err;
};

// Has no reset of the projection; the test notes the index before the call and compares it
// afterwards instead.
class PairingMistakeTest : public ::testing::TestWithParam<MistakeCase> {};

// Runs the program on real sample layers rather than on names of absent files. If a mistake were
// ignored, the run would go on and leave its outputs in the temporary folder, where the emptiness
// check finds them.
TEST_P(PairingMistakeTest, SaysItAndWritesNothing) {
  xgeo_test::TempDir dir;
  const std::string examples = std::string(XGEO_TESTS_DIR) + "/../examples/";
  std::vector<std::string> args = {"--i", examples + "parcelles_avant.mif",
                                   "--o", examples + "parcelles_apres.mif",
                                   "--r", (dir.Path() / "res").string(),
                                   "--a", "IDU",
                                   "--b", "IDU",
                                   "--w", "o"};
  // The case's arguments come last, which MissingValueAtTheEnd depends on: its --proj must be the
  // final argument, with nothing behind it to be taken as its value.
  args.insert(args.end(), GetParam().more.begin(), GetParam().more.end());
  std::istringstream in("");
  std::ostringstream out;
  std::ostringstream err;
  const int32_t projection = XGeoPref::Projection;
  EXPECT_EQ(RunPairing(Command(args), in, out, err), -1);
  EXPECT_EQ(err.str(), GetParam().err);
  // Only the banner: a mistake gets its message on standard error without the usage text, unlike a
  // missing required option, which prints both.
  EXPECT_EQ(out.str(), kBanner);
  // The result name lies in this folder, so a log or a partly written layer would show here too.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  EXPECT_EQ(XGeoPref::Projection, projection);
}

// The cases also fix how reading goes on after a mistake. The value behind an unknown option is
// skipped with it, so "--szie 1.0" gives one message and not a second about an unexpected "1.0".
// An option followed by another option lacks its value, but "-0.1" counts as a value and is then
// refused for its sign. EveryMistakeSaid expects three messages in the order of the arguments, so
// reading must not stop at the first.
INSTANTIATE_TEST_SUITE_P(
    Pairing, PairingMistakeTest,
    ::testing::Values(
        MistakeCase{
            "Typo", {"--szie", "1.0"}, "Option inconnue : --szie (voulez-vous dire --size ?)\n"},
        MistakeCase{"TypoInEqualForm",
                    {"--szie=1.0"},
                    "Option inconnue : --szie (voulez-vous dire --size ?)\n"},
        MistakeCase{"UpperCase", {"--W", "o"}, "Option inconnue : --W (voulez-vous dire --w ?)\n"},
        MistakeCase{
            "OneDash", {"-size", "1.0"}, "Option inconnue : -size (voulez-vous dire --size ?)\n"},
        MistakeCase{"FarFromEveryOption", {"--taille", "1.0"}, "Option inconnue : --taille\n"},
        MistakeCase{"MissingValueAtTheEnd", {"--proj"}, "Valeur manquante pour --proj\n"},
        MistakeCase{"MissingValueBeforeAnOption",
                    {"--size", "--alig", "5"},
                    "Valeur manquante pour --size\n"},
        MistakeCase{"NotANumber",
                    {"--alig", "abc"},
                    "Valeur incorrecte pour --alig : \"abc\" n'est pas un nombre\n"},
        MistakeCase{"NumberWithAComma",
                    {"--size=0,5"},
                    "Valeur incorrecte pour --size : \"0,5\" n'est pas un nombre\n"},
        MistakeCase{"EmptyNumber",
                    {"--maxvec="},
                    "Valeur incorrecte pour --maxvec : \"\" n'est pas un nombre\n"},
        MistakeCase{"FlagWithValue", {"-q=o"}, "Option inconnue : -q=o\n"},
        MistakeCase{"CountNotWhole",
                    {"--voisins", "2.5"},
                    "Valeur incorrecte pour --voisins : 2.5 (un nombre entier, au moins 1)\n"},
        MistakeCase{"CountZero",
                    {"--zone", "0"},
                    "Valeur incorrecte pour --zone : 0 (un nombre entier, au moins 1)\n"},
        MistakeCase{"NegativeTolerance",
                    {"--tolvec", "-0.1"},
                    "Valeur incorrecte pour --tolvec : -0.1 (un nombre positif ou nul)\n"},
        MistakeCase{"ExtraArgument",
                    {"resultat2"},
                    "Argument inattendu : \"resultat2\" (les options s'ecrivent --nom valeur)\n"},
        MistakeCase{"EveryMistakeSaid",
                    {"--szie", "1", "--diff", "x", "--ecart"},
                    "Option inconnue : --szie (voulez-vous dire --size ?)\n"
                    "Valeur incorrecte pour --diff : \"x\" n'est pas un nombre\n"
                    "Valeur manquante pour --ecart\n"}),
    cli_test::LabelName());

// Calls ReadPairingSettings directly, which stops before any pairing, so the files named here need
// not exist. The pairs of the separated form are written as --name=value, for texts, a number and
// the polygon answer.
TEST_F(PairingCommandLineTest, EqualFormFillsTheSettings) {
  std::istringstream in("");
  std::ostringstream out;
  std::ostringstream err;
  PairingSettings s;
  // An assertion rather than an expectation, because the fields checked below mean nothing if the
  // reading failed.
  ASSERT_TRUE(ReadPairingSettings(
      Command({"--i=a.shp", "--o=b.mif", "--r=res", "--a=LA", "--b=LB", "--size=0.5", "--w=o"}), in,
      out, err, &s));
  EXPECT_EQ(s.before_file, "a.shp");
  EXPECT_EQ(s.after_link, "LB");
  EXPECT_EQ(s.min_vector_size, 0.5);
  EXPECT_TRUE(s.write_polygons);
  EXPECT_EQ(err.str(), "");
}

// The input is at its end from the first prompt on, yet all ten prompts are written before the
// program gives up. Standard error stays empty here, whereas missing options on a command line are
// named there.
TEST_F(PairingCommandLineTest, EndOfInputAsksTenPromptsThenUsage) {
  std::istringstream in("");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunPairing({"TarvoPairing"}, in, out, err), -1);
  EXPECT_EQ(out.str(), std::string(kBanner) + kPrompts + Usage());
  EXPECT_EQ(err.str(), "");
}

// Three answers are read and the second link and the result name are missing, so the settings stay
// incomplete. The outcome is the same as with no answer at all: ten prompts, then the usage and
// -1.
TEST_F(PairingCommandLineTest, PartialAnswersStillEndWithUsage) {
  std::istringstream in("avant.shp ID apres.shp");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunPairing({"TarvoPairing"}, in, out, err), -1);
  EXPECT_EQ(out.str(), std::string(kBanner) + kPrompts + Usage());
}

// Answers may be separated by blanks or by line ends, and the input mixes both. The two files, the
// two links and the three numbers all differ from one another, so two settings filled in the wrong
// order would show.
TEST_F(PairingCommandLineTest, PromptAnswersFillEverySettingInPromptOrder) {
  std::istringstream in("avant.shp IDA\napres.mif IDB\nresultat o CC42 5 6.5 0.25\n");
  std::ostringstream out;
  std::ostringstream err;
  PairingSettings s;
  ASSERT_TRUE(ReadPairingSettings({"TarvoPairing"}, in, out, err, &s));
  EXPECT_EQ(out.str(), std::string(kBanner) + kPrompts);
  EXPECT_EQ(s.before_file, "avant.shp");
  EXPECT_EQ(s.before_link, "IDA");
  EXPECT_EQ(s.after_file, "apres.mif");
  EXPECT_EQ(s.after_link, "IDB");
  EXPECT_EQ(s.result_name, "resultat");
  EXPECT_EQ(s.polygon_answer, "o");
  EXPECT_TRUE(s.write_polygons);
  EXPECT_EQ(s.projection, "CC42");
  // Reading the settings already puts the projection in force, before any run: CC42 is index 7,
  // where SetUp left 5.
  EXPECT_EQ(XGeoPref::Projection, 7);
  EXPECT_EQ(s.max_alignment_angle, 5.0);
  EXPECT_EQ(s.max_angle_difference, 6.5);
  EXPECT_EQ(s.min_vector_size, 0.25);
  EXPECT_EQ(err.str(), "");
}

// The input ends after the seventh answer. The five required settings are there, so unlike the
// partial answers above this succeeds, and the three numbers not reached keep their defaults.
TEST_F(PairingCommandLineTest, PromptsLeaveUnansweredNumbersAtTheirDefaults) {
  std::istringstream in("avant.shp IDA apres.mif IDB resultat n L93");
  std::ostringstream out;
  std::ostringstream err;
  PairingSettings s;
  ASSERT_TRUE(ReadPairingSettings({"TarvoPairing"}, in, out, err, &s));
  EXPECT_FALSE(s.write_polygons);
  EXPECT_EQ(s.max_alignment_angle, 10.0);
  EXPECT_EQ(s.max_angle_difference, 10.0);
  EXPECT_EQ(s.min_vector_size, 0.1);
  EXPECT_EQ(XGeoPref::Projection, 6);
}

// Gives by option the same ten settings that the prompts ask for, with values other than the
// defaults so that an option read but not stored would show.
TEST_F(PairingCommandLineTest, OptionsFillEverySetting) {
  std::istringstream in("");
  std::ostringstream out;
  std::ostringstream err;
  PairingSettings s;
  ASSERT_TRUE(ReadPairingSettings(
      Command({"--i",    "a.shp", "--o",    "b.mif", "--r",    "res",    "--a",
               "LA",     "--b",   "LB",     "--w",   "Y",      "--proj", "RGR92",
               "--alig", "12.5",  "--diff", "3",     "--size", "0.5"}),
      in, out, err, &s));
  // No prompt follows the banner, since options alone supply the settings.
  EXPECT_EQ(out.str(), kBanner);
  EXPECT_EQ(s.before_file, "a.shp");
  EXPECT_EQ(s.after_file, "b.mif");
  EXPECT_EQ(s.result_name, "res");
  EXPECT_EQ(s.before_link, "LA");
  EXPECT_EQ(s.after_link, "LB");
  // The answer is kept as typed beside the flag derived from it: "Y" stays "Y" and write_polygons
  // becomes true.
  EXPECT_EQ(s.polygon_answer, "Y");
  EXPECT_TRUE(s.write_polygons);
  EXPECT_EQ(s.projection, "RGR92");
  EXPECT_EQ(XGeoPref::Projection, 72);
  EXPECT_EQ(s.max_alignment_angle, 12.5);
  EXPECT_EQ(s.max_angle_difference, 3.0);
  EXPECT_EQ(s.min_vector_size, 0.5);
  EXPECT_EQ(err.str(), "");
}

// Gives only the five required options and checks what the rest fall back on.
TEST_F(PairingCommandLineTest, OptionDefaults) {
  std::istringstream in("");
  std::ostringstream out;
  std::ostringstream err;
  PairingSettings s;
  ASSERT_TRUE(ReadPairingSettings(Command(kRequired), in, out, err, &s));
  EXPECT_EQ(s.polygon_answer, "");
  EXPECT_FALSE(s.write_polygons);
  EXPECT_EQ(s.projection, "");  // the inputs may declare theirs
  // L93 is in force although the projection setting stays empty. The empty text is what tells this
  // default from an explicit --proj L93.
  EXPECT_EQ(XGeoPref::Projection, 6);
  EXPECT_EQ(s.max_median_vector, 100.0);
  EXPECT_FALSE(s.force);
  EXPECT_EQ(s.max_alignment_angle, 10.0);
  EXPECT_EQ(s.max_angle_difference, 10.0);
  EXPECT_EQ(s.min_vector_size, 0.1);
}

// Option pairs put behind the required ones, and whether they must turn the writing of polygons
// on.
struct AnswerCase {
  const char* label;
  std::vector<std::string> pairs;
  bool write_polygons;
};

class PolygonAnswerTest : public ::testing::TestWithParam<AnswerCase> {
 protected:
  // A successful reading leaves L93 in force, so the index is put back for the tests that follow.
  // No reset is needed beforehand, as the test does not look at the projection.
  void TearDown() override { XGeoPref::Projection = 5; }
};

// On the command line an answer such as "Oui" is no mistake: the reading succeeds and polygons are
// simply not written. The prompt is stricter and asks again.
TEST_P(PolygonAnswerTest, OnlyOneLetterYesAnswersWritePolygons) {
  std::istringstream in("");
  std::ostringstream out;
  std::ostringstream err;
  PairingSettings s;
  ASSERT_TRUE(ReadPairingSettings(Command(Complete(GetParam().pairs)), in, out, err, &s));
  EXPECT_EQ(s.write_polygons, GetParam().write_polygons);
}

// Only a single o or y in either case counts as yes. "Oui" and "yes" begin with the right letter
// and still give false, and of two answers the later one holds.
INSTANTIATE_TEST_SUITE_P(
    Pairing, PolygonAnswerTest,
    ::testing::Values(
        AnswerCase{"UpperO", {"--w", "O"}, true}, AnswerCase{"LowerO", {"--w", "o"}, true},
        AnswerCase{"LowerY", {"--w", "y"}, true}, AnswerCase{"UpperY", {"--w", "Y"}, true},
        AnswerCase{"Oui", {"--w", "Oui"}, false}, AnswerCase{"Yes", {"--w", "yes"}, false},
        AnswerCase{"No", {"--w", "n"}, false}, AnswerCase{"Empty", {"--w", ""}, false},
        AnswerCase{"Absent", {}, false},
        AnswerCase{"LaterPairWins", {"--w", "o", "--w", "n"}, false}),
    cli_test::LabelName());

struct ProjectionCase {
  const char* label;
  std::vector<std::string> pairs;
  // The process-wide index expected after the reading.
  int32_t index;
};

// Starts from 5, an index that no case expects, so a case cannot pass on a projection that was
// never set.
class ProjectionOptionTest : public ::testing::TestWithParam<ProjectionCase> {
 protected:
  void SetUp() override { XGeoPref::Projection = 5; }
  void TearDown() override { XGeoPref::Projection = 5; }
};

TEST_P(ProjectionOptionTest, SelectsProjectionInForce) {
  std::istringstream in("");
  std::ostringstream out;
  std::ostringstream err;
  PairingSettings s;
  ASSERT_TRUE(ReadPairingSettings(Command(Complete(GetParam().pairs)), in, out, err, &s));
  EXPECT_EQ(XGeoPref::Projection, GetParam().index);
  EXPECT_EQ(err.str(), "");
}

// Names match whatever their case, and an EPSG code works with or without its prefix. An empty
// name gives L93 just as a missing option does. In LaterPairWins, CC42 would give 7, so the
// expected 1 can come only from the second pair.
INSTANTIATE_TEST_SUITE_P(
    Pairing, ProjectionOptionTest,
    ::testing::Values(ProjectionCase{"DefaultIsL93", {}, 6},
                      ProjectionCase{"LowerCase", {"--proj", "l93"}, 6},
                      ProjectionCase{"EmptyIsL93", {"--proj", ""}, 6},
                      ProjectionCase{"LongNameWithoutBlank", {"--proj", "Lambert93"}, 6},
                      ProjectionCase{"EpsgCode", {"--proj", "2154"}, 6},
                      ProjectionCase{"PrefixedEpsgCode", {"--proj", "EPSG:3946"}, 11},
                      ProjectionCase{"Etrs89Tm30", {"--proj", "ETRS89TM30"}, 18},
                      ProjectionCase{"Geographic", {"--proj", "RGF93"}, 0},
                      ProjectionCase{"DefaultClauseEntry", {"--proj", "RGNC1991UTM59"}, 115},
                      ProjectionCase{"LaterPairWins", {"--proj", "CC42", "--proj", "L1"}, 1}),
    cli_test::LabelName());

// The hyphen makes the name unknown, while "Lambert93" is accepted above. An unknown name must
// stop the program rather than fall back on L93, which would place the results in a system nobody
// asked for.
TEST_F(PairingCommandLineTest, UnknownProjectionStopsWithTheAcceptedNames) {
  std::istringstream in("");
  std::ostringstream out;
  std::ostringstream err;
  XGeoPref::Projection = 5;
  EXPECT_EQ(RunPairing(Command(Complete({"--proj", "Lambert-93"})), in, out, err), -1);
  EXPECT_EQ(out.str(), kBanner);
  // Searching backwards from position 0 tests for a prefix. Only the start of the list of names is
  // fixed, so the catalog can grow without breaking the test.
  EXPECT_EQ(
      err.str().rfind("Projection inconnue : Lambert-93. Noms acceptes : RGF93 (EPSG:4171)", 0), 0u)
      << err.str();
  EXPECT_NE(err.str().find("L93 (EPSG:2154)"), std::string::npos);
  // The refused name must leave the index as it was; 6 here would mean that the default had been
  // applied first.
  EXPECT_EQ(XGeoPref::Projection, 5);
}

// "oui" is refused and "O" accepted at the second asking. The four empty lines behind it answer
// the projection and the three numbers, so an empty line has to count as an answer and not be
// skipped as blank space.
TEST_F(PairingCommandLineTest, PolygonPromptAsksAgainUntilYesOrNo) {
  std::istringstream in("avant.shp\nID\napres.shp\nID\nres\noui\nO\n\n\n\n\n");
  std::ostringstream out;
  std::ostringstream err;
  PairingSettings s;
  ASSERT_TRUE(ReadPairingSettings({"TarvoPairing"}, in, out, err, &s));
  EXPECT_TRUE(s.write_polygons);
  // The accepted answer is kept, not the refused "oui".
  EXPECT_EQ(s.polygon_answer, "O");
  // The reminder goes to standard error and appears once, for the one refused answer, while the
  // repeated prompt goes to the normal output.
  EXPECT_EQ(err.str(), "Repondez o (oui) ou n (non)\n");
  const std::string polygons = "Ecriture des polygones [o/n] : ";
  const std::string text = out.str();
  // The prompt must stand twice in a row and then give way to the projection prompt, so the asking
  // resumes where it stopped and not from the first question.
  EXPECT_NE(text.find(polygons + polygons + "Projection"), std::string::npos) << text;
  // Enter on the last four prompts kept their defaults.
  EXPECT_EQ(s.projection, "");
  EXPECT_EQ(s.max_alignment_angle, 10.0);
  EXPECT_EQ(s.min_vector_size, 0.1);
}

// Checks that complete settings lead past the usage text into the run. The layers are not created
// here, so the status depends on what the driver makes of their names and is left unchecked.
TEST_F(PairingCommandLineTest, CompleteSettingsGoToTheDriver) {
  std::istringstream in("");
  std::ostringstream out;
  std::ostringstream err;
  // The exit status is the driver's own; here only the hand-over matters.
  RunPairing(Command(Complete({"--proj", "CC50"})), in, out, err);
  EXPECT_EQ(out.str().rfind(kBanner, 0), 0u);
  // This heading closes the fixed part of the usage text, so its absence shows that the usage was
  // not printed.
  EXPECT_EQ(out.str().find("Projections disponibles :"), std::string::npos);
  // The projection chosen by --proj is still in force after the run has ended, which is why
  // TearDown has to put the initial index back.
  EXPECT_EQ(XGeoPref::Projection, 15);
}

}  // namespace
