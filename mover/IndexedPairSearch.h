// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "mover/MovePoint.h"
#include "mover/PairSearch.h"
#include "xgeo/core/FrameGrid.h"

// Grids over the before frames of the parcel and sheet pairs: a feature
// costs the few pairs near it, whatever the size of the lists.
class IndexedPairSearch : public PairSearch {
 public:
  void IndexParcels(const std::vector<XGeoVector*>& parcels) override;
  void IndexSheets(const std::vector<XGeoVector*>& sheets) override;
  void SetUpField(XTrigField& field) const override;
  std::vector<std::size_t> ParcelPairs(const XFrame& frame,
                                       std::vector<uint32_t>& candidates) const override;
  SheetIndex* Sheets() override { return &sheet_index_; }

 private:
  const std::vector<XGeoVector*>* parcels_ = nullptr;  // not owned
  FrameGrid parcel_grid_;                              // entry k: parcel pair k
  SheetIndex sheet_index_;                             // entry k: sheet pair k
};
