#pragma once

#include <cstddef>
#include <vector>

#include "xgeo/core/XFrame.h"

class XGeoClass;
class XGeoVector;

// The features of a class that have 3 vertices or more, in class order. Pair
// k is made of positions 2k (before) and 2k + 1 (after); a last unpaired
// feature belongs to no pair.
std::vector<XGeoVector*> PolygonPairList(XGeoClass* cls);

// Number of complete pairs of such a list.
inline std::size_t PairCount(const std::vector<XGeoVector*>& list) {
  return list.size() / 2;
}

// Frames that only touch overlap.
bool FramesOverlap(const XFrame& a, const XFrame& b);

// Indices of the pairs whose before polygon's frame overlaps the frame, in
// increasing order: a linear scan over the frames, nothing loaded.
std::vector<std::size_t> SelectPairs(const std::vector<XGeoVector*>& list, const XFrame& frame);
