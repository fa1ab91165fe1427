// SPDX-License-Identifier: MIT
#pragma once

// What makes a triangulation a Delaunay one, checked on the result alone.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "common/XDelaunay.h"

namespace mover_test {

// Relative tolerance of the empty-circle check: a corner counts as inside a
// circle when its squared distance to the centre is below r^2 (1 - 1e-9).
// Points on one circle (the corners of a rectangle) are within it of each
// other's circles and do not count.
inline constexpr double kEmptyCircleTolerance = 1e-9;

// No corner of any triangle lies strictly inside the circumcircle of
// another. Circles are computed afresh in long double, from coordinates
// taken relative to the triangle's first corner; a flat triangle has no
// circle and is passed over. Quadratic: for the point sets of the tests.
inline ::testing::AssertionResult EmptyCircumcircles(const XDelaunay& d) {
  const auto& pts = d.Points();
  const auto& tris = d.Triangles();
  int checked = 0;
  for (int32_t t = 0; t < d.TriangleCount(); ++t) {
    const XPt2D& a = pts[tris[t].a];
    const long double bx = pts[tris[t].b].x - a.x, by = pts[tris[t].b].y - a.y;
    const long double cx = pts[tris[t].c].x - a.x, cy = pts[tris[t].c].y - a.y;
    const long double det = 2 * (bx * cy - by * cx);
    if (std::fabs(det) <= 1e-12L * (bx * bx + by * by + cx * cx + cy * cy)) continue;
    const long double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const long double ux = (cy * b2 - by * c2) / det;
    const long double uy = (bx * c2 - cx * b2) / det;
    const long double r2 = ux * ux + uy * uy;
    ++checked;
    for (int32_t o = 0; o < d.TriangleCount(); ++o) {
      for (const int32_t v : {tris[o].a, tris[o].b, tris[o].c}) {
        const long double px = pts[v].x - a.x - ux, py = pts[v].y - a.y - uy;
        if (px * px + py * py < r2 * (1 - kEmptyCircleTolerance)) {
          return ::testing::AssertionFailure()
                 << "corner " << v << " (" << pts[v].x << ", " << pts[v].y
                 << ") inside the circle of triangle " << t;
        }
      }
    }
  }
  if (d.TriangleCount() > 0 && checked == 0)
    return ::testing::AssertionFailure() << "no triangle with a circle";
  return ::testing::AssertionSuccess();
}

}  // namespace mover_test
