#include "mover/DelaunayMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Points inserted at once before the rounds start doubling.
constexpr std::size_t kFirstRound = 64;
// Cells of the Hilbert curve along each axis.
constexpr uint32_t kHilbertSide = 1u << 16;
// How far a corner must lie outside a neighbour's circle (see Clear): in
// units of the rounding of the computation from relative coordinates, and as
// a multiple of its difference from the insertion's own computation.
constexpr double kDoubtUnits = 64;
constexpr double kRoundingSlack = 4;

// cross(b - a, p - a): negative when p is on the inner side of the edge a -> b
// of a triangle turning clockwise.
double Turn(const XPt2D& a, const XPt2D& b, const XPt2D& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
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

// The corners of a face turning clockwise, highest-numbered last.
XDelaunay::Triangle InResultOrder(const int32_t v[3]) {
  if (v[0] > v[1] && v[0] > v[2]) return XDelaunay::Triangle{v[1], v[2], v[0]};
  if (v[1] > v[2]) return XDelaunay::Triangle{v[2], v[0], v[1]};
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
  faces_.clear();
  faces_.reserve(room);
  alive_.clear();
  circle_x_.clear();
  circle_y_.clear();
  circle_r2_.clear();
  seen_.clear();
  removed_.clear();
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
  const std::size_t k = static_cast<std::size_t>(id);
  faces_[k] = Face{{a, b, c}, {-1, -1, -1}};
  const std::vector<XPt2D>& pts = *points_;
  const XDelaunay::Triangle t = InResultOrder(faces_[k].v);
  const XDelaunay::Circle circle = XDelaunay::CircleOf(pts[t.a], pts[t.b], pts[t.c]);
  circle_x_[k] = circle.xc;
  circle_y_[k] = circle.yc;
  circle_r2_[k] = circle.valid ? circle.r2 : -1.0;
  return id;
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

namespace {

// Squared distance of a corner to the centre of a circle less the squared
// radius, with a bound on its rounding error; the circle is computed from
// coordinates taken relative to its first corner, in floating type T.
template <class T>
struct Clearance {
  T value;
  T doubt;
};

template <class T>
Clearance<T> ClearanceOf(const XPt2D& a, const XPt2D& b, const XPt2D& c, const XPt2D& d) {
  const T bx = static_cast<T>(b.x) - static_cast<T>(a.x);
  const T by = static_cast<T>(b.y) - static_cast<T>(a.y);
  const T cx = static_cast<T>(c.x) - static_cast<T>(a.x);
  const T cy = static_cast<T>(c.y) - static_cast<T>(a.y);
  const T dx = static_cast<T>(d.x) - static_cast<T>(a.x);
  const T dy = static_cast<T>(d.y) - static_cast<T>(a.y);
  const T det = 2 * (bx * cy - by * cx);
  if (det == 0) return {0, std::numeric_limits<T>::infinity()};
  const T b2 = bx * bx + by * by;
  const T c2 = cx * cx + cy * cy;
  const T ux = (cy * b2 - by * c2) / det;
  const T uy = (bx * c2 - cx * b2) / det;
  const T ex = dx - ux;
  const T ey = dy - uy;
  const T e2 = ex * ex + ey * ey;
  const T u2 = ux * ux + uy * uy;
  // The centre is off by about (b2 + c2) / |det| times the rounding of
  // the sides and the radius; the value moves by twice that times |d|.
  const T conditioning = (b2 + c2) / std::fabs(det);
  const T spread =
      e2 + u2 + conditioning * std::sqrt(dx * dx + dy * dy) * (std::sqrt(b2 + c2) + std::sqrt(u2));
  return {e2 - u2, static_cast<T>(kDoubtUnits) * std::numeric_limits<T>::epsilon() * spread};
}

// Whether the clearance, less its doubt, exceeds kRoundingSlack times the
// gap to the insertion's own value plus that doubt.
template <class T>
bool Beyond(const Clearance<T>& clearance, double rounded) {
  const T gap = std::fabs(clearance.value - static_cast<T>(rounded)) + clearance.doubt;
  return clearance.value - clearance.doubt > static_cast<T>(kRoundingSlack) * gap;
}

}  // namespace

// A corner of a neighbouring face is clear of a face's circle when it lies
// outside the circle the insertion in increasing x computes (from slopes, in
// doubles), and outside the circle computed again from relative coordinates
// by more than that computation can be wrong and more than four times its
// gap to the first, so that the rounding of the first could not have put it
// inside. Doubles settle almost every case, long doubles the rest.
bool DelaunayMesh::Clear(int32_t f, const XPt2D& d) const {
  const std::size_t k = static_cast<std::size_t>(f);
  if (!(circle_r2_[k] >= 0.0)) return false;
  const double px = d.x - circle_x_[k];
  const double py = d.y - circle_y_[k];
  const double rounded = px * px + py * py - circle_r2_[k];
  if (!(rounded > 0.0)) return false;

  const std::vector<XPt2D>& pts = *points_;
  const XDelaunay::Triangle t = InResultOrder(faces_[k].v);
  const XPt2D& a = pts[t.a];
  const XPt2D& b = pts[t.b];
  const XPt2D& c = pts[t.c];
  return Beyond(ClearanceOf<double>(a, b, c, d), rounded) ||
         Beyond(ClearanceOf<long double>(a, b, c, d), rounded);
}

bool DelaunayMesh::ClearCut() const {
  const std::vector<XPt2D>& pts = *points_;
  std::size_t live = 0;
  for (const uint8_t a : alive_)
    live += a;
  // A triangulation of m points whose hull is the enclosing triangle has
  // 2m - 5 triangles.
  if (live != 2 * pts.size() - 5) return false;
  for (std::size_t f = 0; f < faces_.size(); ++f) {
    if (alive_[f] == 0) continue;
    const Face& t = faces_[f];
    for (int e = 0; e < 3; ++e) {
      if (t.across[e] < 0) continue;
      const Face& o = faces_[static_cast<std::size_t>(t.across[e])];
      int32_t far = o.v[0];
      for (const int32_t v : o.v) {
        if (v != t.v[e] && v != t.v[(e + 1) % 3]) far = v;
      }
      // Either diagonal of four points two of which are enclosing corners
      // makes triangles that are all removed at the end: a tie there, such
      // as a bottom side running from the lowest left point to the lowest
      // right one (a trapezoid with the two lower corners, so on one
      // circle), changes nothing.
      const int enclosing = (t.v[0] >= n_) + (t.v[1] >= n_) + (t.v[2] >= n_) + (far >= n_);
      if (enclosing >= 2) continue;
      if (!Clear(static_cast<int32_t>(f), pts[static_cast<std::size_t>(far)])) return false;
    }
  }
  return true;
}

void DelaunayMesh::Triangles(std::vector<XDelaunay::Triangle>& out) const {
  out.clear();
  for (std::size_t f = 0; f < faces_.size(); ++f) {
    if (alive_[f] == 0) continue;
    const Face& t = faces_[f];
    if (t.v[0] >= n_ || t.v[1] >= n_ || t.v[2] >= n_) continue;
    out.push_back(InResultOrder(t.v));
  }
  std::sort(out.begin(), out.end(), [](const XDelaunay::Triangle& l, const XDelaunay::Triangle& r) {
    if (l.c != r.c) return l.c < r.c;
    if (l.a != r.a) return l.a < r.a;
    return l.b < r.b;
  });
}
