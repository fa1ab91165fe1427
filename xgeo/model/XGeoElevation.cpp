// SPDX-License-Identifier: MIT
// Elevation checks, repairs and statistics of 3-D features. Producers store a
// missing elevation as a value at or below 0.1 (usually 0), hence the
// thresholds below.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoVector.h"
#include "xgeo/model/XGeoWalk.h"

using xgeo_walk::Dist;

namespace {

constexpr double kMissingZ = 0.1;
constexpr double kZeroZ = 0.001;

}  // namespace

// Spikes are jumps between consecutive vertices larger than three standard
// deviations of the feature's elevations.
bool XGeoVector::CheckZSpikes(XPt3D& where, double zmin) {
  where = XPt3D(NULL_VALUE, NULL_VALUE, NULL_VALUE);
  const uint32_t n = NbPt();
  if (!Is3D() || n < 2) return true;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  double sum = 0.0;
  double sum2 = 0.0;
  for (uint32_t i = 0; i < n; ++i) {
    const double z = Z(i);
    if (z <= zmin) return false;
    sum += z;
    sum2 += z * z;
  }
  const double mean = sum / n;
  const double s = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
  if (s < 1.0) return true;
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const double jump = std::abs(Z(i + 1) - Z(i));
    if (jump > 3.0 * s) {
      const XPt2D p = Pt(i + 1);
      where = XPt3D(p.x, p.y, jump);
      return false;
    }
  }
  return true;
}

bool XGeoVector::CheckZNotNull(std::string& source) {
  if (!Is3D()) return true;
  {
    XGeoLoadGuard load(this);
    if (!load.Ok()) return false;
    const uint32_t n = NbPt();
    bool all_set = true;
    for (uint32_t i = 0; i < n && all_set; ++i)
      all_set = Z(i) >= kZeroZ;
    if (all_set) return true;
  }
  // Name the data source so that the faulty feature can be traced back.
  source = "inconnue";
  std::vector<std::string> list;
  if (ReadAttributes(list)) {
    for (std::size_t k = 0; k + 1 < list.size(); k += 2) {
      if (list[k] == "SOURCE") {
        source = list[k + 1];
        break;
      }
    }
  }
  return false;
}

// Fills missing elevations in place: the gaps at either end take the nearest
// known elevation, interior gaps are interpolated along the line. It reloads
// the feature from its file so that it works on the source values, and leaves
// it loaded.
bool XGeoVector::FillZ() {
  const uint32_t n = NbPt();
  if (!Is3D() || n < 2 || !LoadGeom()) return false;
  double* z = Zs();
  if (z == nullptr) return false;
  uint32_t missing = 0;
  for (uint32_t i = 0; i < n; ++i)
    missing += z[i] < kMissingZ ? 1 : 0;
  if (missing == 0) return true;
  if (missing == n) return false;

  uint32_t first = 0;
  while (first < n && !(z[first] > kMissingZ))
    ++first;
  if (first == n) return false;  // only values of exactly 0.1: nothing to fill from
  uint32_t last = n - 1;
  while (!(z[last] > kMissingZ))
    --last;
  std::fill(z, z + first, z[first]);
  std::fill(z + last + 1, z + n, z[last]);

  for (uint32_t k = 1; k + 1 < n; ++k) {
    if (z[k] > kMissingZ) continue;
    const double g = Dist(Pt(k - 1), Pt(k));
    double h = g;
    uint32_t m = k + 1;
    for (;; ++m) {
      h += Dist(Pt(m - 1), Pt(m));
      if (z[m] > kMissingZ || m + 1 == n) break;
    }
    // Coincident vertices give no direction to interpolate along.
    z[k] = h > 0.0 ? z[k - 1] + (z[m] - z[k - 1]) * g / h : z[k - 1];
  }

  double* range = ZRange();
  if (range != nullptr) {
    const auto [lo, hi] = std::minmax_element(z, z + n);
    range[0] = *lo;
    range[1] = *hi;
  }
  return true;
}

double XGeoVector::Slope(double& min, double& max) {
  const uint32_t n = NbPt();
  if (!Is3D() || n < 2) return 0.0;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return 0.0;
  min = max = 0.0;
  double total = 0.0;
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const double h = Dist(Pt(i), Pt(i + 1));
    if (h <= 0.0) continue;
    const double s = (Z(i + 1) - Z(i)) / h;
    min = std::min(min, s);
    max = std::max(max, s);
    total += h;
  }
  return total > 0.0 ? (Z(n - 1) - Z(0)) / total : 0.0;
}

// Slopes over steps at least as long as the longest segment, which smooths
// out the noise of short segments.
double XGeoVector::SlopeStats(double& min, double& max) {
  const uint32_t n = NbPt();
  if (!Is3D() || n < 2) return 0.0;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return 0.0;
  double shortest = 0.0;
  double longest = 0.0;
  const double total = SegmentLengths(shortest, longest);
  min = max = 0.0;
  XPt2D anchor = Pt(0);
  double anchor_z = Z(0);
  double accumulated = 0.0;
  for (uint32_t i = 1; i < n; ++i) {
    const double l = Dist(anchor, Pt(i));
    accumulated += l;
    if (l > longest) {
      const double s = (Z(i) - anchor_z) / accumulated;
      min = std::min(min, s);
      max = std::max(max, s);
      accumulated = 0.0;
      anchor = Pt(i);
      anchor_z = Z(i);
    }
  }
  return total > 0.0 ? (Z(n - 1) - Z(0)) / total : 0.0;
}

double XGeoVector::Climb(double& up, double& down) {
  up = down = 0.0;
  const uint32_t n = NbPt();
  if (!Is3D() || n < 2) return 0.0;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return 0.0;
  for (uint32_t i = 1; i < n; ++i) {
    const double d = Z(i) - Z(i - 1);
    if (d > 0.0) {
      up += d;
    } else {
      down -= d;
    }
  }
  return Z(n - 1) - Z(0);
}

// Elevations every step along the line, after the missing ones were filled.
bool XGeoVector::ZSamples(std::vector<double>& out, double step) {
  const uint32_t n = NbPt();
  if (!Is3D() || n < 2 || step <= 0.1) return false;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  if (!FillZ() || Length() < 2.0 * step) return false;
  if (!xgeo_walk::CountableSteps(*this, step)) return false;
  out.push_back(Z(0));
  double h = 0.0;
  for (uint32_t i = 1; i < n; ++i) {
    const double v = Dist(Pt(i - 1), Pt(i));
    const double w = h + v;
    if (v > 0.0) {  // a zero-length segment holds no sample of its own
      const double z0 = Z(i - 1);
      const double z1 = Z(i);
      for (double k = std::ceil(h / step); k <= std::floor(w / step); k += 1.0) {
        const double a = k * step;
        out.push_back(((a - h) * z1 + (w - a) * z0) / v);
      }
    }
    h = w;
  }
  return true;
}

uint32_t XGeoVector::ZInFrame(const XFrame& f, double& zmax, double& zmin, double& zmean) {
  zmax = zmin = zmean = NULL_VALUE;
  if (!Is3D() || !Intersects(f)) return 0;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return 0;
  zmean = 0.0;
  zmin = 1e31;
  zmax = -1e31;
  uint32_t count = 0;
  for (uint32_t i = 0; i < NbPt(); ++i) {
    const double z = Z(i);
    if (!xgeo_walk::InFrame(f, Pt(i)) || !IsPresent(z)) continue;
    ++count;
    zmean += z;
    zmin = std::min(zmin, z);
    zmax = std::max(zmax, z);
  }
  if (count > 0) {
    zmean /= count;
  } else {
    zmax = zmin = zmean = NULL_VALUE;
  }
  return count;
}

double XGeoVector::ZMean() {
  if (!Is3D()) return NULL_VALUE;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return NULL_VALUE;
  double sum = 0.0;
  uint32_t count = 0;
  for (uint32_t i = 0; i < NbPt(); ++i) {
    const double z = Z(i);
    if (!IsPresent(z)) continue;
    sum += z;
    ++count;
  }
  return count > 0 ? sum / count : NULL_VALUE;
}

// Columns run from the origin's left edge and rows down from its top edge;
// the elevation enters through a and b.
bool XGeoVector::IsNear3D(const XPt2D& p, double d, const XFrame& origin, const void* /*view*/,
                          double a, const XPt3D& row1, const XPt3D& row2, double b) {
  if (!Is3D()) return false;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  for (uint32_t i = 0; i < NbPt(); ++i) {
    const XPt2D q = Pt(i);
    const double u = q.x - origin.xmin;
    const double v = origin.ymax - q.y;
    const double w = a - Z(i) * b;
    const double x = u * row1.x + v * row1.y + w * row1.z;
    const double y = u * row2.x + v * row2.y + w * row2.z;
    if ((x - p.x) * (x - p.x) + (y - p.y) * (y - p.y) < d * d) return true;
  }
  return false;
}
