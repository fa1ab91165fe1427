// SPDX-License-Identifier: MIT
#pragma once

// Helpers of the command-line tests.

#include <gtest/gtest.h>

#include "xgeo/projections/XGeoPref.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace cli_test {

// Lines of a console text, without their "\n".
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Names parameterised cases after their label (test names take only
// letters, digits and underscores).
struct LabelName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& case_info) const {
    std::string name = case_info.param.label;
    for (char& ch : name) {
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
  }
};

// While it lives, the current folder is the given one (a program's log then
// holds the short relative names given on its command line); the previous
// folder and the process-wide projection a run sets come back at its end.
class RunFolder {
 public:
  explicit RunFolder(const std::filesystem::path& folder)
      : saved_dir_(std::filesystem::current_path()), saved_projection_(XGeoPref::Projection) {
    std::filesystem::current_path(folder);
  }
  ~RunFolder() {
    std::filesystem::current_path(saved_dir_);
    XGeoPref::Projection = saved_projection_;
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

 private:
  std::filesystem::path saved_dir_;
  int32_t saved_projection_;
};

}  // namespace cli_test
