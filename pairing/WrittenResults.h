// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <vector>

#include "pairing/ParcelResults.h"

class RecordText;

// Each parcel's records written into the outputs as soon as it is added;
// a lane formats its parcels' records in memory, appended to the outputs
// when it is taken.
class WrittenResults : public ParcelResults {
 public:
  // outputs are not owned.
  WrittenResults(PairingOutputs& outputs, Done done);

  void Add(PairedParcel&& parcel) override;
  std::unique_ptr<Lane> MakeLane(XError* sink) const override;
  void Take(Lane& lane) override;
  std::vector<GroupReport> Finish() override { return {}; }
  void Reserve(std::size_t) override {}

 private:
  class TextLane;

  PairingOutputs& outputs_;  // not owned
  Done done_;
  WrittenParcel written_;  // reused between parcels
};
