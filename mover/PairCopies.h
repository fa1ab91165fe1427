// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "xgeo/core/XPt2D.h"

class XGeoVector;

// A polygon pair (before, after) copied into memory by the thread that reads
// the files: the moving threads read the copies and never the features,
// whose lazy loading shares the library's files. A copy never changes once
// made, so that any number of threads may read it.
struct PairCopy {
  bool loaded = false;  // false: a feature of the pair could not be read
  std::unique_ptr<XGeoVector> before;
  std::unique_ptr<XGeoVector> after;

  // The vertices of the field's reading: every vertex of before, and the
  // after vertex of the same rank. False when the pair could not be read.
  bool Vertices(std::vector<XPt2D>& before_points, std::vector<XPt2D>& after_points) const;
};

// An in-memory feature with the vertices, parts, frame and closedness of f
// (loaded here and unloaded again when f was not loaded); null when f cannot
// be loaded.
std::unique_ptr<XGeoVector> CopyGeometry(XGeoVector* f);

// The copies of the pairs of a list (positions 2c and 2c + 1 form pair c),
// made on first use and kept while they are used again. The cache forgets
// the oldest copies when it holds too many; a copy handed out stays valid
// as long as its holder keeps it.
class PairCopyCache {
 public:
  // The list outlives the cache.
  explicit PairCopyCache(const std::vector<XGeoVector*>& list) : list_(list) {}

  std::shared_ptr<const PairCopy> Get(uint32_t pair);

 private:
  const std::vector<XGeoVector*>& list_;  // not owned
  std::unordered_map<uint32_t, std::shared_ptr<const PairCopy>> copies_;
};
