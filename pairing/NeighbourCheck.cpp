#include "pairing/NeighbourCheck.h"

#include <algorithm>
#include <cmath>

#include "common/ParallelRanges.h"
#include "xgeo/core/FrameGrid.h"
#include "xgeo/core/XLargePages.h"

namespace {

// Widening of the grid window beyond the rounding of its bounds.
constexpr double kWindowSlack = 1e-6;
// Grid cells a radius spans: a search visits about (2 * 4 + 1)^2 cells of a
// few vectors each (measured best among 1, 2, 4 and the grid's own size,
// which was a fraction of a parcel and made a search visit hundreds).
constexpr double kCellsPerRadius = 4.0;

double Median(std::vector<double>& values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Vectors whose displacement is not a number give no median: they are left
// out of every neighbourhood, as those without a before point.
bool Indexed(const ParcelVector& v) {
  return std::isfinite(v.before.x) && std::isfinite(v.before.y) && std::isfinite(v.after.x) &&
         std::isfinite(v.after.y);
}

// The before points of the indexed vectors, shared by the judges, in cells
// at least `cell` wide.
FrameGrid IndexStarts(const std::vector<ParcelVector>& vectors, double cell) {
  std::vector<XFrame> starts;
  std::vector<uint8_t> keep;
  XReserveLargePages(starts, vectors.size());
  keep.reserve(vectors.size());
  for (const ParcelVector& v : vectors) {
    starts.emplace_back(v.before.x, v.before.y, v.before.x, v.before.y);
    keep.push_back(Indexed(v) ? 1 : 0);
  }
  FrameGrid grid;
  grid.Build(starts, &keep, cell);
  return grid;
}

// One per thread: the grid is only read, the scratch lists are its own.
class Judge {
 public:
  Judge(const std::vector<ParcelVector>& vectors, const NeighbourRule& rule, const FrameGrid& grid)
      : vectors_(vectors), rule_(rule), grid_(grid) {}

  // Disagreement of vector k with the neighbours that trusted accepts (all
  // when trusted is empty); a negative value when there are too few.
  double Disagreement(std::size_t k, const std::vector<char>& trusted) {
    const ParcelVector& v = vectors_[k];
    dx_.clear();
    dy_.clear();
    // No distance to a point that is not one passes the radius: spare the
    // grid a window it would answer with every vector.
    if (!std::isfinite(v.before.x) || !std::isfinite(v.before.y)) return -1.0;
    const double half = rule_.radius + kWindowSlack;
    // The medians do not depend on the order of the neighbours.
    grid_.QueryUnsorted(
        XFrame(v.before.x - half, v.before.y - half, v.before.x + half, v.before.y + half),
        nearby_);
    for (const uint32_t i : nearby_) {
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
  const FrameGrid& grid_;
  std::vector<uint32_t> nearby_;
  std::vector<double> dx_;
  std::vector<double> dy_;
};

}  // namespace

std::vector<double> NeighbourDisagreement(const std::vector<ParcelVector>& vectors,
                                          const NeighbourRule& rule, std::size_t threads) {
  std::vector<double> result;
  XReserveLargePages(result, vectors.size());
  result.assign(vectors.size(), 0.0);
  if (vectors.empty()) return result;
  std::size_t parcels = 0;
  for (const ParcelVector& v : vectors)
    parcels = std::max(parcels, v.parcel + 1);

  const FrameGrid grid = IndexStarts(vectors, rule.radius / kCellsPerRadius);
  const std::vector<char> everyone;
  RunInRanges(threads, vectors.size(), [&](std::size_t begin, std::size_t end, std::size_t) {
    Judge judge(vectors, rule, grid);
    for (std::size_t k = begin; k < end; ++k)
      result[k] = std::max(judge.Disagreement(k, everyone), 0.0);
  });
  // Between the passes, on one thread: a parcel fails on any of its vectors.
  std::vector<char> passed(parcels, 1);
  for (std::size_t k = 0; k < vectors.size(); ++k) {
    if (result[k] > rule.tolerance) passed[vectors[k].parcel] = 0;
  }
  RunInRanges(threads, vectors.size(), [&](std::size_t begin, std::size_t end, std::size_t) {
    Judge judge(vectors, rule, grid);
    for (std::size_t k = begin; k < end; ++k) {
      if (passed[vectors[k].parcel]) continue;
      const double again = judge.Disagreement(k, passed);
      if (again >= 0.0) result[k] = again;
    }
  });
  return result;
}
