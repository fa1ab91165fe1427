// SPDX-License-Identifier: MIT
#include "mover/PairStore.h"

#include <cmath>

#include "xgeo/model/XGeoLoadGuard.h"

// Copies features into flat arrays and reads them back, by index ranges or through a StoredPolygon
// view. Add appends a polygon's vertices and parts, then closes its ranges by pushing the new
// totals, so the start arrays hold one entry more than there are polygons. A feature that fails to
// load still takes its place, with empty ranges and no flags, which keeps later pairs aligned.
// Views point into the arrays, which Add may reallocate: bind them after the last Add.
void PairStore::Add(std::vector<XGeoVector*>::const_iterator begin,
                    std::vector<XGeoVector*>::const_iterator end) {
  const std::size_t added = static_cast<std::size_t>(end - begin);
  vertex_start_.reserve(vertex_start_.size() + added);
  part_start_.reserve(part_start_.size() + added);
  frames_.reserve(frames_.size() + added);
  flags_.reserve(flags_.size() + added);
  std::size_t vertices = xy_.size() / 2;
  for (auto it = begin; it != end; ++it)
    vertices += (*it)->NbPt();
  xy_.reserve(2 * vertices);
  for (auto it = begin; it != end; ++it) {
    XGeoVector* f = *it;
    // The frame read with the feature, which every search and test starts
    // from, even where it is not the vertices' exact extent.
    const XFrame& frame = f->Frame();
    frames_.push_back({frame.xmin, frame.ymin, frame.xmax, frame.ymax});
    const XGeoLoadGuard load(f, XGeoLoadGuard::TwoD);
    uint8_t flags = 0;
    if (load.Ok()) {
      flags = kLoaded | kFinite | (f->IsClosed() ? kClosed : 0);
      const uint32_t nb_pt = f->NbPt();
      for (uint32_t i = 0; i < nb_pt; ++i) {
        const XPt2D p = f->Pt(i);
        // One non-finite coordinate clears kFinite for the whole polygon but leaves kLoaded:
        // PairLoaded still accepts it, Readable does not.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) flags &= static_cast<uint8_t>(~kFinite);
        xy_.push_back(p.x);
        xy_.push_back(p.y);
      }
      const uint32_t nb_part = f->NbPart();
      for (uint32_t i = 0; i < nb_part; ++i)
        parts_.push_back(f->Part(i));
    }
    flags_.push_back(flags);
    // Polygons of 4 then 5 vertices give 0, 4, 9, from which NbPt(1) is 9 - 4 = 5.
    vertex_start_.push_back(xy_.size() / 2);
    part_start_.push_back(parts_.size());
  }
}

bool PairStore::PairLoaded(uint32_t pair) const {
  // Widened before doubling, as a large pair number would wrap around in 32 bits.
  const std::size_t b = 2 * static_cast<std::size_t>(pair);
  // The bound comes first: it guards both flag reads.
  return b + 1 < PolygonCount() && (flags_[b] & kLoaded) != 0 && (flags_[b + 1] & kLoaded) != 0;
}

uint32_t PairStore::NbPt(std::size_t k) const {
  return static_cast<uint32_t>(vertex_start_[k + 1] - vertex_start_[k]);
}

uint32_t PairStore::NbPart(std::size_t k) const {
  return static_cast<uint32_t>(part_start_[k + 1] - part_start_[k]);
}

bool PairStore::Vertices(uint32_t pair, std::vector<XPt2D>& before,
                         std::vector<XPt2D>& after) const {
  if (!PairLoaded(pair)) return false;
  const std::size_t b = 2 * static_cast<std::size_t>(pair);
  const uint32_t nb = NbPt(b);
  const uint32_t nb_after = NbPt(b + 1);
  const double* pb = Pts(b);
  const double* pa = Pts(b + 1);
  before.reserve(before.size() + nb);
  // Both outputs grow by the before count: with 4 before and 6 after vertices, the last 2 after
  // ones are dropped.
  after.reserve(after.size() + nb);
  for (uint32_t j = 0; j < nb; ++j) {
    before.emplace_back(pb[2 * static_cast<std::size_t>(j)],
                        pb[2 * static_cast<std::size_t>(j) + 1]);
    after.push_back(j < nb_after ? XPt2D(pa[2 * static_cast<std::size_t>(j)],
                                         pa[2 * static_cast<std::size_t>(j) + 1])
                                 : NullPoint());
  }
  return true;
}

// Replaces every field, so nothing of the previously bound polygon remains; the vertices and parts
// are pointed to, not copied.
void StoredPolygon::Bind(const PairStore& store, std::size_t polygon) {
  pts_ = store.Pts(polygon);
  parts_ = store.Parts(polygon);
  nb_pt_ = store.NbPt(polygon);
  nb_part_ = store.NbPart(polygon);
  closed_ = store.Closed(polygon);
  frame = store.Frame(polygon);
}

int StoredPolygon::Type() const {
  return closed_ ? GEO_TYPE_MPOLY_2D : GEO_TYPE_MLINE_2D;
}

XPt2D StoredPolygon::Pt(uint32_t i) const {
  if (i >= nb_pt_) return NullPoint();
  return XPt2D(pts_[2 * static_cast<std::size_t>(i)], pts_[2 * static_cast<std::size_t>(i) + 1]);
}

uint32_t StoredPolygon::Part(uint32_t i) const {
  return i < nb_part_ ? parts_[i] : 0;
}
