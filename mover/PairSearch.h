// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "xgeo/core/XFrame.h"

class XGeoVector;
class XTrigField;
struct SheetIndex;

// How the mover finds the sheet and parcel pairs near a feature. The indexed
// search answers from grids over the before frames; the direct search scans
// every pair, the plain reference the indexed one is checked against. Both
// give the same pairs in the same order, so a run's outputs do not depend on
// the choice.
class PairSearch {
 public:
  virtual ~PairSearch() = default;

  // Called once each pair list is built; the lists outlive the search.
  virtual void IndexParcels(const std::vector<XGeoVector*>& parcels) = 0;
  virtual void IndexSheets(const std::vector<XGeoVector*>& sheets) = 0;

  // Gives the field the same kind of search among its known vertices.
  virtual void SetUpField(XTrigField& field) const = 0;

  // Parcel pairs whose before frame overlaps the frame, in increasing order;
  // candidates is the caller's working room, so that any number of threads
  // search at once.
  virtual std::vector<std::size_t> ParcelPairs(const XFrame& frame,
                                               std::vector<uint32_t>& candidates) const = 0;

  // The index that narrows the sheet scan of MovePoint; null tries every pair.
  virtual SheetIndex* Sheets() = 0;
};

// The direct search when direct is set, the indexed one otherwise.
std::unique_ptr<PairSearch> MakePairSearch(bool direct);
