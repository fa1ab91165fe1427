// SPDX-License-Identifier: MIT
// Points derived from a feature (label, centroid, inner points) and vertex
// lists derived from it (densified, simplified). All planimetric.

#include <algorithm>
#include <cmath>
#include <vector>

#include "xgeo/core/XMath.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoVector.h"
#include "xgeo/model/XGeoWalk.h"

using xgeo_walk::Centre;
using xgeo_walk::Cross;
using xgeo_walk::Dist;

namespace {

XPt2D Middle(const XPt2D& a, const XPt2D& b) {
  return XPt2D((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

// Direction of ab folded into 0-90 or 270-360 degrees, so that a label drawn
// along it never reads upside down. A segment of zero length gives 0.
int16_t SegmentAngle(const XPt2D& a, const XPt2D& b) {
  const double l = Dist(a, b);
  if (!(l > 0.0)) return 0;
  const double degrees = std::asin(std::min(1.0, std::abs(b.y - a.y) / l)) * 180.0 / XGEO_PI;
  int16_t angle = static_cast<int16_t>(std::floor(degrees + 0.5));
  if ((a.x < b.x && b.y < a.y) || (b.x < a.x && a.y < b.y))
    angle = static_cast<int16_t>(360 - angle);
  return angle;
}

// Distance from m to the line through p and n (to p itself when they coincide).
double DistanceToLine(const XPt2D& m, const XPt2D& p, const XPt2D& n) {
  const double base = Dist(p, n);
  if (base == 0.0) return Dist(p, m);
  return std::abs(Cross(n, m, p)) / base;
}

double TriangleArea(const XPt2D& a, const XPt2D& b, const XPt2D& c) {
  return std::abs(Cross(a, c, b)) * 0.5;
}

// Lowest point first (within 0.01 in y the one further left wins), then the
// ring turned so that its first x is not smaller than its last.
void NormaliseRing(std::vector<XPt2D>& ring) {
  if (ring.empty()) return;
  std::size_t lowest = 0;
  for (std::size_t i = 1; i < ring.size(); ++i) {
    const XPt2D& ref = ring[lowest];
    if (ring[i].y < ref.y || (ring[i].y - ref.y < 0.01 && ring[i].x < ref.x)) lowest = i;
  }
  std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(lowest), ring.end());
  if (ring.front().x < ring.back().x) std::reverse(ring.begin(), ring.end());
}

}  // namespace

XPt2D XGeoVector::LabelPoint(int16_t* angle) {
  const uint32_t n = NbPt();
  if (angle != nullptr) *angle = 0;
  if (n < 2) return FramePoint();
  if (n == 2) {
    if (angle != nullptr) {
      XGeoLoadGuard load(this);
      if (load.Ok()) {
        const int a = SegmentAngle(Pt(0), Pt(1));
        *angle = static_cast<int16_t>(static_cast<int>(std::floor(a / 10.0 + 0.5)) * 10);
      }
    }
    return Centre(frame);
  }
  XGeoLoadGuard load(this);
  if (!load.Ok()) return NullPoint();
  const double half = Length() * 0.5;
  double run = 0.0;
  int64_t chosen = -1;
  int64_t last = -1;
  xgeo_walk::ForEachJoinedSegment(*this, [&](uint32_t j) {
    last = j;
    if (chosen >= 0) return;
    run += Dist(Pt(j), Pt(j + 1));
    if (run > half) chosen = j;
  });
  if (chosen < 0) chosen = last;
  if (chosen < 0) return FramePoint();  // every segment joins two parts
  const XPt2D a = Pt(static_cast<uint32_t>(chosen));
  const XPt2D b = Pt(static_cast<uint32_t>(chosen) + 1);
  if (angle != nullptr) *angle = SegmentAngle(a, b);
  return Middle(a, b);
}

XPt2D XGeoVector::Centroid() {
  const uint32_t n = NbPt();
  if (n < 2) return FramePoint();
  XGeoLoadGuard load(this);
  if (!load.Ok()) return NullPoint();
  double sx = 0.0;
  double sy = 0.0;
  for (uint32_t i = 0; i < n; ++i) {
    const XPt2D p = Pt(i);
    sx += p.x;
    sy += p.y;
  }
  return XPt2D(sx / n, sy / n);
}

// The mean of the vertices kept when each must lie at least dist from the
// previous one kept, so that dense stretches do not pull the mean.
XPt2D XGeoVector::MeanPoint(double dist) {
  const uint32_t n = NbPt();
  if (n < 2) return FramePoint();
  XGeoLoadGuard load(this);
  if (!load.Ok()) return NullPoint();
  XPt2D anchor = Pt(0);
  XPt2D sum = anchor;
  double count = 1.0;
  const double d2 = dist * dist;
  for (uint32_t i = 1; i + 1 < n; ++i) {
    const XPt2D p = Pt(i);
    const double dx = p.x - anchor.x;
    const double dy = p.y - anchor.y;
    if (dx * dx + dy * dy < d2) continue;
    sum.x += p.x;
    sum.y += p.y;
    count += 1.0;
    anchor = p;
  }
  const XPt2D last = Pt(n - 1);
  sum.x += last.x;
  sum.y += last.y;
  count += 1.0;
  return XPt2D(sum.x / count, sum.y / count);
}

XPt2D XGeoVector::InnerPointFast() {
  const XPt2D c = Centre(frame);
  if (!IsClosed()) return c;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return c;
  if (Contains(c)) return c;
  const XPt2D g = Centroid();
  if (Contains(g)) return g;
  const XPt2D m = Middle(c, g);
  if (Contains(m)) return m;
  for (int u = 0; u <= 9; ++u) {
    const double dx = (frame.xmax - frame.xmin) * 0.05 * u;
    const double dy = (frame.ymax - frame.ymin) * 0.05 * u;
    const XPt2D ring[] = {{c.x - dx, c.y},      {c.x - dx, c.y + dy}, {c.x, c.y + dy},
                          {c.x + dx, c.y + dy}, {c.x + dx, c.y},      {c.x + dx, c.y - dy},
                          {c.x, c.y - dy},      {c.x - dx, c.y - dy}};
    for (const XPt2D& q : ring) {
      if (Contains(q)) return q;
    }
  }
  for (uint32_t i = 1; i + 1 < NbPt(); ++i) {
    const XPt2D q = Middle(Pt(i - 1), Pt(i + 1));
    if (Contains(q)) return q;
  }
  return NullPoint();
}

// A point inside the polygon with a disc of the given size around it; the
// disc shrinks until one fits, down to 1 % of the extent.
XPt2D XGeoVector::InnerPoint(double step) {
  const XPt2D c = Centre(frame);
  if (!IsClosed()) return c;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return c;
  const double width = frame.xmax - frame.xmin;
  const double height = frame.ymax - frame.ymin;
  const double sx = width * 0.025;
  const double sy = height * 0.025;
  // A degenerate frame would keep the shrinking step above its 1 % forever.
  constexpr int kMaxShrinks = 200;
  for (int shrink = 0;
       shrink < kMaxShrinks && step > 0.0 && step >= 0.01 * width && step >= 0.01 * height;
       ++shrink, step *= 0.75) {
    if (ContainsDisc(c, step)) return c;
    const XPt2D g = Centroid();
    if (ContainsDisc(g, step)) return g;
    const XPt2D m = Middle(c, g);
    if (ContainsDisc(m, step)) return m;
    for (int r = 1; r <= 20; ++r) {
      for (int k = -r; k <= r; ++k) {
        const XPt2D q(c.x + k * sx, c.y + r * sy);
        if (ContainsDisc(q, step)) return q;
      }
      for (int k = -r; k <= r; ++k) {
        const XPt2D q(c.x + k * sx, c.y - r * sy);
        if (ContainsDisc(q, step)) return q;
      }
      for (int k = r - 1; k >= -(r - 1); --k) {
        const XPt2D q(c.x - r * sx, c.y + k * sy);
        if (ContainsDisc(q, step)) return q;
      }
      for (int k = r - 1; k >= -(r - 1); --k) {
        const XPt2D q(c.x + r * sx, c.y + k * sy);
        if (ContainsDisc(q, step)) return q;
      }
    }
  }
  return InnerPointFast();
}

// Vertices with points inserted every step along each segment; parts are
// ignored and elevations set to 0.
bool XGeoVector::Densify(std::vector<XPt3D>& out, double step) {
  out.clear();
  const uint32_t n = NbPt();
  if (n < 2 || step <= 0.1) return false;
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  if (!xgeo_walk::CountableSteps(*this, step)) return false;
  for (uint32_t i = 1; i < n; ++i) {
    const XPt2D a = Pt(i - 1);
    const XPt2D b = Pt(i);
    out.emplace_back(a.x, a.y, 0.0);
    const double l = Dist(a, b);
    if (step > l) continue;
    const double count = std::floor(l / step);
    for (double u = 1.0; u <= count; u += 1.0) {
      const double t = u * step / l;
      out.emplace_back(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0.0);
    }
  }
  const XPt2D last = Pt(n - 1);
  out.emplace_back(last.x, last.y, 0.0);
  return true;
}

// Keeps the vertices whose turn differs from a straight line by at least the
// given angle (radians). Every part is treated as a ring: its first vertex is
// judged against the one before its last, and its last vertex is never kept.
bool XGeoVector::Simplify(std::vector<XPt2D>& out, double angle) {
  out.clear();
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  const uint32_t total = NbPt();
  if (total < 3) {
    for (uint32_t i = 0; i < total; ++i)
      out.push_back(Pt(i));
    return true;
  }
  for (uint32_t part = 0; part < NbPart(); ++part) {
    const uint32_t first = xgeo_walk::PartFirst(*this, part);
    const uint32_t end = xgeo_walk::PartEnd(*this, part);
    if (end < first + 2) continue;
    for (uint32_t k = first; k + 1 < end; ++k) {
      const XPt2D m = Pt(k);
      const XPt2D n = Pt(k + 1);
      const XPt2D r = !out.empty() ? out.back() : (k == first ? Pt(end - 2) : Pt(k - 1));
      const double rm = Dist(r, m);
      const double nm = Dist(n, m);
      if (rm == 0.0 || nm == 0.0) continue;  // a repeated vertex makes no turn
      // Rounding may push the cosine just past +-1.
      const double cosine = ((r.x - m.x) * (n.x - m.x) + (r.y - m.y) * (n.y - m.y)) / (rm * nm);
      double theta = std::acos(std::max(-1.0, std::min(1.0, cosine)));
      if (Cross(m, n, r) < 0.0) theta = 2.0 * XGEO_PI - theta;
      if (std::abs(theta - XGEO_PI) >= angle) out.push_back(m);
    }
  }
  return true;
}

// Visvalingam-style reduction of the first ring to at most count vertices by
// the smallest triangle area, then cleaned of points that lie within 0.1 of
// the line through their neighbours. The output ends with its first point.
bool XGeoVector::SimplifyByArea(std::vector<XPt2D>& out, uint32_t count) {
  out.clear();
  XGeoLoadGuard load(this);
  if (!load.Ok()) return false;
  const uint32_t total = NbPt();
  if (total < 3) {
    for (uint32_t i = 0; i < total; ++i)
      out.push_back(Pt(i));
    return true;
  }
  const bool closed = IsClosed();
  uint32_t end = NbPart() >= 2 ? std::min(Part(1), total) : total;
  if (closed && end > 0) --end;
  std::vector<XPt2D> list;
  for (uint32_t i = 0; i < end; ++i)
    list.push_back(Pt(i));

  while (list.size() > count && !list.empty()) {
    const std::size_t size = list.size();
    std::size_t victim = 0;
    double smallest = 0.0;
    for (std::size_t i = 0; i < size; ++i) {
      const double area = TriangleArea(list[(i + size - 1) % size], list[i], list[(i + 1) % size]);
      if (i == 0 || area < smallest) {
        smallest = area;
        victim = i;
      }
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(victim));
  }
  if (list.empty()) return true;

  if (closed) {
    NormaliseRing(list);
    list.push_back(list.front());
  }
  out.push_back(list.front());
  for (std::size_t i = 1; i + 1 < list.size(); ++i) {
    if (DistanceToLine(list[i], list[i - 1], list[i + 1]) > 0.1) out.push_back(list[i]);
  }
  out.push_back(list.front());
  if (out.size() < 4) out = list;
  return true;
}
