// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "common/OutputFile.h"

namespace xgeo_test {

// While it lives, every run names its temporary files with this tag, so
// that a test can plant something at those names before the run.
class PinnedRunTag {
 public:
  explicit PinnedRunTag(const std::string& tag = "4242-0badf00d") { OutputFile::PinRunTag(tag); }
  ~PinnedRunTag() { OutputFile::PinRunTag(std::string()); }
  PinnedRunTag(const PinnedRunTag&) = delete;
  PinnedRunTag& operator=(const PinnedRunTag&) = delete;
};

}  // namespace xgeo_test
