// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "pairing/NeighbourCheck.h"
#include "pairing/ParcelResults.h"

class PairingOutputs;

// How HeldResults judges the parcels it holds.
struct HeldChecks {
  // Every vector against its neighbours'; off, none disagrees.
  bool vectors = true;
  NeighbourRule neighbours;
  // Parcels that disagree together told apart (zones, moved boundaries).
  bool groups = true;
};

// Every parcel held until Finish, which judges each vector against its
// neighbours' (NeighbourDisagreement) and then writes the parcels in the
// order they came, on several threads: each thread formats its range of a
// round in memory, and the rounds are appended to the files in order.
class HeldResults : public ParcelResults {
 public:
  // outputs are not owned.
  HeldResults(const HeldChecks& checks, std::size_t threads, PairingOutputs& outputs, Done done);

  void Add(PairedParcel&& parcel) override { held_.push_back(std::move(parcel)); }
  std::unique_ptr<Lane> MakeLane(XError* sink) const override;
  void Take(Lane& lane) override;
  std::vector<GroupReport> Finish() override;
  void Reserve(std::size_t parcels) override;

 private:
  class KeptLane;

  // Parcel p's vectors are [first[p], first[p + 1]) of the run.
  std::vector<std::size_t> FirstVectors() const;
  // Per vector, in run order, its distance from its neighbours' model;
  // empty without the vector check. Zones found make their vectors within
  // their step agree; zone_steps receives ZoneSteps.
  std::vector<NeighbourVerdict> Judge(const std::vector<std::size_t>& first,
                                      std::vector<GroupReport>& groups,
                                      std::vector<double>& zone_steps) const;
  std::vector<ParcelVector> HeldVectors(const std::vector<std::size_t>& first) const;
  std::vector<GroupReport> Groups(const DisagreeingGroups& found,
                                  const std::vector<std::size_t>& first,
                                  std::vector<NeighbourVerdict>& verdicts) const;
  void WriteInOrder(const std::vector<NeighbourVerdict>& verdicts,
                    const std::vector<std::size_t>& first);
  void WriteOnThreads(const std::vector<NeighbourVerdict>& verdicts,
                      const std::vector<std::size_t>& first);

  HeldChecks checks_;
  std::size_t threads_;
  PairingOutputs& outputs_;  // not owned
  Done done_;
  std::vector<PairedParcel> held_;
};
