// SPDX-License-Identifier: MIT
#pragma once

// A scripts' test fixture: a folder whose bin/ holds stand-ins for the tools
// a script calls (cmake, apt-get, nproc ...), put first on its PATH.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestSupport.h"

namespace scripts_test {

template <class Case>
class FakeToolsTest : public ::testing::TestWithParam<Case> {
 protected:
  // bin/NAME, a bash script of BODY, executable.
  void WriteTool(const std::string& name, const std::string& body) {
    const std::string path = dir_.File("bin/" + name);
    xgeo_test::WriteFileBytes(path, "#!/bin/bash\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }

  xgeo_test::TempDir dir_;
};

}  // namespace scripts_test
