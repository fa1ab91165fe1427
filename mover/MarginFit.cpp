// SPDX-License-Identifier: MIT
#include "mover/MarginFit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "mover/ChainChecks.h"
#include "mover/SmoothFit.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// A fitted displacement beyond the known ones of its tile by more than this
// share of their range (and this floor, metres) is taken for the spline
// swinging where the vectors do not hold it, and dropped.
constexpr double kStrayShare = 1.0;
constexpr double kStrayFloor = 1.0;

// Floor rather than truncation keeps cells equally wide across zero: with size 10, -0.5 falls in
// cell -1 and 0.5 in cell 0. The value must be finite, since casting NaN or infinity to an integer
// is undefined.
int64_t CellIndex(double v, double size) {
  return static_cast<int64_t>(std::floor(v / size));
}

// Keeps the low 32 bits of both indices, i in the upper half. The mask stops the sign bits of a
// negative j from spilling into i's half.
uint64_t CellKey(int64_t i, int64_t j) {
  // Cells of a run lie well within 2^31 of each other.
  return (static_cast<uint64_t>(i) << 32) ^ (static_cast<uint64_t>(j) & 0xffffffffull);
}

// Reorders the values and must not get an empty vector, as it reads *middle. For {4, 1, 3, 2} the
// middle is index 2, so upper is 3, lower is the greatest of the two before it, 2, and the result
// 2.5.
double Median(std::vector<double>& values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2 == 1) return *middle;
  const double upper = *middle;
  const double lower = *std::max_element(values.begin(), middle);
  return 0.5 * (lower + upper);
}

bool Finite(const XPt2D& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

struct MarginFit::Cell {
  double sx = 0.0;  // positions summed
  double sy = 0.0;
  std::size_t count = 0;
  std::vector<double> dx;  // the first kCellSample displacements
  std::vector<double> dy;
};

struct MarginFit::Window {
  int64_t tx = 0;
  int64_t ty = 0;
  std::vector<uint32_t> points;
};

// Sorts the points into square tiles, one window per tile that holds a point. A window, its frame
// and its grid entry share one index, so the frames are made in the order of windows_. Gather then
// adds known vertices, and Solve comes last.
MarginFit::MarginFit(std::vector<XPt2D> points, double clearance)
    : points_(std::move(points)), clearance_(clearance) {
  std::unordered_map<uint64_t, uint32_t> tiles;
  near_.assign(points_.size(), 0);
  for (uint32_t i = 0; i < points_.size(); ++i) {
    const XPt2D& p = points_[i];
    // A point that is not finite has no cell. Marked near and put in no window, it gets no answer
    // from Solve.
    if (!Finite(p)) {
      near_[i] = 1;
      continue;
    }
    const int64_t tx = CellIndex(p.x, kFitTile);
    const int64_t ty = CellIndex(p.y, kFitTile);
    // The value offered is the index the next window will get; if the tile is already known,
    // emplace leaves its entry alone and the older index is used.
    const auto found = tiles.emplace(CellKey(tx, ty), static_cast<uint32_t>(windows_.size()));
    if (found.second) {
      windows_.push_back(std::make_unique<Window>());
      windows_.back()->tx = tx;
      windows_.back()->ty = ty;
    }
    windows_[found.first->second]->points.push_back(i);
    if (clearance_ > 0.0) {
      by_clearance_cell_[CellKey(CellIndex(p.x, clearance_), CellIndex(p.y, clearance_))].push_back(
          i);
    }
  }
  // The frame reaches kFitReach beyond the tile on all sides, so that points at a tile's edge are
  // also fitted to vertices across it.
  for (const auto& w : windows_) {
    const double x0 = static_cast<double>(w->tx) * kFitTile;
    const double y0 = static_cast<double>(w->ty) * kFitTile;
    window_frames_.emplace_back(x0 - kFitReach, y0 - kFitReach, x0 + kFitTile + kFitReach,
                                y0 + kFitTile + kFitReach);
  }
  window_grid_.Build(window_frames_);
}

// Defined here because destroying the owned windows needs the complete Window type.
MarginFit::~MarginFit() = default;

// Cells are as wide as the clearance, so the 3 by 3 block around the vertex holds whatever is
// closer. With a clearance of 5, a vertex at x = 12 is in cell 2, and points between 7 and 17 lie
// in cells 1 to 3. A point exactly at the clearance is not marked. The clearance must be positive,
// which AddVertex checks.
void MarginFit::MarkNear(const XPt2D& known) {
  const int64_t ci = CellIndex(known.x, clearance_);
  const int64_t cj = CellIndex(known.y, clearance_);
  for (int64_t i = ci - 1; i <= ci + 1; ++i) {
    for (int64_t j = cj - 1; j <= cj + 1; ++j) {
      const auto found = by_clearance_cell_.find(CellKey(i, j));
      if (found == by_clearance_cell_.end()) continue;
      for (const uint32_t p : found->second) {
        const double dx = points_[p].x - known.x;
        const double dy = points_[p].y - known.y;
        if (dx * dx + dy * dy < clearance_ * clearance_) near_[p] = 1;
      }
    }
  }
}

void MarginFit::AddVertex(const XPt2D& before, const XPt2D& after) {
  if (!Finite(before) || !Finite(after)) return;
  if (clearance_ > 0.0) MarkNear(before);
  window_grid_.Query(before, candidates_);
  // The grid proposes windows and this half-open test decides. Solve applies the same test to the
  // mean position of a cell.
  const bool wanted = std::any_of(candidates_.begin(), candidates_.end(), [&](uint32_t w) {
    const XFrame& f = window_frames_[w];
    return before.x >= f.xmin && before.y >= f.ymin && before.x < f.xmax && before.y < f.ymax;
  });
  if (!wanted) return;
  const int64_t ci = CellIndex(before.x, kFitCell);
  const int64_t cj = CellIndex(before.y, kFitCell);
  const uint64_t key = CellKey(ci, cj);
  // The key is listed under a tile just once, when the cell is created; listing it again would
  // make Solve count the cell's vertices twice.
  const auto found = cells_.emplace(key, Cell());
  if (found.second) {
    cells_of_tile_[CellKey(CellIndex(before.x, kFitTile), CellIndex(before.y, kFitTile))].push_back(
        key);
  }
  Cell& cell = found.first->second;
  cell.sx += before.x;
  cell.sy += before.y;
  // The mean position takes in all vertices of the cell, while the displacements stop at
  // kCellSample, which bounds the memory where vertices are dense.
  ++cell.count;
  if (cell.dx.size() < kCellSample) {
    cell.dx.push_back(after.x - before.x);
    cell.dy.push_back(after.y - before.y);
  }
}

// Before and after alternate in the list, and an odd last entry is ignored. Vertices correspond by
// rank, so a pair with unequal counts is skipped. Calls add up: Build gathers parcels, then
// sheets.
void MarginFit::Gather(const std::vector<XGeoVector*>& pairs) {
  if (windows_.empty()) return;
  std::vector<uint32_t> near;
  for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) {
    XGeoVector* before = pairs[k];
    XGeoVector* after = pairs[k + 1];
    const XFrame frame = before->Frame();
    if (frame.IsEmpty() || before->NbPt() != after->NbPt()) continue;
    window_grid_.Query(frame, near);
    const bool overlaps = std::any_of(
        near.begin(), near.end(), [&](uint32_t w) { return window_frames_[w].Intersect(frame); });
    if (!overlaps) continue;
    // Whatever is loaded here is unloaded again when the pair is read.
    const XGeoLoadGuard before_load(before, XGeoLoadGuard::TwoD);
    const XGeoLoadGuard after_load(after, XGeoLoadGuard::TwoD);
    // The counts are compared again once loaded, because the loop below reads both features with
    // the same index.
    if (!before_load.Ok() || !after_load.Ok() || before->NbPt() != after->NbPt()) continue;
    for (uint32_t i = 0; i < before->NbPt(); ++i)
      AddVertex(before->Pt(i), after->Pt(i));
  }
}

namespace {

// A cell of a fit: its vertices' positions summed, their displacements.
struct Merged {
  double sx = 0.0;
  double sy = 0.0;
  std::size_t count = 0;
  std::vector<double> dx;
  std::vector<double> dy;
};

// The cell index of the merged cell of scale cells (floor division).
int64_t MergedIndex(int64_t i, int64_t scale) {
  // Division truncates toward zero, hence the shift for negative indices: with scale 2, -1 and -2
  // both give -1, and -3 gives -2.
  return i >= 0 ? i / scale : -((-i - 1) / scale) - 1;
}

// Undoes CellKey: going through int32_t restores the sign, so an upper half of 0xffffffff comes
// back as -1. KeyJ does the same for the lower half.
int64_t KeyI(uint64_t key) {
  return static_cast<int64_t>(static_cast<int32_t>(key >> 32));
}

int64_t KeyJ(uint64_t key) {
  return static_cast<int64_t>(static_cast<int32_t>(key & 0xffffffffull));
}

}  // namespace

// Makes one fit per window and answers the points of its tile from it. Answers are indexed like
// the points; an entry stays as constructed when its point is near a known vertex, the fit fails
// or the move strays.
std::vector<MarginFit::Answer> MarginFit::Solve() const {
  std::vector<Answer> answers(points_.size());
  std::vector<XPt2D> at;
  std::vector<XPt2D> moves;
  for (std::size_t k = 0; k < windows_.size(); ++k) {
    const Window* w = windows_[k].get();
    const bool wanted = std::any_of(w->points.begin(), w->points.end(),
                                    [this](uint32_t p) { return near_[p] == 0; });
    if (!wanted) continue;
    // The window's cells, from the tiles it covers.
    const XFrame& frame = window_frames_[k];
    std::vector<const std::pair<const uint64_t, Cell>*> own;
    for (int64_t tx = CellIndex(frame.xmin, kFitTile); tx <= CellIndex(frame.xmax, kFitTile);
         ++tx) {
      for (int64_t ty = CellIndex(frame.ymin, kFitTile); ty <= CellIndex(frame.ymax, kFitTile);
           ++ty) {
        const auto keys = cells_of_tile_.find(CellKey(tx, ty));
        if (keys == cells_of_tile_.end()) continue;
        for (const uint64_t key : keys->second) {
          // AddVertex puts a listed key in cells_ as well and counts its vertex at once, so the
          // lookup succeeds and the count is not zero. The pointers kept in own stay valid because
          // nothing is added to cells_ here.
          const auto& entry = *cells_.find(key);
          const double mx = entry.second.sx / static_cast<double>(entry.second.count);
          const double my = entry.second.sy / static_cast<double>(entry.second.count);
          if (mx >= frame.xmin && my >= frame.ymin && mx < frame.xmax && my < frame.ymax)
            own.push_back(&entry);
        }
      }
    }
    // Cells of kFitCell, then of twice that..., merged while too many; in
    // key order, so that the fit is the same whatever the order of the
    // pairs and of the table.
    std::vector<std::pair<uint64_t, Merged>> cells;
    // A round starts again from the window's own cells, so nothing is merged twice. At a large
    // enough scale the indices are all 0 or -1, which leaves at most four cells; the loop
    // therefore ends provided kMostFitCells is at least 4.
    for (int64_t scale = 1;; scale *= 2) {
      std::unordered_map<uint64_t, std::size_t> index;
      cells.clear();
      for (const auto* entry : own) {
        const Cell& c = entry->second;
        const uint64_t key =
            CellKey(MergedIndex(KeyI(entry->first), scale), MergedIndex(KeyJ(entry->first), scale));
        const auto found = index.emplace(key, cells.size());
        if (found.second) cells.emplace_back(key, Merged());
        Merged& m = cells[found.first->second].second;
        m.sx += c.sx;
        m.sy += c.sy;
        m.count += c.count;
        // The samples are pooled and the median taken once over them, rather than a median of
        // medians.
        m.dx.insert(m.dx.end(), c.dx.begin(), c.dx.end());
        m.dy.insert(m.dy.end(), c.dy.begin(), c.dy.end());
      }
      if (cells.size() <= kMostFitCells) break;
    }
    std::sort(cells.begin(), cells.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    at.clear();
    moves.clear();
    XPt2D low(HUGE_VAL, HUGE_VAL);
    XPt2D high(-HUGE_VAL, -HUGE_VAL);
    for (auto& entry : cells) {
      Merged& cell = entry.second;
      const double n = static_cast<double>(cell.count);
      at.emplace_back(cell.sx / n, cell.sy / n);
      const XPt2D move(Median(cell.dx), Median(cell.dy));
      moves.push_back(move);
      low = XPt2D(std::min(low.x, move.x), std::min(low.y, move.y));
      high = XPt2D(std::max(high.x, move.x), std::max(high.y, move.y));
    }
    SmoothFit fit;
    // Without a fit, the points of this window are left unanswered.
    if (!fit.Fit(at, moves)) continue;
    // If the cell medians run from 2 to 5 along x, the slack is 3 and moves from -1 to 8 are kept;
    // from 2 to 2.2 the floor applies and 1 to 3.2 is kept.
    const double slack_x = std::max(kStrayFloor, kStrayShare * (high.x - low.x));
    const double slack_y = std::max(kStrayFloor, kStrayShare * (high.y - low.y));
    for (const uint32_t p : w->points) {
      if (near_[p] != 0) continue;
      const XPt2D move = fit.At(points_[p]);
      // Both axes must pass. A NaN fails these comparisons and is dropped too.
      const bool kept = move.x >= low.x - slack_x && move.x <= high.x + slack_x &&
                        move.y >= low.y - slack_y && move.y <= high.y + slack_y;
      if (kept) answers[p] = Answer{move, true};
    }
  }
  return answers;
}

MarginVertices::MarginVertices() = default;
MarginVertices::~MarginVertices() = default;

namespace {

// The lattice nodes (kMarginSpacing apart, halfway between its multiples)
// inside the before sheet and outside the hull.
void SheetNodes(XGeoVector* sheet, const std::vector<XPt2D>& hull, std::vector<XPt2D>& out) {
  const XFrame f = sheet->Frame();
  // An extent that is not finite would make the casts to integer below undefined.
  if (f.IsEmpty() || !std::isfinite(f.Width()) || !std::isfinite(f.Height())) return;
  // A sheet wholly inside the hull has no margin (the usual case of a run
  // over whole communes).
  if (InConvex(hull, XPt2D(f.xmin, f.ymin)) && InConvex(hull, XPt2D(f.xmax, f.ymin)) &&
      InConvex(hull, XPt2D(f.xmax, f.ymax)) && InConvex(hull, XPt2D(f.xmin, f.ymax)))
    return;
  const double s = kMarginSpacing;
  // Node i lies at (i + 0.5) * s, so these are the first and last nodes within the frame. Were s
  // 10, a frame from 12 to 37 would give i0 = 1 and i1 = 3, the nodes 15, 25 and 35. A frame too
  // narrow to hold a node gives i0 > i1 and an empty loop.
  const int64_t i0 = static_cast<int64_t>(std::ceil(f.xmin / s - 0.5));
  const int64_t i1 = static_cast<int64_t>(std::floor(f.xmax / s - 0.5));
  const int64_t j0 = static_cast<int64_t>(std::ceil(f.ymin / s - 0.5));
  const int64_t j1 = static_cast<int64_t>(std::floor(f.ymax / s - 0.5));
  for (int64_t i = i0; i <= i1; ++i) {
    for (int64_t j = j0; j <= j1; ++j) {
      const XPt2D node((static_cast<double>(i) + 0.5) * s, (static_cast<double>(j) + 0.5) * s);
      // The hull is not tested node by node: nodes inside it are kept for now, and
      // ExcludeInParcels drops those a parcel contains.
      if (sheet->Contains(node)) out.push_back(node);
    }
  }
}

// Nodes inside the hull that no known vertex is near lie in a bay of the
// parcels' outline, in a gap between them, or inside a large parcel: the
// last are dropped.
void ExcludeInParcels(const std::vector<XGeoVector*>& parcels, const std::vector<XPt2D>& hull,
                      const std::vector<XPt2D>& nodes, MarginFit& fit) {
  std::vector<uint32_t> inside;
  std::vector<XFrame> frames;
  for (uint32_t n = 0; n < nodes.size(); ++n) {
    // Relies on Gather having run, so that nodes near a known vertex are already out.
    if (!fit.Wanted(n) || !InConvex(hull, nodes[n])) continue;
    inside.push_back(n);
    // A frame of no size stands for the node; entry c of the grid is node inside[c].
    frames.emplace_back(nodes[n].x, nodes[n].y, nodes[n].x, nodes[n].y);
  }
  if (inside.empty()) return;
  FrameGrid grid;
  grid.Build(frames);
  std::vector<uint32_t> near;
  for (std::size_t k = 0; k + 1 < parcels.size(); k += 2) {
    XGeoVector* parcel = parcels[k];
    const XFrame f = parcel->Frame();
    if (f.IsEmpty()) continue;
    grid.Query(f, near);
    if (near.empty()) continue;
    // Loading waits until the grid has found a node near the parcel's frame, which spares the
    // other parcels.
    const XGeoLoadGuard load(parcel, XGeoLoadGuard::TwoD);
    if (!load.Ok()) continue;
    for (const uint32_t c : near) {
      const uint32_t n = inside[c];
      // Wanted is asked again because an earlier parcel may have excluded the node, and then the
      // Contains test is saved.
      if (fit.Wanted(n) && parcel->Contains(nodes[n])) fit.Exclude(n);
    }
  }
}

}  // namespace

// The order matters: Gather marks the nodes near known vertices, ExcludeInParcels tests what
// remains, and Solve answers what is left. Node n is point n of the fit throughout.
void MarginVertices::Build(const std::vector<XGeoVector*>& parcels,
                           const std::vector<XGeoVector*>& sheets) {
  std::vector<XFrame> frames;
  for (std::size_t k = 0; k + 1 < parcels.size(); k += 2)
    frames.push_back(parcels[k]->Frame());
  const std::vector<XPt2D> hull = HullOfFrames(frames);

  std::vector<XPt2D> nodes;
  std::vector<std::size_t> first_of_sheet;  // per sheet pair, its first node
  for (std::size_t k = 0; k + 1 < sheets.size(); k += 2) {
    // Pushed for skipped pairs too, so that the index stays the sheet pair's number. Pairs giving
    // 3, 0 and 2 nodes make 0, 3, 3 and, with the closing entry, 5; the nodes of pair s run from
    // entry s up to, not including, entry s + 1.
    first_of_sheet.push_back(nodes.size());
    if (sheets[k]->NbPt() == sheets[k + 1]->NbPt()) SheetNodes(sheets[k], hull, nodes);
  }
  first_of_sheet.push_back(nodes.size());
  if (nodes.empty()) return;

  MarginFit fit(nodes, kMarginClearance);
  fit.Gather(parcels);
  fit.Gather(sheets);
  ExcludeInParcels(parcels, hull, nodes, fit);
  const std::vector<MarginFit::Answer> answers = fit.Solve();
  for (std::size_t s = 0; s + 1 < first_of_sheet.size(); ++s) {
    std::vector<XPt2D> before;
    std::vector<XPt2D> after;
    for (std::size_t n = first_of_sheet[s]; n < first_of_sheet[s + 1]; ++n) {
      if (!answers[n].given) continue;
      before.push_back(nodes[n]);
      after.emplace_back(nodes[n].x + answers[n].move.x, nodes[n].y + answers[n].move.y);
    }
    if (before.empty()) continue;
    vertices_ += before.size();
    // Before is added first, then after, which gives pairs_ the alternating layout Gather reads.
    for (std::vector<XPt2D>* line : {&before, &after}) {
      auto feature = std::make_unique<XGeoLine2D>();
      feature->SetPoints(*line);
      // The raw pointer outlives the move below: lines_ takes ownership and the feature itself
      // stays where it is.
      pairs_.push_back(feature.get());
      lines_.push_back(std::move(feature));
    }
  }
}
