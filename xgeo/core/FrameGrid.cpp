// SPDX-License-Identifier: MIT
#include "xgeo/core/FrameGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// A frame spreading over more cells than this is tried by every query rather
// than listed in each of its cells.
constexpr int64_t kWideCells = 64;
// Cells per listed frame at most, so that the grid stays in proportion to the
// frames it holds.
constexpr double kCellsPerFrame = 4.0;
// Levels of wide frames at most; the wide frames of the last are tried by
// every query.
constexpr int kWideLevels = 8;

bool Finite(const XFrame& f) {
  return std::isfinite(f.xmin) && std::isfinite(f.ymin) && std::isfinite(f.xmax) &&
         std::isfinite(f.ymax);
}

}  // namespace

int32_t FrameGrid::CellX(double x) const {
  // Monotonic in x: a value inside [lo, hi] falls in a cell of [cell(lo), cell(hi)].
  const double c = std::floor((x - x0_) / cell_);
  if (!(c > 0.0)) return 0;
  if (c >= static_cast<double>(nx_ - 1)) return nx_ - 1;
  return static_cast<int32_t>(c);
}

int32_t FrameGrid::CellY(double y) const {
  const double c = std::floor((y - y0_) / cell_);
  if (!(c > 0.0)) return 0;
  if (c >= static_cast<double>(ny_ - 1)) return ny_ - 1;
  return static_cast<int32_t>(c);
}

FrameGrid::Range FrameGrid::Cells(double xmin, double ymin, double xmax, double ymax) const {
  // Reversed frames are taken by their span, which holds whatever they overlap.
  return Range{CellX(std::min(xmin, xmax)), CellY(std::min(ymin, ymax)),
               CellX(std::max(xmin, xmax)), CellY(std::max(ymin, ymax))};
}

void FrameGrid::BuildLevel(const std::vector<XFrame>& frames, const std::vector<uint8_t>* keep,
                           double min_cell, int depth) {
  count_ = frames.size();
  start_.clear();
  entries_.clear();
  always_.clear();
  wide_.reset();
  nx_ = ny_ = 1;
  x0_ = y0_ = 0.0;
  cell_ = 1.0;

  std::vector<uint32_t> listed;
  double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0, extent = 0.0;
  for (uint32_t i = 0; i < frames.size(); ++i) {
    if (keep != nullptr && !(*keep)[i]) continue;
    const XFrame& f = frames[i];
    if (!Finite(f)) {
      always_.push_back(i);
      continue;
    }
    const double lx = std::min(f.xmin, f.xmax), hx = std::max(f.xmin, f.xmax);
    const double ly = std::min(f.ymin, f.ymax), hy = std::max(f.ymin, f.ymax);
    if (listed.empty()) {
      xmin = lx, xmax = hx, ymin = ly, ymax = hy;
    } else {
      xmin = std::min(xmin, lx), xmax = std::max(xmax, hx);
      ymin = std::min(ymin, ly), ymax = std::max(ymax, hy);
    }
    extent += std::max(hx - lx, hy - ly);
    listed.push_back(i);
  }
  if (listed.empty()) {
    start_.assign(2, 0);
    return;
  }

  // Cells about the mean size of a frame, fewer than kCellsPerFrame per frame.
  const double w = xmax - xmin, h = ymax - ymin;
  if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(extent)) {
    // Spans beyond the double range: no grid, every frame is tried.
    always_.insert(always_.end(), listed.begin(), listed.end());
    std::sort(always_.begin(), always_.end());
    start_.assign(2, 0);
    return;
  }
  double cell = extent / static_cast<double>(listed.size());
  const double floor_cell =
      std::sqrt(w * h / (kCellsPerFrame * static_cast<double>(listed.size())));
  if (!(cell >= floor_cell)) cell = floor_cell;
  if (cell < min_cell) cell = min_cell;
  if (!(cell > 0.0) || !std::isfinite(cell)) cell = std::max(std::max(w, h), 1.0);
  double nx = std::floor(w / cell) + 1.0, ny = std::floor(h / cell) + 1.0;
  const double limit = kCellsPerFrame * static_cast<double>(listed.size()) + 16.0;
  while (nx * ny > limit) {
    cell *= 2.0;
    nx = std::floor(w / cell) + 1.0;
    ny = std::floor(h / cell) + 1.0;
  }
  x0_ = xmin;
  y0_ = ymin;
  cell_ = cell;
  nx_ = static_cast<int32_t>(nx);
  ny_ = static_cast<int32_t>(ny);

  // Two passes (count, then fill) keep each cell's list in increasing index.
  const std::size_t cells = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_);
  start_.assign(cells + 1, 0);
  std::vector<uint32_t> kept;
  std::vector<uint32_t> wide;
  kept.reserve(listed.size());
  for (const uint32_t i : listed) {
    const XFrame& f = frames[i];
    const Range r = Cells(f.xmin, f.ymin, f.xmax, f.ymax);
    const int64_t span = static_cast<int64_t>(r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1);
    if (span > kWideCells) {
      wide.push_back(i);
      continue;
    }
    kept.push_back(i);
    for (int32_t y = r.y0; y <= r.y1; ++y)
      for (int32_t x = r.x0; x <= r.x1; ++x)
        ++start_[CellIndex(x, y) + 1];
  }
  // The wide frames in cells of their size. Each level holds fewer frames
  // than the one above (its cells are at least its mean frame, which some
  // frame does not exceed), and the depth is bounded besides.
  if (!wide.empty() && wide.size() < listed.size() && depth + 1 < kWideLevels) {
    std::vector<uint8_t> wide_keep(frames.size(), 0);
    for (const uint32_t i : wide)
      wide_keep[i] = 1;
    auto level = std::make_shared<FrameGrid>();
    level->BuildLevel(frames, &wide_keep, min_cell, depth + 1);
    wide_ = std::move(level);
  } else {
    always_.insert(always_.end(), wide.begin(), wide.end());
  }
  std::sort(always_.begin(), always_.end());
  for (std::size_t c = 0; c < cells; ++c)
    start_[c + 1] += start_[c];
  entries_.resize(start_[cells]);
  std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
  for (const uint32_t i : kept) {
    const XFrame& f = frames[i];
    const Range r = Cells(f.xmin, f.ymin, f.xmax, f.ymax);
    for (int32_t y = r.y0; y <= r.y1; ++y)
      for (int32_t x = r.x0; x <= r.x1; ++x)
        entries_[fill[CellIndex(x, y)]++] = i;
  }
}

void FrameGrid::Query(const XFrame& f, std::vector<uint32_t>& out) const {
  out.clear();
  if (!Finite(f)) {
    // A non-finite bound compares in ways a grid cannot follow: every frame
    // is a candidate.
    for (uint32_t i = 0; i < count_; ++i)
      out.push_back(i);
    return;
  }
  AppendSorted(f, out);
}

void FrameGrid::AppendSorted(const XFrame& f, std::vector<uint32_t>& out) const {
  const auto begin = static_cast<std::ptrdiff_t>(out.size());
  if (entries_.empty()) {
    out.insert(out.end(), always_.begin(), always_.end());
  } else {
    const Range r = Cells(f.xmin, f.ymin, f.xmax, f.ymax);
    if (r.x0 == r.x1 && r.y0 == r.y1) {
      // One cell: its list and the wide frames are both in increasing order.
      const std::size_t c = CellIndex(r.x0, r.y0);
      out.resize(out.size() + (start_[c + 1] - start_[c]) + always_.size());
      std::merge(entries_.begin() + start_[c], entries_.begin() + start_[c + 1], always_.begin(),
                 always_.end(), out.begin() + begin);
    } else {
      out.insert(out.end(), always_.begin(), always_.end());
      for (int32_t y = r.y0; y <= r.y1; ++y) {
        for (int32_t x = r.x0; x <= r.x1; ++x) {
          const std::size_t c = CellIndex(x, y);
          out.insert(out.end(), entries_.begin() + start_[c], entries_.begin() + start_[c + 1]);
        }
      }
      std::sort(out.begin() + begin, out.end());
      out.erase(std::unique(out.begin() + begin, out.end()), out.end());
    }
  }
  if (wide_ == nullptr) return;
  // A frame is in one level only: the two sorted runs merge without repeats.
  const auto middle = static_cast<std::ptrdiff_t>(out.size());
  wide_->AppendSorted(f, out);
  std::inplace_merge(out.begin() + begin, out.begin() + middle, out.end());
}

void FrameGrid::QueryUnsorted(const XFrame& f, std::vector<uint32_t>& out) const {
  if (!Finite(f)) {
    Query(f, out);
    return;
  }
  out.clear();
  AppendUnsorted(f, out);
}

void FrameGrid::AppendUnsorted(const XFrame& f, std::vector<uint32_t>& out) const {
  out.insert(out.end(), always_.begin(), always_.end());
  if (!entries_.empty()) {
    const Range r = Cells(f.xmin, f.ymin, f.xmax, f.ymax);
    for (int32_t y = r.y0; y <= r.y1; ++y) {
      // The cells of a row are consecutive: so are their entries.
      out.insert(out.end(), entries_.begin() + start_[CellIndex(r.x0, y)],
                 entries_.begin() + start_[CellIndex(r.x1, y) + 1]);
    }
  }
  if (wide_ != nullptr) wide_->AppendUnsorted(f, out);
}
