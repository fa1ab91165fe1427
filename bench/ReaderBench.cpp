// Features per second and peak memory of the shapefile and MIF/MID readers:
// a generated layer of polygons (with a dBASE table or MID rows) is opened,
// then every geometry is loaded and unloaded and every attribute row read.
// Each format runs in a child process so that its peak resident size is
// its own. Usage: bench_readers [feature count, default 200000]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

namespace {

constexpr int kVertices = 12;  // per ring, first repeated last

void PutBE32(std::string& b, uint32_t v) {
  for (int i = 3; i >= 0; --i)
    b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutLE32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutDouble(std::string& b, double v) {
  char raw[8];
  std::memcpy(raw, &v, 8);
  b.append(raw, 8);
}

// Vertex k of polygon i: a small ring on a grid.
void Vertex(long i, int k, double& x, double& y) {
  const double cx = 650000.0 + 30.0 * static_cast<double>(i % 1000);
  const double cy = 6860000.0 + 30.0 * static_cast<double>(i / 1000);
  const int j = k % (kVertices - 1);
  x = cx + ((j & 1) != 0 ? 10.0 : 0.0) + j;
  y = cy + ((j & 2) != 0 ? 10.0 : 0.0) + 0.5 * j;
}

void WriteShapefile(const std::string& base, long count) {
  std::string body;
  for (long i = 0; i < count; ++i) {
    std::string c;
    PutLE32(c, 5);
    double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
    std::string pts;
    for (int k = 0; k < kVertices; ++k) {
      double x, y;
      Vertex(i, k, x, y);
      xmin = std::min(xmin, x);
      ymin = std::min(ymin, y);
      xmax = std::max(xmax, x);
      ymax = std::max(ymax, y);
      PutDouble(pts, x);
      PutDouble(pts, y);
    }
    for (double v : {xmin, ymin, xmax, ymax})
      PutDouble(c, v);
    PutLE32(c, 1);
    PutLE32(c, kVertices);
    PutLE32(c, 0);
    c += pts;
    PutBE32(body, static_cast<uint32_t>(i + 1));
    PutBE32(body, static_cast<uint32_t>(c.size() / 2));
    body += c;
  }
  std::string header;
  PutBE32(header, 9994);
  for (int i = 0; i < 5; ++i)
    PutBE32(header, 0);
  PutBE32(header, static_cast<uint32_t>((100 + body.size()) / 2));
  PutLE32(header, 1000);
  PutLE32(header, 5);
  for (double v : {650000.0, 6860000.0, 680000.0, 6870000.0, 0.0, 0.0, 0.0, 0.0})
    PutDouble(header, v);
  std::ofstream(base + ".shp", std::ios::binary) << header << body;

  std::string dbf;
  dbf.push_back(0x03);
  dbf.append("\x7A\x01\x0E", 3);
  PutLE32(dbf, static_cast<uint32_t>(count));
  dbf.push_back(static_cast<char>(97));  // header length 32 + 2 * 32 + 1
  dbf.push_back(0);
  dbf.push_back(static_cast<char>(1 + 10 + 12));
  dbf.push_back(0);
  dbf.append(20, '\0');
  std::string d1(32, '\0');
  std::memcpy(&d1[0], "ID", 2);
  d1[11] = 'C';
  d1[16] = 10;
  std::string d2(32, '\0');
  std::memcpy(&d2[0], "SURF", 4);
  d2[11] = 'N';
  d2[16] = 12;
  d2[17] = 2;
  dbf += d1 + d2 + "\r";
  char row[400];
  for (long i = 0; i < count; ++i) {
    std::snprintf(row, sizeof row, " P%-9ld%12.2f", i, 100.0 + static_cast<double>(i % 97));
    dbf.append(row, 23);
  }
  dbf.push_back(0x1A);
  std::ofstream(base + ".dbf", std::ios::binary) << dbf;
}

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

// Runs in the child: open, load every geometry, read every row.
int Measure(const char* format, const std::string& path) {
  const auto t0 = std::chrono::steady_clock::now();
  XGeoBase base;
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
  for (XGeoVector* f : cls->Features()) {
    if (!f->LoadGeom()) ++failed;
    vertices += f->NbPt();
    f->Unload();
  }
  const double load_s = Seconds(t1);
  const auto t2 = std::chrono::steady_clock::now();
  std::vector<std::string> row;
  for (XGeoVector* f : cls->Features()) {
    if (!f->ReadAttributes(row)) ++failed;
  }
  const double attr_s = Seconds(t2);
  const double n = static_cast<double>(cls->Features().size());
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "%-4s %9.0f features %10llu vertices | open %6.2f s (%9.0f features/s) | load %6.2f s "
      "(%9.0f features/s) | rows %6.2f s (%9.0f features/s) | total %9.0f features/s | peak "
      "RSS %6.1f MB | failures %zu\n",
      format, n, static_cast<unsigned long long>(vertices), open_s, n / open_s, load_s, n / load_s,
      attr_s, n / attr_s, n / (open_s + load_s + attr_s),
      static_cast<double>(usage.ru_maxrss) / 1024.0, failed);
  return failed == 0 ? 0 : 1;
}

int RunChild(const char* format, const std::string& path) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    const int status = Measure(format, path);
    std::fflush(stdout);
    _exit(status);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 200000;
  const auto dir =
      std::filesystem::temp_directory_path() / ("xgeo-bench-readers-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string base = (dir / "layer").string();
  WriteShapefile(base, count);
  WriteMifMid(base, count);
  std::printf("%ld polygons of %d vertices; .shp %.1f MB, .mif %.1f MB\n", count, kVertices,
              static_cast<double>(std::filesystem::file_size(base + ".shp")) / 1e6,
              static_cast<double>(std::filesystem::file_size(base + ".mif")) / 1e6);
  int status = RunChild("shp", base + ".shp");
  status |= RunChild("mif", base + ".mif");
  std::filesystem::remove_all(dir);
  return status;
}
