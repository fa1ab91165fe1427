// SPDX-License-Identifier: MIT
#include "common/DelaunayMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "xgeo/model/XGeoWalk.h"

namespace {

// Points inserted at once before the rounds start doubling.
constexpr std::size_t kFirstRound = 64;
// Cells of the Hilbert curve along each axis.
constexpr uint32_t kHilbertSide = 1u << 16;

// cross(b - a, p - a): negative when p is on the inner side of the edge a -> b
// of a triangle turning clockwise.
double Turn(const XPt2D& a, const XPt2D& b, const XPt2D& p) {
  return xgeo_walk::Cross(b, p, a);
}

uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Position of cell (x, y) along the Hilbert curve over kHilbertSide^2 cells.
uint64_t HilbertKey(uint32_t x, uint32_t y) {
  uint64_t d = 0;
  for (uint32_t s = kHilbertSide / 2; s > 0; s /= 2) {
    const uint32_t rx = (x & s) != 0 ? 1 : 0;
    const uint32_t ry = (y & s) != 0 ? 1 : 0;
    d += static_cast<uint64_t>(s) * s * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        x = kHilbertSide - 1 - x;
        y = kHilbertSide - 1 - y;
      }
      std::swap(x, y);
    }
  }
  return d;
}

// The corners of a face turning clockwise, as the insertion in increasing x
// stores them: the point inserted last (the highest-numbered of the n
// points; the enclosing corners, numbered from n, are there from the start)
// last.
XDelaunay::Triangle InResultOrder(const int32_t v[3], int32_t n) {
  const auto rank = [n](int32_t c) { return c < n ? c : -1; };
  if (rank(v[0]) > rank(v[1]) && rank(v[0]) > rank(v[2]))
    return XDelaunay::Triangle{v[1], v[2], v[0]};
  if (rank(v[1]) > rank(v[2])) return XDelaunay::Triangle{v[2], v[0], v[1]};
  return XDelaunay::Triangle{v[0], v[1], v[2]};
}

}  // namespace

bool DelaunayMesh::Build(const std::vector<XPt2D>& points) {
  if (points.size() < 4 ||
      points.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 3))
    return false;
  points_ = &points;
  n_ = static_cast<int32_t>(points.size() - 3);
  const std::size_t room = 2 * points.size();
  // Every table at its final size at once: growing them doubling by
  // doubling would copy and touch twice the memory.
  faces_.clear();
  faces_.reserve(room);
  alive_.clear();
  alive_.reserve(room);
  for (std::vector<double>* v : {&circle_x_, &circle_y_, &circle_r2_}) {
    v->clear();
    v->reserve(room);
  }
  for (std::vector<int32_t>* v : {&seen_, &removed_}) {
    v->clear();
    v->reserve(room);
  }
  free_.clear();
  fan_stamp_.assign(points.size(), -1);
  fan_of_.assign(points.size(), -1);
  last_ = NewFace(n_, n_ + 1, n_ + 2);

  bool ok = true;
  for (const int32_t i : InsertionOrder()) {
    if (!Insert(i)) {
      ok = false;
      break;
    }
  }
  ok = ok && ClearCut();
  points_ = nullptr;
  return ok;
}

// Rounds of doubling size over a shuffled list, each sorted along the curve:
// the randomness bounds the work of the whole, the curve the length of each
// walk from one point to the next.
std::vector<int32_t> DelaunayMesh::InsertionOrder() const {
  const std::vector<XPt2D>& pts = *points_;
  double xmin = pts[0].x, xmax = xmin, ymin = pts[0].y, ymax = ymin;
  for (int32_t i = 1; i < n_; ++i) {
    xmin = std::min(xmin, pts[i].x), xmax = std::max(xmax, pts[i].x);
    ymin = std::min(ymin, pts[i].y), ymax = std::max(ymax, pts[i].y);
  }
  const double side = std::max(xmax - xmin, ymax - ymin);
  const double scale = side > 0.0 ? (kHilbertSide - 1) / side : 0.0;
  const auto cell = [&](double v, double lo) {
    const double c = (v - lo) * scale;
    return c > 0.0 ? static_cast<uint32_t>(std::min(c, kHilbertSide - 1.0)) : 0u;
  };
  std::vector<std::pair<uint64_t, int32_t>> keyed(static_cast<std::size_t>(n_));
  for (int32_t i = 0; i < n_; ++i)
    keyed[static_cast<std::size_t>(i)] = {HilbertKey(cell(pts[i].x, xmin), cell(pts[i].y, ymin)),
                                          i};
  uint64_t state = static_cast<uint64_t>(n_);
  for (std::size_t k = keyed.size(); k > 1; --k)
    std::swap(keyed[k - 1], keyed[SplitMix(state) % k]);

  std::size_t end = keyed.size();
  while (end > 0) {
    const std::size_t start = end > kFirstRound ? end / 2 : 0;
    std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(start),
              keyed.begin() + static_cast<std::ptrdiff_t>(end));
    end = start;
  }
  std::vector<int32_t> order(keyed.size());
  for (std::size_t k = 0; k < keyed.size(); ++k)
    order[k] = keyed[k].second;
  return order;
}

int32_t DelaunayMesh::NewFace(int32_t a, int32_t b, int32_t c) {
  int32_t id = 0;
  if (free_.empty()) {
    id = static_cast<int32_t>(faces_.size());
    faces_.push_back(Face{});
    alive_.push_back(1);
    circle_x_.push_back(0.0);
    circle_y_.push_back(0.0);
    circle_r2_.push_back(-1.0);
    seen_.push_back(-1);
    removed_.push_back(-1);
  } else {
    id = free_.back();
    free_.pop_back();
    alive_[static_cast<std::size_t>(id)] = 1;
    removed_[static_cast<std::size_t>(id)] = -1;
  }
  faces_[static_cast<std::size_t>(id)] = Face{{a, b, c}, {-1, -1, -1}};
  SetCircle(id);
  return id;
}

void DelaunayMesh::SetCircle(int32_t f) {
  const std::size_t k = static_cast<std::size_t>(f);
  const std::vector<XPt2D>& pts = *points_;
  const XDelaunay::Triangle t = InResultOrder(faces_[k].v, n_);
  const XDelaunay::Circle circle = XDelaunay::CircleOf(pts[t.a], pts[t.b], pts[t.c]);
  circle_x_[k] = circle.xc;
  circle_y_[k] = circle.yc;
  circle_r2_[k] = circle.valid ? circle.r2 : -1.0;
}

// The test of XDelaunay::InCircle on the circle kept; none holds nothing.
bool DelaunayMesh::Holds(int32_t f, const XPt2D& p) const {
  const std::size_t k = static_cast<std::size_t>(f);
  if (circle_r2_[k] < 0.0) return false;
  const double px = p.x - circle_x_[k];
  const double py = p.y - circle_y_[k];
  return px * px + py * py <= circle_r2_[k];
}

int32_t DelaunayMesh::Locate(const XPt2D& p) const {
  const std::vector<XPt2D>& pts = *points_;
  int32_t f = last_;
  // A walk longer than there are faces is going round in circles.
  for (std::size_t steps = 0; steps <= faces_.size(); ++steps) {
    const Face& t = faces_[static_cast<std::size_t>(f)];
    int e = 0;
    while (e < 3 && !(Turn(pts[t.v[e]], pts[t.v[(e + 1) % 3]], p) > 0.0))
      ++e;
    if (e == 3) return f;
    f = t.across[e];
    if (f < 0) return -1;
  }
  return -1;
}

bool DelaunayMesh::Insert(int32_t i) {
  const std::vector<XPt2D>& pts = *points_;
  const XPt2D& p = pts[static_cast<std::size_t>(i)];
  const int32_t start = Locate(p);
  if (start < 0 || !Holds(start, p)) return false;
  for (const int32_t v : faces_[static_cast<std::size_t>(start)].v) {
    if (pts[v].x == p.x && pts[v].y == p.y) return false;
  }
  FindHole(start, i, p);
  return FillHole(i, p);
}

// The faces whose circle holds p, from the face holding it through
// neighbours, and the border of the hole they leave.
void DelaunayMesh::FindHole(int32_t start, int32_t i, const XPt2D& p) {
  hole_.assign(1, start);
  border_.clear();
  seen_[static_cast<std::size_t>(start)] = i;
  removed_[static_cast<std::size_t>(start)] = i;
  for (std::size_t k = 0; k < hole_.size(); ++k) {
    const Face t = faces_[static_cast<std::size_t>(hole_[k])];
    for (int e = 0; e < 3; ++e) {
      const int32_t next = t.across[e];
      if (next >= 0) {
        const std::size_t o = static_cast<std::size_t>(next);
        if (removed_[o] == i) continue;
        if (seen_[o] != i) {
          seen_[o] = i;
          if (Holds(next, p)) {
            removed_[o] = i;
            hole_.push_back(next);
            continue;
          }
        }
      }
      border_.push_back(BorderEdge{t.v[e], t.v[(e + 1) % 3], next});
    }
  }
}

// Joins the border of the hole to point i; false when the border is not a
// star around it.
bool DelaunayMesh::FillHole(int32_t i, const XPt2D& p) {
  const std::vector<XPt2D>& pts = *points_;
  for (const int32_t f : hole_)
    alive_[static_cast<std::size_t>(f)] = 0;
  free_.insert(free_.end(), hole_.begin(), hole_.end());
  fan_.clear();
  for (const BorderEdge& e : border_) {
    if (!(Turn(pts[e.a], pts[e.b], p) < 0.0)) return false;
    const int32_t id = NewFace(e.a, e.b, i);
    Face& made = faces_[static_cast<std::size_t>(id)];
    made.across[0] = e.outside;
    if (e.outside >= 0) {
      Face& out = faces_[static_cast<std::size_t>(e.outside)];
      int k = 0;
      while (k < 3 && !(out.v[k] == e.b && out.v[(k + 1) % 3] == e.a))
        ++k;
      if (k == 3) return false;
      out.across[k] = id;
    }
    const std::size_t a = static_cast<std::size_t>(e.a);
    if (fan_stamp_[a] == i) return false;
    fan_stamp_[a] = i;
    fan_of_[a] = id;
    fan_.push_back(id);
  }
  // Around p, the face (a, b, p) meets (b, c, p) across b -> p.
  for (const int32_t id : fan_) {
    const std::size_t b = static_cast<std::size_t>(faces_[static_cast<std::size_t>(id)].v[1]);
    if (fan_stamp_[b] != i) return false;
    const int32_t next = fan_of_[b];
    faces_[static_cast<std::size_t>(id)].across[1] = next;
    faces_[static_cast<std::size_t>(next)].across[2] = id;
  }
  if (fan_.empty()) return false;
  last_ = fan_.back();
  return true;
}

// Whether corner d lies clear of the circle of face f (see CircleJudge).
CircleJudge::Verdict DelaunayMesh::Judge(int32_t f, const XPt2D& d) const {
  const std::size_t k = static_cast<std::size_t>(f);
  if (!(circle_r2_[k] >= 0.0)) return CircleJudge::Verdict::kDoubt;
  const std::vector<XPt2D>& pts = *points_;
  const XDelaunay::Triangle t = InResultOrder(faces_[k].v, n_);
  XDelaunay::Circle circle;
  circle.xc = circle_x_[k];
  circle.yc = circle_y_[k];
  circle.r2 = circle_r2_[k];
  circle.valid = true;
  return CircleJudge(pts[t.a], pts[t.b], pts[t.c], circle).Of(d);
}

// The corner of face o that is not on the edge e of face f.
int32_t DelaunayMesh::FarCorner(const Face& t, int e, const Face& o) {
  int32_t far = o.v[0];
  for (const int32_t v : o.v) {
    if (v != t.v[e] && v != t.v[(e + 1) % 3]) far = v;
  }
  return far;
}

// Whether every edge of every face (of the faces `only` lists, when given)
// is clear, or a tie whose sides are among `settled` (sorted corner pairs);
// ties are collected into `ties` (face, edge) when given. Either diagonal of four points two of
// which are enclosing corners makes triangles that are all removed at the end: a tie there, such as
// a bottom side running from the lowest left point to the lowest right one (a trapezoid with the
// two lower corners, so on one circle), changes nothing.
bool DelaunayMesh::EdgesClear(const std::vector<std::pair<int32_t, int32_t>>& settled,
                              std::vector<std::pair<int32_t, int>>* ties,
                              const std::vector<int32_t>* only) const {
  const std::vector<XPt2D>& pts = *points_;
  const std::size_t count = only != nullptr ? only->size() : faces_.size();
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t f = only != nullptr ? static_cast<std::size_t>((*only)[k]) : k;
    if (alive_[f] == 0) continue;
    const Face& t = faces_[f];
    for (int e = 0; e < 3; ++e) {
      const int32_t g = t.across[e];
      if (g < 0) continue;
      const int32_t far = FarCorner(t, e, faces_[static_cast<std::size_t>(g)]);
      const int enclosing = (t.v[0] >= n_) + (t.v[1] >= n_) + (t.v[2] >= n_) + (far >= n_);
      if (enclosing >= 2) continue;
      const CircleJudge::Verdict verdict =
          Judge(static_cast<int32_t>(f), pts[static_cast<std::size_t>(far)]);
      if (verdict == CircleJudge::Verdict::kDoubt) return false;
      // A clear diagonal through the last of the four points: the insertion
      // in increasing x computes another circle (of the other three), which
      // must agree.
      if (verdict == CircleJudge::Verdict::kClear &&
          (g < static_cast<int32_t>(f) || AsInX(static_cast<int32_t>(f), e, far)))
        continue;
      const auto side = std::minmax(t.v[e], t.v[(e + 1) % 3]);
      if (std::binary_search(settled.begin(), settled.end(),
                             std::make_pair(side.first, side.second)))
        continue;
      if (ties == nullptr) return false;
      ties->emplace_back(static_cast<int32_t>(f), e);
    }
  }
  return true;
}

// The test the insertion in increasing x makes on four neighbouring points
// when the last of them comes: against the circle of the other three,
// computed as always; the last point is then joined to the three when the
// test says inside. -1 when the three are aligned (no circle).
int DelaunayMesh::JoinsLast(const int32_t quad[4]) const {
  const std::vector<XPt2D>& pts = *points_;
  const int32_t last = LastOf(quad);
  int32_t others[3];
  int n = 0;
  for (int k = 0; k < 4; ++k) {
    if (quad[k] != last) others[n++] = quad[k];
  }
  const double turn = Turn(pts[others[0]], pts[others[1]], pts[others[2]]);
  if (turn == 0.0) return -1;
  if (turn > 0.0) std::swap(others[1], others[2]);  // clockwise
  const XDelaunay::Triangle three = InResultOrder(others, n_);
  const XDelaunay::Circle circle = XDelaunay::CircleOf(pts[three.a], pts[three.b], pts[three.c]);
  if (!circle.valid) return -1;
  return XDelaunay::InCircle(pts[last], circle) ? 1 : 0;
}

// Whether the edge e of face f (far corner d across it) is the diagonal the
// insertion in increasing x makes of the four points: through the last one
// exactly when that one is joined to the other three.
bool DelaunayMesh::AsInX(int32_t f, int e, int32_t d) const {
  const std::vector<XPt2D>& pts = *points_;
  const Face& t = faces_[static_cast<std::size_t>(f)];
  const int32_t quad[4] = {t.v[e], t.v[(e + 1) % 3], t.v[(e + 2) % 3], d};
  const int32_t last = LastOf(quad);
  // Not through the last point: the other three make one of the two faces,
  // whose own circle Judge has tested against it.
  if (quad[0] != last && quad[1] != last) return true;
  // Where the four do not bound a convex quadrilateral the edge is the only
  // diagonal there is.
  if (!(Turn(pts[quad[2]], pts[quad[0]], pts[d]) < 0.0) ||
      !(Turn(pts[d], pts[quad[1]], pts[quad[2]]) < 0.0))
    return true;
  return JoinsLast(quad) == 1;
}

// The last of four points to be inserted: the enclosing corners are there
// from the start.
int32_t DelaunayMesh::LastOf(const int32_t quad[4]) const {
  int32_t last = -1;
  for (int k = 0; k < 4; ++k) {
    if (quad[k] < n_) last = std::max(last, quad[k]);
  }
  return last;
}

// Four points near one circle, where rounding decides: the edge is turned
// to the diagonal the insertion in increasing x makes. False when the four
// do not make a convex quadrilateral or three of them are aligned.
bool DelaunayMesh::SettleTie(int32_t f, int e, std::pair<int32_t, int32_t>& side) {
  const Face t = faces_[static_cast<std::size_t>(f)];
  const int32_t g = t.across[e];
  const int32_t d = FarCorner(t, e, faces_[static_cast<std::size_t>(g)]);
  const int32_t quad[4] = {t.v[e], t.v[(e + 1) % 3], t.v[(e + 2) % 3], d};
  const int joins = JoinsLast(quad);
  if (joins < 0) return false;
  const int32_t last = LastOf(quad);
  const bool through_last = quad[0] == last || quad[1] == last;
  if ((joins == 1) != through_last && !Flip(f, e)) return false;
  const Face& now = faces_[static_cast<std::size_t>(f)];
  for (int k = 0; k < 3; ++k) {
    if (now.across[k] == g) side = std::minmax(now.v[k], now.v[(k + 1) % 3]);
  }
  return true;
}

// Turns the edge e of face f (a -> b, with c in f and d across) into c - d.
bool DelaunayMesh::Flip(int32_t f, int e) {
  const std::vector<XPt2D>& pts = *points_;
  Face& t = faces_[static_cast<std::size_t>(f)];
  const int32_t g = t.across[e];
  Face& o = faces_[static_cast<std::size_t>(g)];
  const int32_t a = t.v[e], b = t.v[(e + 1) % 3], c = t.v[(e + 2) % 3];
  int k = 0;
  while (k < 3 && !(o.v[k] == b && o.v[(k + 1) % 3] == a))
    ++k;
  if (k == 3) return false;
  const int32_t d = o.v[(k + 2) % 3];
  if (!(Turn(pts[c], pts[a], pts[d]) < 0.0) || !(Turn(pts[d], pts[b], pts[c]) < 0.0)) return false;
  const int32_t across_bc = t.across[(e + 1) % 3], across_ca = t.across[(e + 2) % 3];
  const int32_t across_ad = o.across[(k + 1) % 3], across_db = o.across[(k + 2) % 3];
  t = Face{{c, a, d}, {across_ca, across_ad, g}};
  o = Face{{d, b, c}, {across_db, across_bc, f}};
  const auto repoint = [this](int32_t face, int32_t from, int32_t to) {
    if (face < 0) return;
    for (int32_t& x : faces_[static_cast<std::size_t>(face)].across) {
      if (x == from) x = to;
    }
  };
  repoint(across_ad, g, f);
  repoint(across_bc, f, g);
  SetCircle(f);
  SetCircle(g);
  return true;
}

bool DelaunayMesh::ClearCut() {
  std::size_t live = 0;
  for (const uint8_t a : alive_)
    live += a;
  // A triangulation of m points whose hull is the enclosing triangle has
  // 2m - 5 triangles.
  if (live != 2 * points_->size() - 5) return false;
  std::vector<std::pair<int32_t, int>> ties;
  std::vector<std::pair<int32_t, int32_t>> settled;
  if (!EdgesClear(settled, &ties, nullptr)) return false;
  if (ties.empty()) return true;
  // Each tie settled as the insertion in increasing x settles it, when no
  // two share a face (more than four points on one circle); then every edge
  // again, the settled ones allowed to stay ties.
  // The same edge may be a tie seen from both its faces: once each.
  const auto side_of = [this](const std::pair<int32_t, int>& tie) {
    const Face& t = faces_[static_cast<std::size_t>(tie.first)];
    return std::minmax(t.v[tie.second], t.v[(tie.second + 1) % 3]);
  };
  std::sort(ties.begin(), ties.end(),
            [&](const auto& l, const auto& r) { return side_of(l) < side_of(r); });
  ties.erase(std::unique(ties.begin(), ties.end(),
                         [&](const auto& l, const auto& r) { return side_of(l) == side_of(r); }),
             ties.end());
  std::vector<uint8_t> touched(faces_.size(), 0);
  for (const auto& [f, e] : ties) {
    const int32_t g = faces_[static_cast<std::size_t>(f)].across[e];
    if (touched[static_cast<std::size_t>(f)] != 0 || touched[static_cast<std::size_t>(g)] != 0)
      return false;
    touched[static_cast<std::size_t>(f)] = 1;
    touched[static_cast<std::size_t>(g)] = 1;
    std::pair<int32_t, int32_t> side;
    if (!SettleTie(f, e, side)) return false;
    settled.push_back(side);
  }
  std::sort(settled.begin(), settled.end());
  // Only the turned faces and their neighbours have changed.
  std::vector<int32_t> around;
  for (std::size_t f = 0; f < touched.size(); ++f) {
    if (touched[f] == 0) continue;
    around.push_back(static_cast<int32_t>(f));
    for (const int32_t g : faces_[f].across) {
      if (g >= 0) around.push_back(g);
    }
  }
  std::sort(around.begin(), around.end());
  around.erase(std::unique(around.begin(), around.end()), around.end());
  return EdgesClear(settled, nullptr, &around);
}

void DelaunayMesh::Triangles(std::vector<XDelaunay::Triangle>& out) const {
  // Placed by last corner (a count per corner), then each corner's few
  // triangles sorted on the other two.
  std::vector<uint32_t> first(static_cast<std::size_t>(n_) + 1, 0);
  for (std::size_t f = 0; f < faces_.size(); ++f) {
    const Face& t = faces_[f];
    if (alive_[f] == 0 || t.v[0] >= n_ || t.v[1] >= n_ || t.v[2] >= n_) continue;
    ++first[static_cast<std::size_t>(InResultOrder(t.v, n_).c) + 1];
  }
  for (std::size_t c = 1; c < first.size(); ++c)
    first[c] += first[c - 1];
  out.assign(first.back(), XDelaunay::Triangle{});
  std::vector<uint32_t> next(first.begin(), first.end() - 1);
  for (std::size_t f = 0; f < faces_.size(); ++f) {
    const Face& t = faces_[f];
    if (alive_[f] == 0 || t.v[0] >= n_ || t.v[1] >= n_ || t.v[2] >= n_) continue;
    const XDelaunay::Triangle tri = InResultOrder(t.v, n_);
    out[next[static_cast<std::size_t>(tri.c)]++] = tri;
  }
  const auto by_first_two = [](const XDelaunay::Triangle& l, const XDelaunay::Triangle& r) {
    return l.a != r.a ? l.a < r.a : l.b < r.b;
  };
  for (std::size_t c = 0; c + 1 < first.size(); ++c)
    std::sort(out.begin() + first[c], out.begin() + first[c + 1], by_first_two);
}
