// SPDX-License-Identifier: MIT
// Moved vertices per second and peak memory of TarvoMover on generated data
// of two sizes, ten times apart: a grid of square parcels under a smooth
// survey correction, one sheet around it, and per parcel a building (moved by
// the parcel interpolation) and a short line in the street between parcels
// (moved by the triangulation field). Each size runs in a child process so that its peak
// resident size is its own.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "mover/MoverApp.h"
#include "xgeo/core/XPt2D.h"

namespace {

constexpr double kSide = 20.0;
using tarvo_bench::After;
using tarvo_bench::kX0;
using tarvo_bench::kY0;

class MifWriter {
 public:
  MifWriter(const std::string& base, const std::string& columns)
      : mif_(base + ".mif", std::ios::binary), mid_(base + ".mid", std::ios::binary) {
    mif_ << "Version 300\r\nCharset \"WindowsLatin1\"\r\n" << columns << "Data\r\n";
    mif_.setf(std::ios::fixed);
    mif_.precision(3);
  }
  void Region(const std::vector<XPt2D>& ring, const std::string& row) {
    mif_ << "Region 1\r\n" << ring.size() << "\r\n";
    for (const XPt2D& p : ring)
      mif_ << p.x << " " << p.y << "\r\n";
    mid_ << row << "\r\n";
  }
  void Pline(const std::vector<XPt2D>& pts, const std::string& row) {
    mif_ << "Pline " << pts.size() << "\r\n";
    for (const XPt2D& p : pts)
      mif_ << p.x << " " << p.y << "\r\n";
    mid_ << row << "\r\n";
  }

 private:
  std::ofstream mif_;
  std::ofstream mid_;
};

std::vector<XPt2D> Ring(double x, double y, double w, double h) {
  return {XPt2D(x, y), XPt2D(x + w, y), XPt2D(x + w, y + h), XPt2D(x, y + h), XPt2D(x, y)};
}

std::vector<XPt2D> Moved(const std::vector<XPt2D>& pts) {
  std::vector<XPt2D> out;
  for (const XPt2D& p : pts)
    out.push_back(After(p));
  return out;
}

// Writes the three inputs for a grid of n x n parcels; returns the number of
// vertices to move.
unsigned long Generate(const std::string& dir, int n) {
  const std::string pair_columns = "Columns 1\r\n  ID Char(10)\r\n";
  MifWriter parcels(dir + "/parcelles_poly", pair_columns);
  MifWriter objects(dir + "/objets", "Columns 2\r\n  NATURE Char(10)\r\n  NUM Integer\r\n");
  unsigned long vertices = 0;
  int num = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double x = kX0 + i * kSide;
      const double y = kY0 + j * kSide;
      // Parcels of 18 m in cells of 20 m: 2 m streets between them.
      const std::vector<XPt2D> ring = Ring(x + 1, y + 1, kSide - 2, kSide - 2);
      parcels.Region(ring, "P");
      parcels.Region(Moved(ring), "P");
      const std::vector<XPt2D> building = Ring(x + 4, y + 5, 9, 7);
      objects.Region(building, "\"bati\"\t" + std::to_string(++num));
      // A line along the street below the parcel, outside every parcel.
      const std::vector<XPt2D> line = {XPt2D(x + 1.3, y + 0.4), XPt2D(x + 10.1, y + 0.7),
                                       XPt2D(x + 18.9, y + 0.2)};
      objects.Pline(line, "\"ligne\"\t" + std::to_string(++num));
      vertices += building.size() + line.size();
    }
  }
  MifWriter sheets(dir + "/feuilles", pair_columns);
  const double margin = 30.0;
  const std::vector<XPt2D> sheet =
      Ring(kX0 - margin, kY0 - margin, n * kSide + 2 * margin, n * kSide + 2 * margin);
  sheets.Region(sheet, "F");
  sheets.Region(Moved(sheet), "F");
  return vertices;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

int RunSize(int n) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tarvo-mover-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "out");
  const unsigned long vertices = Generate(dir.string(), n);
  const std::vector<std::string> args = {"TarvoMover",
                                         "--p",
                                         (dir / "parcelles_poly.mif").string(),
                                         "--f",
                                         (dir / "feuilles.mif").string(),
                                         "--i",
                                         (dir / "objets.mif").string(),
                                         "--o",
                                         (dir / "out").string(),
                                         "--proj",
                                         "L93"};
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  const double cpu_start = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const int status = RunMover(args, in, out, err);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // CPU time too: on a shared machine the wall clock also counts waiting.
  const double cpu = CpuSeconds() - cpu_start;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "mover parcels=%d features=%d vertices=%lu seconds=%.3f cpu_seconds=%.3f "
      "vertices_per_second=%.0f peak_rss_kib=%ld status=%d\n",
      n * n, 2 * n * n, vertices, seconds, cpu, static_cast<double>(vertices) / seconds,
      usage.ru_maxrss, status);
  std::fflush(stdout);
  std::filesystem::remove_all(dir);
  return status == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Grid sides of 32 and 100 parcels: about 1000 and 10000 parcels (ten
  // times); other sides may be given as arguments.
  const int small = argc > 1 ? std::atoi(argv[1]) : 32;
  const int large = argc > 2 ? std::atoi(argv[2]) : 100;
  const int failures = tarvo_bench::RunEachSizeInChild({small, large}, RunSize);
  return failures == 0 ? 0 : 1;
}
