// SPDX-License-Identifier: MIT
#pragma once

// Shared pieces of the program benchmarks: the known deformation applied to
// generated parcels, and one child process per data size so that each peak
// resident size is its own.

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "xgeo/core/XPt2D.h"

namespace tarvo_bench {

constexpr double kX0 = 650000.0;
constexpr double kY0 = 6860000.0;

// A shift, a slight shear and a wave, well under a parcel's size.
inline XPt2D After(const XPt2D& p) {
  const double dx = p.x - kX0;
  const double dy = p.y - kY0;
  return XPt2D(p.x + 0.5 + 0.002 * dy + 0.3 * std::sin(dx / 70.0),
               p.y - 0.4 + 0.001 * dx + 0.3 * std::cos(dy / 90.0));
}

// Runs run(n) in a child process for each size; returns the number of sizes
// whose child failed (non-zero result or abnormal end).
template <typename Run>
int RunEachSizeInChild(std::initializer_list<int> sizes, Run run) {
  int failures = 0;
  for (const int n : sizes) {
    const pid_t pid = fork();
    if (pid == 0) std::_Exit(run(n));
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      ++failures;
  }
  return failures;
}

}  // namespace tarvo_bench
