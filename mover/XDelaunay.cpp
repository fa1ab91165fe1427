#include "mover/XDelaunay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// 2^-52: below this two ordinates are taken as equal and the edge between them
// as horizontal, whose perpendicular bisector has no finite slope.
constexpr double kEpsilon = 2.220446049250313e-16;

// The edge buffer starts with room for 200 edges and grows by 100.
constexpr std::size_t kEdgeRoomStart = 200;
constexpr std::size_t kEdgeRoomStep = 100;

void SetActive(std::vector<uint64_t>& active, int32_t slot, bool on) {
  const uint64_t bit = uint64_t{1} << (slot & 63);
  if (on) {
    active[static_cast<std::size_t>(slot) >> 6] |= bit;
  } else {
    active[static_cast<std::size_t>(slot) >> 6] &= ~bit;
  }
}

// Above this many edges in the buffer, shared edges are found by sorting
// rather than by comparing every two.
constexpr std::size_t kPairwiseEdges = 24;

// The tagging of the pairwise comparison (every j < k, in order) without its
// square cost: there, an untagged edge j is tagged with the first later
// untagged copy of it in either direction, and a tagged edge matches nothing
// more, so the copies of one edge pair up in buffer order (first with second,
// third with fourth ...), an odd last copy staying.
template <typename Edge>
void TagSharedEdges(std::vector<Edge>& edges) {
  struct Copy {
    int32_t lo, hi;
    uint32_t pos;
  };
  std::vector<Copy> copies(edges.size());
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const Edge& e = edges[k];
    copies[k] = Copy{std::min(e.a, e.b), std::max(e.a, e.b), static_cast<uint32_t>(k)};
  }
  std::sort(copies.begin(), copies.end(), [](const Copy& l, const Copy& r) {
    if (l.lo != r.lo) return l.lo < r.lo;
    if (l.hi != r.hi) return l.hi < r.hi;
    return l.pos < r.pos;
  });
  for (std::size_t k = 0; k + 1 < copies.size();) {
    if (copies[k].lo == copies[k + 1].lo && copies[k].hi == copies[k + 1].hi) {
      edges[copies[k].pos] = Edge{-1, -1};
      edges[copies[k + 1].pos] = Edge{-1, -1};
      k += 2;
    } else {
      ++k;
    }
  }
}

// The first active slot at or after from, or end when there is none.
int32_t NextActive(const std::vector<uint64_t>& active, int32_t from, int32_t end) {
  if (from >= end) return end;
  std::size_t word = static_cast<std::size_t>(from) >> 6;
  uint64_t bits = active[word] & (~uint64_t{0} << (from & 63));
  const std::size_t last = static_cast<std::size_t>(end - 1) >> 6;
  while (bits == 0) {
    if (++word > last) return end;
    bits = active[word];
  }
  const int32_t slot =
      static_cast<int32_t>(word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits)));
  return slot < end ? slot : end;
}

}  // namespace

XDelaunay::~XDelaunay() {
  FreeTables();
}

void XDelaunay::FreeTables() {
  std::vector<XPt2D>().swap(points_);
  std::vector<Triangle>().swap(triangles_);
  triangle_count_ = 0;
}

void XDelaunay::PreparePoints() {
  FreeTables();
  const std::size_t n = items_.size();
  points_.resize(n + 3);
  triangles_.resize(3 * n);

  std::sort(items_.begin(), items_.end(),
            [](XGeoVector* l, XGeoVector* r) { return l->Frame().xmin < r->Frame().xmin; });

  for (std::size_t i = 0; i < n; ++i) {
    XGeoVector* item = items_[i];
    if (item->NbPt() >= 2) {
      // The first vertex stands for a feature with vertices; whatever is
      // loaded here is released again, what was loaded before stays loaded.
      const XGeoLoadGuard load(item);
      points_[i] = item->Pt(0);
    } else {
      const XFrame f = item->Frame();
      points_[i] = XPt2D(f.xmin, f.ymax);
    }
  }
}

XDelaunay::Circle XDelaunay::CircleOf(const XPt2D& p1, const XPt2D& p2, const XPt2D& p3) {
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
  const bool flat12 = std::fabs(y1 - y2) < kEpsilon;
  const bool flat23 = std::fabs(y2 - y3) < kEpsilon;
  Circle circle;
  if (flat12 && flat23) return circle;

  double xc = 0.0;
  double yc = 0.0;
  if (flat12) {
    const double m2 = -(x3 - x2) / (y3 - y2);
    const double mx2 = (x2 + x3) * 0.5;
    const double my2 = (y2 + y3) * 0.5;
    xc = (x2 + x1) * 0.5;
    yc = m2 * (xc - mx2) + my2;
  } else if (flat23) {
    const double m1 = -(x2 - x1) / (y2 - y1);
    const double mx1 = (x1 + x2) * 0.5;
    const double my1 = (y1 + y2) * 0.5;
    xc = (x3 + x2) * 0.5;
    yc = m1 * (xc - mx1) + my1;
  } else {
    const double m1 = -(x2 - x1) / (y2 - y1);
    const double m2 = -(x3 - x2) / (y3 - y2);
    const double mx1 = (x1 + x2) * 0.5;
    const double mx2 = (x2 + x3) * 0.5;
    const double my1 = (y1 + y2) * 0.5;
    const double my2 = (y2 + y3) * 0.5;
    xc = (m1 * mx1 - m2 * mx2 + my2 - my1) / (m1 - m2);
    if (std::fabs(y1 - y2) > std::fabs(y2 - y3)) {
      yc = m1 * (xc - mx1) + my1;
    } else {
      yc = m2 * (xc - mx2) + my2;
    }
  }

  const double dx = x2 - xc;
  const double dy = y2 - yc;
  circle.xc = xc;
  circle.yc = yc;
  circle.r2 = dx * dx + dy * dy;
  circle.valid = true;
  return circle;
}

bool XDelaunay::InCircle(const XPt2D& p, const Circle& circle) {
  if (!circle.valid) return false;
  const double px = p.x - circle.xc;
  const double py = p.y - circle.yc;
  const double d2 = px * px + py * py;
  return d2 <= circle.r2;
}

bool XDelaunay::CircumCircle(const XPt2D& p, const XPt2D& p1, const XPt2D& p2, const XPt2D& p3,
                             Circle& circle) {
  circle = CircleOf(p1, p2, p3);
  return InCircle(p, circle);
}

bool XDelaunay::Triangulate() {
  if (items_.empty() ||
      items_.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 3)) {
    FreeTables();
    return false;
  }
  PreparePoints();
  const int32_t n = static_cast<int32_t>(items_.size());

  std::vector<uint8_t> complete(triangles_.size() + 1, 0);
  // Each slot's circumcircle, computed when its triangle is made and moved
  // with it.
  std::vector<Circle> circles(triangles_.size() + 1);
  // One bit per slot below the triangle count that is not complete.
  std::vector<uint64_t> active(triangles_.size() / 64 + 1, 0);
  std::vector<Edge> edges;
  std::size_t edge_room = kEdgeRoomStart;
  edges.reserve(edge_room);

  double xmin = points_[0].x, xmax = xmin, ymin = points_[0].y, ymax = ymin;
  for (int32_t i = 1; i < n; ++i) {
    xmin = std::min(xmin, points_[i].x);
    xmax = std::max(xmax, points_[i].x);
    ymin = std::min(ymin, points_[i].y);
    ymax = std::max(ymax, points_[i].y);
  }
  const double dx = xmax - xmin;
  const double dy = ymax - ymin;
  const double dmax = dx > dy ? dx : dy;
  const double xmid = (xmax + xmin) * 0.5;
  const double ymid = (ymax + ymin) * 0.5;

  points_[n] = XPt2D(xmid - 20.0 * dmax, ymid - dmax);
  points_[n + 1] = XPt2D(xmid, ymid + 20.0 * dmax);
  points_[n + 2] = XPt2D(xmid + 20.0 * dmax, ymid - dmax);
  // The table has at least 3 slots since n >= 1.
  triangles_[0] = Triangle{n, n + 1, n + 2};
  complete[0] = 0;
  circles[0] = CircleOf(points_[n], points_[n + 1], points_[n + 2]);
  SetActive(active, 0, true);
  triangle_count_ = 1;

  for (int32_t i = 0; i < n; ++i) {
    if (!InsertPoint(i, complete, active, circles, edges, edge_room)) {
      triangle_count_ = 0;
      return false;
    }
  }
  RemoveSuperTriangle(n);
  return true;
}

bool XDelaunay::InsertPoint(int32_t i, std::vector<uint8_t>& complete,
                            std::vector<uint64_t>& active, std::vector<Circle>& circles,
                            std::vector<Edge>& edges, std::size_t& edge_room) {
  const XPt2D p = points_[i];
  edges.clear();

  // Remove every triangle whose circumcircle holds p, keeping its edges. The
  // slots are visited in increasing order as by a plain scan, complete ones
  // skipped a word of the active set at a time.
  for (int32_t j = NextActive(active, 0, triangle_count_); j < triangle_count_;
       j = NextActive(active, j, triangle_count_)) {
    const Triangle t = triangles_[j];
    const Circle& circle = circles[j];
    const bool inside = InCircle(p, circle);
    if (circle.valid && circle.xc < p.x) {
      const double ex = p.x - circle.xc;
      if (ex * ex > circle.r2) {
        complete[j] = 1;
        SetActive(active, j, false);
      }
    }
    if (!inside) {
      ++j;
      continue;
    }
    if (edges.size() + 3 >= edge_room) {
      edge_room += kEdgeRoomStep;
      edges.reserve(edge_room);
    }
    edges.push_back(Edge{t.a, t.b});
    edges.push_back(Edge{t.b, t.c});
    edges.push_back(Edge{t.c, t.a});
    --triangle_count_;
    triangles_[j] = triangles_[triangle_count_];
    complete[j] = complete[triangle_count_];
    circles[j] = circles[triangle_count_];
    SetActive(active, j, complete[j] == 0);
    SetActive(active, triangle_count_, false);
  }

  // An edge shared by two removed triangles is inside the hole: tag both
  // copies, whichever direction they run in.
  const std::size_t ne = edges.size();
  if (ne > kPairwiseEdges) {
    TagSharedEdges(edges);
    return JoinHole(i, complete, active, circles, edges);
  }
  for (std::size_t j = 0; j + 1 < ne; ++j) {
    for (std::size_t k = j + 1; k < ne; ++k) {
      Edge& ej = edges[j];
      Edge& ek = edges[k];
      if (ej.a == ek.b && ej.b == ek.a) {
        ej = Edge{-1, -1};
        ek = Edge{-1, -1};
      }
      if (ej.a == ek.a && ej.b == ek.b) {
        ej = Edge{-1, -1};
        ek = Edge{-1, -1};
      }
    }
  }

  return JoinHole(i, complete, active, circles, edges);
}

bool XDelaunay::JoinHole(int32_t i, std::vector<uint8_t>& complete, std::vector<uint64_t>& active,
                         std::vector<Circle>& circles, const std::vector<Edge>& edges) {
  // Join the border of the hole to p.
  const int32_t room = static_cast<int32_t>(triangles_.size());
  for (const Edge& e : edges) {
    if (e.a < 0 || e.b < 0) continue;
    if (triangle_count_ == room) return false;
    triangles_[triangle_count_] = Triangle{e.a, e.b, i};
    complete[triangle_count_] = 0;
    SetActive(active, triangle_count_, true);
    circles[triangle_count_] = CircleOf(points_[e.a], points_[e.b], points_[i]);
    ++triangle_count_;
  }
  return true;
}

void XDelaunay::RemoveSuperTriangle(int32_t n) {
  for (int32_t j = 0; j < triangle_count_;) {
    const Triangle t = triangles_[j];
    if (t.a >= n || t.b >= n || t.c >= n) {
      --triangle_count_;
      triangles_[j] = triangles_[triangle_count_];
    } else {
      ++j;
    }
  }
}
