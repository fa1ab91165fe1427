// SPDX-License-Identifier: MIT
// Cost of the mover's Delaunay triangulation, alone and through TarvoMover:
// seconds to triangulate generated point sets (a cloud, the outline of a
// sheet with a vertex every few decimetres, the outline of a long winding
// parcel), beside the triangle-by-triangle method where it is affordable and
// whether both give the same triangles in the same slots; then seconds for
// the mover on a sheet of 100,000 vertices and on a parcel of 1,000,000
// vertices. Each run is a child process so that its peak memory is its own.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "common/XDelaunay.h"
#include "common/XTrigVector.h"
#include "mover/MoverApp.h"
#include "xgeo/core/XMath.h"

namespace {

using tarvo_bench::After;
using tarvo_bench::kX0;
using tarvo_bench::kY0;

// The direct method is quadratic: it is timed up to this size.
constexpr int kDirectLimit = 20000;

enum class Shape { Cloud, SheetOutline, ParcelOutline, ParcelOutlineCm };

const char* ShapeName(Shape s) {
  switch (s) {
    case Shape::Cloud:
      return "nuage";
    case Shape::SheetOutline:
      return "contour_feuille";
    case Shape::ParcelOutline:
      return "contour_parcelle";
    case Shape::ParcelOutlineCm:
      return "contour_parcelle_cm";
  }
  return "";
}

// n vertices 0.4 m apart on the outline of a square sheet, with 2 cm of
// noise.
std::vector<XPt2D> SheetOutline(int n, std::mt19937& rng) {
  std::normal_distribution<double> noise(0.0, 0.02);
  const int side = n / 4;
  const double step = 0.4;
  std::vector<XPt2D> ring;
  for (int k = 0; k < 4 * side; ++k) {
    const int s = k / side;
    const double t = step * (k % side);
    const double len = step * side;
    const double x = s == 0 ? t : (s == 1 ? len : (s == 2 ? len - t : 0.0));
    const double y = s == 0 ? 0.0 : (s == 1 ? t : (s == 2 ? len : len - t));
    ring.emplace_back(kX0 + x + noise(rng), kY0 + y + noise(rng));
  }
  return ring;
}

// A winding parcel (a river bank, a forest edge): a circle whose radius
// wanders by a tenth, vertices a few decimetres apart.
std::vector<XPt2D> ParcelOutline(int n, std::mt19937& rng) {
  std::normal_distribution<double> noise(0.0, 0.02);
  const double radius = 0.3 * n / (2 * XGEO_PI);
  std::vector<XPt2D> ring;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * XGEO_PI * k / n;
    const double r = radius * (1.0 + 0.1 * std::sin(7 * a) + 0.03 * std::sin(53 * a));
    ring.emplace_back(kX0 + r * std::cos(a) + noise(rng), kY0 + r * std::sin(a) + noise(rng));
  }
  return ring;
}

std::vector<XPt2D> MakePoints(Shape shape, int n) {
  std::mt19937 rng(20261214u + static_cast<unsigned>(n));
  if (shape == Shape::SheetOutline) return SheetOutline(n, rng);
  if (shape == Shape::ParcelOutline) return ParcelOutline(n, rng);
  if (shape == Shape::ParcelOutlineCm) {
    // To the centimetre, as cadastral coordinates are: four or more points
    // then often lie on one circle to within rounding.
    std::vector<XPt2D> ring = ParcelOutline(n, rng);
    for (XPt2D& p : ring)
      p = XPt2D(std::round(p.x * 100) / 100, std::round(p.y * 100) / 100);
    return ring;
  }
  std::uniform_real_distribution<double> at(0.0, std::sqrt(static_cast<double>(n)) * 5.0);
  std::vector<XPt2D> pts;
  for (int k = 0; k < n; ++k)
    pts.emplace_back(kX0 + std::round(at(rng) * 100) / 100, kY0 + std::round(at(rng) * 100) / 100);
  return pts;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long PeakKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The same triangles with the same corners, in whatever slots.
bool SameTriangles(const XDelaunay& a, const XDelaunay& b) {
  const auto sorted = [](const XDelaunay& d) {
    std::vector<std::array<int32_t, 3>> t;
    for (int32_t k = 0; k < d.TriangleCount(); ++k)
      t.push_back({d.Triangles()[k].c, d.Triangles()[k].a, d.Triangles()[k].b});
    std::sort(t.begin(), t.end());
    return t;
  };
  return sorted(a) == sorted(b);
}

int TriangulateRun(Shape shape, int n) {
  const std::vector<XPt2D> pts = MakePoints(shape, n);
  std::vector<XTrigVector> vectors(pts.size());
  XDelaunay fast;
  XDelaunay direct;
  XDelaunay rounds;
  for (std::size_t k = 0; k < pts.size(); ++k) {
    vectors[k].Set(pts[k], pts[k]);
    fast.Items().push_back(&vectors[k]);
    direct.Items().push_back(&vectors[k]);
    rounds.Items().push_back(&vectors[k]);
  }
  const auto start = std::chrono::steady_clock::now();
  const bool ok = fast.Triangulate();
  const double seconds = Seconds(start);
  std::printf("triangulation forme=%s points=%d triangles=%d secondes=%.3f", ShapeName(shape), n,
              fast.TriangleCount(), seconds);
  int status = ok ? 0 : 1;
  {
    const auto rounds_start = std::chrono::steady_clock::now();
    (void)rounds.TriangulateInRounds();
    const double rounds_seconds = Seconds(rounds_start);
    const bool same = SameTriangles(fast, rounds);
    std::printf(" secondes_par_tours=%.3f par_tours=%s memes_triangles_par_tours=%s",
                rounds_seconds, rounds.MadeInRounds() ? "oui" : "non", same ? "oui" : "NON");
    if (!same) status = 1;
  }
  if (n <= kDirectLimit) {
    const auto direct_start = std::chrono::steady_clock::now();
    (void)direct.TriangulateDirect();
    const double direct_seconds = Seconds(direct_start);
    bool same = direct.TriangleCount() == fast.TriangleCount();
    for (int32_t t = 0; same && t < fast.TriangleCount(); ++t) {
      const XDelaunay::Triangle& a = fast.Triangles()[t];
      const XDelaunay::Triangle& b = direct.Triangles()[t];
      same = a.a == b.a && a.b == b.b && a.c == b.c;
    }
    std::printf(" secondes_methode_directe=%.3f memes_triangles=%s", direct_seconds,
                same ? "oui" : "NON");
    if (!same) status = 1;
  }
  std::printf(" pic_memoire_kio=%ld\n", PeakKib());
  std::fflush(stdout);
  return status;
}

void WriteRegionPair(std::ofstream& mif, std::ofstream& mid, const std::vector<XPt2D>& ring) {
  for (const bool after : {false, true}) {
    mif << "Region 1\r\n" << ring.size() + 1 << "\r\n";
    for (std::size_t k = 0; k <= ring.size(); ++k) {
      const XPt2D p = after ? After(ring[k % ring.size()]) : ring[k % ring.size()];
      mif << p.x << " " << p.y << "\r\n";
    }
    mid << "1\r\n";
  }
}

std::string Header() {
  return "Version 300\r\nCharset \"WindowsLatin1\"\r\nColumns 1\r\n  ID Integer\r\nData\r\n";
}

// The mover on one big polygon: with a sheet, the sheet itself; with a
// parcel, the parcel inside a plain square sheet. Points along a line across
// the polygon's frame: inside the parcel interpolated from its boundary,
// outside it moved by the triangulation of every known vertex around them.
int MoverRun(bool big_sheet, int n, int threads) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tarvo-trig-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "out");
  std::mt19937 rng(7u);
  const std::vector<XPt2D> big = big_sheet ? SheetOutline(n, rng) : ParcelOutline(n, rng);
  double xmin = big[0].x, xmax = xmin, ymin = big[0].y, ymax = ymin;
  for (const XPt2D& p : big) {
    xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
    ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
  }
  {
    std::ofstream mif(dir / "sheets.mif", std::ios::binary),
        mid(dir / "sheets.mid", std::ios::binary);
    mif << Header();
    mif.setf(std::ios::fixed);
    mif.precision(3);
    const double m = 50.0;
    WriteRegionPair(mif, mid,
                    big_sheet
                        ? big
                        : std::vector<XPt2D>{XPt2D(xmin - m, ymin - m), XPt2D(xmax + m, ymin - m),
                                             XPt2D(xmax + m, ymax + m), XPt2D(xmin - m, ymax + m)});
  }
  {
    std::ofstream mif(dir / "parcels.mif", std::ios::binary),
        mid(dir / "parcels.mid", std::ios::binary);
    mif << Header();
    mif.setf(std::ios::fixed);
    mif.precision(3);
    if (!big_sheet) WriteRegionPair(mif, mid, big);
  }
  constexpr int kPoints = 200;
  {
    std::ofstream mif(dir / "points.mif", std::ios::binary),
        mid(dir / "points.mid", std::ios::binary);
    mif << Header();
    mif.setf(std::ios::fixed);
    mif.precision(3);
    const double y = 0.5 * (ymin + ymax) + 0.37;
    for (int k = 0; k < kPoints; ++k) {
      const double x = xmin - 20.0 + (xmax - xmin + 40.0) * (k + 0.5) / kPoints;
      mif << "Point " << x << " " << y << "\r\n";
      mid << k << "\r\n";
    }
  }
  const std::vector<std::string> args = {"TarvoMover",
                                         "--p",
                                         (dir / "parcels.mif").string(),
                                         "--f",
                                         (dir / "sheets.mif").string(),
                                         "--i",
                                         (dir / "points.mif").string(),
                                         "--o",
                                         (dir / "out").string(),
                                         "--threads",
                                         std::to_string(threads)};
  std::istringstream in;
  std::ostringstream out, err;
  const auto start = std::chrono::steady_clock::now();
  const int status = RunMover(args, in, out, err);
  const double seconds = Seconds(start);
  // A digest of the moved points, to compare the bytes of two builds.
  uint64_t digest = 14695981039346656037ull;
  for (const char* name : {"points.mif", "points.mid"}) {
    std::ifstream moved(dir / "out" / name, std::ios::binary);
    for (std::istreambuf_iterator<char> c(moved), end; c != end; ++c)
      digest = (digest ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
  }
  std::printf(
      "mover %s=%d sommets points=%d fils=%d secondes=%.3f pic_memoire_kio=%ld statut=%d "
      "empreinte=%016llx\n",
      big_sheet ? "feuille" : "parcelle", n, kPoints, threads, seconds, PeakKib(), status,
      static_cast<unsigned long long>(digest));
  std::fflush(stdout);
  std::filesystem::remove_all(dir);
  return status == 0 ? 0 : 1;
}

}  // namespace

// With an argument, only the mover on a sheet ("feuille") or a parcel
// ("parcelle") of the given vertex count (default 100,000 and 1,000,000) on
// the given number of threads (default 1, 0: every core), or
// only the triangulation of one shape ("nuage", "contour_feuille",
// "contour_parcelle", "contour_parcelle_cm"; default 64,000 points).
int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  if (only == "feuille" || only == "parcelle") {
    const bool sheet = only == "feuille";
    const int n = argc > 2 ? std::atoi(argv[2]) : (sheet ? 100000 : 1000000);
    return MoverRun(sheet, n, argc > 3 ? std::atoi(argv[3]) : 1);
  }
  for (const Shape shape :
       {Shape::Cloud, Shape::SheetOutline, Shape::ParcelOutline, Shape::ParcelOutlineCm}) {
    if (only == ShapeName(shape))
      return TriangulateRun(shape, argc > 2 ? std::atoi(argv[2]) : 64000);
  }
  int failures = 0;
  failures += tarvo_bench::RunEachSizeInChild(
      {16000, 64000, 1000000}, [](int n) { return TriangulateRun(Shape::Cloud, n); });
  // Outlines change more triangles per point (every triangle whose circle,
  // drawn through the far corners of the enclosing triangle, holds it).
  for (const Shape shape : {Shape::SheetOutline, Shape::ParcelOutline, Shape::ParcelOutlineCm}) {
    failures += tarvo_bench::RunEachSizeInChild(
        {16000, 64000, 256000}, [shape](int n) { return TriangulateRun(shape, n); });
  }
  // The sheet on one thread and on every core: what each moving thread
  // keeps of it shows in the second.
  for (const int threads : {1, 0}) {
    failures += tarvo_bench::RunEachSizeInChild(
        {100000}, [threads](int n) { return MoverRun(true, n, threads); });
  }
  failures +=
      tarvo_bench::RunEachSizeInChild({1000000}, [](int n) { return MoverRun(false, n, 1); });
  return failures == 0 ? 0 : 1;
}
