// SPDX-License-Identifier: MIT
#include "common/FeatureParts.h"

#include <algorithm>
#include <cstdint>

#include "xgeo/model/XGeoVector.h"

void FeaturePartSizes(XGeoVector* feature, std::size_t n, std::vector<std::size_t>& sizes) {
  // A feature with vertices but no part (a multi-point) is one part; part
  // starts are clamped to the n points, so that a damaged part table cannot
  // make a reader go past them.
  const uint32_t p = std::max<uint32_t>(feature->NbPart(), 1);
  sizes.clear();
  std::size_t start = 0;
  for (uint32_t j = 0; j < p; ++j) {
    std::size_t end = n;
    if (j + 1 < p)
      end = std::min<std::size_t>(std::max<std::size_t>(feature->Part(j + 1), start), n);
    sizes.push_back(end - start);
    start = end;
  }
}
