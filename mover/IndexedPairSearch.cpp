// SPDX-License-Identifier: MIT
#include "mover/IndexedPairSearch.h"

#include "mover/ParcelSelection.h"
#include "mover/XTrigField.h"

// Builds one grid per pair list as it is indexed, then answers ParcelPairs from the parcel grid,
// or with nothing before IndexParcels. The caller's parcel list is held by pointer, so it must
// outlive the queries.
void IndexedPairSearch::IndexParcels(const std::vector<XGeoVector*>& parcels) {
  parcels_ = &parcels;
  parcel_grid_ = PairGrid(parcels);
}

void IndexedPairSearch::IndexSheets(const std::vector<XGeoVector*>& sheets) {
  sheet_index_.grid = PairGrid(sheets);
}

void IndexedPairSearch::SetUpField(XTrigField& field) const {
  field.SetDirect(false);
}

std::vector<std::size_t> IndexedPairSearch::ParcelPairs(const XFrame& frame,
                                                        std::vector<uint32_t>& candidates) const {
  if (parcels_ == nullptr) return {};
  return SelectPairs(*parcels_, parcel_grid_, frame, candidates);
}
