// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pairing/PairedParcel.h"
#include "pairing/ParcelRecords.h"
#include "xgeo/core/XPt2D.h"

class PairingOutputs;
class XError;
struct PairingProfile;

// Parcels that disagree with the field together: a re-surveyed zone, which
// the move follows, or the two sides of a boundary that moved (a sale).
struct GroupReport {
  bool zone = false;
  std::string key;        // the zone's first parcel, the boundary's first side
  std::string other_key;  // the boundary's other side
  std::size_t parcels = 0;
  double shift = 0.0;          // metres
  std::vector<XPt2D> outline;  // the zone's hull (closed), the boundary's corners
  std::string message;         // as in the log
};

// What becomes of each parcel's results once it is paired: written into the
// outputs as they come (WrittenResults), or held until the end of the run
// for the checks that need every parcel (HeldResults). Either way the
// parcels are written in the order they were added, and each one written is
// told to the Done given at construction, in that order.
class ParcelResults {
 public:
  using Done = std::function<void(WrittenParcel& written)>;

  // What a pairing thread does with the parcels it pairs before they join
  // the run: kept (held results), or their records formatted in memory
  // (written results), the lines for the log going to the lane's sink as
  // they come.
  class Lane {
   public:
    virtual ~Lane() = default;
    virtual void Add(PairedParcel&& parcel) = 0;
  };

  virtual ~ParcelResults() = default;
  // The next parcel of the run.
  virtual void Add(PairedParcel&& parcel) = 0;
  // A lane for another thread, its lines to sink (not owned).
  virtual std::unique_ptr<Lane> MakeLane(XError* sink) const = 0;
  // The parcels given to lane (made by these results) since it was last
  // taken, as the next of the run, in the order it was given them.
  virtual void Take(Lane& lane) = 0;
  // After the last parcel: writes what is held. Returns the zones and moved
  // boundaries found, in the order of their first parcel.
  virtual std::vector<GroupReport> Finish() = 0;
  // Room for the parcels of a run, made once rather than grown.
  virtual void Reserve(std::size_t parcels) = 0;
};

// The results the profile asks for: held with the damage checks or deferred
// output, written as they come otherwise. threads write held parcels (same
// bytes with any); outputs and done are not owned and must outlive the
// results.
std::unique_ptr<ParcelResults> MakeParcelResults(const PairingProfile& profile, std::size_t threads,
                                                 PairingOutputs& outputs,
                                                 const ParcelResults::Done& done);
