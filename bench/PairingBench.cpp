// SPDX-License-Identifier: MIT
// Parcel pairs per second and peak memory of a whole TarvoPairing run on
// generated shapefiles of two sizes, ten times apart: a grid of parcels with
// six vertices each (two of them in the middle of an edge), and their after
// version under a smooth known deformation. Each size runs in a child process
// so that its peak resident size is its own. The number of vectors written
// is checked against the four true corners of every parcel. The after file
// lists the parcels in reverse order, then in a fixed pseudo-random order (as
// a file sorted by another key or edited since): every after record is then
// read away from the one before it.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PairingRun.h"
#include "testsupport/TinyLayers.h"

namespace {

using xgeo_test::Ring;
using xgeo_test::TinyFeature;

constexpr double kSide = 20.0;
using tarvo_bench::kX0;
using tarvo_bench::kY0;

// Clockwise parcel of 18 m with a vertex in the middle of its bottom and top
// edges.
Ring Parcel(double x, double y) {
  const double s = kSide - 2;
  return {{x, y},         {x, y + s}, {x + s / 2, y + s}, {x + s, y + s}, {x + s, y},
          {x + s / 2, y}, {x, y}};
}

Ring Moved(const Ring& ring) {
  Ring out;
  for (const XPt2D& p : ring)
    out.push_back(tarvo_bench::After(p));
  return out;
}

enum class AfterOrder { kReversed, kShuffled };

// The after parcels in the given order: the id table, not the file order,
// then finds each parcel's partner.
std::vector<TinyFeature> Ordered(std::vector<TinyFeature> after, AfterOrder order) {
  if (order == AfterOrder::kReversed) {
    std::reverse(after.begin(), after.end());
  } else {
    std::mt19937 generator(20);
    std::shuffle(after.begin(), after.end(), generator);
  }
  return after;
}

// One run with the after file in the given order (written beside the
// before file); true when it paired every parcel.
bool RunOrder(const std::filesystem::path& dir, const std::vector<TinyFeature>& after,
              AfterOrder order, std::size_t pairs) {
  const char* name = order == AfterOrder::kReversed ? "reversed" : "shuffled";
  if (!xgeo_test::WriteTinyShapefile((dir / "apres.shp").string(), "ID", Ordered(after, order),
                                     10)) {
    std::fprintf(stderr, "cannot write the after parcels in %s\n", dir.string().c_str());
    return false;
  }
  const std::string result = (dir / "res").string();
  const tarvo_bench::PairingFigures run = tarvo_bench::RunPairingIn(dir);
  const std::size_t vectors = tarvo_bench::CountLines(result + "_vec.mid");
  const std::size_t log_lines = tarvo_bench::CountLines(result + ".log");
  std::printf(
      "pairing parcels=%zu after_order=%s seconds=%.3f cpu_seconds=%.3f pairs_per_second=%.0f "
      "peak_rss_kib=%ld vectors=%zu expected_vectors=%zu log_lines=%zu status=%d\n",
      pairs, name, run.seconds, run.cpu_seconds, static_cast<double>(pairs) / run.seconds,
      run.peak_rss_kib, vectors, 4 * pairs, log_lines, run.status);
  std::fflush(stdout);
  return run.status == 0 && vectors == 4 * pairs && log_lines == 2;
}

int RunSize(int n) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tarvo-pairing-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::vector<TinyFeature> before, after;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const Ring ring = Parcel(kX0 + i * kSide + 1, kY0 + j * kSide + 1);
      const std::string key = std::to_string(i * n + j);
      before.push_back({key, {ring}});
      after.push_back({key, {Moved(ring)}});
    }
  }
  if (!xgeo_test::WriteTinyShapefile((dir / "avant.shp").string(), "ID", before, 10)) {
    std::fprintf(stderr, "cannot write the parcels in %s\n", dir.string().c_str());
    std::filesystem::remove_all(dir);
    return 1;
  }
  const std::size_t pairs = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
  // Each order in its own child too, for its own peak memory.
  const int failures = tarvo_bench::RunEachSizeInChild(
      {static_cast<int>(AfterOrder::kReversed), static_cast<int>(AfterOrder::kShuffled)},
      [&](int order) {
        return RunOrder(dir, after, static_cast<AfterOrder>(order), pairs) ? 0 : 1;
      });
  std::filesystem::remove_all(dir);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Grid sides of 32 and 100 parcels: about 1000 and 10000 parcel pairs (ten
  // times); other sides may be given as arguments.
  const int small = argc > 1 ? std::atoi(argv[1]) : 32;
  const int large = argc > 2 ? std::atoi(argv[2]) : 100;
  return tarvo_bench::RunEachSizeInChild({small, large}, RunSize) == 0 ? 0 : 1;
}
