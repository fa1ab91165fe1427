// SPDX-License-Identifier: MIT
#include "common/OutputGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

// Checks the functions that vet output paths before a run writes: refusing an output that would
// replace a file of the input layer, preparing the output folder, and warning about backslashes in
// a path. The parameterised cases build a folder of small files and compare both the verdict and
// the text sent to the error stream. The other tests call their function several times in a row on
// the same stream, so what earlier calls left there matters.
struct GuardCase {
  std::string name;
  std::vector<std::string> existing;  // files present in the folder
  std::string input;
  std::string output;
  bool spared;
};

class OutputGuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(OutputGuardTest, OutputsNeverReplaceAFileOfTheInputLayer) {
  const GuardCase& c = GetParam();
  TempDir dir;
  // Each file holds its own name as content; only its presence and name matter to the cases.
  for (const std::string& name : c.existing)
    WriteFileBytes(dir.File(name), name);
  std::ostringstream err;
  EXPECT_EQ(OutputsSpareInputs({dir.File(c.output)}, {dir.File(c.input)}, err), c.spared);
  if (c.spared) {
    EXPECT_EQ(err.str(), "");
  } else {
    EXPECT_NE(err.str().find("Le fichier de sortie " + dir.File(c.output) +
                             " remplacerait le fichier d'entree"),
              std::string::npos)
        << err.str();
  }
}

// Sharing a base name is not enough to be refused: a.mif beside a.shp is spared because it is no
// part of the shapefile, while a.dbf is refused because it is. Likewise a.mid is refused when
// a.mif is the input.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputGuardTest,
    ::testing::Values(
        GuardCase{"SameMif", {"a.mif", "a.mid"}, "a.mif", "a.mif", false},
        GuardCase{"MidOfTheInputMif", {"a.mif", "a.mid"}, "a.mif", "a.mid", false},
        GuardCase{"UpperCaseMid", {"a.mif", "a.MID"}, "a.mif", "a.MID", false},
        GuardCase{"DbfOfTheInputShapefile", {"a.shp", "a.dbf"}, "a.shp", "a.dbf", false},
        GuardCase{
            "MifBesideAShapefile", {"a.shp", "a.dbf", "a.mif", "a.mid"}, "a.shp", "a.mif", true},
        GuardCase{"OutputNotThereYet", {"a.mif", "a.mid"}, "a.mif", "b.mif", true},
        GuardCase{"OtherLayer", {"a.mif", "a.mid", "b.mif"}, "a.mif", "b.mif", true}),
    [](const ::testing::TestParamInfo<GuardCase>& param_info) { return param_info.param.name; });

TEST(OutputGuardFolderTest, MissingFolderIsCreatedAndAFileIsRefused) {
  TempDir dir;
  std::ostringstream out, err;
  // Two missing levels, x and then y inside it, so the parents must be created too.
  const std::string folder = dir.File("x/y");
  EXPECT_TRUE(EnsureOutputFolder(folder, out, err));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(out.str(), "Repertoire de sortie " + folder + " cree\n");
  WriteFileBytes(dir.File("f"), "x");
  EXPECT_FALSE(EnsureOutputFolder(dir.File("f"), out, err));
  EXPECT_EQ(err.str(), "Le repertoire de sortie " + dir.File("f") + " est un fichier\n");
  // The stream accumulates, so it is emptied for the next comparison to see one message only.
  err.str("");
  // Here the file f stands in the middle of the path rather than at its end, which gives a
  // different message from the one above.
  EXPECT_FALSE(EnsureOutputFolder(dir.File("f/res"), out, err));
  EXPECT_EQ(err.str(), "Creation impossible du repertoire de sortie " + dir.File("f/res") +
                           " : un element du chemin n'est pas un repertoire\n");
}

// A Windows path typed on Linux: said, with what the name becomes.
TEST(OutputGuardTest, BackslashesInAnOutputPathAreSaid) {
  std::ostringstream err;
  WarnBackslashPath("--r", "res/parcelles", err);
  EXPECT_EQ(err.str(), "");
  WarnBackslashPath("--o", "C:\\travail\\sortie", err);
#ifdef _WIN32
  EXPECT_EQ(err.str(), "");
#else
  EXPECT_EQ(err.str(),
            "Attention : --o C:\\travail\\sortie : les dossiers se separent par / et non par \\ ; "
            "ce nom est pris tel quel, \\ compris, dans le dossier courant\n");
#endif
}

}  // namespace
