// SPDX-License-Identifier: MIT
#include "pairing/PolygonPairing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace {

// Coordinates closer than this are the same point for the lowest-vertex
// orientation test.
constexpr double kSamePoint = 1e-6;
// Bounding pairs closer than this fix no rotation: the stretch is a loop.
constexpr double kSameChord = 1e-6;
// Widening of the index window beyond the rounding of its bounds.
constexpr double kWindowSlack = 1e-6;

bool Coincide(const XPt2D& a, const XPt2D& b, double tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

bool Near(const XPt2D& a, const XPt2D& b) {
  return std::fabs(a.x - b.x) < kSamePoint && std::fabs(a.y - b.y) < kSamePoint;
}

double Distance(const XPt2D& a, const XPt2D& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Position of the first point of ring within tolerance of p, or -1; index
// holds the ring's points.
std::ptrdiff_t FindInRing(const std::vector<XPt2D>& ring, const PointIndex& index, const XPt2D& p,
                          double tolerance, std::vector<std::size_t>& nearby) {
  nearby.clear();
  index.FindInSquare(p, tolerance + kWindowSlack, nearby);
  std::ptrdiff_t first = -1;
  for (const std::size_t i : nearby) {
    if (Coincide(ring[i], p, tolerance) && (first < 0 || i < static_cast<std::size_t>(first)))
      first = static_cast<std::ptrdiff_t>(i);
  }
  return first;
}

// The stretch of ring that starts with from, continues with the ring points
// after position start and ends with the first of them that matches to.
// One lap at most: a target absent from the ring gives false.
bool CutStretch(const std::vector<XPt2D>& ring, std::size_t start, const XPt2D& from,
                const XPt2D& to, double tolerance, std::vector<XPt2D>& stretch) {
  stretch.clear();
  stretch.push_back(from);
  const std::size_t n = ring.size();
  for (std::size_t step = 1; step <= n; ++step) {
    const XPt2D& p = ring[(start + step) % n];
    stretch.push_back(p);
    if (Coincide(p, to, tolerance)) return true;
  }
  return false;
}

}  // namespace

bool RingOrientation(const std::vector<XPt2D>& ring) {
  // The sign of the area, summed over every edge: judging by the lowest
  // vertex alone, a noisy spike there could flip a ring.
  const std::size_t n = ring.size();
  double twice_area = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const XPt2D& a = ring[i];
    const XPt2D& b = ring[(i + 1) % n];
    twice_area += a.x * b.y - b.x * a.y;
  }
  return twice_area > 0.0;
}

bool LowestVertexOrientation(const std::vector<XPt2D>& ring) {
  // Earlier versions judged by the lowest vertex alone; kept so that their
  // outputs can be reproduced.
  const std::size_t n = ring.size();
  if (n < 2) return false;

  std::size_t low = 0;
  double low_y = ring[0].y;
  for (std::size_t i = 1; i + 2 <= n; ++i) {
    const XPt2D& p = ring[i];
    if (p.y < low_y || (std::fabs(p.y - low_y) < kSamePoint && p.x < ring[low].x)) {
      low = i;
      low_y = p.y;
    }
  }
  const XPt2D& lowest = ring[low];

  // The closing point repeats the first one: step over it.
  XPt2D prev;
  if (low == 0) {
    prev = Near(ring[n - 1], lowest) ? ring[n - 2] : ring[n - 1];
  } else {
    prev = ring[low - 1];
  }
  XPt2D next = ring[(low + 1) % n];
  if (Near(next, lowest)) next = ring[(low + 2) % n];

  return (next.x - lowest.x) / Distance(lowest, next) >
         (prev.x - lowest.x) / Distance(lowest, prev);
}

double ArcParameters(const std::vector<XPt2D>& line, std::vector<double>& params) {
  if (line.size() < 2) return 0.0;
  params.assign(1, 0.0);
  double total = 0.0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    total += Distance(line[i - 1], line[i]);
    params.push_back(total);
  }
  if (total == 0.0) return 0.0;
  for (double& t : params)
    t /= total;
  params.back() = 1.0;
  return total;
}

namespace {

// Resample on a line whose arc parameters (own) and length are known.
bool ResampleAlong(double tolerance, const std::vector<XPt2D>& line, const std::vector<double>& own,
                   double length, std::vector<XPt2D>& result, const std::vector<double>& params) {
  if (line.empty()) return false;
  result.push_back(line.front());
  for (const double t : params) {
    if (tolerance > std::fabs(t)) continue;  // the start is already in
    // own is non-decreasing, so the first vertex at or past t is found by
    // bisection.
    const auto it = std::partition_point(own.begin(), own.end(),
                                         [&](double s) { return !(s + tolerance >= t); });
    if (it == own.end() || it == own.begin()) return false;
    const std::size_t j = static_cast<std::size_t>(it - own.begin());
    if (tolerance > std::fabs(t - own[j])) {
      result.push_back(line[j]);
      continue;
    }
    const XPt2D& a = line[j - 1];
    const XPt2D& b = line[j];
    const double ratio = (t - own[j - 1]) * length / Distance(a, b);
    result.emplace_back(a.x + (b.x - a.x) * ratio, a.y + (b.y - a.y) * ratio);
  }
  return true;
}

}  // namespace

bool Resample(double tolerance, const std::vector<XPt2D>& line, std::vector<XPt2D>& result,
              const std::vector<double>& params) {
  std::vector<double> own;
  const double length = ArcParameters(line, own);
  return ResampleAlong(tolerance, line, own, length, result, params);
}

bool PairPolygons(double tolerance, std::vector<XPt2D>& before_ring, std::vector<XPt2D>& after_ring,
                  const std::vector<XPt2D>& homologous_before,
                  const std::vector<XPt2D>& homologous_after, std::vector<XPt2D>& polygon_before,
                  std::vector<XPt2D>& polygon_after, double* largest_miss, OrientationRule rule,
                  StretchJudge* judge) {
  PolygonPairer pairer;
  return pairer.Pair(tolerance, before_ring, after_ring, homologous_before, homologous_after,
                     polygon_before, polygon_after, largest_miss, rule, judge);
}

double StretchJudge::AllowedFor(double stretch_length) const {
  return std::max(floor, per_metre * stretch_length);
}

void StretchJudge::Judge(double stretch_miss, double stretch_length) {
  const double stretch_allowed = AllowedFor(stretch_length);
  excess = std::isnan(stretch_miss) ? HUGE_VAL : std::max(excess, stretch_miss - stretch_allowed);
  // Compared as excess ratios; a first stretch always takes the place.
  const bool first = allowed == 0.0 && miss == 0.0;
  if (first || stretch_miss * allowed > miss * stretch_allowed || std::isnan(stretch_miss)) {
    miss = std::isnan(stretch_miss) ? HUGE_VAL : stretch_miss;
    allowed = stretch_allowed;
    length = stretch_length;
  }
}

bool PolygonPairer::Pair(double tolerance, std::vector<XPt2D>& before_ring,
                         std::vector<XPt2D>& after_ring,
                         const std::vector<XPt2D>& homologous_before,
                         const std::vector<XPt2D>& homologous_after,
                         std::vector<XPt2D>& polygon_before, std::vector<XPt2D>& polygon_after,
                         double* largest_miss, OrientationRule rule, StretchJudge* judge) {
  if (largest_miss != nullptr) *largest_miss = 0.0;
  // Both rings must run the way the homologous sequence runs, so that
  // matching stretches are walked in the same direction.
  const auto orientation =
      rule == OrientationRule::kSignedArea ? RingOrientation : LowestVertexOrientation;
  const bool ccw = orientation(homologous_before);
  if (orientation(before_ring) != ccw) std::reverse(before_ring.begin(), before_ring.end());
  if (orientation(after_ring) != ccw) std::reverse(after_ring.begin(), after_ring.end());

  before_index_.Build(before_ring, before_ring.size());
  after_index_.Build(after_ring, after_ring.size());

  const std::size_t count = std::min(homologous_before.size(), homologous_after.size());
  std::vector<XPt2D>& rb = resampled_before_;
  std::vector<XPt2D>& ra = resampled_after_;
  for (std::size_t k = 0; k + 1 < count; ++k) {
    const std::ptrdiff_t c =
        FindInRing(before_ring, before_index_, homologous_before[k], tolerance, nearby_);
    const std::ptrdiff_t b =
        FindInRing(after_ring, after_index_, homologous_after[k], tolerance, nearby_);
    if (c < 0 || b < 0) continue;
    if (!CutStretch(before_ring, static_cast<std::size_t>(c), homologous_before[k],
                    homologous_before[k + 1], tolerance, stretch_before_) ||
        !CutStretch(after_ring, static_cast<std::size_t>(b), homologous_after[k],
                    homologous_after[k + 1], tolerance, stretch_after_)) {
      continue;
    }

    params_before_.clear();
    params_after_.clear();
    const double length_before = ArcParameters(stretch_before_, params_before_);
    const double length_after = ArcParameters(stretch_after_, params_after_);
    merged_.clear();
    std::merge(params_before_.begin(), params_before_.end(), params_after_.begin(),
               params_after_.end(), std::back_inserter(merged_));
    merged_.erase(std::unique(merged_.begin(), merged_.end()), merged_.end());

    rb.clear();
    ra.clear();
    // A zero-length stretch stops early; the counts then differ and the
    // stretch is left out.
    (void)ResampleAlong(tolerance, stretch_before_, params_before_, length_before, rb, merged_);
    (void)ResampleAlong(tolerance, stretch_after_, params_after_, length_after, ra, merged_);
    if (rb.size() != ra.size()) continue;
    if (largest_miss != nullptr || judge != nullptr) {
      double stretch_miss = 0.0;
      for (std::size_t j = 0; j < rb.size(); ++j) {
        const double miss =
            SimilarityMiss(homologous_before[k], homologous_before[k + 1], homologous_after[k],
                           homologous_after[k + 1], rb[j], ra[j]);
        // A miss that is not a number (non-finite input) counts as the worst.
        stretch_miss = std::isnan(miss) ? HUGE_VAL : std::max(stretch_miss, miss);
      }
      if (largest_miss != nullptr) *largest_miss = std::max(*largest_miss, stretch_miss);
      if (judge != nullptr) judge->Judge(stretch_miss, length_before);
    }
    if (polygon_before.empty()) polygon_before.push_back(rb.front());
    if (polygon_after.empty()) polygon_after.push_back(ra.front());
    polygon_before.insert(polygon_before.end(), rb.begin() + 1, rb.end());
    polygon_after.insert(polygon_after.end(), ra.begin() + 1, ra.end());
  }
  return true;
}

double SimilarityMiss(const XPt2D& from0, const XPt2D& from1, const XPt2D& to0, const XPt2D& to1,
                      const XPt2D& before, const XPt2D& after) {
  // As complex numbers: image = to0 + (before - from0) * (to1 - to0) / (from1 - from0).
  const double fx = from1.x - from0.x;
  const double fy = from1.y - from0.y;
  const double chord = fx * fx + fy * fy;
  double ax = 1.0;
  double ay = 0.0;
  if (chord > kSameChord * kSameChord) {
    const double tx = to1.x - to0.x;
    const double ty = to1.y - to0.y;
    ax = (tx * fx + ty * fy) / chord;
    ay = (ty * fx - tx * fy) / chord;
  }
  const double bx = before.x - from0.x;
  const double by = before.y - from0.y;
  const double ix = to0.x + ax * bx - ay * by;
  const double iy = to0.y + ay * bx + ax * by;
  return Distance(XPt2D(ix, iy), after);
}
