// SPDX-License-Identifier: MIT
// Geometric tests against frames, segments and discs; repeated vertices;
// lengths and area.

#include <algorithm>
#include <cmath>

#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoPoint.h"
#include "xgeo/model/XGeoVector.h"
#include "xgeo/model/XGeoWalk.h"

using xgeo_walk::Cross;

namespace {

// Segment p1p2 crosses ab: a and b are not strictly on the same side of the
// line p1p2, and p1 and p2 are strictly on opposite sides of the line ab. An
// end of ab on the segment counts; a vertex of the feature on ab does not.
bool SegmentsCross(const XPt2D& p1, const XPt2D& p2, const XPt2D& a, const XPt2D& b) {
  return Cross(p1, p2, b) * Cross(p1, p2, a) <= 0.0 && Cross(a, b, p2) * Cross(a, b, p1) < 0.0;
}

bool NearPoint(const XPt2D& p, const XPt2D& q, double tol) {
  return std::abs(p.x - q.x) <= tol && std::abs(p.y - q.y) <= tol;
}

bool FrameInside(const XFrame& inner, const XFrame& outer) {
  return inner.xmin >= outer.xmin && inner.ymin >= outer.ymin && inner.xmax <= outer.xmax &&
         inner.ymax <= outer.ymax;
}

// Vertex j closes the ring that vertex i opens: some part k starts at i and
// part k + 1 starts right after j.
bool ClosesRing(const XGeoVector& v, uint32_t i, uint32_t j) {
  const uint32_t nb_part = v.NbPart();
  if (nb_part < 2) return false;
  for (uint32_t k = 0; k + 1 < nb_part; ++k) {
    if (v.Part(k) == i && v.Part(k + 1) == j + 1) return true;
  }
  return false;
}

// Features without segments (no geometry, points, multi-points) measure 0.
bool HasLength(const XGeoVector& v) {
  return v.NbPt() >= 2 && v.Type() >= GEO_TYPE_LINE_2D;
}

}  // namespace

bool XGeoVector::ContainsFrame(const XFrame& f) {
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  return Contains(XPt2D(f.xmin, f.ymin)) && Contains(XPt2D(f.xmax, f.ymin)) &&
         Contains(XPt2D(f.xmin, f.ymax)) && Contains(XPt2D(f.xmax, f.ymax));
}

bool XGeoVector::CrossesSegment(const XPt2D& a, const XPt2D& b) {
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  return xgeo_walk::AnyPartSegment(
      *this, [&](uint32_t j) { return SegmentsCross(Pt(j), Pt(j + 1), a, b); });
}

// The diagonal probes lie sqrt(d) from p along each axis.
bool XGeoVector::ContainsDisc(const XPt2D& p, double d) {
  if (!Contains(p)) return false;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  const double s = std::sqrt(d);
  const XPt2D probes[] = {{p.x - s, p.y - s}, {p.x + s, p.y - s}, {p.x + s, p.y + s},
                          {p.x - s, p.y + s}, {p.x - d, p.y},     {p.x + d, p.y},
                          {p.x, p.y - d},     {p.x, p.y + d}};
  for (const XPt2D& q : probes) {
    if (!Contains(q)) return false;
  }
  return true;
}

// 3: ab is a segment of the feature (either way); -1: ab shares an end with a
// segment and runs along it; 1: ab crosses a segment; 2: ab only shares an
// end; 0: no contact.
int XGeoVector::SegmentRelation(const XPt2D& a, const XPt2D& b, double tol) {
  XGeoLoadGuard load(this);
  if (!load.Ok()) return 0;
  bool touch = false;
  int result = 0;
  xgeo_walk::AnyPartSegment(*this, [&](uint32_t j) {
    const XPt2D p1 = Pt(j);
    const XPt2D p2 = Pt(j + 1);
    // Each end of the segment against each end of ab; 'other' is the end of
    // ab to test against the opposite vertex.
    const struct {
      const XPt2D& vertex;
      const XPt2D& opposite;
      const XPt2D& end;
      const XPt2D& other;
    } checks[] = {{p1, p2, a, b}, {p1, p2, b, a}, {p2, p1, a, b}, {p2, p1, b, a}};
    for (const auto& c : checks) {
      if (!NearPoint(c.vertex, c.end, tol)) continue;
      if (NearPoint(c.opposite, c.other, tol)) {
        result = 3;
        return true;
      }
      if (std::abs(Cross(p1, p2, c.other)) < tol) {
        result = -1;
        return true;
      }
      touch = true;
    }
    if (SegmentsCross(p1, p2, a, b)) {
      result = 1;
      return true;
    }
    return false;
  });
  if (result != 0) return result;
  return touch ? 2 : 0;
}

bool XGeoVector::Intersects(const XFrame& f) {
  if (FrameInside(frame, f)) return true;
  const XPt2D corners[] = {{frame.xmin, frame.ymin},
                           {frame.xmin, frame.ymax},
                           {frame.xmax, frame.ymax},
                           {frame.xmax, frame.ymin}};
  int inside = 0;
  for (const XPt2D& c : corners)
    inside += xgeo_walk::InFrame(f, c) ? 1 : 0;
  if (inside >= 2) return true;

  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  const XPt2D c1(f.xmin, f.ymin);
  const XPt2D c2(f.xmax, f.ymin);
  const XPt2D c3(f.xmin, f.ymax);
  const XPt2D c4(f.xmax, f.ymax);
  if (Contains(c1) || Contains(c2) || Contains(c3) || Contains(c4)) return true;
  if (CrossesSegment(c1, c2) || CrossesSegment(c1, c3) || CrossesSegment(c3, c4) ||
      CrossesSegment(c2, c4)) {
    return true;
  }
  return NbPt() != 0 && xgeo_walk::InFrame(f, Pt(0));
}

bool XGeoMPoint2D::Intersects(const XFrame& f) {
  if (FrameInside(frame, f)) return true;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  for (uint32_t i = 0; i < NbPt(); ++i) {
    if (xgeo_walk::InFrame(f, Pt(i))) return true;
  }
  return false;
}

// The last vertex is never compared, so the closing vertex of a ring does not
// count as a repetition of its first one; neither does the closing vertex of
// any other ring of a multi-part feature.
bool XGeoVector::FindRepeatedVertex(XPt2D& where, bool adjacent) {
  const uint32_t n = NbPt();
  if (n < 3) return false;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const XPt2D vi = Pt(i);
    for (uint32_t j = i + (adjacent ? 1 : 2); j + 1 < n; ++j) {
      if (Pt(j) != vi) continue;
      where = vi;
      if (!ClosesRing(*this, i, j)) return true;
    }
  }
  return false;
}

bool XGeoVector::FindDoubleVertex(XPt2D& where) {
  if (NbPt() < 2) return false;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  return xgeo_walk::AnyPartSegment(*this, [&](uint32_t j) {
    if (Pt(j) != Pt(j + 1)) return false;
    where = Pt(j + 1);
    return true;
  });
}

double XGeoVector::SegmentLengths(double& shortest, double& longest) {
  shortest = longest = 0.0;
  if (!HasLength(*this)) return 0.0;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return 0.0;
  shortest = std::max(frame.xmax - frame.xmin, frame.ymax - frame.ymin);
  double total = 0.0;
  xgeo_walk::ForEachJoinedSegment(*this, [&](uint32_t j) {
    const double l = xgeo_walk::Dist(Pt(j), Pt(j + 1));
    if (l <= 0.0) return;
    total += l;
    shortest = std::min(shortest, l);
    longest = std::max(longest, l);
  });
  return total;
}

double XGeoVector::Length() {
  double shortest = 0.0;
  double longest = 0.0;
  return SegmentLengths(shortest, longest);
}

double XGeoVector::Length3D() {
  if (!Is3D()) return Length();
  if (!HasLength(*this)) return 0.0;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return 0.0;
  double total = 0.0;
  xgeo_walk::ForEachJoinedSegment(*this, [&](uint32_t j) {
    const XPt2D a = Pt(j);
    const XPt2D b = Pt(j + 1);
    const double dz = Z(j + 1) - Z(j);
    total += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + dz * dz);
  });
  return total;
}

// Signed: positive for a clockwise ring, so that with clockwise outer rings
// and anticlockwise holes (the shapefile convention) holes are subtracted.
double XGeoVector::Area() {
  XGeoLoadGuard load(this);
  if (!load.Ok()) return 0.0;
  double area = 0.0;
  for (uint32_t i = 0; i < NbPart(); ++i) {
    const uint32_t first = xgeo_walk::PartFirst(*this, i);
    const uint32_t end = xgeo_walk::PartEnd(*this, i);
    if (end < first + 3) continue;
    double a = 0.0;
    for (uint32_t k = first; k + 1 < end; ++k) {
      const XPt2D p = Pt(k);
      const XPt2D q = Pt(k + 1);
      a += (q.x - p.x) * (q.y + p.y) * 0.5;
    }
    const XPt2D p0 = Pt(first);
    const XPt2D pn = Pt(end - 1);
    a += (p0.x - pn.x) * (p0.y + pn.y) * 0.5;
    area += a;
  }
  return area;
}
