// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/XDelaunay.h"
#include "xgeo/core/XPt2D.h"

// The triangle that holds one point in the triangulation XDelaunay::Triangulate
// makes of a set, found without making it. Most sets of the field are
// triangulated for a single point; walking from the point's nearest
// neighbour through Delaunay triangles built one at a time (each a pass over
// the set) reaches it in a few steps, where the whole triangulation costs a
// hundred times more.
//
// The triangle found is the one the insertion in increasing x makes when it
// is clear-cut (see CircleJudge): every other point clear of its circle, the
// corner beyond each edge too, and beyond each edge through its last corner,
// the insertion's own test agreeing on that diagonal. The point must lie
// inside it by more than rounding, so that it can be in no other triangle,
// whatever their slots. Otherwise Locate cannot tell, and the caller
// triangulates.
class DelaunayLocator {
 public:
  enum class Outcome {
    kInside,   // the triangle holds the point
    kOutside,  // no triangle holds it: it lies beyond the triangles of the set
    kUnsure    // only the triangulation can tell
  };

  // positions: distinct points, in any order. The corners of triangle index
  // into it, in the order Triangulate stores them (clockwise, the corner
  // inserted last, of greatest x, last).
  Outcome Locate(const std::vector<XPt2D>& positions, const XPt2D& q,
                 XDelaunay::Triangle& triangle);

 private:
  const XPt2D& At(int32_t i) const;
  bool Enclosing(int32_t i) const { return i >= n_; }
  int32_t Nearest(int32_t from) const;
  int32_t ThirdCorner(int32_t u, int32_t v) const;
  bool Walk(int32_t corner[3]) const;
  bool InResultOrder(const int32_t cw[3], XDelaunay::Triangle& t) const;
  bool LaterThan(int32_t i, int32_t j) const;
  void SortRanks() const;
  bool CircleClear(const XDelaunay::Triangle& t) const;
  bool EdgeAsInX(const XDelaunay::Triangle& t, int e) const;
  bool ClearlyInside(const XDelaunay::Triangle& t) const;

  const std::vector<XPt2D>* positions_ = nullptr;  // not owned, during Locate
  int32_t n_ = 0;
  std::array<XPt2D, 3> enclosing_;
  XPt2D q_;
  std::vector<XPt2D> relative_;  // every point, enclosing corners too, less q
  // Per point, its place in increasing x; sorted when two points of equal x
  // are compared.
  mutable std::vector<int32_t> rank_;
};
