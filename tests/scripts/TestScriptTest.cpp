// SPDX-License-Identifier: MIT
// scripts/test.sh and scripts/demo.sh run with stand-ins for cmake, ctest,
// nproc and dpkg-query that record their calls: how many jobs they give
// the build and the tests (every core, or what CMAKE_BUILD_PARALLEL_LEVEL
// and CTEST_PARALLEL_LEVEL say on a machine shared with others). The demo
// runs from a copy of itself, so that its build folder and the programs the
// stand-in cmake "builds" stay in the test's folder.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "FakeToolsTest.h"
#include "support/TestSupport.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::WriteFileBytes;

struct JobsCase {
  const char* name;
  const char* script;       // in scripts/
  const char* environment;  // assignments before the script
  const char* build_jobs;   // expected "-j N" of cmake --build
  const char* test_jobs;    // expected "-j N" of ctest; empty: no ctest
};

const JobsCase kCases[] = {
    {"TestsOnEveryCore", "test.sh", "", "-j 6", "-j 6"},
    {"TestsAtTheBuildLevel", "test.sh", "CMAKE_BUILD_PARALLEL_LEVEL=3", "-j 3", "-j 3"},
    {"TestsAtTheirOwnLevel", "test.sh", "CMAKE_BUILD_PARALLEL_LEVEL=3 CTEST_PARALLEL_LEVEL=2",
     "-j 3", "-j 2"},
    {"DemoOnEveryCore", "demo.sh", "", "-j 6", ""},
    {"DemoAtTheBuildLevel", "demo.sh", "CMAKE_BUILD_PARALLEL_LEVEL=3", "-j 3", ""},
};

void PrintTo(const JobsCase& c, std::ostream* os) {
  *os << c.name;
}

class ScriptJobsTest : public scripts_test::FakeToolsTest<JobsCase> {};

// The line of the calls that starts with the tool and its first argument.
std::string CallOf(const std::string& calls, const std::string& start) {
  const std::size_t at = calls.find(start);
  if (at == std::string::npos) return std::string();
  return calls.substr(at, calls.find('\n', at) - at);
}

TEST_P(ScriptJobsTest, GivesTheJobsAsked) {
  const JobsCase& c = GetParam();
  std::string script = xgeo_test::FixturePath(std::string("../scripts/") + c.script);
  ASSERT_TRUE(xgeo_test::DataFilePresent(script));
  std::filesystem::create_directory(dir_.Path() / "bin");
  if (std::string(c.script) == "demo.sh") {
    // Its own tree: the script, an install step that has nothing to do,
    // and a cmake whose build leaves programs that succeed.
    std::filesystem::create_directories(dir_.Path() / "tree/scripts");
    const std::string copy = dir_.File("tree/scripts/demo.sh");
    WriteFileBytes(copy, ReadFileBytes(script));
    script = copy;
    WriteTool("../tree/scripts/install-deps.sh", "exit 0\n");
    const std::string build = dir_.File("tree/build-demo");
    WriteTool("cmake", "echo \"cmake $*\" >> '" + dir_.File("calls") +
                           "'\nif [ \"$1\" = --build ]; then mkdir -p '" + build + "/pairing' '" +
                           build + "/mover'; printf '#!/bin/bash\\n' > '" + build +
                           "/pairing/TarvoPairing'; cp '" + build + "/pairing/TarvoPairing' '" +
                           build + "/mover/TarvoMover'; chmod +x '" + build +
                           "/pairing/TarvoPairing' '" + build + "/mover/TarvoMover'; fi\n");
  }
  const std::string calls = dir_.File("calls");
  WriteFileBytes(calls, "");
  WriteTool("dpkg-query", "printf 'install ok installed'\n");
  WriteTool("nproc", "echo 6\n");
  for (const char* tool : {"cmake", "ctest"}) {
    if (!std::filesystem::exists(dir_.File(std::string("bin/") + tool)))
      WriteTool(tool, std::string("echo \"") + tool + " $*\" >> '" + calls + "'\n");
  }
  // The stand-ins first; the rest of the machine's tools (bash, dirname)
  // after them, and no job setting of the caller's environment.
  std::string output;
  const int status = xgeo_test::RunCommand("env -i PATH='" + dir_.File("bin") + ":/usr/bin:/bin' " +
                                               c.environment + " /bin/bash '" + script + "' '" +
                                               dir_.File("out") + "' 2>&1",
                                           &output);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0) << output;
  const std::string recorded = ReadFileBytes(calls);
  const std::string build = CallOf(recorded, "cmake --build");
  EXPECT_NE(build.find(std::string(c.build_jobs)), std::string::npos) << recorded;
  const std::string tests = CallOf(recorded, "ctest ");
  if (c.test_jobs[0] == '\0') {
    EXPECT_EQ(tests, "") << recorded;
  } else {
    EXPECT_NE(tests.find(std::string(c.test_jobs)), std::string::npos) << recorded;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptJobsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<JobsCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
