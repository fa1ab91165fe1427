#include "pairing/NeighbourCheck.h"

#include <algorithm>
#include <cmath>

#include "common/ParallelRanges.h"
#include "pairing/PointIndex.h"

namespace {

// Widening of the index window beyond the rounding of its bounds.
constexpr double kWindowSlack = 1e-6;

double Median(std::vector<double>& values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The before points of every vector, indexed once and shared by the judges.
PointIndex IndexStarts(const std::vector<ParcelVector>& vectors) {
  std::vector<XPt2D> starts;
  starts.reserve(vectors.size());
  for (const ParcelVector& v : vectors)
    starts.push_back(v.before);
  PointIndex index;
  index.Build(starts, starts.size());
  return index;
}

// One per thread: the index is only read, the scratch lists are its own.
class Judge {
 public:
  Judge(const std::vector<ParcelVector>& vectors, const NeighbourRule& rule,
        const PointIndex& index)
      : vectors_(vectors), rule_(rule), index_(index) {}

  // Disagreement of vector k with the neighbours that trusted accepts (all
  // when trusted is empty); a negative value when there are too few.
  double Disagreement(std::size_t k, const std::vector<char>& trusted) {
    const ParcelVector& v = vectors_[k];
    nearby_.clear();
    index_.FindInSquare(v.before, rule_.radius + kWindowSlack, nearby_);
    dx_.clear();
    dy_.clear();
    for (const std::size_t i : nearby_) {
      const ParcelVector& w = vectors_[i];
      if (w.parcel == v.parcel || (!trusted.empty() && !trusted[w.parcel])) continue;
      const double ex = w.before.x - v.before.x;
      const double ey = w.before.y - v.before.y;
      if (!(std::sqrt(ex * ex + ey * ey) <= rule_.radius)) continue;
      dx_.push_back(w.after.x - w.before.x);
      dy_.push_back(w.after.y - w.before.y);
    }
    if (dx_.size() < rule_.minimum) return -1.0;
    const double mx = Median(dx_);
    const double my = Median(dy_);
    const double ox = v.after.x - v.before.x - mx;
    const double oy = v.after.y - v.before.y - my;
    const double off = std::sqrt(ox * ox + oy * oy);
    // A displacement that is not a number disagrees with everything.
    return std::isnan(off) ? HUGE_VAL : off;
  }

 private:
  const std::vector<ParcelVector>& vectors_;
  const NeighbourRule& rule_;
  const PointIndex& index_;
  std::vector<std::size_t> nearby_;
  std::vector<double> dx_;
  std::vector<double> dy_;
};

}  // namespace

std::vector<double> NeighbourDisagreement(const std::vector<ParcelVector>& vectors,
                                          const NeighbourRule& rule, std::size_t threads) {
  std::vector<double> result(vectors.size(), 0.0);
  if (vectors.empty()) return result;
  std::size_t parcels = 0;
  for (const ParcelVector& v : vectors)
    parcels = std::max(parcels, v.parcel + 1);

  const PointIndex index = IndexStarts(vectors);
  const std::vector<char> everyone;
  RunInRanges(threads, vectors.size(), [&](std::size_t begin, std::size_t end, std::size_t) {
    Judge judge(vectors, rule, index);
    for (std::size_t k = begin; k < end; ++k)
      result[k] = std::max(judge.Disagreement(k, everyone), 0.0);
  });
  // Between the passes, on one thread: a parcel fails on any of its vectors.
  std::vector<char> passed(parcels, 1);
  for (std::size_t k = 0; k < vectors.size(); ++k) {
    if (result[k] > rule.tolerance) passed[vectors[k].parcel] = 0;
  }
  RunInRanges(threads, vectors.size(), [&](std::size_t begin, std::size_t end, std::size_t) {
    Judge judge(vectors, rule, index);
    for (std::size_t k = begin; k < end; ++k) {
      if (passed[vectors[k].parcel]) continue;
      const double again = judge.Disagreement(k, passed);
      if (again >= 0.0) result[k] = again;
    }
  });
  return result;
}
