// SPDX-License-Identifier: MIT
#include "common/XDelaunay.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>

#include "common/DelaunayMesh.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoVector.h"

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

std::array<XPt2D, 3> XDelaunay::EnclosingCorners(const std::vector<XPt2D>& points, std::size_t n) {
  std::array<XPt2D, 3> corners;
  double xmin = points[0].x, xmax = xmin, ymin = points[0].y, ymax = ymin;
  for (std::size_t i = 1; i < n; ++i) {
    xmin = std::min(xmin, points[i].x);
    xmax = std::max(xmax, points[i].x);
    ymin = std::min(ymin, points[i].y);
    ymax = std::max(ymax, points[i].y);
  }
  const double dx = xmax - xmin;
  const double dy = ymax - ymin;
  const double dmax = dx > dy ? dx : dy;
  const double xmid = (xmax + xmin) * 0.5;
  const double ymid = (ymax + ymin) * 0.5;

  corners[0] = XPt2D(xmid - 20.0 * dmax, ymid - dmax);
  corners[1] = XPt2D(xmid, ymid + 20.0 * dmax);
  corners[2] = XPt2D(xmid + 20.0 * dmax, ymid - dmax);
  return corners;
}

bool XDelaunay::Start() {
  if (items_.empty() ||
      items_.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 3)) {
    FreeTables();
    return false;
  }
  PreparePoints();
  const int32_t n = static_cast<int32_t>(items_.size());

  const std::array<XPt2D, 3> corners = EnclosingCorners(points_, static_cast<std::size_t>(n));
  std::copy(corners.begin(), corners.end(), points_.begin() + n);
  // The table has at least 3 slots since n >= 1.
  triangles_[0] = Triangle{n, n + 1, n + 2};
  triangle_count_ = 1;
  return true;
}

// The triangles whose circle holds the point being inserted form, around the
// triangle holding the point, a patch whose border is a star around it: they
// are found by walking to that triangle and then through neighbours, not by
// testing every triangle. Which triangles those are, and the slots they are
// emptied from, are those of the method's scan: the same circle test, and the
// hole emptied as the scan does it (in increasing slot order, the last
// triangle moved into each freed slot and that slot looked at again). Where
// rounding could make the patch differ from the scan's (the triangle found
// does not hold the point by its circle, the walk does not end, a hole that is
// not a star) the slots are scanned, and after a hole that was not a star the
// neighbours are no longer trusted: every later point scans.
//
// A triangle is complete when its circle lies wholly to the left of the
// point. Points come in increasing x, so no later point can fall in its
// circle: with rounding too, since (x - xc)^2 only grows with x and the y
// term adds a non-negative amount. Complete triangles are therefore never
// found to hold a point, and the scan need not tell them apart.
bool XDelaunay::Triangulate() {
  made_in_rounds_ = false;
  return Start() && InsertInXOrder();
}

bool XDelaunay::TriangulateInRounds() {
  made_in_rounds_ = false;
  if (!Start()) return false;
  {
    DelaunayMesh mesh;
    if (!mesh.Build(points_)) return InsertInXOrder();
    mesh.Triangles(triangles_);
  }
  triangle_count_ = static_cast<int32_t>(triangles_.size());
  made_in_rounds_ = true;
  return true;
}

bool XDelaunay::InsertInXOrder() {
  const int32_t n = static_cast<int32_t>(items_.size());
  const std::size_t corners = points_.size();
  tri_.clear();
  next_to_.clear();
  circle_x_.clear();
  circle_y_.clear();
  circle_r2_.clear();
  seen_stamp_.clear();
  removed_stamp_.clear();
  free_ids_.clear();
  slot_id_.assign(triangles_.size() + 1, -1);
  id_slot_.clear();
  waiting_stamp_.assign(corners, -1);
  waiting_head_.assign(corners, -1);
  first_stamp_.assign(corners, -1);
  first_of_.assign(corners, -1);
  neighbours_ok_ = true;
  corner_tri_.assign(corners, -1);
  // About as many bands as points per band.
  double ymin = points_[0].y, ymax = ymin;
  for (int32_t k = 1; k < n; ++k) {
    ymin = std::min(ymin, points_[k].y);
    ymax = std::max(ymax, points_[k].y);
  }
  const std::size_t bands = static_cast<std::size_t>(std::sqrt(static_cast<double>(n))) + 1;
  band_point_.assign(bands, -1);
  band_y0_ = ymin;
  band_scale_ = ymax > ymin ? static_cast<double>(bands) / (ymax - ymin) : 0.0;
  last_id_ = NewTriangle(triangles_[0]);
  slot_id_[0] = last_id_;
  id_slot_[static_cast<std::size_t>(last_id_)] = 0;

  for (int32_t i = 0; i < n; ++i) {
    if (!InsertPoint(i)) {
      triangle_count_ = 0;
      return false;
    }
  }
  for (int32_t s = 0; s < triangle_count_; ++s)
    triangles_[s] = tri_[static_cast<std::size_t>(slot_id_[s])];
  RemoveSuperTriangle(n);
  return true;
}

int32_t XDelaunay::NewTriangle(const Triangle& t) {
  int32_t id = 0;
  if (free_ids_.empty()) {
    id = static_cast<int32_t>(tri_.size());
    tri_.push_back(t);
    next_to_.insert(next_to_.end(), {-1, -1, -1});
    circle_x_.push_back(0.0);
    circle_y_.push_back(0.0);
    circle_r2_.push_back(-1.0);
    seen_stamp_.push_back(-1);
    removed_stamp_.push_back(-1);
    id_slot_.push_back(-1);
  } else {
    id = free_ids_.back();
    free_ids_.pop_back();
    tri_[static_cast<std::size_t>(id)] = t;
  }
  const std::size_t k = static_cast<std::size_t>(id);
  const Circle circle = CircleOf(points_[t.a], points_[t.b], points_[t.c]);
  circle_x_[k] = circle.xc;
  circle_y_[k] = circle.yc;
  circle_r2_[k] = circle.valid ? circle.r2 : -1.0;
  return id;
}

// The arithmetic of InCircle; a triangle without a circle holds nothing.
bool XDelaunay::Holds(int32_t id, const XPt2D& p) const {
  const std::size_t k = static_cast<std::size_t>(id);
  const double px = p.x - circle_x_[k];
  const double py = p.y - circle_y_[k];
  return px * px + py * py <= circle_r2_[k];
}

namespace {

// cross(b - a, p - a): negative when p is on the inner side of the edge a -> b
// of a triangle turning like the enclosing one (clockwise).
double Turn(const XPt2D& a, const XPt2D& b, const XPt2D& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

}  // namespace

std::size_t XDelaunay::Band(double y) const {
  const double b = (y - band_y0_) * band_scale_;
  if (!(b > 0.0)) return 0;  // NaN too
  return std::min(band_point_.size() - 1, static_cast<std::size_t>(b));
}

int32_t XDelaunay::WalkStart(const XPt2D& p) const {
  const int32_t v = band_point_[Band(p.y)];
  if (v < 0) return last_id_;
  const int32_t id = corner_tri_[static_cast<std::size_t>(v)];
  if (id < 0 || id_slot_[static_cast<std::size_t>(id)] < 0) return last_id_;
  const Triangle& t = tri_[static_cast<std::size_t>(id)];
  return (t.a == v || t.b == v || t.c == v) ? id : last_id_;
}

int32_t XDelaunay::Locate(const XPt2D& p) const {
  int32_t id = WalkStart(p);
  // A walk through triangles that all turn the same way reaches p; one that
  // goes on longer than there are triangles is going round in circles.
  for (int32_t steps = 0; steps <= triangle_count_ + 3; ++steps) {
    const Triangle& t = tri_[static_cast<std::size_t>(id)];
    const int32_t corner[3] = {t.a, t.b, t.c};
    int32_t across = -1;
    for (int e = 0; e < 3 && across < 0; ++e) {
      if (Turn(points_[corner[e]], points_[corner[(e + 1) % 3]], p) > 0.0) across = e;
    }
    if (across < 0) return id;
    id = next_to_[3 * static_cast<std::size_t>(id) + static_cast<std::size_t>(across)];
    if (id < 0) return -1;
  }
  return -1;
}

bool XDelaunay::CavityByWalk(const XPt2D& p, int32_t i) {
  const int32_t start = Locate(p);
  if (start < 0 || !Holds(start, p)) return false;
  cavity_.clear();
  removed_ids_.clear();
  removed_ids_.push_back(start);
  seen_stamp_[static_cast<std::size_t>(start)] = i;
  for (std::size_t k = 0; k < removed_ids_.size(); ++k) {
    const int32_t id = removed_ids_[k];
    cavity_.push_back(id_slot_[static_cast<std::size_t>(id)]);
    for (std::size_t e = 0; e < 3; ++e) {
      const int32_t next = next_to_[3 * static_cast<std::size_t>(id) + e];
      if (next < 0 || seen_stamp_[static_cast<std::size_t>(next)] == i) continue;
      seen_stamp_[static_cast<std::size_t>(next)] = i;
      if (Holds(next, p)) removed_ids_.push_back(next);
    }
  }
  return true;
}

void XDelaunay::CavityByScan(const XPt2D& p) {
  cavity_.clear();
  for (int32_t s = 0; s < triangle_count_; ++s) {
    if (Holds(slot_id_[s], p)) cavity_.push_back(s);
  }
}

bool XDelaunay::InsertPoint(int32_t i) {
  const XPt2D p = points_[i];
  if (!neighbours_ok_ || !CavityByWalk(p, i)) CavityByScan(p);
  std::sort(cavity_.begin(), cavity_.end());
  EmptyCavity(i);
  TagSharedEdges(i);

  // Join the border of the hole to p.
  const int32_t room = static_cast<int32_t>(triangles_.size());
  made_ids_.clear();
  for (std::size_t k = 0; k < edges_.size(); ++k) {
    const Edge e = edges_[k];
    if (e.a < 0 || e.b < 0) continue;
    if (triangle_count_ == room) return false;
    const int32_t id = NewTriangle(Triangle{e.a, e.b, i});
    slot_id_[triangle_count_] = id;
    id_slot_[static_cast<std::size_t>(id)] = triangle_count_;
    ++triangle_count_;
    made_ids_.push_back(id);
    corner_tri_[static_cast<std::size_t>(e.a)] = id;
    corner_tri_[static_cast<std::size_t>(e.b)] = id;
    corner_tri_[static_cast<std::size_t>(i)] = id;
    // Which border edge the triangle stands on, until it is linked.
    next_to_[3 * static_cast<std::size_t>(id)] = static_cast<int32_t>(k);
  }
  if (neighbours_ok_) neighbours_ok_ = LinkNewTriangles(i, made_ids_);
  if (!made_ids_.empty()) last_id_ = made_ids_.back();
  band_point_[Band(p.y)] = i;
  free_ids_.insert(free_ids_.end(), removed_ids_.begin(), removed_ids_.end());
  return true;
}

void XDelaunay::EmptyCavity(int32_t i) {
  edges_.clear();
  edge_outside_.clear();
  edge_removed_.clear();
  removed_ids_.clear();
  std::size_t lo = 0;
  std::size_t hi = cavity_.size();
  while (lo < hi) {
    const int32_t j = cavity_[lo];
    const int32_t id = slot_id_[j];
    const Triangle t = tri_[static_cast<std::size_t>(id)];
    const int32_t* across = &next_to_[3 * static_cast<std::size_t>(id)];
    edges_.insert(edges_.end(), {Edge{t.a, t.b}, Edge{t.b, t.c}, Edge{t.c, t.a}});
    edge_outside_.insert(edge_outside_.end(), {across[0], across[1], across[2]});
    edge_removed_.insert(edge_removed_.end(), {id, id, id});
    removed_ids_.push_back(id);
    removed_stamp_[static_cast<std::size_t>(id)] = i;
    id_slot_[static_cast<std::size_t>(id)] = -1;
    --triangle_count_;
    if (j == triangle_count_) {
      ++lo;
      continue;
    }
    const int32_t moved = slot_id_[triangle_count_];
    slot_id_[j] = moved;
    id_slot_[static_cast<std::size_t>(moved)] = j;
    // The last slot moved into j is looked at again when it is in the hole
    // (then it is the hole's highest slot).
    if (cavity_[hi - 1] == triangle_count_) {
      --hi;
    } else {
      ++lo;
    }
  }
}

bool XDelaunay::LinkNewTriangles(int32_t i, const std::vector<int32_t>& made) {
  for (const int32_t id : made) {
    const std::size_t k = static_cast<std::size_t>(id);
    const Triangle& t = tri_[k];
    if (!(Turn(points_[t.a], points_[t.b], points_[i]) < 0.0)) return false;
    const std::size_t edge = static_cast<std::size_t>(next_to_[3 * k]);
    const int32_t outside = edge_outside_[edge];
    next_to_[3 * k] = outside;
    if (outside >= 0) {
      const std::size_t o = static_cast<std::size_t>(outside);
      if (removed_stamp_[o] == i) return false;  // an odd copy of an inner edge
      int32_t* back = &next_to_[3 * o];
      int e = 0;
      while (e < 3 && back[e] != edge_removed_[edge])
        ++e;
      if (e == 3) return false;
      back[e] = id;
    }
    if (first_stamp_[static_cast<std::size_t>(t.a)] == i) return false;
    first_stamp_[static_cast<std::size_t>(t.a)] = i;
    first_of_[static_cast<std::size_t>(t.a)] = id;
  }
  // Around p, the triangle (a, b, p) meets (b, c, p) across b-p.
  for (const int32_t id : made) {
    const std::size_t k = static_cast<std::size_t>(id);
    const std::size_t b = static_cast<std::size_t>(tri_[k].b);
    if (first_stamp_[b] != i) return false;
    const int32_t next = first_of_[b];
    next_to_[3 * k + 1] = next;
    next_to_[3 * static_cast<std::size_t>(next) + 2] = id;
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
  made_in_rounds_ = false;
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
