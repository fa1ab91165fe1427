// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPt2D.h"

// A uniform grid over a list of frames, to find the few frames near a point or
// a frame among many. Queries return candidates only: every frame that can
// contain the point (or overlap the frame, touching included) is among them,
// in increasing index, each once; the caller applies its own exact test to
// them in that order, so that the result is the one of a scan over all frames.
// Frames far wider than the cells (sheets among parcels) go into a coarser
// grid of their own, so that a query meets the few near it rather than all.
class FrameGrid {
 public:
  // Builds the grid over frames[i] for every i whose keep flag is set (all of
  // them when keep is null). Frames with a non-finite value, and frames that
  // would cover too many cells, are candidates of every query.
  // Cells are at least min_cell wide: queries of that size then visit few
  // cells even when the frames are points.
  void Build(const std::vector<XFrame>& frames, const std::vector<uint8_t>* keep = nullptr,
             double min_cell = 0.0) {
    BuildLevel(frames, keep, min_cell, 0);
  }

  // Candidates for the frames that overlap f (closed intervals), into out.
  void Query(const XFrame& f, std::vector<uint32_t>& out) const;
  // As Query, in no set order, without the sort: a frame listed in several
  // cells comes once per cell (points, each in one cell, come once).
  void QueryUnsorted(const XFrame& f, std::vector<uint32_t>& out) const;
  void Query(const XPt2D& p, std::vector<uint32_t>& out) const {
    Query(XFrame(p.x, p.y, p.x, p.y), out);
  }

  std::size_t Size() const { return count_; }

 private:
  struct Range {
    int32_t x0, y0, x1, y1;
  };
  Range Cells(double xmin, double ymin, double xmax, double ymax) const;
  // Index of cell (x, y), both within the grid.
  std::size_t CellIndex(int32_t x, int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(nx_) +
           static_cast<std::size_t>(x);
  }
  // Build at depth levels of wide frames below the first.
  void BuildLevel(const std::vector<XFrame>& frames, const std::vector<uint8_t>* keep,
                  double min_cell, int depth);
  // Append the candidates of this level and of the wider ones (f finite):
  // sorted, each once, for AppendSorted.
  void AppendSorted(const XFrame& f, std::vector<uint32_t>& out) const;
  void AppendUnsorted(const XFrame& f, std::vector<uint32_t>& out) const;
  int32_t CellX(double x) const;
  int32_t CellY(double y) const;

  std::size_t count_ = 0;  // number of frames given to Build
  double x0_ = 0.0;
  double y0_ = 0.0;
  double cell_ = 1.0;
  int32_t nx_ = 0;
  int32_t ny_ = 0;
  std::vector<uint32_t> start_;    // entries of cell c: [start_[c], start_[c + 1])
  std::vector<uint32_t> entries_;  // frame indices, increasing within a cell
  std::vector<uint32_t> always_;   // frame indices, increasing
  // The frames too wide for these cells, in a grid of their own; null when
  // there are none. Never changed once built: copies of the grid share it.
  std::shared_ptr<const FrameGrid> wide_;
};
