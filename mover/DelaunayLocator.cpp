// SPDX-License-Identifier: MIT
#include "mover/DelaunayLocator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "common/CircleJudge.h"
#include "xgeo/model/XGeoWalk.h"

namespace {

// Steps of a walk: a few in a Delaunay triangulation; more means rounding
// sent it round in circles.
constexpr int kWalkSteps = 64;
// A side of a triangle is computed as a difference of two products, each
// rounded once from correctly rounded differences: its error is below
// 2 * DBL_EPSILON times the sum of the products. Eight times that is the
// margin by which the point must lie inside.
constexpr double kSideMargin = 8 * DBL_EPSILON;

// cross(b - a, p - a): positive when p lies to the left of a -> b.
double Turn(const XPt2D& a, const XPt2D& b, const XPt2D& p) {
  return xgeo_walk::Cross(b, p, a);
}

}  // namespace

const XPt2D& DelaunayLocator::At(int32_t i) const {
  return i < n_ ? (*positions_)[static_cast<std::size_t>(i)]
                : enclosing_[static_cast<std::size_t>(i - n_)];
}

DelaunayLocator::Outcome DelaunayLocator::Locate(const std::vector<XPt2D>& positions,
                                                 const XPt2D& q, XDelaunay::Triangle& triangle) {
  if (positions.empty() || positions.size() > static_cast<std::size_t>(INT32_MAX / 3))
    return Outcome::kUnsure;
  // Zeros are left out too: where +0 and -0 meet, the enclosing triangle
  // depends on the order the frame is taken in.
  for (const XPt2D& p : positions) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x == 0.0 || p.y == 0.0)
      return Outcome::kUnsure;
  }
  positions_ = &positions;
  n_ = static_cast<int32_t>(positions.size());
  enclosing_ = XDelaunay::EnclosingCorners(positions, positions.size());
  q_ = q;
  rank_.clear();
  relative_.resize(positions.size() + 3);
  for (int32_t i = 0; i < n_ + 3; ++i)
    relative_[static_cast<std::size_t>(i)] = XPt2D(At(i).x - q.x, At(i).y - q.y);

  Outcome outcome = Outcome::kUnsure;
  int32_t ccw[3];
  XDelaunay::Triangle t;
  if (Walk(ccw) && InResultOrder(std::array<int32_t, 3>{ccw[0], ccw[2], ccw[1]}.data(), t) &&
      ClearlyInside(t) && CircleClear(t) && EdgeAsInX(t, 0) && EdgeAsInX(t, 1) && EdgeAsInX(t, 2)) {
    const bool beyond = Enclosing(t.a) || Enclosing(t.b) || Enclosing(t.c);
    outcome = beyond ? Outcome::kOutside : Outcome::kInside;
    triangle = t;
  }
  positions_ = nullptr;
  return outcome;
}

// The nearest point to point `from` (to q when -1).
int32_t DelaunayLocator::Nearest(int32_t from) const {
  const XPt2D o = from < 0 ? XPt2D(0.0, 0.0) : relative_[static_cast<std::size_t>(from)];
  int32_t best = -1;
  double best_d2 = 0.0;
  for (int32_t i = 0; i < n_ + 3; ++i) {
    if (i == from) continue;
    const XPt2D& p = relative_[static_cast<std::size_t>(i)];
    const double dx = p.x - o.x;
    const double dy = p.y - o.y;
    const double d2 = dx * dx + dy * dy;
    if (best < 0 || d2 < best_d2) {
      best = i;
      best_d2 = d2;
    }
  }
  return best;
}

// The third corner of the Delaunay triangle on the left of u -> v: of the
// points on that side, the one whose circle with u and v reaches least far
// to the left (its centre least far along the left normal from the middle
// of u-v). -1 when no point is on that side.
int32_t DelaunayLocator::ThirdCorner(int32_t u, int32_t v) const {
  const XPt2D& pu = relative_[static_cast<std::size_t>(u)];
  const XPt2D& pv = relative_[static_cast<std::size_t>(v)];
  const double ex = pv.x - pu.x;
  const double ey = pv.y - pu.y;
  const double mx = (pu.x + pv.x) * 0.5;
  const double my = (pu.y + pv.y) * 0.5;
  const double half2 = (ex * ex + ey * ey) * 0.25;
  int32_t best = -1;
  double best_num = 0.0, best_den = 1.0;
  for (int32_t k = 0; k < n_ + 3; ++k) {
    if (k == u || k == v) continue;
    const XPt2D& p = relative_[static_cast<std::size_t>(k)];
    const double px = p.x - mx;
    const double py = p.y - my;
    const double den = ex * py - ey * px;
    if (!(den > 0.0)) continue;
    // The centre lies num / (2 den) along the normal: compared without
    // dividing, both denominators being positive.
    const double num = px * px + py * py - half2;
    if (best < 0 || num * best_den < best_num * den) {
      best = k;
      best_num = num;
      best_den = den;
    }
  }
  return best;
}

// From the edge of q's nearest neighbour to the neighbour's own nearest
// (both edges of the Delaunay triangulation), across the side of each
// triangle that q lies beyond. corner: the triangle turning anticlockwise.
bool DelaunayLocator::Walk(int32_t corner[3]) const {
  const XPt2D origin(0.0, 0.0);
  int32_t a = Nearest(-1);
  int32_t b = Nearest(a);
  if (a < 0 || b < 0) return false;
  const auto at = [this](int32_t i) -> const XPt2D& {
    return relative_[static_cast<std::size_t>(i)];
  };
  if (Turn(at(a), at(b), origin) < 0.0) std::swap(a, b);
  for (int step = 0; step < kWalkSteps; ++step) {
    const int32_t w = ThirdCorner(a, b);
    if (w < 0) return false;
    const bool beyond_bw = Turn(at(b), at(w), origin) < 0.0;
    const bool beyond_wa = Turn(at(w), at(a), origin) < 0.0;
    if (!beyond_bw && !beyond_wa) {
      corner[0] = a, corner[1] = b, corner[2] = w;
      return true;
    }
    if (beyond_bw) {
      a = w;
    } else {
      b = w;
    }
  }
  return false;
}

// Whether point i comes after point j in increasing x (the enclosing
// corners come first). Points of equal x come in the order the sort of the
// whole set gives them.
bool DelaunayLocator::LaterThan(int32_t i, int32_t j) const {
  if (Enclosing(i)) return false;
  if (Enclosing(j) || At(i).x != At(j).x) return Enclosing(j) || At(i).x > At(j).x;
  if (rank_.empty()) SortRanks();
  return rank_[static_cast<std::size_t>(i)] > rank_[static_cast<std::size_t>(j)];
}

// The place of each point in XDelaunay::PreparePoints's sort: the same sort
// of the same keys in the same order moves them alike.
void DelaunayLocator::SortRanks() const {
  struct Keyed {
    double x;
    int32_t index;
  };
  std::vector<Keyed> keyed(static_cast<std::size_t>(n_));
  for (int32_t i = 0; i < n_; ++i)
    keyed[static_cast<std::size_t>(i)] = Keyed{At(i).x, i};
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& l, const Keyed& r) { return l.x < r.x; });
  rank_.resize(static_cast<std::size_t>(n_));
  for (int32_t k = 0; k < n_; ++k)
    rank_[static_cast<std::size_t>(keyed[static_cast<std::size_t>(k)].index)] = k;
}

// The corners of a clockwise triangle in stored order: the last inserted
// last. False when all three are enclosing corners.
bool DelaunayLocator::InResultOrder(const int32_t cw[3], XDelaunay::Triangle& t) const {
  int last = 0;
  for (int k = 1; k < 3; ++k) {
    if (LaterThan(cw[k], cw[last])) last = k;
  }
  if (Enclosing(cw[last])) return false;
  t = XDelaunay::Triangle{cw[(last + 1) % 3], cw[(last + 2) % 3], cw[last]};
  return true;
}

// Every other point clear of the triangle's circle. Of two enclosing
// corners, either diagonal makes triangles that are all removed at the end.
bool DelaunayLocator::CircleClear(const XDelaunay::Triangle& t) const {
  const XDelaunay::Circle circle = XDelaunay::CircleOf(At(t.a), At(t.b), At(t.c));
  if (!circle.valid) return false;
  const CircleJudge judge(At(t.a), At(t.b), At(t.c), circle);
  const int enclosing = Enclosing(t.a) + Enclosing(t.b) + Enclosing(t.c);
  for (int32_t i = 0; i < n_ + 3; ++i) {
    if (i == t.a || i == t.b || i == t.c || enclosing + Enclosing(i) >= 2) continue;
    if (judge.Of(At(i)) != CircleJudge::Verdict::kClear) return false;
  }
  return true;
}

// Across edge e of t (corners e and e + 1, in stored order), the triangle
// beyond: its circle clear of t's third corner, and where the edge runs
// through the last of the four points, the insertion's own test (that
// point against the circle of the other three) joining it to them.
bool DelaunayLocator::EdgeAsInX(const XDelaunay::Triangle& t, int e) const {
  const int32_t corner[3] = {t.a, t.b, t.c};
  const int32_t x = corner[e], y = corner[(e + 1) % 3], z = corner[(e + 2) % 3];
  // t turns clockwise: the triangle beyond x -> y is on its left.
  const int32_t d = ThirdCorner(x, y);
  if (d < 0) return true;
  if (Enclosing(x) + Enclosing(y) + Enclosing(z) + Enclosing(d) >= 2) return true;
  XDelaunay::Triangle beyond;
  const int32_t beyond_cw[3] = {y, x, d};
  if (!InResultOrder(beyond_cw, beyond)) return false;
  const XDelaunay::Circle circle = XDelaunay::CircleOf(At(beyond.a), At(beyond.b), At(beyond.c));
  if (!circle.valid || CircleJudge(At(beyond.a), At(beyond.b), At(beyond.c), circle).Of(At(z)) !=
                           CircleJudge::Verdict::kClear)
    return false;

  const int32_t quad[4] = {x, y, z, d};
  int last = 0;
  for (int k = 1; k < 4; ++k) {
    if (LaterThan(quad[k], quad[last])) last = k;
  }
  if (last >= 2) return true;  // the edge does not run through the last point
  // Where the four do not bound a convex quadrilateral the edge is the only
  // diagonal there is.
  if (!(Turn(At(z), At(x), At(d)) < 0.0) || !(Turn(At(d), At(y), At(z)) < 0.0)) return true;
  // The other three (the edge's other end, z and d), turned clockwise.
  int32_t others[3] = {quad[1 - last], z, d};
  const double turn = Turn(At(others[0]), At(others[1]), At(others[2]));
  if (turn == 0.0) return false;
  if (turn > 0.0) std::swap(others[1], others[2]);
  XDelaunay::Triangle three;
  if (!InResultOrder(others, three)) return false;
  const XDelaunay::Circle joined = XDelaunay::CircleOf(At(three.a), At(three.b), At(three.c));
  return joined.valid && XDelaunay::InCircle(At(quad[last]), joined);
}

// q inside t by more than the rounding of each side's sign, as XTrigField
// computes them.
bool DelaunayLocator::ClearlyInside(const XDelaunay::Triangle& t) const {
  const int32_t corner[3] = {t.a, t.b, t.c};
  int sign = 0;
  for (int e = 0; e < 3; ++e) {
    const XPt2D& p1 = At(corner[e]);
    const XPt2D& p2 = At(corner[(e + 1) % 3]);
    const double along = (p2.x - p1.x) * (q_.y - p1.y);
    const double across = (p2.y - p1.y) * (q_.x - p1.x);
    const double side = along - across;
    if (!(std::fabs(side) > kSideMargin * (std::fabs(along) + std::fabs(across)))) return false;
    const int s = side > 0.0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}
