// SPDX-License-Identifier: MIT
// Threads and partitioned runs against the one-thread run on the seeded
// inputs (SeededMoverInputs.h): the MIF, the MID and the log must be the
// same bytes whatever the thread count, and the parts of a partitioned run,
// merged, the bytes of the whole run.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "SeededMoverInputs.h"
#include "common/OutputFile.h"
#include "mover/MoverApp.h"
#include "mover/MoverParts.h"
#include "support/TestSupport.h"

namespace {

using mover_test::MoverRun;
using mover_test::RunSeededMover;
using mover_test::Scenario;
using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;

constexpr unsigned kParts = 3;

void ExpectSameFiles(const MoverRun& run, const MoverRun& reference) {
  EXPECT_EQ(run.log, reference.log);
  EXPECT_EQ(run.mid, reference.mid);
  EXPECT_EQ(run.mif, reference.mif);
}

class MoverThreadsTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(MoverThreadsTest, AnyThreadCountAndMergedPartsWriteTheOneThreadBytes) {
  TempDir dir;
  const std::string p = dir.Path().string();
  mover_test::WriteScenario(p, GetParam());

  for (const bool compat : {false, true}) {
    SCOPED_TRACE(compat ? "compat" : "checks");
    const std::string mode = compat ? "_compat" : "_checks";
    const auto rules = [compat](MoverSettings& s) { s.compat_answer = compat ? "o" : ""; };
    const MoverRun one = RunSeededMover(p, "threads1" + mode, {"--threads", "1"}, rules);
    ASSERT_EQ(one.status, 0) << one.err;
    // The run moved something: the written coordinates are not all the input's.
    ASSERT_NE(one.mif.find("PLINE"), std::string::npos);
    ASSERT_NE(one.mif, ReadFileBytes(p + "/objets.mif"));
    ASSERT_NE(one.log.find("Objet sortant"), std::string::npos);

    for (const char* threads : {"2", "3"}) {
      SCOPED_TRACE(std::string("threads ") + threads);
      const MoverRun run =
          RunSeededMover(p, std::string("threads") + threads + mode, {"--threads", threads}, rules);
      EXPECT_EQ(run.status, 0);
      // The console too: the progress and the summary come in input order.
      EXPECT_EQ(run.out, one.out);
      EXPECT_EQ(run.err, one.err);
      ExpectSameFiles(run, one);
      if (!compat) {
        for (const char* check : {"/objets_controle.geojson", "/objets_deformation.svg"}) {
          EXPECT_EQ(ReadFileBytes(p + "/threads" + threads + mode + check),
                    ReadFileBytes(p + "/threads1" + mode + check))
              << check;
        }
      }
    }

    const std::string parts = "parts" + mode;
    for (unsigned k = 1; k <= kParts; ++k) {
      const std::string part = std::to_string(k) + "/" + std::to_string(kParts);
      const MoverRun run = RunSeededMover(p, parts, {"--threads", "2", "--part", part}, rules);
      ASSERT_EQ(run.status, 0) << part << ": " << run.err;
    }
    // Each part holds a slice only: the first part's MIF is the beginning
    // of the whole run's, and shorter.
    const std::string first =
        ReadFileBytes(OutputFolder(p + "/" + parts, 1, kParts) + "/objets.mif");
    EXPECT_LT(first.size(), one.mif.size());
    EXPECT_EQ(one.mif.compare(0, first.size(), first), 0);

    std::ostringstream out, err;
    ASSERT_EQ(MergeParts(p + "/" + parts, kParts, out, err), 0) << err.str();
    MoverRun merged;
    merged.mif = ReadFileBytes(p + "/" + parts + "/objets.mif");
    merged.mid = ReadFileBytes(p + "/" + parts + "/objets.mid");
    merged.log = ReadFileBytes(p + "/" + parts + "/TavroMover_log.csv");
    ExpectSameFiles(merged, one);
    // The check layer too, when there is one; each part keeps its picture.
    const std::string layer = "/objets_controle.geojson";
    EXPECT_EQ(std::filesystem::exists(p + "/" + parts + layer), !compat);
    if (!compat) {
      EXPECT_EQ(ReadFileBytes(p + "/" + parts + layer),
                ReadFileBytes(p + "/threads1" + mode + layer));
      EXPECT_FALSE(std::filesystem::exists(p + "/" + parts + "/objets_deformation.svg"));
      EXPECT_NE(out.str().find("restent une par partie"), std::string::npos) << out.str();
    }
  }
}

// SIGINT or SIGTERM ends a run after a whole feature: the partial files
// (temporary names) hold exactly the features finished, as the complete run
// wrote them, whatever the thread count.
TEST(MoverStopSignalTest, ARunStopsAfterTheFeatureItIsWriting) {
  TempDir dir;
  const std::string p = dir.Path().string();
  mover_test::WriteScenario(p, mover_test::Scenarios().front());
  const MoverRun whole = RunSeededMover(p, "whole", {"--threads", "1"});
  ASSERT_EQ(whole.status, 0) << whole.err;

  constexpr uint32_t kLast = 5;
  for (const char* threads : {"1", "3"}) {
    SCOPED_TRACE(std::string("threads ") + threads);
    const std::string out_name = std::string("stopped") + threads;
    const MoverRun stopped =
        RunSeededMover(p, out_name, {"--threads", threads}, [](MoverSettings& s) {
          s.after_feature = [](uint32_t index) {
            if (index == kLast) std::raise(SIGTERM);
          };
        });
    EXPECT_EQ(stopped.status, -1);
    EXPECT_NE(stopped.err.find("Arret demande (signal " + std::to_string(SIGTERM) +
                               ") apres l'objet 5\n"),
              std::string::npos)
        << stopped.err;
    EXPECT_NE(stopped.err.find("Fichiers incomplets conserves"), std::string::npos);
    // Nothing under the final names; the finished features under the
    // temporary ones.
    EXPECT_EQ(stopped.mif, "");
    const std::string folder = p + "/" + out_name + "/";
    const std::string mid = ReadFileBytes(OutputFile::TemporaryPathOf(folder + "objets.mid"));
    const std::string log =
        ReadFileBytes(OutputFile::TemporaryPathOf(folder + "TavroMover_log.csv"));
    const std::string mif = ReadFileBytes(OutputFile::TemporaryPathOf(folder + "objets.mif"));
    // The check layer's collection is closed: the partial layer opens.
    const std::string layer =
        ReadFileBytes(OutputFile::TemporaryPathOf(folder + "objets_controle.geojson"));
    ASSERT_GE(layer.size(), 6u);
    EXPECT_EQ(layer.substr(layer.size() - 6), "]\r\n}\r\n");
    std::size_t rows_end = 0;
    for (uint32_t k = 0; k <= kLast; ++k)
      rows_end = whole.mid.find("\r\n", rows_end) + 2;
    EXPECT_EQ(mid, whole.mid.substr(0, rows_end));
    const std::size_t next_entering = whole.log.find("Objet entrant " + std::to_string(kLast + 1));
    ASSERT_NE(next_entering, std::string::npos);
    EXPECT_EQ(log, whole.log.substr(0, whole.log.rfind("0, 0,", next_entering)));
    EXPECT_LT(mif.size(), whole.mif.size());
    EXPECT_EQ(whole.mif.compare(0, mif.size(), mif), 0);
    // The MIF ends with the style of the sixth feature: the seventh starts next.
    const std::string rest = whole.mif.substr(mif.size());
    EXPECT_TRUE(rest.rfind("POINT", 0) == 0 || rest.rfind("PLINE", 0) == 0 ||
                rest.rfind("REGION", 0) == 0)
        << rest.substr(0, 40);
  }
}

// The inputs, opened side by side on several threads, are said and refused
// as one thread says them, in turn: up to the first that cannot be opened,
// the later ones not named.
TEST(MoverThreadsInputsTest, InputsThatCannotBeOpenedAreSaidAsOnOneThread) {
  struct Case {
    const char* name;
    const char* broken;    // the input made unreadable
    const char* contents;  // its new bytes; null: removed
  };
  const Case cases[] = {
      {"parcels missing", "parcelles_poly.mif", nullptr},
      {"sheets missing", "feuilles.mif", nullptr},
      {"layer missing", "objets.mif", nullptr},
      {"sheets not MIF", "feuilles.mif", "Version 300\r\nColumns x\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string p = dir.Path().string();
    mover_test::WriteScenario(p, mover_test::Scenarios().front());
    // The layer gone too where the sheets are broken: only the sheets are said.
    std::filesystem::remove(p + "/" + c.broken);
    if (c.contents != nullptr) xgeo_test::WriteFileBytes(p + "/" + c.broken, c.contents);
    if (std::string(c.broken) == "feuilles.mif") std::filesystem::remove(p + "/objets.mif");
    const MoverRun one = RunSeededMover(p, "threads1", {"--threads", "1"}, nullptr);
    ASSERT_NE(one.status, 0);
    ASSERT_NE(one.err.find(c.broken), std::string::npos) << one.err;
    EXPECT_EQ(one.err.find(std::string(c.broken) == "objets.mif" ? "feuilles" : "objets.mif"),
              std::string::npos)
        << one.err;
    for (const char* threads : {"3", "8"}) {
      const MoverRun run =
          RunSeededMover(p, std::string("threads") + threads, {"--threads", threads}, nullptr);
      EXPECT_EQ(run.status, one.status) << threads;
      EXPECT_EQ(run.out, one.out) << threads;
      EXPECT_EQ(run.err, one.err) << threads;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RandomInputs, MoverThreadsTest,
                         ::testing::ValuesIn(mover_test::Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
