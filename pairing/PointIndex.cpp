// SPDX-License-Identifier: MIT
#include "pairing/PointIndex.h"

#include <algorithm>
#include <cmath>

// Builds a balanced 2-d tree inside one flat array and searches it for the points in a square.
// Split puts the median of each range at its middle, on x and y in turn, and Search recomputes the
// same middles and axes, so no links are stored. Both must start on x and halve alike, or subtrees
// would be wrongly skipped.
void PointIndex::Build(const std::vector<XPt2D>& points, std::size_t count) {
  entries_.clear();
  count = std::min(count, points.size());
  entries_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const XPt2D& p = points[i];
    // i is the position in points, which differs from the entry's own once a point is left out. A
    // NaN would also break the ordering nth_element needs.
    if (std::isfinite(p.x) && std::isfinite(p.y)) entries_.push_back({p.x, p.y, i});
  }
  Split(0, entries_.size(), true);
}

void PointIndex::Split(std::size_t begin, std::size_t end, bool by_x) {
  // Ranges halve at each level: the depth, hence the recursion, stays
  // logarithmic.
  if (end - begin <= 1) return;
  // Range [0, 7) has middle 3, leaving [0, 3) and [4, 7).
  const std::size_t middle = begin + (end - begin) / 2;
  const auto first = entries_.begin();
  std::nth_element(first + static_cast<std::ptrdiff_t>(begin),
                   first + static_cast<std::ptrdiff_t>(middle),
                   first + static_cast<std::ptrdiff_t>(end),
                   [by_x](const Entry& l, const Entry& r) { return by_x ? l.x < r.x : l.y < r.y; });
  Split(begin, middle, !by_x);
  Split(middle + 1, end, !by_x);
}

void PointIndex::FindInSquare(const XPt2D& centre, double half,
                              std::vector<std::size_t>& found) const {
  // Written negated so that a NaN half is refused along with negative ones.
  if (!(half >= 0.0)) return;
  Search(0, entries_.size(), true, centre.x - half, centre.y - half, centre.x + half,
         centre.y + half, found);
}

void PointIndex::Search(std::size_t begin, std::size_t end, bool by_x, double xmin, double ymin,
                        double xmax, double ymax, std::vector<std::size_t>& found) const {
  while (begin < end) {
    const std::size_t middle = begin + (end - begin) / 2;
    const Entry& e = entries_[middle];
    if (e.x >= xmin && e.x <= xmax && e.y >= ymin && e.y <= ymax) found.push_back(e.position);
    const double split = by_x ? e.x : e.y;
    // Inclusive, since nth_element may leave equal coordinates on either side: with split 5 and
    // xmin 5, the left half can still hold a 5.
    const bool left = (by_x ? xmin : ymin) <= split;
    const bool right = (by_x ? xmax : ymax) >= split;
    // Recurse into one side and loop on the other.
    if (left && right) Search(begin, middle, !by_x, xmin, ymin, xmax, ymax, found);
    // When both sides qualify, the left one was already searched by the recursion above.
    if (right) {
      begin = middle + 1;
    } else if (left) {
      end = middle;
    } else {
      return;
    }
    by_x = !by_x;
  }
}
