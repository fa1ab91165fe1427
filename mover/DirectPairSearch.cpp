// SPDX-License-Identifier: MIT
#include "mover/DirectPairSearch.h"

#include "mover/ParcelSelection.h"
#include "mover/XTrigField.h"

// Hands SelectPairs the whole list last given to IndexParcels, with no grid to narrow it, and sets
// fields to direct mode.
void DirectPairSearch::SetUpField(XTrigField& field) const {
  field.SetDirect(true);
}

std::vector<std::size_t> DirectPairSearch::ParcelPairs(
    const XFrame& frame, std::vector<uint32_t>& /*candidates*/) const {
  if (parcels_ == nullptr) return {};
  return SelectPairs(*parcels_, frame);
}
