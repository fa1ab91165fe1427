// SPDX-License-Identifier: MIT
#pragma once

// One timed in-process TarvoPairing run for the pairing benchmarks.

#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pairing/PairingApp.h"

namespace tarvo_bench {

struct PairingFigures {
  int status = 0;
  double seconds = 0.0;
  // CPU time beside wall time: on a shared machine the wall clock also
  // counts the waits for a core.
  double cpu_seconds = 0.0;
  long peak_rss_kib = 0;
};

// Pairs dir/avant.shp with dir/apres.shp on their ID columns, polygons on,
// results under dir/res.
inline PairingFigures RunPairingIn(const std::filesystem::path& dir) {
  const std::vector<std::string> args = {"TarvoPairing",
                                         "--i",
                                         (dir / "avant.shp").string(),
                                         "--o",
                                         (dir / "apres.shp").string(),
                                         "--r",
                                         (dir / "res").string(),
                                         "--a",
                                         "ID",
                                         "--b",
                                         "ID",
                                         "--w",
                                         "o",
                                         "--proj",
                                         "L93"};
  std::istringstream in;
  std::ostringstream out, err;
  PairingFigures figures;
  const std::clock_t cpu_start = std::clock();
  const auto start = std::chrono::steady_clock::now();
  figures.status = RunPairing(args, in, out, err);
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.cpu_seconds = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  figures.peak_rss_kib = usage.ru_maxrss;
  return figures;
}

inline std::size_t CountLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::size_t count = 0;
  for (std::string line; std::getline(in, line);)
    ++count;
  return count;
}

}  // namespace tarvo_bench
