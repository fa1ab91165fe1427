// SPDX-License-Identifier: MIT
#include "SeededMoverInputs.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "mover/MoverApp.h"
#include "mover/MoverDriver.h"
#include "support/TestSupport.h"

namespace mover_test {

namespace {

using xgeo_test::WriteFileBytes;

// Writes random but seeded sheets, parcels and objects as MIF and MID files, then runs the mover
// on them in process and collects what it produced. One Draw passes through the sheets, the
// parcels and the objects in that order, so adding or removing a draw changes everything generated
// after it. The before rings of the parcels go on to the object writer, which aims its points at
// their vertices and sides. RunSeededMover expects the file names that WriteScenario gives, so the
// scenario must be written to the same folder first.
std::string Coord(const XPt2D& p) {
  char buffer[80];
  // Four decimals keep offsets such as 0.0005 and -0.0009 from Near; three would round them to
  // whole millimetres.
  std::snprintf(buffer, sizeof buffer, "%.4f %.4f\r\n", p.x, p.y);
  return buffer;
}

// Collects the geometry and the attribute rows side by side. Each object adds exactly one row, so
// the n-th line of the MID file belongs to the n-th object of the MIF file.
class MifFile {
 public:
  // The ring is written as given, with its own vertex count: a ring without a repeated first point
  // stays open in the file.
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
  // The base is a path without extension. The header is added only here, so objects can be
  // appended in any number before.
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
  // The shift grows with the position, so shapes are sheared and not just moved: (40, 10) gets dx
  // = 0.4 and dy = 0.6, each within 5 mm.
  const double dx = 0.3 + 0.01 * p.y + 0.001 * draw.Int(-5, 5);
  const double dy = -0.2 + 0.02 * p.x + 0.001 * draw.Int(-5, 5);
  return XPt2D(p.x + dx, p.y + dy);
}

}  // namespace

// Each vertex draws its own noise, so a corner shared by two rings may land up to 10 mm apart on
// each axis. The same would happen to the two ends of a closed ring if the last point were not
// overwritten.
Ring Moved(const Ring& ring, Draw& draw) {
  Ring out;
  for (const XPt2D& p : ring)
    out.push_back(After(p, draw));
  // A closed ring stays closed.
  if (ring.size() > 1 && ring.front() == ring.back()) out.back() = out.front();
  return out;
}

// Runs from the lower left corner up the left side first; WriteParcels relies on this order when
// it inserts a fifth vertex.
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
      // Each of the four loops stops before the corner that the next one starts with, which gives
      // 16 distinct vertices and no repeats before the ring is closed.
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
  // Only before rings added through here are returned, so objects are not aimed on purpose at the
  // special features written at the end.
  const auto add = [&](const Ring& ring) {
    parcels.Region(ring);
    parcels.Region(Moved(ring, draw));
    befores.push_back(ring);
  };
  // The 8 x 8 cells cover the same 80 m square as the four sheets.
  if (layout == Layout::Grid) {
    // Squares of 10 m on the sheet grid: neighbours share corners and sides.
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j)
        if (draw.Chance(45)) add(Box(10.0 * i, 10.0 * j, 10.0, 10.0, draw.Chance(50)));
  } else {
    const int count = draw.Int(8, 24);
    for (int k = 0; k < count; ++k) {
      // With Borders x lies between 28 and 44, so many parcels straddle the sheet border at x =
      // 40: x = 36 with a width of 8 ends at 44.
      const double x =
          layout == Layout::Borders ? 40.0 + draw.Lattice(-12, 4, 0.5) : draw.Lattice(-5, 70, 0.25);
      const double y = draw.Lattice(-5, 70, 0.25);
      const double w = draw.Lattice(2, 12, 0.5), h = draw.Lattice(2, 12, 0.5);
      // Index 2 lies between the upper left and upper right corners, so the extra vertex falls on
      // the top side without changing the shape.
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
  // Dropping the closing point leaves four vertices against five.
  parcels.Region(Ring(five.begin(), five.end() - 1));
  // An even number of features comes before this line, so it stands where a before polygon would.
  // Placed earlier, it could shift the pairs that follow.
  parcels.Pline({XPt2D(1, 1), XPt2D(2, 2)});
  if (draw.Chance(50)) parcels.Region(Box(60, 60, 5, 5, true));
  parcels.Write(base);
  return befores;
}

// A point near q: exactly on it, or off by amounts around the snap distances.
XPt2D Near(const XPt2D& q, Draw& draw) {
  // The values lie just under and over 0.001 and 0.01. The axes are drawn apart, so -0.0009 on
  // both gives a distance of about 0.00127, over 0.001 although neither axis is.
  static const double kOffsets[] = {0.0, 0.0005, -0.0009, 0.0011, 0.005, -0.0099, 0.0101, 0.5};
  const double dx = kOffsets[draw.Int(0, 7)];
  const double dy = kOffsets[draw.Int(0, 7)];
  return XPt2D(q.x + dx, q.y + dy);
}

namespace {

// A point where things are hard: a parcel or sheet vertex, the middle of a
// parcel side, a lattice point, or well outside every sheet.
XPt2D HardPoint(const std::vector<Ring>& parcels, Draw& draw) {
  // Values 0 and 1 give a parcel vertex, 2 a side, 3 the 10 m lattice, 4 a point outside; the
  // rest, and 0 to 2 when there are no parcels, reach the fine lattice at the end.
  const int what = draw.Int(0, 9);
  if (what <= 2 && !parcels.empty()) {
    const Ring& r =
        parcels[static_cast<std::size_t>(draw.Int(0, static_cast<int>(parcels.size()) - 1))];
    const std::size_t k = static_cast<std::size_t>(draw.Int(0, static_cast<int>(r.size()) - 1));
    const XPt2D& a = r[k];
    if (what == 2) {
      // The modulo makes the last side of an open ring count. On a closed ring the last index
      // pairs two equal points, and the middle is that corner itself.
      const XPt2D& b = r[(k + 1) % r.size()];
      return XPt2D((a.x + b.x) / 2, (a.y + b.y) / 2);
    }
    return Near(a, draw);
  }
  if (what == 3) return Near(XPt2D(draw.Lattice(0, 80, 10), draw.Lattice(0, 80, 10)), draw);
  // The sheets start at x = 0, so these points are at least 20 m to the left of them.
  if (what == 4) return XPt2D(draw.Lattice(-30, -20, 1), draw.Lattice(0, 80, 1));
  return XPt2D(draw.Lattice(-2, 82, 0.25), draw.Lattice(-2, 82, 0.25));
}

}  // namespace

void WriteObjects(const std::string& base, const std::vector<Ring>& parcels, Draw& draw,
                  int count) {
  MifFile objects;
  // A count given by the caller skips this draw. The fixed line written at the end comes on top of
  // the count.
  if (count == 0) count = draw.Int(20, 40);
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
      // With n = 2 this gives three points that go out and back, a region without area; larger
      // ones may cross themselves.
      pts.push_back(pts.front());
      objects.Region(pts);
    }
  }
  // The same vertex twice, to be reported as a duplicate on both sides.
  objects.Pline({XPt2D(15, 15), XPt2D(15, 15), XPt2D(35, 5)});
  objects.Write(base);
}

void WriteScenario(const std::string& folder, const Scenario& scenario) {
  Draw draw(scenario.seed);
  WriteSheets(folder + "/feuilles", draw);
  const std::vector<Ring> parcels = WriteParcels(folder + "/parcelles_poly", scenario.layout, draw);
  WriteObjects(folder + "/objets", parcels, draw, scenario.objects);
}

std::vector<Scenario> Scenarios() {
  std::vector<Scenario> all;
  static const char* const kGrid[] = {"grid1", "grid2", "grid3", "grid4", "grid5",
                                      "grid6", "grid7", "grid8", "grid9", "grid10"};
  static const char* const kScattered[] = {"scattered1", "scattered2", "scattered3", "scattered4",
                                           "scattered5", "scattered6", "scattered7", "scattered8"};
  static const char* const kBorders[] = {"borders1", "borders2", "borders3",
                                         "borders4", "borders5", "borders6"};
  // The counter runs through the grid, scattered and borders names in turn, so a name inserted in
  // one list changes the seeds of all later ones. The crowd scenarios carry seeds of their own and
  // do not advance it.
  uint32_t seed = 20261214;
  for (const char* name : kGrid)
    all.push_back({name, Layout::Grid, seed++});
  for (const char* name : kScattered)
    all.push_back({name, Layout::Scattered, seed++});
  // The last value fixes the number of objects, which WriteObjects otherwise draws between 20 and
  // 40.
  all.push_back({"crowd1", Layout::Grid, 20270104, 700});
  all.push_back({"crowd2", Layout::Scattered, 20270105, 900});
  for (const char* name : kBorders)
    all.push_back({name, Layout::Borders, seed++});
  return all;
}

MoverRun RunSeededMover(const std::string& folder, const std::string& out_name,
                        const std::vector<std::string>& extra_args,
                        const std::function<void(MoverSettings&)>& adjust) {
  const std::string out_dir = folder + "/" + out_name;
  // An existing folder is accepted and not emptied, so runs to be compared need different output
  // names.
  std::filesystem::create_directories(out_dir);
  std::vector<std::string> args = {"TarvoMover",
                                   "--p",
                                   folder + "/parcelles_poly.mif",
                                   "--f",
                                   folder + "/feuilles.mif",
                                   "--i",
                                   folder + "/objets.mif",
                                   "--o",
                                   out_dir,
                                   "--proj",
                                   "L93"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  // An empty input stream ends at once, so reading from it cannot wait for a user.
  std::istringstream in;
  std::ostringstream out, err;
  MoverRun run;
  MoverSettings settings;
  // Refused settings give status -1 and the error text only; the driver is not run and no output
  // is read.
  if (!ReadMoverSettings(args, in, out, err, &settings)) {
    run.status = -1;
    run.err = err.str();
    return run;
  }
  // Changes must come after the arguments are read and before the driver is built from the
  // settings.
  if (adjust) adjust(settings);
  MoverDriver driver(settings, out, err);
  run.status = driver.Run();
  run.out = out.str();
  run.err = err.str();
  run.mif = xgeo_test::ReadFileBytes(out_dir + "/objets.mif");
  run.mid = xgeo_test::ReadFileBytes(out_dir + "/objets.mid");
  run.log = xgeo_test::ReadFileBytes(out_dir + "/TavroMover_log.csv");
  return run;
}

}  // namespace mover_test
