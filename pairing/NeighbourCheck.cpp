#include "pairing/NeighbourCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/ParallelRanges.h"

namespace {

// Cells a little wider than the radius, so that rounding in placing a point
// never puts a neighbour beyond the adjacent cells.
constexpr double kCellWidening = 1.01;
// Cells per indexed vector at most: a few vectors spread over a wide area
// take wider cells rather than an empty grid.
constexpr double kCellsPerVector = 2.0;

double Median(std::vector<double>& values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The vectors, by square cell of their before point: those near a point are
// in its cell and the eight around it, read in one sweep of each.
class VectorGrid {
 public:
  struct Entry {
    XPt2D before;
    double dx, dy;  // the displacement
    std::size_t parcel;
  };

  VectorGrid(const std::vector<ParcelVector>& vectors, double radius) {
    bool any = false;
    double x1 = 0.0, y1 = 0.0;
    for (const ParcelVector& v : vectors) {
      if (!Indexed(v)) continue;
      x0_ = any ? std::min(x0_, v.before.x) : v.before.x;
      y0_ = any ? std::min(y0_, v.before.y) : v.before.y;
      x1 = any ? std::max(x1, v.before.x) : v.before.x;
      y1 = any ? std::max(y1, v.before.y) : v.before.y;
      any = true;
    }
    if (!any) return;
    cell_ = radius > 0.0 ? radius * kCellWidening : 1.0;
    const double budget = kCellsPerVector * static_cast<double>(vectors.size()) + 1.0;
    const auto count = [this](double span) { return std::floor(span / cell_) + 1.0; };
    if (!std::isfinite(x1 - x0_) || !std::isfinite(y1 - y0_)) {
      cell_ = HUGE_VAL;  // one cell
    } else {
      while (count(x1 - x0_) * count(y1 - y0_) > budget)
        cell_ *= 2.0;
    }
    columns_ = std::isfinite(cell_) ? static_cast<std::size_t>(count(x1 - x0_)) : 1;
    rows_ = std::isfinite(cell_) ? static_cast<std::size_t>(count(y1 - y0_)) : 1;
    first_.assign(columns_ * rows_ + 1, 0);
    for (const ParcelVector& v : vectors) {
      if (Indexed(v)) ++first_[CellOf(v.before) + 1];
    }
    for (std::size_t c = 1; c < first_.size(); ++c)
      first_[c] += first_[c - 1];
    entries_.resize(first_.back());
    std::vector<std::size_t> next(first_.begin(), first_.end() - 1);
    for (const ParcelVector& v : vectors) {
      if (!Indexed(v)) continue;
      entries_[next[CellOf(v.before)]++] =
          Entry{v.before, v.after.x - v.before.x, v.after.y - v.before.y, v.parcel};
    }
  }

  // Calls visit(entry) for every vector whose before point may lie within
  // the radius of p (a superset; none when p is not finite).
  template <class Visit>
  void Around(const XPt2D& p, Visit visit) const {
    if (entries_.empty() || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    const double column = Place(p.x, x0_), row = Place(p.y, y0_);
    const double last_column = static_cast<double>(columns_ - 1);
    const double last_row = static_cast<double>(rows_ - 1);
    const double from_column = std::max(column - 1.0, 0.0);
    const double to_column = std::min(column + 1.0, last_column);
    if (from_column > to_column) return;
    for (double r = std::max(row - 1.0, 0.0); r <= std::min(row + 1.0, last_row); r += 1.0) {
      const std::size_t line = static_cast<std::size_t>(r) * columns_;
      const std::size_t begin = first_[line + static_cast<std::size_t>(from_column)];
      const std::size_t end = first_[line + static_cast<std::size_t>(to_column) + 1];
      for (std::size_t k = begin; k < end; ++k)
        visit(entries_[k]);
    }
  }

 private:
  // Vectors whose displacement is not a number give no median: they are
  // left out of every neighbourhood, as those without a before point.
  static bool Indexed(const ParcelVector& v) {
    return std::isfinite(v.before.x) && std::isfinite(v.before.y) && std::isfinite(v.after.x) &&
           std::isfinite(v.after.y);
  }
  // The cell of a coordinate along one axis, as a whole number.
  double Place(double v, double origin) const { return std::floor((v - origin) / cell_); }
  std::size_t CellOf(const XPt2D& p) const {
    const auto clamp = [](double place, std::size_t count) {
      return place > 0.0
                 ? std::min(count - 1,
                            static_cast<std::size_t>(std::min(place, static_cast<double>(count))))
                 : 0;
    };
    return clamp(Place(p.y, y0_), rows_) * columns_ + clamp(Place(p.x, x0_), columns_);
  }

  double x0_ = 0.0, y0_ = 0.0;
  double cell_ = 1.0;
  std::size_t columns_ = 0, rows_ = 0;
  std::vector<std::size_t> first_;  // per cell, its first entry; one more at the end
  std::vector<Entry> entries_;
};

// One per thread: the grid is only read, the scratch lists are its own.
class Judge {
 public:
  Judge(const std::vector<ParcelVector>& vectors, const NeighbourRule& rule, const VectorGrid& grid)
      : vectors_(vectors), rule_(rule), grid_(grid) {}

  // Disagreement of vector k with the neighbours that trusted accepts (all
  // when trusted is empty); a negative value when there are too few.
  double Disagreement(std::size_t k, const std::vector<char>& trusted) {
    const ParcelVector& v = vectors_[k];
    dx_.clear();
    dy_.clear();
    grid_.Around(v.before, [&](const VectorGrid::Entry& w) {
      if (w.parcel == v.parcel || (!trusted.empty() && !trusted[w.parcel])) return;
      const double ex = w.before.x - v.before.x;
      const double ey = w.before.y - v.before.y;
      if (!(std::sqrt(ex * ex + ey * ey) <= rule_.radius)) return;
      dx_.push_back(w.dx);
      dy_.push_back(w.dy);
    });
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
  const VectorGrid& grid_;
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

  const VectorGrid grid(vectors, rule.radius);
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
