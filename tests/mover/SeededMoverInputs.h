// SPDX-License-Identifier: MIT
#pragma once

// Seeded random inputs of the mover (sheets, parcel pairs, features to move)
// that lean on the hard cases: integer grids (ties in x, four points on one
// circle), points exactly on triangle edges and vertices, coincident vertices
// of neighbouring parcels, points a hair from a vertex around the snap
// distances, parcels across sheet borders, pairs of unequal vertex counts,
// features of fewer than 3 vertices and an unpaired last parcel.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "mover/MoverSettings.h"
#include "xgeo/core/XPt2D.h"

namespace mover_test {

using Ring = std::vector<XPt2D>;

enum class Layout { Grid, Scattered, Borders };

struct Scenario {
  const char* name;
  Layout layout;
  uint32_t seed;
  // Objects to move; 0: a drawn count of 20 to 40. Crowds of hundreds come
  // to the moving threads in many batches, in many orders.
  int objects = 0;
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

// The ring under a smooth deformation rounded to the millimetre, plus a few
// random millimetres; a closed ring stays closed.
Ring Moved(const Ring& ring, Draw& draw);
Ring Box(double x0, double y0, double w, double h, bool closed);
// A point near q: exactly on it, or off by amounts around the snap distances.
XPt2D Near(const XPt2D& q, Draw& draw);

// Sheets: a 2 x 2 block of 40 m squares sharing their borders, with a vertex
// every 10 m on each side, as before/after pairs in base.mif/.mid.
void WriteSheets(const std::string& base, Draw& draw);
// Parcel pairs as the pairing program writes them (before, after, ...);
// returns the before rings.
std::vector<Ring> WriteParcels(const std::string& base, Layout layout, Draw& draw);
// Points, lines and regions with their vertices at hard places: count of
// them, or 20 to 40 when count is 0.
void WriteObjects(const std::string& base, const std::vector<Ring>& parcels, Draw& draw,
                  int count = 0);

// feuilles.mif, parcelles_poly.mif and objets.mif (with their .mid) of the
// scenario in folder.
void WriteScenario(const std::string& folder, const Scenario& scenario);

// Grids, scattered parcels, crowds of objects and parcels across sheet
// borders, each with seeds of their own.
std::vector<Scenario> Scenarios();

// What a mover run on a scenario gave: exit status, console, and the bytes
// of the three output files in its output folder.
struct MoverRun {
  int status = 0;
  std::string out, err, mif, mid, log;
};

// TarvoMover's command line on the scenario in folder, with the extra
// arguments, writing into folder/out_name; adjust changes the settings read
// before the run.
MoverRun RunSeededMover(const std::string& folder, const std::string& out_name,
                        const std::vector<std::string>& extra_args,
                        const std::function<void(MoverSettings&)>& adjust = {});

}  // namespace mover_test
