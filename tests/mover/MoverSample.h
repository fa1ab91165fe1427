// SPDX-License-Identifier: MIT
#pragma once

// The sample inputs of the mover's end-to-end tests and the files a complete
// run on them gives.

#include <string>

#include "support/TestSupport.h"

namespace mover_test {

inline std::string Data(const std::string& name) {
  return xgeo_test::FixturePath("mover/data/" + name);
}

inline std::string Expected(const std::string& name) {
  return xgeo_test::ReadFileBytes(xgeo_test::FixturePath("mover/expected/" + name));
}

}  // namespace mover_test
