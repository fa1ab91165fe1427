// Threads and partitioned runs against the one-thread run on the seeded
// inputs (SeededMoverInputs.h): the MIF, the MID and the log must be the
// same bytes whatever the thread count, and the parts of a partitioned run,
// merged, the bytes of the whole run.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SeededMoverInputs.h"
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
    const auto rules = [compat](MoverSettings& s) { s.compat = compat; };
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
  }
}

INSTANTIATE_TEST_SUITE_P(RandomInputs, MoverThreadsTest,
                         ::testing::ValuesIn(mover_test::Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
