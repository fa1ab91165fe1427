// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoArrays.h"

#include <algorithm>

#include "xgeo/model/XGeoObject.h"

namespace {

// Exact extent of the points. Unlike the point-by-point union of XFrame, a
// vertex at (0, 0) is not mistaken for an empty frame.
template <typename P>
XFrame Extent(const std::vector<P>& points) {
  // No points gives a default frame, and guards the points[0] below.
  if (points.empty()) return XFrame();
  // Seeding from the first point keeps the origin out: (5, 5) and (7, 8) give 5, 5, 7, 8.
  XFrame f(points[0].x, points[0].y, points[0].x, points[0].y);
  for (const P& p : points) {
    f.xmin = std::min(f.xmin, p.x);
    f.ymin = std::min(f.ymin, p.y);
    f.xmax = std::max(f.xmax, p.x);
    f.ymax = std::max(f.ymax, p.y);
  }
  return f;
}

template <typename P>
double* NewPts(const std::vector<P>& points) {
  // The caller takes ownership and must free it with delete[], as ReleasePts does. Any z is left
  // out.
  double* pts = new double[2 * points.size()];
  for (std::size_t i = 0; i < points.size(); ++i) {
    pts[2 * i] = points[i].x;
    pts[2 * i + 1] = points[i].y;
  }
  return pts;
}

}  // namespace

// An unloaded array and an index past the end both give the null point.
XPt2D XGeoPtArray::PtAt(uint32_t i) const {
  if (pts == nullptr || i >= nb_pt) return NullPoint();
  return XPt2D(pts[2 * static_cast<std::size_t>(i)], pts[2 * static_cast<std::size_t>(i) + 1]);
}

void XGeoPtArray::AssignPts(const std::vector<XPt2D>& points, XFrame& frame) {
  // Releasing first also nulls the pointer, so a throwing allocation cannot lead to a second
  // delete.
  ReleasePts();
  pts = NewPts(points);
  nb_pt = static_cast<uint32_t>(points.size());
  frame = Extent(points);
}

// Stores X and Y only; the elevations need a separate AssignZ with the same points.
void XGeoPtArray::AssignPts(const std::vector<XPt3D>& points, XFrame& frame) {
  ReleasePts();
  pts = NewPts(points);
  nb_pt = static_cast<uint32_t>(points.size());
  frame = Extent(points);
}

void XGeoZArray::ReleaseZ() {
  delete[] zs;
  zs = nullptr;
  delete[] z_range;
  z_range = nullptr;
}

// The caller supplies nb_pt because this class keeps no count of its own.
double XGeoZArray::ZAt(uint32_t i, uint32_t nb_pt) const {
  if (zs == nullptr || i >= nb_pt) return NULL_VALUE;
  return zs[i];
}

double XGeoZArray::RangeMin() const {
  return z_range == nullptr ? NULL_VALUE : z_range[0];
}
double XGeoZArray::RangeMax() const {
  return z_range == nullptr ? NULL_VALUE : z_range[1];
}

void XGeoZArray::AssignZ(const std::vector<XPt3D>& points) {
  ReleaseZ();
  zs = new double[points.size()];
  z_range = new double[2];
  // Elevations 4, 9, 2 start the range at 4, 4 and end it at 2, 9. Without points both ends stay
  // NULL_VALUE.
  z_range[0] = points.empty() ? NULL_VALUE : points[0].z;
  z_range[1] = z_range[0];
  for (std::size_t i = 0; i < points.size(); ++i) {
    zs[i] = points[i].z;
    z_range[0] = std::min(z_range[0], zs[i]);
    z_range[1] = std::max(z_range[1], zs[i]);
  }
}

// The fallback 0 is also a valid start, so a caller cannot tell the two apart.
uint32_t XGeoPartArray::PartAt(uint32_t i) const {
  if (parts == nullptr || i >= nb_part) return 0;
  return parts[i];
}

// The starts are copied unchecked; the caller must pass them ascending and within the vertices.
void XGeoPartArray::AssignParts(const std::vector<uint32_t>& starts) {
  ReleaseParts();
  parts = new uint32_t[starts.size()];
  std::copy(starts.begin(), starts.end(), parts);
  nb_part = static_cast<uint32_t>(starts.size());
}
