// SPDX-License-Identifier: MIT
#pragma once

// Runs one of the programs in process, with its arguments and streams, as
// the run tests do.

#include <sstream>
#include <string>
#include <vector>

namespace xgeo_test {

struct RunResult {
  int status = 0;
  std::string out;
  std::string err;
};

// program is RunPairing or RunMover; name is argument 0.
template <class Program>
RunResult RunProgram(Program program, const char* name, const std::vector<std::string>& user_args) {
  std::vector<std::string> args = {name};
  args.insert(args.end(), user_args.begin(), user_args.end());
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  RunResult r;
  r.status = program(args, in, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace xgeo_test
