#include "mover/XDelaunay.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoVector.h"

// Double arithmetic of SSE2 lanes is that of scalar code only where scalar
// code itself uses SSE2 (x86-64), not the x87 unit.
#if (defined(__x86_64__) || defined(_M_X64)) && defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
#include <emmintrin.h>
#define XDELAUNAY_SSE2 1
#else
#define XDELAUNAY_SSE2 0
#endif

namespace {

// 2^-52: below this two ordinates are taken as equal and the edge between them
// as horizontal, whose perpendicular bisector has no finite slope.
constexpr double kEpsilon = 2.220446049250313e-16;

// The two copies of an edge of the hole, either way round.
bool SameEdge(int32_t a1, int32_t b1, int32_t a2, int32_t b2) {
  return (a1 == b2 && b1 == a2) || (a1 == a2 && b1 == b2);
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
  // Tables of an earlier run are overwritten in place.
  triangle_count_ = 0;
  const std::size_t n = items_.size();
  points_.assign(n + 3, XPt2D());
  triangles_.assign(3 * n, Triangle());

  // Sorted on the xmin of each frame read once: the comparisons, hence the
  // order (ties included), are those of comparing the frames themselves.
  struct Keyed {
    double xmin;
    XGeoVector* item;
  };
  std::vector<Keyed> keyed(n);
  for (std::size_t i = 0; i < n; ++i)
    keyed[i] = Keyed{items_[i]->Frame().xmin, items_[i]};
  std::sort(keyed.begin(), keyed.end(),
            [](const Keyed& l, const Keyed& r) { return l.xmin < r.xmin; });
  for (std::size_t i = 0; i < n; ++i)
    items_[i] = keyed[i].item;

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

bool XDelaunay::Start() {
  if (items_.empty() ||
      items_.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 3)) {
    FreeTables();
    return false;
  }
  PreparePoints();
  const int32_t n = static_cast<int32_t>(items_.size());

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
  triangle_count_ = 1;
  return true;
}

// Which triangles hold the point, and which are complete, do not depend on
// the order the slots are tested in: every slot is tested first, in one
// branch-free pass. Then the hole is emptied as the scan of the method does
// it: in increasing slot order, the last triangle moved into each freed slot
// and that slot looked at again.
//
// A triangle is complete when its circle lies wholly to the left of the point.
// Points come in increasing x, so no later point can fall in its circle: with
// rounding too, since (x - xc)^2 only grows with x and the y term adds a
// non-negative amount. Complete triangles are therefore never found to hold a
// point, whether they are tested or skipped.
bool XDelaunay::Triangulate() {
  if (!Start()) return false;
  const int32_t n = static_cast<int32_t>(items_.size());
  const std::size_t slots = triangles_.size() + 1;
  circle_x_.assign(slots, 0.0);
  circle_y_.assign(slots, 0.0);
  circle_r2_.assign(slots, -1.0);
  active_.assign(slots, 0);
  inside_.assign(slots, 0);
  waiting_stamp_.assign(points_.size(), -1);
  waiting_head_.assign(points_.size(), -1);
  SetSlot(0, triangles_[0]);

  for (int32_t i = 0; i < n; ++i) {
    if (!InsertPoint(i)) {
      triangle_count_ = 0;
      return false;
    }
  }
  RemoveSuperTriangle(n);
  return true;
}

void XDelaunay::SetSlot(int32_t slot, const Triangle& t) {
  triangles_[slot] = t;
  const Circle circle = CircleOf(points_[t.a], points_[t.b], points_[t.c]);
  circle_x_[slot] = circle.xc;
  circle_y_[slot] = circle.yc;
  circle_r2_[slot] = circle.valid ? circle.r2 : -1.0;
  active_[slot] = 1;
}

void XDelaunay::MoveSlot(int32_t from, int32_t to) {
  triangles_[to] = triangles_[from];
  circle_x_[to] = circle_x_[from];
  circle_y_[to] = circle_y_[from];
  circle_r2_[to] = circle_r2_[from];
  active_[to] = active_[from];
  inside_[to] = inside_[from];
}

int32_t XDelaunay::NextInside(int32_t from) const {
  const auto* begin = inside_.data();
  const void* found =
      std::memchr(begin + from, 1, static_cast<std::size_t>(triangle_count_ - from));
  return found == nullptr ? triangle_count_
                          : static_cast<int32_t>(static_cast<const uint8_t*>(found) - begin);
}

bool XDelaunay::InsertPoint(int32_t i) {
  const XPt2D p = points_[i];
  const std::size_t count = static_cast<std::size_t>(triangle_count_);
  const double* xc = circle_x_.data();
  const double* yc = circle_y_.data();
  const double* r2 = circle_r2_.data();
  uint8_t* active = active_.data();
  uint8_t* inside = inside_.data();
  std::size_t k = 0;
#if XDELAUNAY_SSE2
  // Two slots at a time, with the operations of the loop below lane by lane.
  const __m128d qx = _mm_set1_pd(p.x);
  const __m128d qy = _mm_set1_pd(p.y);
  const __m128d zero = _mm_setzero_pd();
  for (; k + 2 <= count; k += 2) {
    const __m128d cx = _mm_loadu_pd(xc + k);
    const __m128d rr = _mm_loadu_pd(r2 + k);
    const __m128d px = _mm_sub_pd(qx, cx);
    const __m128d py = _mm_sub_pd(qy, _mm_loadu_pd(yc + k));
    const __m128d px2 = _mm_mul_pd(px, px);
    const __m128d d2 = _mm_add_pd(px2, _mm_mul_pd(py, py));
    const int holds = _mm_movemask_pd(_mm_cmple_pd(d2, rr));
    const int complete = _mm_movemask_pd(_mm_and_pd(
        _mm_and_pd(_mm_cmpge_pd(rr, zero), _mm_cmplt_pd(cx, qx)), _mm_cmpgt_pd(px2, rr)));
    inside[k] = static_cast<uint8_t>(holds & 1) & active[k];
    inside[k + 1] = static_cast<uint8_t>(holds >> 1) & active[k + 1];
    active[k] &= static_cast<uint8_t>(~complete & 1);
    active[k + 1] &= static_cast<uint8_t>((~complete >> 1) & 1);
  }
#endif
  for (; k < count; ++k) {
    const double px = p.x - xc[k];
    const double py = p.y - yc[k];
    const uint8_t holds = px * px + py * py <= r2[k];
    const uint8_t complete = (r2[k] >= 0.0) & (xc[k] < p.x) & (px * px > r2[k]);
    inside[k] = holds & active[k];
    active[k] &= static_cast<uint8_t>(complete ^ 1u);
  }

  edges_.clear();
  for (int32_t j = NextInside(0); j < triangle_count_;) {
    const Triangle t = triangles_[j];
    edges_.push_back(Edge{t.a, t.b});
    edges_.push_back(Edge{t.b, t.c});
    edges_.push_back(Edge{t.c, t.a});
    --triangle_count_;
    if (j != triangle_count_) MoveSlot(triangle_count_, j);
    inside_[triangle_count_] = 0;
    if (!inside_[j]) j = NextInside(j);
  }

  TagSharedEdges(i);

  // Join the border of the hole to p.
  const int32_t room = static_cast<int32_t>(triangles_.size());
  for (const Edge& e : edges_) {
    if (e.a < 0 || e.b < 0) continue;
    if (triangle_count_ == room) return false;
    SetSlot(triangle_count_, Triangle{e.a, e.b, i});
    ++triangle_count_;
  }
  return true;
}

// An edge shared by two removed triangles is inside the hole: both copies are
// tagged. Comparing every two in buffer order pairs the copies of an edge
// first with second, third with fourth ..., an odd last copy staying. Here
// each corner keeps the list of the copies waiting for a partner among the
// edges whose lower corner it is, so that a copy finds its partner at once.
void XDelaunay::TagSharedEdges(int32_t i) {
  const std::size_t ne = edges_.size();
  edge_high_.resize(ne);
  edge_next_.resize(ne);
  for (std::size_t k = 0; k < ne; ++k) {
    const Edge e = edges_[k];
    const int32_t lo = std::min(e.a, e.b);
    const int32_t hi = std::max(e.a, e.b);
    edge_high_[k] = hi;
    if (waiting_stamp_[lo] != i) {  // the lists of an earlier point are void
      waiting_stamp_[lo] = i;
      waiting_head_[lo] = -1;
    }
    int32_t* link = &waiting_head_[lo];
    while (*link >= 0 && edge_high_[*link] != hi)
      link = &edge_next_[*link];
    if (*link >= 0) {
      const int32_t partner = *link;
      *link = edge_next_[partner];
      edges_[partner] = Edge{-1, -1};
      edges_[k] = Edge{-1, -1};
    } else {
      edge_next_[k] = waiting_head_[lo];
      waiting_head_[lo] = static_cast<int32_t>(k);
    }
  }
}

bool XDelaunay::TriangulateDirect() {
  if (!Start()) return false;
  const int32_t n = static_cast<int32_t>(items_.size());
  std::vector<uint8_t> complete(triangles_.size() + 1, 0);
  for (int32_t i = 0; i < n; ++i) {
    if (!InsertPointDirect(i, complete)) {
      triangle_count_ = 0;
      return false;
    }
  }
  RemoveSuperTriangle(n);
  return true;
}

bool XDelaunay::InsertPointDirect(int32_t i, std::vector<uint8_t>& complete) {
  const XPt2D p = points_[i];
  std::vector<Edge> edges;

  // Remove every triangle whose circumcircle holds p, keeping its edges.
  for (int32_t j = 0; j < triangle_count_;) {
    if (complete[j]) {
      ++j;
      continue;
    }
    const Triangle t = triangles_[j];
    Circle circle;
    const bool inside = CircumCircle(p, points_[t.a], points_[t.b], points_[t.c], circle);
    if (circle.valid && circle.xc < p.x) {
      const double ex = p.x - circle.xc;
      if (ex * ex > circle.r2) complete[j] = 1;
    }
    if (!inside) {
      ++j;
      continue;
    }
    edges.push_back(Edge{t.a, t.b});
    edges.push_back(Edge{t.b, t.c});
    edges.push_back(Edge{t.c, t.a});
    --triangle_count_;
    triangles_[j] = triangles_[triangle_count_];
    complete[j] = complete[triangle_count_];
  }

  // Tag both copies of every edge shared by two removed triangles.
  for (std::size_t j = 0; j + 1 < edges.size(); ++j) {
    for (std::size_t k = j + 1; k < edges.size(); ++k) {
      if (SameEdge(edges[j].a, edges[j].b, edges[k].a, edges[k].b)) {
        edges[j] = Edge{-1, -1};
        edges[k] = Edge{-1, -1};
      }
    }
  }

  // Join the border of the hole to p.
  const int32_t room = static_cast<int32_t>(triangles_.size());
  for (const Edge& e : edges) {
    if (e.a < 0 || e.b < 0) continue;
    if (triangle_count_ == room) return false;
    triangles_[triangle_count_] = Triangle{e.a, e.b, i};
    complete[triangle_count_] = 0;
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
