// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "xgeo/core/FrameGrid.h"
#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPt2D.h"

class XGeoLine2D;
class XGeoVector;

// Square tiles the points asking for a displacement are grouped by: one fit
// serves a tile.
inline constexpr double kFitTile = 1000.0;
// A tile's fit takes the known vectors up to this far beyond it, so that a
// kilometre of margin is fitted from the parcels on one side and the sheet
// edge on the other.
inline constexpr double kFitReach = 1000.0;
// The known vectors of a fit are thinned to one per cell of this size, or
// of twice, four times... this size while there are more than
// kMostFitCells: a system solved in a few hundredths of a second.
inline constexpr double kFitCell = 50.0;
inline constexpr std::size_t kMostFitCells = 400;
// Displacements a cell keeps for its median, the first ones read: a cell of
// a dense town holds hundreds of vertices, each read once whatever the
// number of fits that take it.
inline constexpr std::size_t kCellSample = 64;

// Displacements where the known vectors leave a gap, from a smooth fit
// (SmoothFit) of the vectors around. The points are grouped by tile; each
// tile's fit takes the vertices of the pairs within kFitReach of it, one per
// cell (kFitCell, kMostFitCells): their mean position and their median
// displacement, so that a stray vector among a cell's counts for nothing.
class MarginFit {
 public:
  // The points where a displacement is wanted. A point within clearance of
  // a known vertex (0: none) gets no answer: the triangles of the known
  // vertices serve it better.
  MarginFit(std::vector<XPt2D> points, double clearance);
  ~MarginFit();
  MarginFit(const MarginFit&) = delete;
  MarginFit& operator=(const MarginFit&) = delete;

  // Reads the vertices of the pairs of the list (positions 2k: before,
  // 2k + 1: after) whose before frame comes within reach of a point's tile.
  // Pairs of different vertex counts, or that cannot be loaded, give none.
  void Gather(const std::vector<XGeoVector*>& pairs);

  // Whether point i is still wanted (not within clearance of a known vertex,
  // nor excluded); Exclude drops it.
  bool Wanted(uint32_t i) const { return near_[i] == 0; }
  void Exclude(uint32_t i) { near_[i] = 1; }

  struct Answer {
    XPt2D move;          // the displacement
    bool given = false;  // false: near a known vertex, too few vectors around, or a fit that strays
  };
  // The answers, point by point.
  std::vector<Answer> Solve() const;

 private:
  struct Cell;
  struct Window;
  void AddVertex(const XPt2D& before, const XPt2D& after);
  void MarkNear(const XPt2D& known);

  std::vector<XPt2D> points_;
  double clearance_;
  std::vector<std::unique_ptr<Window>> windows_;  // one per tile with points
  FrameGrid window_grid_;
  std::vector<XFrame> window_frames_;  // per window: its tile widened by kFitReach
  // The known vertices within a window, by cell of kFitCell; the keys of
  // the cells, by tile.
  std::unordered_map<uint64_t, Cell> cells_;
  std::unordered_map<uint64_t, std::vector<uint64_t>> cells_of_tile_;
  std::vector<uint8_t> near_;  // per point: within clearance of a known vertex
  // Points by cell of the clearance, for MarkNear.
  std::unordered_map<uint64_t, std::vector<uint32_t>> by_clearance_cell_;
  std::vector<uint32_t> candidates_;
};

// Vertices every kMarginSpacing metres in the sheets' margins, each moved by
// the smooth fit of the vectors around (MarginFit): inside a before sheet
// that reaches beyond the hull of the parcel pairs' before frames, farther
// than kMarginClearance from every parcel and sheet vertex, in no parcel
// (beyond the hull, in a bay of the parcels' outline, in a field the pairing
// left out). Added to the field's known vertices, they make its triangles
// small where they would otherwise stretch hundreds of metres from the
// outermost parcels to the sheet edge, and carry the deformation's bends
// across. A sheet wholly inside the hull (a run over whole communes) has
// none. One pair (before, after) of lines per sheet that has such vertices.
inline constexpr double kMarginSpacing = 100.0;
inline constexpr double kMarginClearance = 50.0;

class MarginVertices {
 public:
  MarginVertices();
  ~MarginVertices();
  MarginVertices(const MarginVertices&) = delete;
  MarginVertices& operator=(const MarginVertices&) = delete;

  // parcels and sheets: pair lists (2k before, 2k + 1 after). The sheets'
  // before polygons are loaded.
  void Build(const std::vector<XGeoVector*>& parcels, const std::vector<XGeoVector*>& sheets);
  // The pairs, before then after; owned here.
  const std::vector<XGeoVector*>& Pairs() const { return pairs_; }
  std::size_t VertexCount() const { return vertices_; }

 private:
  std::vector<std::unique_ptr<XGeoLine2D>> lines_;
  std::vector<XGeoVector*> pairs_;
  std::size_t vertices_ = 0;
};
