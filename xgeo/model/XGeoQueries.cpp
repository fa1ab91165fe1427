// SPDX-License-Identifier: MIT
// Point queries on features: frame tests, nearness, point in polygon, vertex
// search, and the name and importance of point features.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoMLine.h"
#include "xgeo/model/XGeoPoint.h"
#include "xgeo/model/XGeoText.h"
#include "xgeo/model/XGeoVector.h"
#include "xgeo/model/XGeoWalk.h"

using xgeo_walk::InWidenedFrame;

namespace {

// Nearness of p to the segment pairs (k, k + 1) for k in [first, last - 1).
// Lines accept a distance of exactly d, multi-lines do not.
bool NearSegments(const XGeoVector& v, uint32_t first, uint32_t end, const XPt2D& p, double d,
                  bool strict) {
  const double d2 = d * d;
  for (uint32_t k = first; k + 1 < end; ++k) {
    const XPt2D a = v.Pt(k);
    const XPt2D b = v.Pt(k + 1);
    const XFrame box(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                     std::max(a.y, b.y));
    if (!InWidenedFrame(box, p, d)) continue;
    const double abx = b.x - a.x;
    const double aby = b.y - a.y;
    const double ab2 = abx * abx + aby * aby;
    if (ab2 == 0.0) continue;
    const double apx = p.x - a.x;
    const double apy = p.y - a.y;
    const double t = apx * abx + apy * aby;
    const double h2 = apx * apx + apy * apy - t * t / ab2;
    if (strict ? d2 > h2 : d2 >= h2) return true;
  }
  return false;
}

// Restarts of the diagonal ray are bounded: each one moves the ray past a
// vertex, but with coordinates so large that adding the shift no longer
// changes them the ray would stop on the same vertex for ever.
constexpr int kMaxRayRestartsBeyondVertices = 2;

}  // namespace

bool XGeoVector::IsNear(const XPt2D& p, double d) {
  return InWidenedFrame(frame, p, d);
}

bool XGeoLine2D::IsNear(const XPt2D& p, double d) {
  if (!InWidenedFrame(frame, p, d)) return false;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  return NearSegments(*this, 0, NbPt(), p, d, false);
}

bool XGeoMLine2D::IsNear(const XPt2D& p, double d) {
  if (!InWidenedFrame(frame, p, d)) return false;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  for (uint32_t i = 0; i < NbPart(); ++i) {
    if (NearSegments(*this, Part(i), xgeo_walk::PartEnd(*this, i), p, d, true)) return true;
  }
  return false;
}

bool XGeoMPoint2D::IsNear(const XPt2D& p, double d) {
  if (!InWidenedFrame(frame, p, d)) return false;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  const double d2 = d * d;
  for (uint32_t i = 0; i < NbPt(); ++i) {
    const XPt2D q = Pt(i);
    if (std::abs(q.x - p.x) > d || std::abs(q.y - p.y) > d) continue;
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    if (d2 > dx * dx + dy * dy) return true;
  }
  return false;
}

// Point in polygon by the parity of the crossings of a half-line of slope 1
// from p towards +x, +y. When that line runs through a vertex the count would
// be ambiguous, so the whole walk restarts with the line shifted 0.05 further
// along x.
bool XGeoVector::Contains(const XPt2D& p) {
  if (!IsClosed()) return false;
  if (!xgeo_walk::InFrame(frame, p)) return false;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  const uint32_t nb_part = NbPart();
  if (nb_part == 0) return false;

  const xgeo_walk::VertexView vertex(*this);
  const int max_restarts =
      static_cast<int>(std::min<uint32_t>(NbPt(), 1u << 20)) + kMaxRayRestartsBeyondVertices;
  double e = 0.0;
  int restarts = 0;
  uint32_t count = 0;
  bool restart = true;
  while (restart) {
    restart = false;
    count = 0;
    for (uint32_t i = 0; i < nb_part && !restart; ++i) {
      const uint32_t end = xgeo_walk::PartEnd(*this, i);
      for (uint32_t j = Part(i); j + 1 < end; ++j) {
        const XPt2D a = vertex[j];
        if (a == p) return true;
        const XPt2D b = vertex[j + 1];
        const double denom = (a.x - a.y) - (b.x - b.y);
        if (denom == 0.0) continue;  // segment parallel to the ray
        const double t = ((a.x - a.y) - (p.x + e - p.y)) / denom;
        if (t == 0.0 && restarts < max_restarts) {
          e += 0.05;
          ++restarts;
          restart = true;
          break;
        }
        if (t > 0.0 && t <= 1.0) {
          const double ix = a.x + t * (b.x - a.x);
          const double iy = a.y + t * (b.y - a.y);
          if (ix - p.x > 0.0 && iy - p.y > 0.0) ++count;
        }
      }
    }
  }
  return (count % 2) == 1;
}

// The first vertex within tol wins, not the nearest one.
bool XGeoVector::FindPoint(const XPt2D& p, uint32_t& index, double tol) {
  if (!xgeo_walk::InFrame(frame, p)) return false;
  XGeoLoadGuard load(this, XGeoLoadGuard::TwoD);
  if (!load.Ok()) return false;
  const uint32_t n = NbPt();
  const xgeo_walk::VertexView vertex(*this);
  for (uint32_t i = 0; i < n; ++i) {
    const XPt2D q = vertex[i];
    if (std::abs(p.x - q.x) <= tol && std::abs(p.y - q.y) <= tol) {
      index = i;
      return true;
    }
  }
  return false;
}

bool XGeoVector::IsEndPoint(const XPt2D& p) {
  if (!xgeo_walk::InFrame(frame, p)) return false;
  XGeoLoadGuard load(this, XGeoLoadGuard::TwoD);
  if (!load.Ok()) return false;
  const uint32_t n = NbPt();
  if (n == 0) return false;
  return Pt(0) == p || Pt(n - 1) == p;
}

// Points are tiny: the rectangle is widened by 5 % of its larger side so that
// a point on or just beyond its edge still meets it.
bool XGeoPoint2D::FrameIntersects(const XFrame& f) const {
  const double e = 0.05 * std::max(f.xmax - f.xmin, f.ymax - f.ymin);
  const XFrame wide(f.xmin - e, f.ymin - e, f.xmax + e, f.ymax + e);
  return XGeoObject::FrameIntersects(wide);
}

std::string XGeoPoint2D::Name() {
  std::vector<std::string> list;
  if (!ReadAttributes(list)) return std::string();
  for (std::size_t k = 0; k + 1 < list.size(); k += 2) {
    const std::string name = LowerAscii(list[k]);
    if (name == "toponyme" || name == "nom" || name == "name") return list[k + 1];
  }
  return std::string();
}

// Parsed as an unsigned 16-bit decimal the way "%hu" does (wrapping), 1 when
// empty or not a number.
uint16_t XGeoPoint2D::Importance() {
  const std::string value = FindAttribute("importance", true);
  if (value.empty()) return 1;
  const char* begin = value.c_str();
  char* stop = nullptr;
  const unsigned long parsed = std::strtoul(begin, &stop, 10);
  if (stop == begin) return 1;
  return static_cast<uint16_t>(parsed);
}

uint16_t XGeoVector::Importance() {
  return 10;
}
