// SPDX-License-Identifier: MIT
#pragma once

#include "mover/PairSearch.h"

// Every pair tried for every feature: slow, but plain enough to be the
// reference of the indexed search.
class DirectPairSearch : public PairSearch {
 public:
  void IndexParcels(const std::vector<XGeoVector*>& parcels) override { parcels_ = &parcels; }
  void IndexSheets(const std::vector<XGeoVector*>& /*sheets*/) override {}
  void SetUpField(XTrigField& field) const override;
  std::vector<std::size_t> ParcelPairs(const XFrame& frame,
                                       std::vector<uint32_t>& candidates) const override;
  SheetIndex* Sheets() override { return nullptr; }

 private:
  const std::vector<XGeoVector*>* parcels_ = nullptr;  // not owned
};
