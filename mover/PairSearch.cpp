// SPDX-License-Identifier: MIT
#include "mover/PairSearch.h"

#include "mover/DirectPairSearch.h"
#include "mover/IndexedPairSearch.h"

// Picks the implementation behind the PairSearch interface; the caller owns the search it gets.
std::unique_ptr<PairSearch> MakePairSearch(bool direct) {
  if (direct) return std::make_unique<DirectPairSearch>();
  return std::make_unique<IndexedPairSearch>();
}
