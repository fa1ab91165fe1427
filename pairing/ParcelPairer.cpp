// SPDX-License-Identifier: MIT
#include "pairing/ParcelPairer.h"

#include <algorithm>
#include <cmath>

#include "xgeo/core/XFrame.h"
#include "xgeo/core/XMath.h"
#include "xgeo/model/XGeoVector.h"

namespace {

constexpr double kTwoPi = 2.0 * XGEO_PI;
// Points closer than this in both coordinates are one ring vertex.
constexpr double kCleanTolerance = 0.01;
// Coordinate and relative-position tolerance of the polygon pairing.
constexpr double kPolygonTolerance = 0.001;
constexpr int kMaxFilterPasses = 10;
// The fit of the after frame on the before frame drops a corner whose
// residual stands out this many times against the mean. Two frames' corners
// fit exactly, so only rounding ever reaches it.
constexpr double kRobustFactor = 3.0;
// An after vertex partners a before corner within this many times the
// distance between the corner and its prediction, and within at least the
// floor (metres): a fit that moves the corner far is trusted less.
constexpr double kSearchFactor = 3.0;
constexpr double kSearchFloor = 1.0;
// Relative and absolute widening of index windows beyond rounding errors.
constexpr double kWindowSlack = 1e-9;

double Norm(double x, double y) {
  return std::sqrt(x * x + y * y);
}

double Distance(const XPt2D& a, const XPt2D& b) {
  return Norm(b.x - a.x, b.y - a.y);
}

// The points of part h of a loaded feature. The part table is trusted only
// within the vertex count.
void ReadPart(const XGeoVector& feature, uint32_t h, std::vector<XPt2D>& ring, XFrame& frame) {
  ring.clear();
  frame = XFrame();
  const uint32_t nb_pt = feature.NbPt();
  const uint32_t start = std::min(feature.Part(h), nb_pt);
  const uint32_t end = h + 1 < feature.NbPart() ? std::min(feature.Part(h + 1), nb_pt) : nb_pt;
  for (uint32_t i = start; i < end; ++i) {
    ring.push_back(feature.Pt(i));
    frame += ring.back();
  }
}

// Corners in the order (xmin, ymin), (xmin, ymax), (xmax, ymax), (xmax, ymin).
std::vector<XPt2D> Corners(const XFrame& f) {
  return {XPt2D(f.xmin, f.ymin), XPt2D(f.xmin, f.ymax), XPt2D(f.xmax, f.ymax),
          XPt2D(f.xmax, f.ymin)};
}

// Sum of the distances between the corresponding corners of two frames.
double FrameScore(const XFrame& r, const XFrame& s) {
  return Distance(XPt2D(r.xmin, r.ymin), XPt2D(s.xmin, s.ymin)) +
         Distance(XPt2D(r.xmax, r.ymin), XPt2D(s.xmax, s.ymin)) +
         Distance(XPt2D(r.xmax, r.ymax), XPt2D(s.xmax, s.ymax)) +
         Distance(XPt2D(r.xmin, r.ymax), XPt2D(s.xmin, s.ymax));
}

// Removes the given positions (sorted, unique) from list. Lists given from
// outside may differ in length: positions past the end are ignored.
template <typename T>
void EraseAll(std::vector<T>& list, const std::vector<std::size_t>& sorted_positions) {
  std::size_t kept = 0;
  auto next = sorted_positions.begin();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (next != sorted_positions.end() && *next == i) {
      ++next;
      continue;
    }
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.resize(kept);
}

bool IsFinite(const XPt2D& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

ParcelPairer::ParcelPairer(double max_alignment_deg, double max_angle_diff_deg)
    : max_alignment_(max_alignment_deg * XGEO_PI / 180.0),
      max_angle_diff_(max_angle_diff_deg * XGEO_PI / 180.0) {}

PartPairing ParcelPairer::PairPart(const XGeoVector& before, const XGeoVector& after, uint32_t h,
                                   const PartRules& rules, StretchJudge* judge) {
  PartPairing result;
  polygon_before_.clear();
  polygon_after_.clear();
  XFrame r;
  ReadPart(before, h, before_ring_, r);

  // The after part whose rectangle is closest, corner by corner.
  uint32_t chosen = 0;
  XFrame s;
  double best = 0.0;
  XFrame candidate;
  for (uint32_t k = 0; k < after.NbPart(); ++k) {
    ReadPart(after, k, after_ring_, candidate);
    const double score = FrameScore(r, candidate);
    if (k == 0 || score < best) {
      best = score;
      chosen = k;
      s = candidate;
    }
  }
  if (after.NbPart() == 0) {
    after_ring_.clear();
  } else if (chosen + 1 != after.NbPart()) {
    ReadPart(after, chosen, after_ring_, candidate);
  }

  // Mapping the before rectangle onto the after one predicts where each
  // before corner should fall.
  (void)affinity_.EstimateRobust(Corners(s), Corners(r), kRobustFactor);

  homologous_before_.clear();
  homologous_after_.clear();
  before_indices_.clear();
  after_indices_.clear();

  if (!CleanRing(before_ring_) || !CleanRing(after_ring_)) {
    result.failures.push_back("Polygone incorrect");
    return result;
  }
  // An after ring that runs the other way round would give its corners in
  // reverse order, which the order filter then cuts down to a few: the
  // direction of a ring says nothing about the parcel.
  if (rules.after_ring_turned && RingOrientation(before_ring_) != RingOrientation(after_ring_))
    std::reverse(after_ring_.begin(), after_ring_.end());
  if (FindHomologous() == 0) {
    result.failures.push_back("Pas de points homologues");
    return result;
  }
  bool ordered = false;
  for (int pass = 0; pass < kMaxFilterPasses && !ordered; ++pass)
    ordered = FilterOrder();
  if (!ordered) result.failures.push_back("Filtrage impossible");
  result.paired = true;
  if (!rules.polygons || homologous_before_.size() != homologous_after_.size()) return result;

  // Closing both sequences lets the last stretch run back to the first pair.
  homologous_before_.push_back(XPt2D(homologous_before_.front()));
  homologous_after_.push_back(XPt2D(homologous_after_.front()));
  polygon_pairer_.Pair(kPolygonTolerance, before_ring_, after_ring_, homologous_before_,
                       homologous_after_, polygon_before_, polygon_after_, nullptr,
                       rules.orientation, judge);
  homologous_before_.pop_back();
  homologous_after_.pop_back();
  return result;
}

bool ParcelPairer::CleanRing(std::vector<XPt2D>& ring) {
  if (ring.size() < 3) return false;
  std::size_t kept = 1;
  for (std::size_t i = 1; i < ring.size(); ++i) {
    const XPt2D& last = ring[kept - 1];
    if (std::fabs(ring[i].x - last.x) > kCleanTolerance ||
        std::fabs(ring[i].y - last.y) > kCleanTolerance) {
      ring[kept++] = ring[i];
    }
  }
  ring.resize(kept);
  return kept >= 3;
}

double ParcelPairer::BisectorAngle(const XPt2D& a, const XPt2D& b, const XPt2D& c) {
  const double lc = Distance(b, c);
  const double la = Distance(b, a);
  const double ux = (c.x - b.x) / lc + (a.x - b.x) / la;
  const double uy = (c.y - b.y) / lc + (a.y - b.y) / la;
  const double r = Norm(ux, uy);
  const double angle = std::acos(ux / r);
  return uy >= 0.0 ? angle : kTwoPi - angle;
}

void ParcelPairer::IndexAfterRing() {
  // Every after vertex's bisector is computed once, not once per before corner.
  const std::size_t m = after_ring_.size();
  const std::size_t vertices = m > 1 ? m - 1 : 0;
  after_angles_.resize(vertices);
  for (std::size_t i = 0; i < vertices; ++i) {
    const XPt2D& prev = i == 0 ? after_ring_[m - 2] : after_ring_[i - 1];
    after_angles_[i] = BisectorAngle(prev, after_ring_[i], after_ring_[i + 1]);
  }
  after_index_.Build(after_ring_, vertices);
}

void ParcelPairer::GatherCandidates(const XPt2D& predicted, double limit) {
  candidates_.clear();
  nearby_.clear();
  // The square is widened past the rounding of its bounds; the distance test
  // below is the rule.
  after_index_.FindInSquare(predicted, limit * (1.0 + kWindowSlack) + kWindowSlack, nearby_);
  for (const std::size_t i : nearby_) {
    const double d = Distance(after_ring_[i], predicted);
    if (d <= limit) candidates_.emplace_back(d, after_angles_[i], static_cast<double>(i));
  }
  // Nearest first; equal distances in increasing after position.
  std::sort(candidates_.begin(), candidates_.end(),
            [](const XPt3D& l, const XPt3D& r) { return l.x < r.x || (l.x == r.x && l.z < r.z); });
}

std::size_t ParcelPairer::FindHomologous() {
  const std::size_t n = before_ring_.size();
  if (n < 2) return homologous_before_.size();
  IndexAfterRing();
  for (std::size_t b = 0; b + 1 < n; ++b) {
    const XPt2D& p = before_ring_[b];
    const XPt2D& q = b == 0 ? before_ring_[n - 2] : before_ring_[b - 1];
    const XPt2D& nx = before_ring_[b + 1];

    const double dot = (nx.x - p.x) * (q.x - p.x) + (nx.y - p.y) * (q.y - p.y);
    double theta = std::acos(dot / (Distance(p, q) * Distance(p, nx)));
    const double cross = (nx.y - q.y) * (p.x - q.x) - (nx.x - q.x) * (p.y - q.y);
    if (cross < 0.0) theta = kTwoPi - theta;
    // Nearly straight through P: not a corner.
    if (max_alignment_ > std::fabs(theta - XGEO_PI)) continue;

    const double u = BisectorAngle(q, p, nx);
    const XPt2D predicted = affinity_.Apply(p);
    // A degenerate fit predicts nothing: the vertex finds no partner.
    if (!IsFinite(predicted)) continue;

    const double limit = std::max(kSearchFactor * Distance(p, predicted), kSearchFloor);
    GatherCandidates(predicted, limit);
    for (const XPt3D& c : candidates_) {
      if (max_angle_diff_ > std::fabs(u - c.y)) {
        const std::size_t i = static_cast<std::size_t>(c.z);
        homologous_before_.push_back(p);
        homologous_after_.push_back(after_ring_[i]);
        before_indices_.push_back(static_cast<int32_t>(b));
        after_indices_.push_back(static_cast<int32_t>(i));
        break;
      }
    }
  }
  return homologous_before_.size();
}

bool ParcelPairer::FilterOrder() {
  const std::vector<int32_t>& l = after_indices_;
  const std::size_t n = l.size();
  if (n <= 1) return true;
  const std::size_t m = static_cast<std::size_t>(std::min_element(l.begin(), l.end()) - l.begin());

  // Walk once round from the smallest index, skipping the step back to it.
  std::vector<std::size_t> descents, ascents;
  for (std::size_t s = 0; s + 1 < n; ++s) {
    const std::size_t from = (m + s) % n;
    const std::size_t to = (m + s + 1) % n;
    (l[to] <= l[from] ? descents : ascents).push_back(to);
  }
  if (descents.empty() || ascents.empty()) return true;
  // The minority direction is the one out of order.
  RemovePairs(descents.size() <= ascents.size() ? descents : ascents);
  return false;
}

void ParcelPairer::RemovePairs(const std::vector<std::size_t>& positions) {
  // One compaction per list rather than one erase per pair: a long ring out
  // of order loses many pairs at once.
  std::vector<std::size_t> sorted(positions);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  EraseAll(homologous_before_, sorted);
  EraseAll(homologous_after_, sorted);
  EraseAll(before_indices_, sorted);
  EraseAll(after_indices_, sorted);
}

void ParcelPairer::SetHomologous(const std::vector<XPt2D>& before, const std::vector<XPt2D>& after,
                                 const std::vector<int32_t>& before_indices,
                                 const std::vector<int32_t>& after_indices) {
  homologous_before_ = before;
  homologous_after_ = after;
  before_indices_ = before_indices;
  after_indices_ = after_indices;
}
