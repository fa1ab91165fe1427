// SPDX-License-Identifier: MIT
#include "mover/PairStore.h"

#include "xgeo/model/XGeoLoadGuard.h"

PairStore::PairStore(const std::vector<XGeoVector*>& list) {
  polygon_count_ = 2 * (list.size() / 2);
  vertex_start_.reserve(polygon_count_ + 1);
  part_start_.reserve(polygon_count_ + 1);
  frames_.reserve(polygon_count_);
  flags_.reserve(polygon_count_);
  std::size_t vertices = 0;
  for (std::size_t k = 0; k < polygon_count_; ++k)
    vertices += list[k]->NbPt();
  xy_.reserve(2 * vertices);
  for (std::size_t k = 0; k < polygon_count_; ++k) {
    XGeoVector* f = list[k];
    vertex_start_.push_back(xy_.size() / 2);
    part_start_.push_back(parts_.size());
    // The frame read with the feature, which every search and test starts
    // from, even where it is not the vertices' exact extent.
    frames_.push_back(f->Frame());
    const XGeoLoadGuard load(f, XGeoLoadGuard::TwoD);
    if (!load.Ok()) {
      flags_.push_back(0);
      continue;
    }
    const uint32_t nb_pt = f->NbPt();
    for (uint32_t i = 0; i < nb_pt; ++i) {
      const XPt2D p = f->Pt(i);
      xy_.push_back(p.x);
      xy_.push_back(p.y);
    }
    const uint32_t nb_part = f->NbPart();
    for (uint32_t i = 0; i < nb_part; ++i)
      parts_.push_back(f->Part(i));
    flags_.push_back(static_cast<uint8_t>(kLoaded | (f->IsClosed() ? kClosed : 0)));
  }
  vertex_start_.push_back(xy_.size() / 2);
  part_start_.push_back(parts_.size());
  xy_.shrink_to_fit();
}

bool PairStore::PairLoaded(uint32_t pair) const {
  const std::size_t b = 2 * static_cast<std::size_t>(pair);
  return b + 1 < polygon_count_ && (flags_[b] & kLoaded) != 0 && (flags_[b + 1] & kLoaded) != 0;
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
