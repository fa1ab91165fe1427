// SPDX-License-Identifier: MIT
// scripts/mover-parts.sh: the parts run by GNU parallel and merged give the
// bytes of a one-thread run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SeededMoverInputs.h"
#include "support/TestSupport.h"

namespace {

using mover_test::MoverRun;
using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;

// Checks the parts script end to end against a plain run. One seeded scenario is written to a
// temporary folder and moved with one thread as the reference, then the script moves the same
// inputs in three parts and the merged files are compared byte for byte. This helper wraps a path
// in single quotes for the shell command.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      // No escape works inside single quotes, so the quote is closed, an escaped one added and a
      // new one opened: a'b becomes 'a'\''b'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

TEST(MoverPartsScriptTest, PartsRunByGnuParallelMergeIntoTheOneThreadBytes) {
  XGEO_REQUIRE_TOOL("parallel");
  TempDir dir;
  const std::string p = dir.Path().string();
  mover_test::WriteScenario(p, mover_test::Scenarios().back());
  const MoverRun whole = mover_test::RunSeededMover(p, "whole", {"--threads", "1"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  // Guards against comparing outputs that hold no line object.
  ASSERT_NE(whole.mif.find("PLINE"), std::string::npos);

  const std::string script = std::string(XGEO_TESTS_DIR) + "/../scripts/mover-parts.sh";
  const std::string command = "bash " + Quoted(script) + " --mover " + Quoted(TARVO_MOVER_EXE) +
                              " -n 3 -j 2 -- --p " + Quoted(p + "/parcelles_poly.mif") + " --f " +
                              Quoted(p + "/feuilles.mif") + " --i " + Quoted(p + "/objets.mif") +
                              " --o " + Quoted(p + "/parts") + " --proj L93 > " +
                              Quoted(p + "/script.txt") + " 2>&1";
  // Both output streams of the script go to script.txt, which is shown if it fails.
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileBytes(p + "/script.txt");
  EXPECT_EQ(ReadFileBytes(p + "/parts/TavroMover_log.csv"), whole.log);
  EXPECT_EQ(ReadFileBytes(p + "/parts/objets.mid"), whole.mid);
  EXPECT_EQ(ReadFileBytes(p + "/parts/objets.mif"), whole.mif);
  EXPECT_EQ(ReadFileBytes(p + "/parts/objets_controle.geojson"),
            ReadFileBytes(p + "/whole/objets_controle.geojson"));
}

}  // namespace
