#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "mover/MovePoint.h"
#include "mover/PairCopies.h"
#include "xgeo/core/XPt2D.h"

class XGeoVector;

// One feature on its way through the mover: read (on the thread that reads
// the files), moved (on any thread), then finished and written in input
// order (on the reading thread again). The moving thread reads only the
// points and the pair copies and writes only moved.
struct MoveTask {
  uint32_t index = 0;             // rank of the feature in its file
  XGeoVector* feature = nullptr;  // not owned; loaded when loaded is set
  bool loaded = false;            // false: the feature's geometry cannot be read
  // False when a selected parcel pair cannot be read; failed_pair is then
  // its number.
  bool parcels_loaded = true;
  std::size_t failed_pair = 0;

  std::vector<XPt2D> points;  // the feature's vertices
  // The parcel pairs around the feature (before, after, before ...): copies
  // held by pairs.
  std::vector<XGeoVector*> selection;
  // Every field pair any vertex of the feature may need, by increasing pair
  // number, and the pairs of the selection; shared with the reading thread's
  // cache.
  std::vector<std::pair<uint32_t, std::shared_ptr<const PairCopy>>> field_pairs;
  std::vector<std::shared_ptr<const PairCopy>> selected_pairs;

  std::vector<MovedVertex> moved;  // one per point, once moved
};
