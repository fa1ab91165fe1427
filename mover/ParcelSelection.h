// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "xgeo/core/FrameGrid.h"
#include "xgeo/core/XFrame.h"

class XGeoClass;
class XGeoVector;

// How PolygonPairList pairs a pair file's features.
enum class PairRule {
  // Records 2k and 2k + 1 of the file make pair k; a pair with a member of
  // fewer than 3 vertices (an empty or degenerate polygon) or without a
  // feature (an object NONE, a null shape record) is left out whole, so that
  // the pairs after it keep their partners.
  kByFilePosition,
  // The earlier rule: features under 3 vertices are dropped first and the
  // rest paired in order, so one such feature shifts every later pair.
  kAfterDroppingShortFeatures
};

// The polygons of a pair file, in class order, as pairs: positions 2k
// (before) and 2k + 1 (after) of the list make pair k; a last unpaired
// feature belongs to no pair.
std::vector<XGeoVector*> PolygonPairList(XGeoClass* cls, PairRule rule = PairRule::kByFilePosition);

// Number of complete pairs of such a list.
inline std::size_t PairCount(const std::vector<XGeoVector*>& list) {
  return list.size() / 2;
}

// Frames that only touch overlap.
bool FramesOverlap(const XFrame& a, const XFrame& b);

// Indices of the pairs whose before polygon's frame overlaps the frame, in
// increasing order: a linear scan over the frames, nothing loaded.
std::vector<std::size_t> SelectPairs(const std::vector<XGeoVector*>& list, const XFrame& frame);

// Grid over the before frames of the pairs of such a list (entry k: pair k).
FrameGrid PairGrid(const std::vector<XGeoVector*>& list);

// The same pairs as the linear scan, taken from the grid's candidates with the
// same test; candidates is working room.
std::vector<std::size_t> SelectPairs(const std::vector<XGeoVector*>& list, const FrameGrid& grid,
                                     const XFrame& frame, std::vector<uint32_t>& candidates);
