// SPDX-License-Identifier: MIT
// The Slurm job array of docs/partitioned-runs.md and its merge job, run on
// a one-node Slurm cluster brought up by tests/mover/slurm_one_node.sh,
// give the bytes of a one-thread run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "SeededMoverInputs.h"
#include "support/TestSupport.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;

// Single-quotes a path for the command lines given to std::system. Between single quotes the shell
// expands nothing, so spaces and dollar signs pass as they are and only the quote itself needs
// care.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      // Closes the quoted text, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The scenario's files under the names the page uses.
void RenameInputs(const std::string& folder) {
  const std::pair<const char*, const char*> names[] = {
      {"parcelles_poly", "res_poly"}, {"feuilles", "feuilles_poly"}, {"objets", "batiments"}};
  // Both files of a layer move together, since the .mif and its .mid are paired by base name. A
  // missing file makes rename throw, which fails the test.
  for (const auto& [from, to] : names) {
    for (const char* ext : {".mif", ".mid"})
      std::filesystem::rename(folder + "/" + from + ext, folder + "/" + to + ext);
  }
}

TEST(MoverSlurmTest, TheJobArrayAndItsMergeJobGiveTheOneThreadBytes) {
#ifdef TARVO_SANITIZED
  GTEST_SKIP() << "run once, in the build without sanitizers";
#endif
  TempDir dir;
  const std::string data = dir.Path().string() + "/data";
  std::filesystem::create_directories(data);
  mover_test::WriteScenario(data, mover_test::Scenarios().back());
  RenameInputs(data);
  const std::string mover = TARVO_MOVER_EXE;
  const std::string whole = dir.Path().string() + "/whole";
  // The reference run. Its input is /dev/null, so a question on the console would meet end of file
  // instead of blocking the test.
  const std::string run_whole = Quoted(mover) + " --p " + Quoted(data + "/res_poly.mif") + " --f " +
                                Quoted(data + "/feuilles_poly.mif") + " --i " +
                                Quoted(data + "/batiments.mif") + " --o " + Quoted(whole) +
                                " --proj L93 --threads 1 < /dev/null > /dev/null 2>&1";
  ASSERT_EQ(std::system(run_whole.c_str()), 0);
  // The reference must hold at least one line object, or the comparison below would say little.
  ASSERT_NE(ReadFileBytes(whole + "/batiments.mif").find("PLINE"), std::string::npos);

  const std::string script = std::string(XGEO_TESTS_DIR) + "/mover/slurm_one_node.sh";
  const std::string page = std::string(XGEO_TESTS_DIR) + "/../docs/partitioned-runs.md";
  const std::string report = dir.Path().string() + "/slurm.txt";
  const std::string command = "bash " + Quoted(script) + " " + Quoted(page) + " " +
                              Quoted(std::filesystem::path(mover).parent_path().string()) + " " +
                              Quoted(data) + " " + Quoted(dir.Path().string() + "/slurm") +
                              " 3 > " + Quoted(report) + " 2>&1";
  // -1 means that the command could not be started at all; any other value is a wait status, to be
  // read with the WIFEXITED macros.
  const int status = std::system(command.c_str());
  ASSERT_NE(status, -1);
  // Exit status 77 is taken as "cannot run here": a skip, unless OraclesRequired() makes it a
  // failure. Either way the script's report is the message.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    if (xgeo_test::OraclesRequired()) FAIL() << ReadFileBytes(report);
    GTEST_SKIP() << ReadFileBytes(report);
  }
  ASSERT_EQ(status, 0) << ReadFileBytes(report);
  for (const char* name :
       {"batiments.mif", "batiments.mid", "TavroMover_log.csv", "batiments_controle.geojson"}) {
    SCOPED_TRACE(name);
    const std::string merged = ReadFileBytes(data + "/sortie/" + name);
    // Two empty results would compare equal, so the merged file must hold something.
    EXPECT_FALSE(merged.empty());
    EXPECT_EQ(merged, ReadFileBytes(whole + "/" + name));
  }
  // Each part wrote its own folder, which the merge read.
  for (int k = 1; k <= 3; ++k) {
    EXPECT_TRUE(
        std::filesystem::is_directory(data + "/sortie/partie_" + std::to_string(k) + "_sur_3"))
        << k;
  }
}

}  // namespace
