// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

#include "xgeo/core/XPt2D.h"

// A static 2-d tree over the vertices of a ring, answering "which vertices
// lie in this square" in logarithmic time plus the answer's size. Parcels of
// forests and rivers reach hundreds of thousands of vertices: scanning the
// whole ring for every corner made the pairing quadratic.
class PointIndex {
 public:
  // Indexes points[0, count); points with a non-finite coordinate are left
  // out (no distance to them can pass a finite limit).
  void Build(const std::vector<XPt2D>& points, std::size_t count);
  // Appends to found the positions of the indexed points p with
  // |p.x - centre.x| <= half and |p.y - centre.y| <= half, in no particular
  // order. Callers wanting an exact distance rule widen half slightly and
  // filter, since centre ± half is rounded.
  void FindInSquare(const XPt2D& centre, double half, std::vector<std::size_t>& found) const;

 private:
  struct Entry {
    double x;
    double y;
    std::size_t position;
  };
  void Split(std::size_t begin, std::size_t end, bool by_x);
  void Search(std::size_t begin, std::size_t end, bool by_x, double xmin, double ymin, double xmax,
              double ymax, std::vector<std::size_t>& found) const;

  // Implicit tree: the middle entry of a range splits it on x or y, in turn.
  std::vector<Entry> entries_;
};
