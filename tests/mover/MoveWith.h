// SPDX-License-Identifier: MIT
#pragma once

// The mover's driver run in process on command-line style arguments (--p,
// --f, --i, --o and their values) with a profile of the test's own.

#include <sstream>
#include <string>
#include <vector>

#include "mover/MoverDriver.h"
#include "mover/MoverProfile.h"
#include "mover/MoverSettings.h"

namespace mover_test {

// The exit status; what the run said on standard error into *said.
inline int MoveWith(const std::vector<std::string>& args, const MoverProfile& profile,
                    std::string* said = nullptr) {
  MoverSettings settings;
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    std::string* value = args[i] == "--p"   ? &settings.parcel_file
                         : args[i] == "--f" ? &settings.sheet_file
                         : args[i] == "--i" ? &settings.input_file
                                            : &settings.output_directory;
    *value = args[i + 1];
  }
  std::ostringstream out, err;
  MoverDriver driver(settings, profile, out, err);
  const int status = driver.Run();
  if (said != nullptr) *said = err.str();
  return status;
}

}  // namespace mover_test
