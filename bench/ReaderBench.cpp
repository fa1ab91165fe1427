// SPDX-License-Identifier: MIT
// Features per second and peak memory of the shapefile and MIF/MID readers:
// a generated layer of polygons (with a dBASE table or MID rows) is opened,
// then every geometry is loaded and unloaded and every attribute row read.
// Each format runs in a child process so that its peak resident size is
// its own. Usage: bench_readers [feature count, default 200000]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "testsupport/DbaseBytes.h"
#include "testsupport/FileBytes.h"
#include "testsupport/ShapefileBytes.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// The ring has 11 distinct corners plus the closing one. Both writers take this count, so the two
// formats hold the same number of vertices.
constexpr int kVertices = 12;  // per ring, first repeated last
constexpr uint32_t kPolygon = 5;

// Vertex k of polygon i: a small ring on a grid.
void Vertex(long i, int k, double& x, double& y) {
  // Cells are 30 m wide, 1000 to a row. Polygon 2345 falls in column 345, row 2, so its corner is
  // at 660350, 6860060. Offsets below reach at most 19 m in x and 15 m in y, so neighbours never
  // touch.
  const double cx = 650000.0 + 30.0 * static_cast<double>(i % 1000);
  const double cy = 6860000.0 + 30.0 * static_cast<double>(i / 1000);
  // The modulus is 11, so k = 11 gives j = 0 again and the last vertex equals the first exactly,
  // which closes the ring.
  const int j = k % (kVertices - 1);
  x = cx + ((j & 1) != 0 ? 10.0 : 0.0) + j;
  y = cy + ((j & 2) != 0 ? 10.0 : 0.0) + 0.5 * j;
}

// The polygons with a dBASE table of two columns: a text key and an area.
bool WriteShapefile(const std::string& base, long count) {
  xgeo_test::ShpBuilder shp(kPolygon, 650000.0, 6860000.0, 680000.0, 6870000.0);
  // The row text written below must fill these widths exactly, 10 + 12 = 22 characters, because
  // dBASE fields are found by position and have no separators.
  xgeo_test::DbfBuilder dbf({{"ID", 'C', 10, 0}, {"SURF", 'N', 12, 2}});
  std::vector<xgeo_test::ShpPoint> ring(kVertices);
  char row[400];
  for (long i = 0; i < count; ++i) {
    for (int k = 0; k < kVertices; ++k) {
      ring[k].z = 0.0;
      Vertex(i, k, ring[k].x, ring[k].y);
    }
    shp.AddRecord(xgeo_test::PolyContent(kPolygon, {0}, ring));
    // Polygon 5 gives "P5" padded to 10 characters, then 105.00 right-aligned in 12. The
    // left-aligned %-9ld keeps the second column in place for indexes of up to nine digits.
    std::snprintf(row, sizeof row, "P%-9ld%12.2f", i, 100.0 + static_cast<double>(i % 97));
    dbf.AddRecord(row);
  }
  return xgeo_test::WriteFileBytes(base + ".shp", shp.Bytes()) &&
         xgeo_test::WriteFileBytes(base + ".dbf", dbf.Bytes());
}

// Writes the same rings and values as the shapefile, as text. A MID row belongs to the region at
// the same position in the MIF, so each loop turn adds one of each.
void WriteMifMid(const std::string& base, long count) {
  std::ofstream mif(base + ".mif", std::ios::binary);
  std::ofstream mid(base + ".mid", std::ios::binary);
  mif << "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\n"
         "CoordSys NonEarth Units \"m\" Bounds (0, 0) (1000000, 10000000)\r\n"
         "Columns 2\r\n  ID Char(10)\r\n  SURF Decimal(12,2)\r\nData\r\n\r\n";
  char line[400];
  for (long i = 0; i < count; ++i) {
    mif << "Region 1\r\n  " << kVertices << "\r\n";
    for (int k = 0; k < kVertices; ++k) {
      double x, y;
      Vertex(i, k, x, y);
      // Coordinates are multiples of 0.5, so two decimals lose nothing against the binary doubles
      // of the shapefile.
      std::snprintf(line, sizeof line, "%.2f %.2f\r\n", x, y);
      mif << line;
    }
    mif << "    Pen (1,2,0)\r\n    Brush (2,16777215,16777215)\r\n";
    std::snprintf(line, sizeof line, "\"P%ld\",%.2f\r\n", i, 100.0 + static_cast<double>(i % 97));
    mid << line;
  }
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// How a run reads: the files held in memory (the default under 256 MiB) or
// through the bounded buffer (as above), features in file order or shuffled
// (an after file in another order than the before one).
struct ReadMode {
  const char* name;
  std::size_t hold_limit;
  bool shuffled;
};

// Runs in the child: open, load every geometry, read every row; returns
// the total seconds through *seconds.
int Measure(const char* format, const std::string& path, const ReadMode& mode, double* seconds) {
  const auto t0 = std::chrono::steady_clock::now();
  XGeoBase base;
  base.SetHoldLimit(mode.hold_limit);
  XGeoClass* cls = std::strcmp(format, "shp") == 0 ? base.OpenShapefile(path.c_str())
                                                   : base.OpenMifMid(path.c_str());
  if (cls == nullptr) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return 1;
  }
  const double open_s = Seconds(t0);
  const auto t1 = std::chrono::steady_clock::now();
  uint64_t vertices = 0;
  std::size_t failed = 0;
  std::vector<XGeoVector*> order = cls->Features();
  if (mode.shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(42));
  for (XGeoVector* f : order) {
    if (!f->LoadGeom()) ++failed;
    vertices += f->NbPt();
    f->Unload();
  }
  const double load_s = Seconds(t1);
  const auto t2 = std::chrono::steady_clock::now();
  // Rows in file order: a MID is read front to back, as the programs read
  // the link values once at open.
  std::vector<std::string> row;
  for (XGeoVector* f : cls->Features()) {
    if (!f->ReadAttributes(row)) ++failed;
  }
  const double attr_s = Seconds(t2);
  const double n = static_cast<double>(cls->Features().size());
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  *seconds = open_s + load_s + attr_s;
  std::printf(
      "%-4s %-16s %9.0f features %10llu vertices | open %6.2f s (%9.0f features/s) | load %6.2f s "
      "(%9.0f features/s) | rows %6.2f s (%9.0f features/s) | total %9.0f features/s | peak "
      "RSS %6.1f MB | failures %zu\n",
      format, mode.name, n, static_cast<unsigned long long>(vertices), open_s, n / open_s, load_s,
      n / load_s, attr_s, n / attr_s, n / (open_s + load_s + attr_s),
      static_cast<double>(usage.ru_maxrss) / 1024.0, failed);
  return failed == 0 ? 0 : 1;
}

// The child's total seconds come back through a pipe.
int RunChild(const char* format, const std::string& path, const ReadMode& mode, double* seconds) {
  std::fflush(stdout);
  int fds[2];
  if (pipe(fds) != 0) return 1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    double total = 0;
    const int status = Measure(format, path, mode, &total);
    std::fflush(stdout);
    (void)!write(fds[1], &total, sizeof total);
    _exit(status);
  }
  close(fds[1]);
  if (read(fds[0], seconds, sizeof *seconds) != static_cast<ssize_t>(sizeof *seconds)) *seconds = 0;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// Each format in every mode, with the time of the bounded buffer against
// the held file in the same order.
int RunModes(const char* format, const std::string& path) {
  const ReadMode modes[] = {{"held", XFileMapping::kCopyLimit, false},
                            {"buffer", 0, false},
                            {"held shuffled", XFileMapping::kCopyLimit, true},
                            {"buffer shuffled", 0, true}};
  double seconds[4] = {0, 0, 0, 0};
  int status = 0;
  for (int m = 0; m < 4; ++m)
    status |= RunChild(format, path, modes[m], &seconds[m]);
  if (seconds[0] > 0 && seconds[2] > 0)
    std::printf("%-4s bounded buffer / held: %.2f in file order, %.2f shuffled\n", format,
                seconds[1] / seconds[0], seconds[3] / seconds[2]);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 200000;
  const auto dir =
      std::filesystem::temp_directory_path() / ("xgeo-bench-readers-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string base = (dir / "layer").string();
  if (!WriteShapefile(base, count)) {
    std::fprintf(stderr, "cannot write %s.shp\n", base.c_str());
    std::filesystem::remove_all(dir);
    return 1;
  }
  WriteMifMid(base, count);
  std::printf("%ld polygons of %d vertices; .shp %.1f MB, .mif %.1f MB\n", count, kVertices,
              static_cast<double>(std::filesystem::file_size(base + ".shp")) / 1e6,
              static_cast<double>(std::filesystem::file_size(base + ".mif")) / 1e6);
  int status = RunModes("shp", base + ".shp");
  status |= RunModes("mif", base + ".mif");
  std::filesystem::remove_all(dir);
  return status;
}
