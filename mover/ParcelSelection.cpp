// SPDX-License-Identifier: MIT
#include "mover/ParcelSelection.h"

#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

std::vector<XGeoVector*> PolygonPairList(XGeoClass* cls, PairRule rule) {
  std::vector<XGeoVector*> list;
  if (cls == nullptr) return list;
  // Fewer than 3 vertices cannot bound an area.
  constexpr uint32_t kAreaVertices = 3;
  const std::vector<XGeoVector*>& features = cls->Features();
  if (rule == PairRule::kAfterDroppingShortFeatures) {
    for (XGeoVector* f : features) {
      if (f->NbPt() >= kAreaVertices) list.push_back(f);
    }
    return list;
  }
  // Pair k is made of records 2k and 2k + 1. A record that made no feature
  // (an object NONE, a null shape) leaves its partner alone, and the pair
  // out; without records, positions in the class stand for them.
  const auto record = [&features](std::size_t k) -> int64_t {
    const int32_t r = features[k]->RecordIndex();
    return r >= 0 ? r : static_cast<int64_t>(k);
  };
  std::size_t k = 0;
  while (k < features.size()) {
    const int64_t r = record(k);
    if (r % 2 == 0 && k + 1 < features.size() && record(k + 1) == r + 1) {
      if (features[k]->NbPt() >= kAreaVertices && features[k + 1]->NbPt() >= kAreaVertices) {
        list.push_back(features[k]);
        list.push_back(features[k + 1]);
      }
      k += 2;
      continue;
    }
    // A last unpaired polygon stays in the list, as under the earlier rule,
    // so that the sheet check still sees an odd count.
    if (k + 1 == features.size() && r % 2 == 0 && features[k]->NbPt() >= kAreaVertices)
      list.push_back(features[k]);
    ++k;
  }
  return list;
}

bool FramesOverlap(const XFrame& a, const XFrame& b) {
  return !(a.xmin > b.xmax || b.xmin > a.xmax || a.ymin > b.ymax || b.ymin > a.ymax);
}

std::vector<std::size_t> SelectPairs(const std::vector<XGeoVector*>& list, const XFrame& frame) {
  std::vector<std::size_t> pairs;
  for (std::size_t k = 0; k < PairCount(list); ++k) {
    if (FramesOverlap(frame, list[2 * k]->Frame())) pairs.push_back(k);
  }
  return pairs;
}

FrameGrid PairGrid(const std::vector<XGeoVector*>& list) {
  std::vector<XFrame> frames(PairCount(list));
  for (std::size_t k = 0; k < frames.size(); ++k)
    frames[k] = list[2 * k]->Frame();
  FrameGrid grid;
  grid.Build(frames);
  return grid;
}

std::vector<std::size_t> SelectPairs(const std::vector<XGeoVector*>& list, const FrameGrid& grid,
                                     const XFrame& frame, std::vector<uint32_t>& candidates) {
  std::vector<std::size_t> pairs;
  grid.Query(frame, candidates);
  for (const uint32_t k : candidates) {
    if (FramesOverlap(frame, list[2 * k]->Frame())) pairs.push_back(k);
  }
  return pairs;
}
