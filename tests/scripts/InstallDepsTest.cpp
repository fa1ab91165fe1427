// SPDX-License-Identifier: MIT
// scripts/install-deps.sh run with stand-ins for dpkg-query, id, apt-get and
// sudo that record their calls: which packages it asks for, how, and what it
// does without the rights to install.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "FakeToolsTest.h"
#include "support/TestSupport.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::WriteFileBytes;

struct DepsCase {
  const char* name;
  const char* groups;     // arguments of the script
  const char* installed;  // packages the stand-in dpkg-query knows, one a line
  int uid;
  bool has_sudo;
  int apt_status;       // exit status of the stand-in apt-get
  int status;           // expected exit status of the script
  const char* calls;    // expected apt-get and sudo calls, one a line
  const char* message;  // expected within the standard error
};

const DepsCase kCases[] = {
    {"NothingMissingCallsNothing", "build tests",
     "build-essential\ncmake\nlibpugixml-dev\nlibgdal-dev\nlibgtest-dev\npython3\n", 0, true, 0, 0,
     "", ""},
    {"RootUpdatesThenInstallsOnlyTheMissing", "build", "build-essential\ncmake\n", 0, false, 0, 0,
     "apt-get update\napt-get install -y --no-install-recommends libpugixml-dev libgdal-dev\n", ""},
    {"GroupsAddUpInOneInstall", "build tests", "cmake\npython3\n", 0, false, 0, 0,
     "apt-get update\n"
     "apt-get install -y --no-install-recommends build-essential libpugixml-dev libgdal-dev "
     "libgtest-dev\n",
     ""},
    {"UserGoesThroughSudo", "tests", "", 1000, true, 0, 0,
     "sudo apt-get update\n"
     "sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "
     "libgtest-dev python3\n",
     ""},
    {"UserWithoutSudoGetsTheCommandAndAFailure", "build", "cmake\n", 1000, false, 0, 1, "",
     "  apt-get update && apt-get install -y --no-install-recommends build-essential "
     "libpugixml-dev libgdal-dev\n"},
    {"FailedInstallFails", "tests", "", 0, false, 100, 100,
     "apt-get update\napt-get install -y --no-install-recommends libgtest-dev python3\n", ""},
    {"OraclesAreTheCiTools", "oracles", "clang\nparallel\n", 0, false, 0, 0,
     "apt-get update\n"
     "apt-get install -y --no-install-recommends gdal-bin proj-bin libxml2-utils libclang-rt-dev "
     "clang-format librsvg2-bin python3-qgis qgis xvfb qttools5-dev-tools lintian slurm-wlm "
     "munge python3-jsonschema pandoc man-db bzip2 postgresql postgis\n",
     ""},
    {"UnknownGroupFailsBeforeAnyCall", "build bogus", "", 0, true, 0, 2, "", "inconnu : bogus"},
    {"NoGroupFails", "", "", 0, true, 0, 2, "", "usage"},
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const DepsCase& c, std::ostream* os) {
  *os << c.name;
}

class InstallDepsTest : public scripts_test::FakeToolsTest<DepsCase> {};

TEST_P(InstallDepsTest, AsksForTheMissingPackagesOnly) {
  const DepsCase& c = GetParam();
  const std::string script = xgeo_test::FixturePath("../scripts/install-deps.sh");
  ASSERT_TRUE(xgeo_test::DataFilePresent(script));
  std::filesystem::create_directory(dir_.Path() / "bin");
  const std::string calls = dir_.File("calls");
  WriteFileBytes(dir_.File("installed"), c.installed);
  WriteFileBytes(calls, "");
  WriteTool("dpkg-query",
            "while read -r p; do\n"
            "  if [ \"$p\" = \"${!#}\" ]; then printf 'install ok installed'; exit 0; fi\n"
            "done < '" +
                dir_.File("installed") +
                "'\n"
                "echo \"dpkg-query: no packages found matching ${!#}\" >&2; exit 1\n");
  WriteTool("id", "echo " + std::to_string(c.uid) + "\n");
  // apt-get succeeds on update, and ends with the case's status on install.
  WriteTool("apt-get", "echo \"apt-get $*\" >> '" + calls + "'\n[ \"$1\" = update ] || exit " +
                           std::to_string(c.apt_status) + "\n");
  if (c.has_sudo) WriteTool("sudo", "echo \"sudo $*\" >> '" + calls + "'\n");

  // Only the stand-ins on the PATH: the real tools of this machine stay out.
  std::string err;
  const int status = xgeo_test::RunCommand("env -i PATH='" + dir_.File("bin") + "' /bin/bash '" +
                                               script + "' " + c.groups + " 2>&1 >/dev/null",
                                           &err);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), c.status) << err;
  EXPECT_EQ(ReadFileBytes(calls), c.calls);
  EXPECT_NE(err.find(c.message), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallDepsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DepsCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
