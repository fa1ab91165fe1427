// SPDX-License-Identifier: MIT
#pragma once

// Helpers shared by every test executable.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "testsupport/FileBytes.h"  // WriteFileBytes

namespace xgeo_test {

// A fresh folder under the system's temporary directory, removed at the end of
// the scope.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = base / ("xgeo-test-" + std::to_string(rd()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Path of a file under tests/ (small committed fixtures).
inline std::string FixturePath(const std::string& relative) {
  return std::string(XGEO_TESTS_DIR) + "/" + relative;
}

// Path of a real file made by another tool, kept in tests/data/real/<source>/
// beside that source's SOURCE.md (origin and licence).
inline std::string RealDataPath(const std::string& relative) {
  return FixturePath("data/real/" + relative);
}

// Test data ships with the repository: a missing file is a failure, never a
// reason to skip or to check nothing.
inline ::testing::AssertionResult DataFilePresent(const std::string& path) {
  if (std::filesystem::is_regular_file(path)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "test data missing: " << path;
}

inline bool ToolAvailable(const std::string& tool) {
  const std::string cmd = "command -v " + tool + " > /dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Oracle tools (GDAL, PROJ) are optional on a developer's machine and
// mandatory in CI, which sets XGEO_REQUIRE_ORACLES=1.
inline bool OraclesRequired() {
  const char* v = std::getenv("XGEO_REQUIRE_ORACLES");
  return v != nullptr && std::string(v) == "1";
}

// Runs a shell command, returns its exit status and collects its standard output.
inline int RunCommand(const std::string& cmd, std::string* output = nullptr) {
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    text.append(buffer, n);
  const int status = pclose(pipe);
  if (output != nullptr) *output = text;
  return status;
}

}  // namespace xgeo_test

// Skips the test when an oracle tool is missing, or fails it when CI requires
// the oracles.
#define XGEO_REQUIRE_TOOL(tool)                                                    \
  do {                                                                             \
    if (!xgeo_test::ToolAvailable(tool)) {                                         \
      if (xgeo_test::OraclesRequired()) FAIL() << "oracle tool missing: " << tool; \
      GTEST_SKIP() << "oracle tool missing: " << tool;                             \
    }                                                                              \
  } while (0)
