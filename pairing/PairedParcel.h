// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pairing/PolygonPairing.h"
#include "xgeo/core/XPt2D.h"

// The homologous pairs of one part of a parcel, in the order found.
struct PartPairs {
  uint32_t part = 0;
  std::vector<XPt2D> before;
  std::vector<XPt2D> after;
};

// What pairing one before parcel with its after version gave, before any of
// it is written: the homologous pairs of each part that reached them and the
// polygon pairs of those parts (sizes, then the points of every part one
// after the other).
struct PairedParcel {
  std::string key;
  std::vector<PartPairs> parts;
  std::vector<int32_t> polygon_sizes;
  std::vector<XPt2D> polygons_before;
  std::vector<XPt2D> polygons_after;
  StretchJudge polygon_judge;  // the worst stretch of its polygon pairs
  std::string failures;        // the log's reasons for its parts that failed
};
