// SPDX-License-Identifier: MIT
#pragma once

// Walks over the vertices of a loaded feature, shared by the geometric
// services. Vertices are read through the feature interface (NbPt, Pt,
// NbPart, Part) so that every class and file format is served alike.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPt2D.h"
#include "xgeo/model/XGeoVector.h"

namespace xgeo_walk {

// cross(p - r, q - r)
inline double Cross(const XPt2D& p, const XPt2D& q, const XPt2D& r) {
  return (p.x - r.x) * (q.y - r.y) - (p.y - r.y) * (q.x - r.x);
}

inline double Dist(const XPt2D& a, const XPt2D& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

inline bool InFrame(const XFrame& f, const XPt2D& p) {
  return p.x >= f.xmin && p.x <= f.xmax && p.y >= f.ymin && p.y <= f.ymax;
}

// The frame widened by d on every side, edges included.
inline bool InWidenedFrame(const XFrame& f, const XPt2D& p, double d) {
  return p.x >= f.xmin - d && p.x <= f.xmax + d && p.y >= f.ymin - d && p.y <= f.ymax + d;
}

inline XPt2D Centre(const XFrame& f) {
  return XPt2D((f.xmin + f.xmax) * 0.5, (f.ymin + f.ymax) * 0.5);
}

// The vertices of a loaded feature as Pt gives them, read from its vertex
// array when it has one: no virtual call per vertex on long rings.
class VertexView {
 public:
  explicit VertexView(const XGeoVector& v) : v_(v), pts_(v.Pts()), nb_pt_(v.NbPt()) {}
  XPt2D operator[](uint32_t i) const {
    if (pts_ == nullptr || i >= nb_pt_) return v_.Pt(i);
    return XPt2D(pts_[2 * static_cast<std::size_t>(i)], pts_[2 * static_cast<std::size_t>(i) + 1]);
  }

 private:
  const XGeoVector& v_;
  const double* pts_;
  uint32_t nb_pt_;
};

// Index range [first, end) of part i: up to the next part's start, or to the
// last vertex for the last part.
inline uint32_t PartFirst(const XGeoVector& v, uint32_t i) {
  return v.Part(i);
}
inline uint32_t PartEnd(const XGeoVector& v, uint32_t i) {
  return i + 1 < v.NbPart() ? v.Part(i + 1) : v.NbPt();
}

// Calls f(j) for each segment (j, j + 1) lying inside one part, part by part.
// Returns true as soon as f does.
template <class F>
bool AnyPartSegment(const XGeoVector& v, F f) {
  const uint32_t nb_part = v.NbPart();
  for (uint32_t i = 0; i < nb_part; ++i) {
    const uint32_t end = PartEnd(v, i);
    for (uint32_t j = PartFirst(v, i); j + 1 < end; ++j) {
      if (f(j)) return true;
    }
  }
  return false;
}

// Calls f(j) for each j in [0, NbPt - 2] whose segment (j, j + 1) does not
// join two parts (vertex j + 1 is not the start of a part k >= 1).
template <class F>
void ForEachJoinedSegment(const XGeoVector& v, F f) {
  const uint32_t n = v.NbPt();
  const uint32_t nb_part = v.NbPart();
  uint32_t k = 1;
  for (uint32_t j = 0; j + 1 < n; ++j) {
    while (k < nb_part && v.Part(k) < j + 1)
      ++k;
    if (k < nb_part && v.Part(k) == j + 1) continue;
    f(j);
  }
}

// The whole polyline, parts ignored, can be walked in steps of the given
// length with an exact step counter: its length is finite and the number of
// steps stays within the integers a double holds exactly. Guards the regular
// sampling loops against non-finite or absurd coordinates.
inline bool CountableSteps(const XGeoVector& v, double step) {
  double total = 0.0;
  for (uint32_t j = 0; j + 1 < v.NbPt(); ++j)
    total += Dist(v.Pt(j), v.Pt(j + 1));
  return step > 0.0 && std::isfinite(total) && total / step < 4503599627370496.0;  // 2^52
}

}  // namespace xgeo_walk
