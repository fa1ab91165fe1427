// SPDX-License-Identifier: MIT
// Time of a whole TarvoPairing run (reading, pairing, writing vectors and
// polygons) on one parcel of N vertices, for N from a thousand to a million:
// forest and river parcels reach such sizes, and the cost per parcel must
// stay near N log N. The parcel is a zigzag ring (every vertex a corner,
// 2 m apart) and its after version is shifted with waves of 0.3 m: a
// shear would not survive the fit of one rectangle on another across a ring
// hundreds of kilometres wide. Nearly every vertex should give a vector.
// GDAL reading both layers (ogrinfo -al -q, when installed) is timed after
// it on the same files: the floor of any program that reads them.

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PairingRun.h"
#include "testsupport/TinyLayers.h"
#include "xgeo/core/XMath.h"

namespace {

using xgeo_test::Ring;

constexpr double kSpacing = 2.0;  // metres between vertices along the ring
constexpr double kZigzag = 0.5;   // metres in and out of the circle

Ring ZigzagRing(int vertices) {
  const double radius = vertices * kSpacing / (2 * XGEO_PI);
  Ring ring;
  for (int k = 0; k < vertices; ++k) {
    const double a = 2 * XGEO_PI * k / vertices;
    const double r = radius + (k % 2 == 0 ? kZigzag : -kZigzag);
    ring.emplace_back(tarvo_bench::kX0 + r * std::cos(a), tarvo_bench::kY0 + r * std::sin(a));
  }
  ring.push_back(ring.front());
  return ring;
}

XPt2D After(const XPt2D& p) {
  return XPt2D(p.x + 0.5 + 0.3 * std::sin((p.x - tarvo_bench::kX0) / 70.0),
               p.y - 0.4 + 0.3 * std::cos((p.y - tarvo_bench::kY0) / 90.0));
}

// Wall seconds of ogrinfo reading (and printing) every feature of both
// layers; negative when ogrinfo is not there. The layers are written
// without an index (.shx), which GDAL makes first, untimed.
double GdalReadSeconds(const std::filesystem::path& dir) {
  if (std::system("command -v ogrinfo > /dev/null 2>&1") != 0) return -1.0;
  const auto ogrinfo = [&dir](const char* options, const char* layer) {
    const std::string command =
        std::string("ogrinfo ") + options + " '" + (dir / layer).string() + "' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  };
  for (const char* layer : {"avant.shp", "apres.shp"}) {
    if (!ogrinfo("--config SHAPE_RESTORE_SHX YES -so -al", layer)) return -1.0;
  }
  const auto start = std::chrono::steady_clock::now();
  for (const char* layer : {"avant.shp", "apres.shp"}) {
    if (!ogrinfo("-al -q", layer)) return -1.0;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int RunSize(int vertices) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tarvo-parcel-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const Ring before = ZigzagRing(vertices);
  Ring after;
  for (const XPt2D& p : before)
    after.push_back(After(p));
  const std::vector<xgeo_test::TinyFeature> before_layer = {{"1", {before}}};
  const std::vector<xgeo_test::TinyFeature> after_layer = {{"1", {after}}};
  if (!xgeo_test::WriteTinyShapefile((dir / "avant.shp").string(), "ID", before_layer, 10) ||
      !xgeo_test::WriteTinyShapefile((dir / "apres.shp").string(), "ID", after_layer, 10)) {
    std::fprintf(stderr, "cannot write the parcel in %s\n", dir.string().c_str());
    std::filesystem::remove_all(dir);
    return 1;
  }

  const tarvo_bench::PairingFigures run = tarvo_bench::RunPairingIn(dir);
  const std::size_t vectors = tarvo_bench::CountLines((dir / "res_vec.mid").string());
  const double gdal = GdalReadSeconds(dir);
  std::printf(
      "pairing one parcel vertices=%d seconds=%.3f cpu_seconds=%.3f peak_rss_kib=%ld vectors=%zu "
      "status=%d gdal_read_seconds=%.3f ratio_to_gdal_read=%.2f\n",
      vertices, run.seconds, run.cpu_seconds, run.peak_rss_kib, vectors, run.status, gdal,
      gdal > 0 ? run.seconds / gdal : 0.0);
  std::fflush(stdout);
  std::filesystem::remove_all(dir);
  return run.status == 0 && vectors > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Default sizes 1k, 16k, 100k and 1M vertices; one size may be given.
  if (argc > 1) return tarvo_bench::RunEachSizeInChild({std::atoi(argv[1])}, RunSize) == 0 ? 0 : 1;
  return tarvo_bench::RunEachSizeInChild({1000, 16000, 100000, 1000000}, RunSize) == 0 ? 0 : 1;
}
