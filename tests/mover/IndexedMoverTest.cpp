// The indexed mover (grids over the pairs, reused triangulations) against the
// direct scans on random inputs: every output file and the console text must
// be the same bytes. The inputs lean on the hard cases: integer grids (ties in
// x, four points on one circle), points exactly on triangle edges and
// vertices, coincident vertices of neighbouring parcels, points a hair from a
// vertex around the snap distances, parcels across sheet borders, pairs of
// unequal vertex counts, features of fewer than 3 vertices and an unpaired
// last parcel.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "MoverTestFeatures.h"
#include "mover/MoverApp.h"
#include "mover/MoverDriver.h"
#include "mover/XTrigField.h"
#include "support/TestSupport.h"
#include "xgeo/core/XPt2D.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

using Ring = std::vector<XPt2D>;

enum class Layout { Grid, Scattered, Borders };

struct Scenario {
  const char* name;
  Layout layout;
  uint32_t seed;
};

// Integer draws only: the same on every standard library.
class Draw {
 public:
  explicit Draw(uint32_t seed) : rng_(seed) {}
  int Int(int lo, int hi) {
    return lo + static_cast<int>(rng_() % static_cast<uint32_t>(hi - lo + 1));
  }
  bool Chance(int percent) { return Int(0, 99) < percent; }
  // A multiple of step in [lo, hi].
  double Lattice(double lo, double hi, double step) {
    return lo + step * Int(0, static_cast<int>((hi - lo) / step));
  }

 private:
  std::mt19937 rng_;
};

std::string Coord(const XPt2D& p) {
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%.4f %.4f\r\n", p.x, p.y);
  return buffer;
}

class MifFile {
 public:
  void Region(const Ring& ring) {
    mif_ += "Region 1\r\n" + std::to_string(ring.size()) + "\r\n";
    for (const XPt2D& p : ring)
      mif_ += Coord(p);
    Row();
  }
  void Pline(const Ring& pts) {
    mif_ += "Pline " + std::to_string(pts.size()) + "\r\n";
    for (const XPt2D& p : pts)
      mif_ += Coord(p);
    Row();
  }
  void Point(const XPt2D& p) {
    mif_ += "Point " + Coord(p);
    Row();
  }
  void Write(const std::string& base) const {
    WriteFileBytes(base + ".mif",
                   "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\n"
                   "Columns 1\r\n  NUM Integer\r\nData\r\n" +
                       mif_);
    WriteFileBytes(base + ".mid", mid_);
  }

 private:
  void Row() { mid_ += std::to_string(++rows_) + "\r\n"; }
  std::string mif_, mid_;
  int rows_ = 0;
};

// A smooth deformation rounded to the millimetre, plus a few random millimetres.
XPt2D After(const XPt2D& p, Draw& draw) {
  const double dx = 0.3 + 0.01 * p.y + 0.001 * draw.Int(-5, 5);
  const double dy = -0.2 + 0.02 * p.x + 0.001 * draw.Int(-5, 5);
  return XPt2D(p.x + dx, p.y + dy);
}

Ring Moved(const Ring& ring, Draw& draw) {
  Ring out;
  for (const XPt2D& p : ring)
    out.push_back(After(p, draw));
  // A closed ring stays closed.
  if (ring.size() > 1 && ring.front() == ring.back()) out.back() = out.front();
  return out;
}

Ring Box(double x0, double y0, double w, double h, bool closed) {
  Ring r = {XPt2D(x0, y0), XPt2D(x0, y0 + h), XPt2D(x0 + w, y0 + h), XPt2D(x0 + w, y0)};
  if (closed) r.push_back(r.front());
  return r;
}

// Sheets: a 2 x 2 block of 40 m squares sharing their borders, with a vertex
// every 10 m on each side.
void WriteSheets(const std::string& base, Draw& draw) {
  MifFile sheets;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      Ring ring;
      const double x0 = 40.0 * i, y0 = 40.0 * j;
      for (int k = 0; k < 4; ++k)
        ring.emplace_back(x0, y0 + 10.0 * k);
      for (int k = 0; k < 4; ++k)
        ring.emplace_back(x0 + 10.0 * k, y0 + 40.0);
      for (int k = 0; k < 4; ++k)
        ring.emplace_back(x0 + 40.0, y0 + 40.0 - 10.0 * k);
      for (int k = 0; k < 4; ++k)
        ring.emplace_back(x0 + 40.0 - 10.0 * k, y0);
      ring.push_back(ring.front());
      sheets.Region(ring);
      sheets.Region(Moved(ring, draw));
    }
  }
  sheets.Write(base);
}

// Parcels as the pairing program writes them: before, after, before ...
std::vector<Ring> WriteParcels(const std::string& base, Layout layout, Draw& draw) {
  MifFile parcels;
  std::vector<Ring> befores;
  const auto add = [&](const Ring& ring) {
    parcels.Region(ring);
    parcels.Region(Moved(ring, draw));
    befores.push_back(ring);
  };
  if (layout == Layout::Grid) {
    // Squares of 10 m on the sheet grid: neighbours share corners and sides.
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j)
        if (draw.Chance(45)) add(Box(10.0 * i, 10.0 * j, 10.0, 10.0, draw.Chance(50)));
  } else {
    const int count = draw.Int(8, 24);
    for (int k = 0; k < count; ++k) {
      const double x =
          layout == Layout::Borders ? 40.0 + draw.Lattice(-12, 4, 0.5) : draw.Lattice(-5, 70, 0.25);
      const double y = draw.Lattice(-5, 70, 0.25);
      const double w = draw.Lattice(2, 12, 0.5), h = draw.Lattice(2, 12, 0.5);
      Ring ring = Box(x, y, w, h, false);
      // A fifth vertex in the middle of a side, sometimes.
      if (draw.Chance(40)) ring.insert(ring.begin() + 2, XPt2D(x + w / 2, y + h));
      add(ring);
    }
  }
  // A pair of unequal vertex counts (left out of the field), a feature too
  // small to be a parcel, and an unpaired last polygon.
  const Ring five = {XPt2D(22, 22), XPt2D(22, 27), XPt2D(27, 27), XPt2D(27, 22), XPt2D(22, 22)};
  parcels.Region(five);
  parcels.Region(Ring(five.begin(), five.end() - 1));
  parcels.Pline({XPt2D(1, 1), XPt2D(2, 2)});
  if (draw.Chance(50)) parcels.Region(Box(60, 60, 5, 5, true));
  parcels.Write(base);
  return befores;
}

// A point near q: exactly on it, or off by amounts around the snap distances.
XPt2D Near(const XPt2D& q, Draw& draw) {
  static const double kOffsets[] = {0.0, 0.0005, -0.0009, 0.0011, 0.005, -0.0099, 0.0101, 0.5};
  const double dx = kOffsets[draw.Int(0, 7)];
  const double dy = kOffsets[draw.Int(0, 7)];
  return XPt2D(q.x + dx, q.y + dy);
}

// A point where things are hard: a parcel or sheet vertex, the middle of a
// parcel side, a lattice point, or well outside every sheet.
XPt2D HardPoint(const std::vector<Ring>& parcels, Draw& draw) {
  const int what = draw.Int(0, 9);
  if (what <= 2 && !parcels.empty()) {
    const Ring& r =
        parcels[static_cast<std::size_t>(draw.Int(0, static_cast<int>(parcels.size()) - 1))];
    const std::size_t k = static_cast<std::size_t>(draw.Int(0, static_cast<int>(r.size()) - 1));
    const XPt2D& a = r[k];
    if (what == 2) {
      const XPt2D& b = r[(k + 1) % r.size()];
      return XPt2D((a.x + b.x) / 2, (a.y + b.y) / 2);
    }
    return Near(a, draw);
  }
  if (what == 3) return Near(XPt2D(draw.Lattice(0, 80, 10), draw.Lattice(0, 80, 10)), draw);
  if (what == 4) return XPt2D(draw.Lattice(-30, -20, 1), draw.Lattice(0, 80, 1));
  return XPt2D(draw.Lattice(-2, 82, 0.25), draw.Lattice(-2, 82, 0.25));
}

void WriteObjects(const std::string& base, const std::vector<Ring>& parcels, Draw& draw) {
  MifFile objects;
  const int count = draw.Int(20, 40);
  for (int k = 0; k < count; ++k) {
    const int kind = draw.Int(0, 2);
    if (kind == 0) {
      objects.Point(HardPoint(parcels, draw));
      continue;
    }
    Ring pts;
    const int n = draw.Int(2, 7);
    for (int v = 0; v < n; ++v)
      pts.push_back(HardPoint(parcels, draw));
    if (kind == 1) {
      objects.Pline(pts);
    } else {
      pts.push_back(pts.front());
      objects.Region(pts);
    }
  }
  // The same vertex twice, to be reported as a duplicate on both sides.
  objects.Pline({XPt2D(15, 15), XPt2D(15, 15), XPt2D(35, 5)});
  objects.Write(base);
}

struct MoverRun {
  int status = 0;
  std::string out, err, mif, mid, log;
};

MoverRun RunMoverOn(const TempDir& dir, const std::string& out_name, bool direct, bool compat) {
  const std::string p = dir.Path().string();
  const std::string out_dir = p + "/" + out_name;
  std::filesystem::create_directories(out_dir);
  const std::vector<std::string> args = {"TarvoMover",
                                         "--p",
                                         p + "/parcelles_poly.mif",
                                         "--f",
                                         p + "/feuilles.mif",
                                         "--i",
                                         p + "/objets.mif",
                                         "--o",
                                         out_dir,
                                         "--proj",
                                         "L93"};
  std::istringstream in;
  std::ostringstream out, err;
  MoverRun run;
  MoverSettings settings;
  if (!ReadMoverSettings(args, in, out, err, &settings)) {
    run.status = -1;
    return run;
  }
  settings.direct = direct;
  settings.compat = compat;
  MoverDriver driver(settings, out, err);
  run.status = driver.Run();
  run.out = out.str();
  run.err = err.str();
  run.mif = ReadFileBytes(out_dir + "/objets.mif");
  run.mid = ReadFileBytes(out_dir + "/objets.mid");
  run.log = ReadFileBytes(out_dir + "/TavroMover_log.csv");
  return run;
}

class IndexedMoverTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(IndexedMoverTest, WritesTheBytesOfTheDirectRun) {
  const Scenario& s = GetParam();
  TempDir dir;
  const std::string p = dir.Path().string();
  Draw draw(s.seed);
  WriteSheets(p + "/feuilles", draw);
  const std::vector<Ring> parcels = WriteParcels(p + "/parcelles_poly", s.layout, draw);
  WriteObjects(p + "/objets", parcels, draw);

  // Both algorithms follow the same rules, with the checks on and off.
  std::string mif_by_mode[2];
  for (const bool compat : {false, true}) {
    SCOPED_TRACE(compat ? "compat" : "checks");
    const std::string mode = compat ? "_compat" : "_checks";
    const MoverRun direct = RunMoverOn(dir, "direct" + mode, true, compat);
    const MoverRun indexed = RunMoverOn(dir, "indexed" + mode, false, compat);
    ASSERT_EQ(direct.status, 0) << direct.err;
    EXPECT_EQ(indexed.status, direct.status);
    EXPECT_EQ(indexed.out, direct.out);
    EXPECT_EQ(indexed.err, direct.err);
    EXPECT_EQ(indexed.log, direct.log);
    EXPECT_EQ(indexed.mid, direct.mid);
    EXPECT_EQ(indexed.mif, direct.mif);
    // The run moved something: the written coordinates are not all the input's.
    EXPECT_NE(direct.mif.find("PLINE"), std::string::npos);
    EXPECT_NE(direct.mif, ReadFileBytes(p + "/objets.mif"));
    mif_by_mode[compat ? 1 : 0] = direct.mif;
  }
  // Points on lattice lines lie on triangulation edges: the checks move them.
  EXPECT_NE(mif_by_mode[0], mif_by_mode[1]);
}

std::vector<Scenario> Scenarios() {
  std::vector<Scenario> all;
  static const char* const kGrid[] = {"grid1", "grid2", "grid3", "grid4", "grid5",
                                      "grid6", "grid7", "grid8", "grid9", "grid10"};
  static const char* const kScattered[] = {"scattered1", "scattered2", "scattered3", "scattered4",
                                           "scattered5", "scattered6", "scattered7", "scattered8"};
  static const char* const kBorders[] = {"borders1", "borders2", "borders3",
                                         "borders4", "borders5", "borders6"};
  uint32_t seed = 20261214;
  for (const char* name : kGrid)
    all.push_back({name, Layout::Grid, seed++});
  for (const char* name : kScattered)
    all.push_back({name, Layout::Scattered, seed++});
  for (const char* name : kBorders)
    all.push_back({name, Layout::Borders, seed++});
  return all;
}

INSTANTIATE_TEST_SUITE_P(RandomInputs, IndexedMoverTest, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& param) {
                           return std::string(param.param.name);
                         });

// The field alone, point by point: the indexed Move against MoveDirect on one
// field each, with points walking along lines (so that triangulations are
// reused) and jumping about, many of them on the integer lattice where the
// triangles' edges and corners lie.
class IndexedFieldTest : public ::testing::TestWithParam<uint32_t> {};

::testing::AssertionResult SameBits(const XPt2D& q, const XPt2D& a, const XPt2D& b) {
  if (std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0)
    return ::testing::AssertionSuccess();
  char buffer[200];
  std::snprintf(buffer, sizeof buffer,
                "at (%.17g, %.17g): indexed (%.17g, %.17g), direct (%.17g, %.17g)", q.x, q.y, a.x,
                a.y, b.x, b.y);
  return ::testing::AssertionFailure() << buffer;
}

TEST_P(IndexedFieldTest, MovesEveryPointLikeTheDirectScan) {
  Draw draw(GetParam());
  mover_test::PairList pairs;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      if (draw.Chance(50)) {
        const Ring ring = Box(10.0 * i, 10.0 * j, 10.0, 10.0, false);
        pairs.Add(ring, Moved(ring, draw));
      }
  for (int k = draw.Int(2, 8); k > 0; --k) {
    const Ring ring = Box(draw.Lattice(0, 55, 1), draw.Lattice(0, 55, 1), draw.Lattice(1, 8, 1),
                          draw.Lattice(1, 8, 1), false);
    pairs.Add(ring, Moved(ring, draw));
  }
  // A sheet around everything, with a vertex every 10 m.
  Ring sheet;
  for (int k = 0; k < 6; ++k)
    sheet.emplace_back(0.0, 10.0 * k);
  for (int k = 0; k < 6; ++k)
    sheet.emplace_back(10.0 * k, 60.0);
  for (int k = 0; k < 6; ++k)
    sheet.emplace_back(60.0, 60.0 - 10.0 * k);
  for (int k = 0; k < 6; ++k)
    sheet.emplace_back(60.0 - 10.0 * k, 0.0);
  pairs.Add(sheet, Moved(sheet, draw));

  XTrigField indexed;
  XTrigField direct;
  indexed.Features() = pairs.Flat();
  direct.Features() = pairs.Flat();
  int moved = 0;
  XPt2D q(draw.Lattice(0, 60, 0.5), draw.Lattice(0, 60, 0.5));
  for (int n = 0; n < 1500; ++n) {
    if (draw.Chance(20)) {
      q = XPt2D(draw.Lattice(-5, 65, 0.5), draw.Lattice(-5, 65, 0.5));
    } else {
      q = XPt2D(q.x + 0.5 * draw.Int(-2, 2), q.y + 0.5 * draw.Int(-2, 2));
    }
    const XPt2D at = draw.Chance(10) ? Near(q, draw) : q;
    const XPt2D a = indexed.Move(at, 25.0);
    const XPt2D b = direct.MoveDirect(at, 25.0);
    ASSERT_TRUE(SameBits(at, a, b));
    if (!(b == at)) ++moved;
  }
  // Most points are moved by a triangle, not left on an edge.
  EXPECT_GT(moved, 500);
}

INSTANTIATE_TEST_SUITE_P(RandomFields, IndexedFieldTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u),
                         [](const ::testing::TestParamInfo<uint32_t>& param) {
                           return "seed" + std::to_string(param.param);
                         });

}  // namespace
