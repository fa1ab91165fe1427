#include "mover/ParcelSelection.h"

#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

std::vector<XGeoVector*> PolygonPairList(XGeoClass* cls) {
  std::vector<XGeoVector*> list;
  if (cls == nullptr) return list;
  // Fewer than 3 vertices cannot bound an area: such features are dropped
  // before pairing, so the features after them pair one place further on.
  for (XGeoVector* f : cls->Features()) {
    if (f->NbPt() >= 3) list.push_back(f);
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
