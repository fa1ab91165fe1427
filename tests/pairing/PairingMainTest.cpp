// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/CliTestSupport.h"
#include "support/TestSupport.h"

namespace {

// Runs the pairing program as a separate process and checks what its caller sees: exit code,
// standard output and standard error. RunCommand gives back a raw wait status and the captured
// output; ExitCode turns that status into the exit code, or into -1000 when the process did not
// exit normally, a value no real code (0 to 255) can equal. Standard input comes from /dev/null or
// a pipe, so a prompt never waits for a person.
int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

TEST(PairingMainTest, HelpPrintsBannerUsageAndProjectionsThenExits255) {
  std::string output;
  const int status =
      xgeo_test::RunCommand("'" TARVO_PAIRING_EXE "' --h < /dev/null 2> /dev/null", &output);
  EXPECT_EQ(ExitCode(status), 255);
  const std::vector<std::string> lines = cli_test::Lines(output);
  // A wrong count has to end the test here, since the indexes below would run past the end. The
  // sum is the banner (index 0), 35 lines of usage (1 to 35, the projections heading being the
  // last) and 43 projections (36 to 78).
  ASSERT_EQ(lines.size(), 1u + 35u + 43u);
  EXPECT_EQ(lines[0], "TarvoPairing version 1.6");
  EXPECT_EQ(lines[1], "TarvoPairing ");
  EXPECT_EQ(lines[14], "\t--ecart ecart_max_polygones (en m : 0.5)");
  EXPECT_EQ(lines[15], "\t--voisins coins_du_modele_local (12)");
  EXPECT_EQ(lines[16], "\t--parparcelle vecteurs_max_d_une_parcelle (3)");
  EXPECT_EQ(lines[17], "\t--portee distance_max_des_voisins (en m : 1500)");
  EXPECT_EQ(lines[18], "\t--minvois voisins_min_pour_juger (3)");
  EXPECT_EQ(lines[19], "\t--tolvec ecart_min_au_modele (en m : 0.3)");
  EXPECT_EQ(lines[20], "\t--disp ecart_en_dispersions_du_modele (5)");
  EXPECT_EQ(lines[21], "\t--derive ecart_par_metre_hors_des_voisins (0.003)");
  EXPECT_EQ(lines[22], "\t--zone parcelles_min_d_une_zone (3)");
  EXPECT_EQ(lines[23], "\t--zonemax decalage_max_d_une_zone (en m : 5)");
  EXPECT_EQ(lines[24], "\t--accord ecart_relatif_des_parcelles_d_une_zone (0.5)");
  EXPECT_EQ(lines[25], "\t--compat o");
  EXPECT_EQ(lines[26], "\t--threads nombre_de_fils (0 : tous les coeurs)");
  // Searching backwards from position 0 can match at the start alone, so the result is 0 exactly
  // when the line has this prefix; the rest of the line may change without failing the test.
  EXPECT_EQ(lines[27].rfind("\t--tronque o ", 0), 0u);
  EXPECT_EQ(lines[28].rfind("\t--reprojeter o ", 0), 0u);
  EXPECT_EQ(lines[29].rfind("\t--format MIF|GPKG|", 0), 0u);
  EXPECT_EQ(lines[30].rfind("\t--base ", 0), 0u);
  EXPECT_NE(lines[31].find("fichier.gpkg|layername=couche"), std::string::npos);
  EXPECT_EQ(lines[32], "\t--quiet, -q (ni progression ni bilan a l'ecran)");
  EXPECT_EQ(lines[33], "\t--bilan fichier.json (bilan du traitement, lisible par un programme)");
  EXPECT_EQ(lines[34], "\t--help, -h (cette aide) ; --version");
  EXPECT_EQ(lines[35], "Projections disponibles :");
  EXPECT_EQ(lines[36], "\tWGS84 (RGF93) : RGF93");
  EXPECT_EQ(lines[42], "\tLambert 93 : L93");
  EXPECT_EQ(lines.back(), "\tRGNC1991 UTM59 : RGNC1991UTM59");
  EXPECT_EQ(output.find('\r'), std::string::npos);
}

TEST(PairingMainTest, EmptyStandardInputAsksPromptsThenUsageAndExits255) {
  std::string output;
  // Standard error is joined to the capture, so the prompts are seen whichever stream they go to.
  const int status = xgeo_test::RunCommand("'" TARVO_PAIRING_EXE "' < /dev/null 2>&1", &output);
  EXPECT_EQ(ExitCode(status), 255);
  const std::vector<std::string> lines = cli_test::Lines(output);
  ASSERT_EQ(lines.size(), 1u + 35u + 43u);
  // The prompts have no end of line: the usage starts right behind the last one.
  EXPECT_EQ(lines[1].rfind("Nom du fichier avant : Nom de l'attribut lien : ", 0), 0u);
  EXPECT_NE(lines[1].find("(en m : 0.1) : TarvoPairing "), std::string::npos);
}

// What a script sees: the help and the version succeed, a mistake fails
// with its message on standard error only.
struct MainCase {
  const char* label;
  const char* args;
  // An exit status keeps its low eight bits, so a main that returns -1 is seen as 255.
  int exit_code;
  const char* out_starts;  // the first bytes of standard output
  const char* err;
};

class PairingMainCaseTest : public ::testing::TestWithParam<MainCase> {};

TEST_P(PairingMainCaseTest, ExitCodeAndStreams) {
  xgeo_test::TempDir dir;
  // The shell sends standard error to this file, which keeps it apart from the captured output: a
  // message on the wrong stream then fails one of the two comparisons.
  const std::string err_file = (dir.Path() / "err.txt").string();
  std::string output;
  const int status =
      xgeo_test::RunCommand(std::string("'" TARVO_PAIRING_EXE "' ") + GetParam().args +
                                " < /dev/null 2> '" + err_file + "'",
                            &output);
  EXPECT_EQ(ExitCode(status), GetParam().exit_code);
  EXPECT_EQ(output.rfind(GetParam().out_starts, 0), 0u) << output;
  // Compared whole, unlike standard output, so one extra line on standard error fails the case.
  EXPECT_EQ(xgeo_test::ReadFileBytes(err_file), GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Main, PairingMainCaseTest,
    ::testing::Values(
        MainCase{"Help", "--help", 0, "TarvoPairing version 1.6\nTarvoPairing \n", ""},
        MainCase{"ShortHelp", "-h", 0, "TarvoPairing version 1.6\nTarvoPairing \n", ""},
        MainCase{"Version", "--version", 0, "TarvoPairing 1.6 (Tarvo ", ""},
        MainCase{"Typo", "--szie 1.0", 255, "TarvoPairing version 1.6\n",
                 "Option inconnue : --szie (voulez-vous dire --size ?)\n"},
        MainCase{"QuietTypo", "-q --szie=1.0", 255, "",
                 "Option inconnue : --szie (voulez-vous dire --size ?)\n"}),
    cli_test::LabelName());

// The catalogue's names are Latin-1: a UTF-8 terminal gets them in UTF-8,
// a terminal that says nothing gets the bytes of earlier versions.
TEST(PairingMainTest, UsageInTheTerminalsEncoding) {
  // LC_ALL overrides the other locale variables, so the result does not depend on the environment
  // the tests run in.
  std::string utf8;
  xgeo_test::RunCommand("LC_ALL=C.UTF-8 '" TARVO_PAIRING_EXE "' --help < /dev/null", &utf8);
  // The e acute is the two bytes C3 A9 in UTF-8 and the single byte E9 in Latin-1. The hexadecimal
  // escape ends at the u, which is not a hexadecimal digit.
  EXPECT_NE(utf8.find("\tR\xC3\xA9union - RGR92 UTM40 : RGR92\n"), std::string::npos) << utf8;
  EXPECT_EQ(utf8.find("R\xE9union"), std::string::npos);
  std::string bytes;
  xgeo_test::RunCommand("LC_ALL=C '" TARVO_PAIRING_EXE "' --help < /dev/null", &bytes);
  EXPECT_NE(bytes.find("\tR\xE9union - RGR92 UTM40 : RGR92\n"), std::string::npos) << bytes;
}

TEST(PairingMainTest, AnswersFromStandardInputAreRead) {
  std::string output;
  // The exit status then is the driver's own.
  xgeo_test::RunCommand(
      "printf 'avant.shp ID apres.shp ID resultat o L93 10 10 0.1\\n' | '" TARVO_PAIRING_EXE
      "' 2>/dev/null",
      &output);
  // This heading belongs to the usage, so its absence shows that the ten answers were taken
  // without falling back to the help.
  EXPECT_EQ(output.find("Projections disponibles :"), std::string::npos);
}

}  // namespace
