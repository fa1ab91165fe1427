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

bool XDelaunay::CircumCircle(const XPt2D& p, const XPt2D& p1, const XPt2D& p2, const XPt2D& p3,
                             Circle& circle) {
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
  const bool flat12 = std::fabs(y1 - y2) < kEpsilon;
  const bool flat23 = std::fabs(y2 - y3) < kEpsilon;
  circle = Circle();
  if (flat12 && flat23) return false;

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
  const double px = p.x - xc;
  const double py = p.y - yc;
  const double d2 = px * px + py * py;
  return d2 <= circle.r2;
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
  triangle_count_ = 1;

  for (int32_t i = 0; i < n; ++i) {
    if (!InsertPoint(i, complete, edges, edge_room)) {
      triangle_count_ = 0;
      return false;
    }
  }
  RemoveSuperTriangle(n);
  return true;
}

bool XDelaunay::InsertPoint(int32_t i, std::vector<uint8_t>& complete, std::vector<Edge>& edges,
                            std::size_t& edge_room) {
  const XPt2D p = points_[i];
  edges.clear();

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
  }

  // An edge shared by two removed triangles is inside the hole: tag both
  // copies, whichever direction they run in.
  const std::size_t ne = edges.size();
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
