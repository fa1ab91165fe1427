// SPDX-License-Identifier: MIT
#include "pairing/ControlPoints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/XDelaunay.h"
#include "common/XTrigVector.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Fewer than 3 vertices cannot bound an area.
constexpr uint32_t kAreaVertices = 3;

// From this many points the triangulation goes by rounds: in increasing x the
// holes of a long winding outline grow with the square root of its length.
constexpr std::size_t kRoundsFrom = 10000;

// A triangle on the hull flatter than this (twice its area over the square of
// its longest side: 0.87 for an equilateral triangle, 0.1 for one ten times
// longer than high) is peeled off. Points beyond the hull are moved by the
// nearest triangle's affinity, which a sliver along a straight edge of the
// data turns into metres of error a few centimetres out.
constexpr double kHullSliverShape = 0.1;

// The after position one pair gives to a corner.
struct Vote {
  uint32_t corner = 0;
  uint32_t pair = 0;
  XPt2D after;
};

// Corners found so far, by cell of the snap distance, so that a vertex is
// compared with the few corners around it only. Each cell keeps its first
// corner, and each corner the next one of its cell.
class CornerTable {
 public:
  explicit CornerTable(std::size_t vertices) {
    positions_.reserve(vertices);
    next_.reserve(vertices);
  }

  // The corner within the snap distance of p in x and in y, or a new one.
  // The vertex's own cell first: a corner shared by parcels is most often
  // the very same position in each.
  uint32_t Find(const XPt2D& p) {
    const int64_t cx = Cell(p.x);
    const int64_t cy = Cell(p.y);
    uint32_t found = InCell(cx, cy, p);
    // Most new corners look at all eight cells around: their slots are
    // fetched together rather than one cache miss after another.
    if (found == kNone) {
      for (int64_t dx = -1; dx <= 1; ++dx) {
        for (int64_t dy = -1; dy <= 1; ++dy)
          first_.Prefetch(Key(cx + dx, cy + dy));
      }
    }
    for (int64_t dx = -1; dx <= 1 && found == kNone; ++dx) {
      for (int64_t dy = -1; dy <= 1 && found == kNone; ++dy) {
        if (dx != 0 || dy != 0) found = InCell(cx + dx, cy + dy, p);
      }
    }
    if (found != kNone) return found;
    const auto c = static_cast<uint32_t>(positions_.size());
    positions_.push_back(p);
    uint32_t& first = first_.Slot(Key(cx, cy));
    next_.push_back(first);
    first = c;
    return c;
  }
  const std::vector<XPt2D>& Positions() const { return positions_; }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  uint32_t InCell(int64_t cx, int64_t cy, const XPt2D& p) const {
    for (uint32_t c = first_.Find(Key(cx, cy)); c != kNone; c = next_[c]) {
      if (std::fabs(positions_[c].x - p.x) <= kControlPointSnap &&
          std::fabs(positions_[c].y - p.y) <= kControlPointSnap)
        return c;
    }
    return kNone;
  }
  static int64_t Cell(double v) { return static_cast<int64_t>(std::floor(v / kControlPointSnap)); }
  // Cells of one map sheet or one commune differ in their low bits: the two
  // indices folded into one key by a multiplier that keeps them apart.
  static uint64_t Key(int64_t cx, int64_t cy) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    return static_cast<uint64_t>(cx) * kMultiplier ^ static_cast<uint64_t>(cy);
  }

  // The first corner of each cell that has one, by key: open addressing in
  // one array, since most vertices look up cells that have no corner (up to
  // nine per new corner), which a table of nodes answers a cache miss each.
  class CellFirsts {
   public:
    // The cell's first corner, kNone when it has none.
    uint32_t Find(uint64_t key) const {
      if (used_ == 0) return kNone;
      for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
        if (slots_[i].first == kNone) return kNone;
        if (slots_[i].key == key) return slots_[i].first;
      }
    }
    // Asks for the memory Find(key) will read first.
    void Prefetch(uint64_t key) const {
      if (used_ != 0) __builtin_prefetch(&slots_[Home(key)]);
    }
    // The cell's first corner, to be set; kNone when the cell is new.
    uint32_t& Slot(uint64_t key) {
      if (2 * (used_ + 1) > slots_.size()) Grow();
      std::size_t i = Home(key);
      for (; slots_[i].first != kNone; i = (i + 1) & mask_) {
        if (slots_[i].key == key) return slots_[i].first;
      }
      ++used_;
      slots_[i].key = key;
      return slots_[i].first;
    }

   private:
    struct Entry {
      uint64_t key = 0;
      uint32_t first = kNone;
    };
    static constexpr std::size_t kFirstSize = 1024;

    std::size_t Home(uint64_t key) const {
      constexpr uint64_t kSpread = 0xD6E8FEB86659FD93ULL;
      return static_cast<std::size_t>((key ^ key >> 32) * kSpread >> 20) & mask_;
    }
    void Grow() {
      std::vector<Entry> old = std::move(slots_);
      slots_.assign(old.empty() ? kFirstSize : 2 * old.size(), Entry());
      mask_ = slots_.size() - 1;
      for (const Entry& e : old) {
        if (e.first == kNone) continue;
        std::size_t i = Home(e.key);
        while (slots_[i].first != kNone)
          i = (i + 1) & mask_;
        slots_[i] = e;
      }
    }

    std::vector<Entry> slots_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
  };

  std::vector<XPt2D> positions_;
  std::vector<uint32_t> next_;
  CellFirsts first_;
};

bool Agree(const XPt2D& a, const XPt2D& b) {
  return std::hypot(a.x - b.x, a.y - b.y) <= kControlPointAgreement;
}

// The after position a strict majority of the votes agree on, the first
// such; false without a majority.
bool Majority(const Vote* first, const Vote* last, XPt2D& out) {
  const auto count = static_cast<std::size_t>(last - first);
  for (const Vote* v = first; v != last; ++v) {
    std::size_t agreeing = 0;
    for (const Vote* w = first; w != last; ++w)
      agreeing += Agree(v->after, w->after) ? 1u : 0u;
    if (2 * agreeing > count) {
      out = v->after;
      return true;
    }
  }
  return false;
}

// The vertices of pair k, each as one vote per corner: a ring stored closed
// repeats its first corner, which votes once. voted_by holds, per corner,
// the last pair that voted for it plus one, so that a parcel of a million
// vertices finds its repeats without going through its own votes.
void AddPairVotes(XGeoVector& before, XGeoVector& after, uint32_t pair, CornerTable& corners,
                  std::vector<Vote>& votes, std::vector<uint32_t>& voted_by) {
  XGeoLoadGuard before_guard(&before, XGeoLoadGuard::TwoD);
  XGeoLoadGuard after_guard(&after, XGeoLoadGuard::TwoD);
  if (!before_guard.Ok() || !after_guard.Ok()) return;
  const uint32_t n = before.NbPt();
  if (n < kAreaVertices || after.NbPt() != n || before.Pts() == nullptr || after.Pts() == nullptr)
    return;
  for (uint32_t i = 0; i < n; ++i) {
    const XPt2D b = before.Pt(i);
    const XPt2D a = after.Pt(i);
    if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(a.x) || !std::isfinite(a.y))
      continue;
    const uint32_t corner = corners.Find(b);
    if (corner >= voted_by.size()) voted_by.resize(corner + std::size_t{1}, 0);
    if (voted_by[corner] == pair + 1) continue;
    voted_by[corner] = pair + 1;
    votes.push_back(Vote{corner, pair, a});
  }
}

double Shape(const XPt2D& a, const XPt2D& b, const XPt2D& c) {
  const double cross = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
  const auto square = [](const XPt2D& p, const XPt2D& q) {
    return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
  };
  const double longest = std::max({square(a, b), square(b, c), square(c, a)});
  return longest > 0.0 ? cross / longest : 0.0;
}

uint64_t EdgeKey(int32_t a, int32_t b) {
  const auto low = static_cast<uint64_t>(std::min(a, b));
  const auto high = static_cast<uint64_t>(std::max(a, b));
  return low << 32 | high;
}

// Across each side of each triangle (3t + s: side s of triangle t, from
// corner s to the next), the triangle that shares it; -1 on the hull.
std::vector<int32_t> Neighbours(const std::vector<ControlTriangle>& triangles) {
  struct Side {
    uint64_t key;
    uint32_t slot;
  };
  std::vector<Side> sides;
  sides.reserve(3 * triangles.size());
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    const ControlTriangle& c = triangles[t];
    const auto slot = static_cast<uint32_t>(3 * t);
    sides.push_back({EdgeKey(c.a, c.b), slot});
    sides.push_back({EdgeKey(c.b, c.c), slot + 1});
    sides.push_back({EdgeKey(c.c, c.a), slot + 2});
  }
  std::sort(sides.begin(), sides.end(), [](const Side& l, const Side& r) { return l.key < r.key; });
  std::vector<int32_t> across(sides.size(), -1);
  for (std::size_t i = 0; i + 1 < sides.size(); ++i) {
    if (sides[i].key != sides[i + 1].key) continue;
    across[sides[i].slot] = static_cast<int32_t>(sides[i + 1].slot / 3);
    across[sides[i + 1].slot] = static_cast<int32_t>(sides[i].slot / 3);
    ++i;
  }
  return across;
}

// Removes, from the outside in, the slivers of the hull: a triangle with a
// side no other triangle shares, flatter than kHullSliverShape. Each removal
// bares the triangles behind it, which are judged in turn.
void PeelHullSlivers(const std::vector<ControlPoint>& points,
                     std::vector<ControlTriangle>& triangles) {
  const std::vector<int32_t> across = Neighbours(triangles);
  std::vector<char> removed(triangles.size(), 0);
  const auto on_hull = [&](std::size_t t) {
    for (std::size_t s = 0; s < 3; ++s) {
      const int32_t other = across[3 * t + s];
      if (other < 0 || removed[static_cast<std::size_t>(other)]) return true;
    }
    return false;
  };
  const auto flat = [&](std::size_t t) {
    const ControlTriangle& c = triangles[t];
    return Shape(points[static_cast<std::size_t>(c.a)].before,
                 points[static_cast<std::size_t>(c.b)].before,
                 points[static_cast<std::size_t>(c.c)].before) < kHullSliverShape;
  };
  std::vector<std::size_t> waiting;
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    if (on_hull(t)) waiting.push_back(t);
  }
  while (!waiting.empty()) {
    const std::size_t t = waiting.back();
    waiting.pop_back();
    if (removed[t] || !flat(t) || !on_hull(t)) continue;
    removed[t] = 1;
    for (std::size_t s = 0; s < 3; ++s) {
      const int32_t other = across[3 * t + s];
      if (other >= 0 && !removed[static_cast<std::size_t>(other)])
        waiting.push_back(static_cast<std::size_t>(other));
    }
  }
  std::size_t kept = 0;
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    if (!removed[t]) triangles[kept++] = triangles[t];
  }
  triangles.resize(kept);
}

}  // namespace

std::vector<ControlPoint> ControlPointsOf(XGeoClass& pairs) {
  const std::vector<XGeoVector*>& features = pairs.Features();
  // Pair k is records 2k and 2k + 1; a record that made no feature leaves its
  // partner alone, as the mover pairs the file.
  const auto record = [&features](std::size_t k) -> int64_t {
    const int32_t r = features[k]->RecordIndex();
    return r >= 0 ? r : static_cast<int64_t>(k);
  };
  std::size_t vertices = 0;
  for (const XGeoVector* f : features)
    vertices += f->NbPt();
  CornerTable corners(vertices / 2);
  std::vector<Vote> votes;
  votes.reserve(vertices / 2);
  std::vector<uint32_t> voted_by;
  voted_by.reserve(vertices / 2);
  uint32_t pair = 0;
  for (std::size_t k = 0; k + 1 < features.size();) {
    const int64_t r = record(k);
    if (r % 2 != 0 || record(k + 1) != r + 1) {
      ++k;
      continue;
    }
    AddPairVotes(*features[k], *features[k + 1], pair++, corners, votes, voted_by);
    k += 2;
  }

  // Votes of one corner together, each corner's in file order.
  std::stable_sort(votes.begin(), votes.end(),
                   [](const Vote& l, const Vote& r) { return l.corner < r.corner; });
  std::vector<ControlPoint> points;
  points.reserve(corners.Positions().size());
  for (std::size_t i = 0; i < votes.size();) {
    std::size_t end = i;
    while (end < votes.size() && votes[end].corner == votes[i].corner)
      ++end;
    XPt2D agreed;
    if (Majority(&votes[i], &votes[end], agreed))
      points.push_back(ControlPoint{corners.Positions()[votes[i].corner], agreed});
    i = end;
  }
  return points;
}

std::vector<ControlTriangle> TriangulateControlPoints(std::vector<ControlPoint>& points) {
  std::vector<ControlTriangle> triangles;
  if (points.size() < kAreaVertices) return triangles;
  std::vector<XTrigVector> items(points.size());
  XDelaunay delaunay;
  delaunay.Items().reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    items[i].Set(points[i].before, points[i].after);
    delaunay.Items().push_back(&items[i]);
  }
  const bool made =
      points.size() >= kRoundsFrom ? delaunay.TriangulateInRounds() : delaunay.Triangulate();
  if (!made) return triangles;

  // The triangulation sorted its items: the points follow, so that the
  // triangles' indices are theirs.
  std::vector<ControlPoint> sorted;
  sorted.reserve(points.size());
  for (const XGeoVector* item : delaunay.Items()) {
    const auto* v = static_cast<const XTrigVector*>(item);
    sorted.push_back(ControlPoint{v->Before(), v->After()});
  }
  points.swap(sorted);

  const std::vector<XPt2D>& p = delaunay.Points();
  const auto count = static_cast<std::size_t>(delaunay.TriangleCount());
  triangles.reserve(count);
  for (std::size_t t = 0; t < count; ++t) {
    const XDelaunay::Triangle& tri = delaunay.Triangles()[t];
    const XPt2D& a = p[static_cast<std::size_t>(tri.a)];
    const XPt2D& b = p[static_cast<std::size_t>(tri.b)];
    const XPt2D& c = p[static_cast<std::size_t>(tri.c)];
    // Corners on one line (a straight boundary resampled) bound nothing and
    // would leave a reader's barycentric coordinates undefined.
    const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (cross == 0.0) continue;
    triangles.push_back(ControlTriangle{tri.a, tri.b, tri.c});
  }
  PeelHullSlivers(points, triangles);
  return triangles;
}
