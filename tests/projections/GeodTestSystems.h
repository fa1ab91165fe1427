// SPDX-License-Identifier: MIT
#pragma once

// Systems of the conversion service as the tests see them: their area (a
// longitude/latitude box in degrees, in which test points are taken) and how
// PROJ writes them, with the datum shift the converters use for a given pair.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "xgeo/core/XMath.h"
#include "xgeo/projections/XGeodDispatcher.h"

namespace geod_test {

// Longitude/latitude box in degrees.
struct Area {
  double lon_min;
  double lon_max;
  double lat_min;
  double lat_max;
};

enum class Family { Mainland, Overseas, NewCaledonia, WebMercator };

struct System {
  int32_t index;
  const char* name;
  Family family;
  Area area;
};

constexpr Area kWorld{-170.0, 170.0, -80.0, 80.0};
constexpr Area kFrance{-4.8, 8.2, 42.4, 51.0};
constexpr Area kEurope{-10.0, 30.0, 36.0, 64.0};
constexpr Area kAntilles{-63.15, -60.8, 14.4, 18.1};
constexpr Area kGuyane{-54.5, -51.7, 2.2, 5.7};
constexpr Area kReunion{55.22, 55.83, -21.38, -20.88};
constexpr Area kSaintPierre{-56.45, -56.1, 46.75, 47.12};
constexpr Area kMayotte{45.02, 45.28, -12.98, -12.64};
constexpr Area kGrandeTerre{163.6, 167.9, -22.6, -20.1};

inline const std::vector<System>& Systems() {
  static const std::vector<System> systems = {
      {0, "RGF93", Family::Mainland, {-180.0, 180.0, -85.0, 85.0}},
      {1, "L1", Family::Mainland, {-4.8, 8.0, 48.2, 51.0}},
      {2, "L2", Family::Mainland, {-4.8, 8.0, 45.5, 48.1}},
      {3, "L3", Family::Mainland, {-1.8, 7.6, 42.8, 45.4}},
      {4, "L4", Family::Mainland, {8.5, 9.6, 41.4, 43.0}},
      {5, "L2E", Family::Mainland, kFrance},
      {6, "L93", Family::Mainland, kFrance},
      {7, "CC42", Family::Mainland, {-4.8, 9.5, 41.3, 43.0}},
      {8, "CC43", Family::Mainland, {-4.8, 9.5, 42.0, 44.0}},
      {9, "CC44", Family::Mainland, {-4.8, 8.2, 43.0, 45.0}},
      {10, "CC45", Family::Mainland, {-4.8, 8.2, 44.0, 46.0}},
      {11, "CC46", Family::Mainland, {-4.8, 8.2, 45.0, 47.0}},
      {12, "CC47", Family::Mainland, {-4.8, 8.2, 46.0, 48.0}},
      {13, "CC48", Family::Mainland, {-4.8, 8.2, 47.0, 49.0}},
      {14, "CC49", Family::Mainland, {-4.8, 8.2, 48.0, 50.0}},
      {15, "CC50", Family::Mainland, {-4.8, 8.2, 49.0, 51.0}},
      {16, "ETRS89_LCC", Family::Mainland, kEurope},
      {17, "ETRS89_LAEA", Family::Mainland, kEurope},
      {18, "ETRS89TM30", Family::Mainland, {-6.0, 0.0, 42.5, 51.0}},
      {19, "ETRS89TM31", Family::Mainland, {0.0, 6.0, 42.5, 51.0}},
      {20, "ETRS89TM32", Family::Mainland, {6.0, 12.0, 42.5, 51.0}},
      {51, "FortDesaix", Family::Overseas, {-61.22, -60.82, 14.42, 14.86}},
      {52, "SainteAnne", Family::Overseas, {-61.78, -61.02, 15.88, 16.48}},
      {53, "FortMarigot", Family::Overseas, {-63.14, -62.8, 17.87, 18.1}},
      {54, "RRAF", Family::Overseas, kAntilles},
      {55, "RGAF09", Family::Overseas, kAntilles},
      {61, "CSG1967UTM21", Family::Overseas, kGuyane},
      {62, "CSG1967UTM22", Family::Overseas, kGuyane},
      {63, "RGFG95", Family::Overseas, kGuyane},
      {71, "PitonNeiges", Family::Overseas, kReunion},
      {72, "RGR92", Family::Overseas, kReunion},
      {81, "SPM1950", Family::Overseas, kSaintPierre},
      {82, "RGSPM06", Family::Overseas, kSaintPierre},
      {91, "Combani1950", Family::Overseas, kMayotte},
      {92, "Cadastre1997", Family::Overseas, kMayotte},
      {93, "RGM04", Family::Overseas, kMayotte},
      {100, "WebMercator", Family::WebMercator, kWorld},
      {110, "IGN72GrandeTerre", Family::NewCaledonia, kGrandeTerre},
      {111, "NEA74Noumea", Family::NewCaledonia, {166.38, 166.52, -22.32, -22.2}},
      {112, "RGNC1991LambertNC", Family::NewCaledonia, kGrandeTerre},
      {113, "RGNC1991UTM57", Family::NewCaledonia, {157.0, 162.0, -22.0, -19.0}},
      {114, "RGNC1991UTM58", Family::NewCaledonia, kGrandeTerre},
      {115, "RGNC1991UTM59", Family::NewCaledonia, {168.0, 172.0, -23.0, -20.0}},
  };
  return systems;
}

inline const System& SystemOf(int32_t index) {
  for (const System& s : Systems()) {
    if (s.index == index) return s;
  }
  return Systems().front();
}

inline std::string SystemName(int32_t index) {
  return SystemOf(index).name;
}

// The area of a pair: where both systems are in use. When they share none,
// the area of the NTF zone 1 to 4 of the pair (the southernmost when both
// are), since a zone northing above 1000000 reads as carrying the zone
// number; otherwise the area of the planar side, the source's first.
inline Area PairArea(int32_t from, int32_t to) {
  const Area a = SystemOf(from).area;
  const Area b = SystemOf(to).area;
  const Area both{std::max(a.lon_min, b.lon_min), std::min(a.lon_max, b.lon_max),
                  std::max(a.lat_min, b.lat_min), std::min(a.lat_max, b.lat_max)};
  if (both.lon_min < both.lon_max && both.lat_min < both.lat_max) return both;
  const bool from_zone = from >= 1 && from <= 4;
  const bool to_zone = to >= 1 && to <= 4;
  if (from_zone && to_zone) return from > to ? a : b;
  if (from_zone) return a;
  if (to_zone) return b;
  return from == 0 || from == 100 ? b : a;
}

// The parameter set ('A' to 'M') the overseas converter must pick for a pair,
// or 0 when it must refuse it.
inline char ExpectedDomSet(int32_t from, int32_t to) {
  struct Row {
    int32_t from;
    int32_t to;
    char set;
  };
  static const Row rows[] = {
      {0, 51, 'B'},  {0, 54, 'B'},  {0, 55, 'B'},  {0, 52, 'D'},  {0, 53, 'F'},  {0, 61, 'H'},
      {0, 62, 'I'},  {0, 63, 'I'},  {0, 71, 'M'},  {0, 72, 'M'},  {0, 81, 'J'},  {0, 82, 'J'},
      {0, 91, 'K'},  {0, 93, 'K'},  {0, 92, 'L'},  {51, 0, 'B'},  {51, 54, 'B'}, {51, 55, 'C'},
      {52, 0, 'D'},  {52, 54, 'D'}, {52, 55, 'E'}, {53, 0, 'F'},  {53, 54, 'F'}, {53, 55, 'G'},
      {54, 0, 'B'},  {54, 55, 'A'}, {54, 51, 'B'}, {54, 52, 'D'}, {54, 53, 'F'}, {55, 0, 'C'},
      {55, 54, 'A'}, {55, 51, 'C'}, {55, 52, 'E'}, {55, 53, 'G'}, {61, 0, 'H'},  {61, 63, 'H'},
      {62, 0, 'I'},  {62, 63, 'I'}, {63, 0, 'I'},  {63, 62, 'I'}, {63, 61, 'H'}, {71, 0, 'M'},
      {71, 72, 'M'}, {72, 0, 'M'},  {72, 71, 'M'}, {81, 0, 'J'},  {81, 82, 'J'}, {82, 0, 'J'},
      {82, 81, 'J'}, {91, 0, 'K'},  {91, 93, 'K'}, {92, 0, 'L'},  {92, 93, 'L'}, {93, 0, 'K'},
      {93, 91, 'K'}, {93, 92, 'L'},
  };
  for (const Row& r : rows) {
    if (r.from == from && r.to == to) return r.set;
  }
  return 0;
}

// Latitudes where RRAF -> RGAF09 changes parameters (degrees).
constexpr double kBandEdges[] = {14.274, 15.001, 15.824, 16.601, 17.824};

// A grid of n x n longitude/latitude points (degrees) inside an area, kept
// clear of the RRAF/RGAF09 band edges so that both sides of a comparison pick
// the same band.
inline std::vector<std::pair<double, double>> Grid(const Area& area, int n) {
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double lon = area.lon_min + (area.lon_max - area.lon_min) * (i + 0.5) / n;
      double lat = area.lat_min + (area.lat_max - area.lat_min) * (j + 0.5) / n;
      for (double edge : kBandEdges) {
        if (std::fabs(lat - edge) < 0.01) lat = edge + (lat < edge ? -0.01 : 0.01);
      }
      points.emplace_back(lon, lat);
    }
  }
  return points;
}

// The family whose converter handles a pair of distinct catalogue systems,
// as the dispatcher routes it; false when the pair is refused.
inline bool ExpectedFamily(int32_t from, int32_t to, Family& family) {
  const Family f = SystemOf(from).family;
  const Family t = SystemOf(to).family;
  if (from <= 20 && to <= 20) {
    family = Family::Mainland;
    return true;
  }
  if (ExpectedDomSet(from, to) != 0) {
    family = Family::Overseas;
    return true;
  }
  if ((from == 110 && to == 111) || (from == 111 && to == 110)) return false;
  if ((f == Family::NewCaledonia || from == 0) && (t == Family::NewCaledonia || to == 0)) {
    family = Family::NewCaledonia;
    return true;
  }
  // Web Mercator reaches whatever geographic coordinates reach.
  Family via = Family::WebMercator;
  if ((from == 100 && ExpectedFamily(0, to, via)) || (to == 100 && ExpectedFamily(from, 0, via))) {
    family = Family::WebMercator;
    return true;
  }
  return false;
}

// Every pair of distinct catalogue systems the dispatcher must accept.
inline std::vector<std::pair<int32_t, int32_t>> ExpectedPairs() {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (const System& f : Systems()) {
    for (const System& t : Systems()) {
      Family family = Family::Mainland;
      if (f.index != t.index && ExpectedFamily(f.index, t.index, family)) {
        pairs.emplace_back(f.index, t.index);
      }
    }
  }
  return pairs;
}

// A point of the grid of a pair (degrees) in the source system's own
// coordinates, through the dispatcher (radians for system 0).
inline bool SourcePoint(int32_t from, double lon, double lat, double& x, double& y) {
  const double lambda = lon * XGEO_PI / 180.0;
  const double phi = lat * XGEO_PI / 180.0;
  if (from == 0) {
    x = lambda;
    y = phi;
    return true;
  }
  return ConvertCoordinates(0, from, lambda, phi, x, y);
}

// A datum shift as published (towgs84 order aside): translations in metres,
// scale in ppm, position vector rotations in arc seconds, datum -> RGF93/WGS84.
struct Shift {
  double tx = 0.0;
  double ty = 0.0;
  double tz = 0.0;
  double d_ppm = 0.0;
  double rx = 0.0;
  double ry = 0.0;
  double rz = 0.0;

  bool IsZero() const {
    return tx == 0.0 && ty == 0.0 && tz == 0.0 && d_ppm == 0.0 && rx == 0.0 && ry == 0.0 &&
           rz == 0.0;
  }
  Shift Negated() const { return Shift{-tx, -ty, -tz, -d_ppm, -rx, -ry, -rz}; }
  double Rotation() const {
    return std::sqrt(rx * rx + ry * ry + rz * rz) * XGEO_PI / (180.0 * 3600.0);
  }
  double Scale() const { return std::fabs(d_ppm) * 1e-6; }
  double Translation() const { return std::sqrt(tx * tx + ty * ty + tz * tz); }
};

constexpr double kEarthRadius = 6378137.0;

inline Shift DomSetShift(char set) {
  switch (set) {
    case 'A':
      return {1.2239, 2.4156, -1.7598, 0.2387, 0.038, -0.16101, -0.04925};
    case 'B':
      return {126.926, 547.939, 130.409, 13.82265, -2.7867, 5.1612, -0.8584};
    case 'C':
      return {127.744, 547.069, 118.359, 14.1012, -3.1116, 4.9509, -0.8837};
    case 'D':
      return {-472.29, -5.63, -304.12, 1.8984, 0.4362, -0.8374, 0.2563};
    case 'E':
      return {-471.06, -3.212, -305.843, 2.1353, 0.4752, -0.9978, 0.2068};
    case 'F':
      return {136.596, 248.148, -429.789, 0, 0, 0, 0};
    case 'G':
      return {151.613, 253.832, -429.084, -0.3971, -0.0506, 0.0958, -0.5974};
    case 'H':
    case 'I':
      return {-193.066, 236.993, 105.447, 1.5649, 0.4814, -0.8074, 0.1276};
    case 'J':
      return {-95.593, 573.763, 173.442, 42.6265, -0.9602, 1.251, -1.3918};
    case 'K':
      return {-599.928, -275.552, -195.665, 49.2814, -0.0835, -0.4715, 0.0602};
    case 'L':
      return {-381.788, -57.501, -256.673, 0, 0, 0, 0};
    case 'M':
      return {789.524, -626.486, -89.904, -32.3241, 0.6006, 76.7946, -10.5788};
    default:
      return {};
  }
}

// RRAF -> RGAF09 at a latitude in degrees.
inline Shift RrafBandShift(double lat) {
  if (lat >= 14.274 && lat <= 15.001) {
    return {0.7696, -0.8692, -12.0631, 0.2529, -0.32511, -0.21041, -0.0239};
  }
  if (lat >= 17.824) return {14.6642, 5.2493, 0.1981, -0.4067, -0.06838, 0.09141, -0.58131};
  return DomSetShift('A');
}

inline bool IsOverseasLocal(int32_t s) {
  return s == 51 || s == 52 || s == 53 || s == 61 || s == 62 || s == 71 || s == 81 || s == 91 ||
         s == 92;
}

// The shift of system s, source or target of a pair with partner, towards
// RGF93/WGS84, at a latitude in degrees. Web Mercator goes through geographic
// coordinates.
inline Shift SystemShift(int32_t s, int32_t partner, bool s_is_target, double lat) {
  if (partner == 100) partner = 0;
  if (s >= 1 && s <= 5) return {-168.0, -60.0, 320.0, 0, 0, 0, 0};
  if (s == 54 && partner == 55) return RrafBandShift(lat);
  if (IsOverseasLocal(s)) {
    return DomSetShift(s_is_target ? ExpectedDomSet(partner, s) : ExpectedDomSet(s, partner));
  }
  if (s == 110) return {97.295, -263.247, 310.882, 13.325904, -1.599871, 0.838616, 3.140889};
  if (s == 111) {
    return {-166.207, -154.777, 254.831, -30.859839, -37.544387, 7.701146, -10.202481};
  }
  return {};
}

inline bool SameShift(const Shift& a, const Shift& b) {
  return a.tx == b.tx && a.ty == b.ty && a.tz == b.tz && a.d_ppm == b.d_ppm && a.rx == b.rx &&
         a.ry == b.ry && a.rz == b.rz;
}

// Piton des Neiges publishes its own parameters from RGR92 towards the local
// datum.
constexpr Shift kPitonReverse{-789.99, 627.333, 89.685, 32.2083, -0.6072, -76.8019, 10.568};

// The datum shifts of the two sides of a conversion from -> to, as PROJ takes
// them (+towgs84 of the source, applied forward, and of the target, applied
// inverted). Piton des Neiges as a target is reached with its own parameters
// applied forward from the global side, or inverted with opposite signs from
// Web Mercator, whose sphere cannot carry a datum shift.
inline void PairTowgs84(int32_t from, int32_t to, double lat, Shift& source, Shift& target) {
  source = SystemShift(from, to, false, lat);
  target = SystemShift(to, from, true, lat);
  if (to == 71) {
    source = from == 100 ? Shift{} : kPitonReverse;
    target = from == 100 ? kPitonReverse.Negated() : Shift{};
  }
}

// One datum step of a conversion: the shift and whether PROJ inverts it.
struct DatumStep {
  Shift shift;
  bool inverted;
};

// The datum steps a conversion from -> to goes through at a latitude in
// degrees: none when both sides are on the same datum.
inline std::vector<DatumStep> PairShifts(int32_t from, int32_t to, double lat) {
  Shift a;
  Shift b;
  PairTowgs84(from, to, lat, a, b);
  std::vector<DatumStep> steps;
  if (SameShift(a, b)) return steps;
  if (!a.IsZero()) steps.push_back({a, false});
  if (!b.IsZero()) steps.push_back({b, true});
  return steps;
}

// What two forms of one seven-parameter similarity may differ by (metres).
// PROJ multiplies the rotations by the scale factor, the converters do not;
// PROJ inverts to first order (transposed rotations, translations removed
// first), the converters exactly or with published reverse parameters.
inline double HelmertFormAllowance(const DatumStep& step) {
  const double r = step.shift.Rotation();
  const double d = step.shift.Scale();
  if (!step.inverted) return kEarthRadius * d * r;
  return kEarthRadius * (r * r + d * r + d * d) + step.shift.Translation() * (r + d);
}

// How many of the published NTF cone constants (rounded to the centimetre for
// C, to 1e-10 for n) a conversion uses beside exact cones: each zone of a
// zone-to-zone step, and the extended zone when a zone 1 to 4 goes to or from
// RGF93 (the datum change works on the cone computed from its parameters).
inline int PublishedNtfCones(int32_t from, int32_t to) {
  const auto side = [](int32_t s, int32_t other) {
    const bool other_ntf = other >= 1 && other <= 5;
    if (s >= 1 && s <= 4) return other_ntf ? 1 : 2;
    if (s == 5) return (other >= 1 && other <= 4) ? 1 : 0;
    return 0;
  };
  return side(from, to) + side(to, from);
}

// What the rounding of one published cone may move a point by (metres): half a
// unit of the last digit of C and of n over a cone radius of at most 7100 km,
// and of Ys.
constexpr double kPublishedConeAllowance = 7.1e6 * (0.005 / 11.6e6 + 5e-11) + 0.0005;

// What a 2-D round trip through another datum may miss by (metres): the
// height the point takes on the other datum is not carried back, and the
// normals of the two datums differ by about the size of the shift over the
// Earth's radius.
inline double DroppedHeightAllowance(const Shift& s) {
  const double size = s.Translation() + kEarthRadius * (s.Scale() + s.Rotation());
  return size * size / kEarthRadius;
}

}  // namespace geod_test
