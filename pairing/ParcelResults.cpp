// SPDX-License-Identifier: MIT
#include "pairing/ParcelResults.h"

#include "pairing/HeldResults.h"
#include "pairing/PairingOutputs.h"
#include "pairing/PairingProfile.h"
#include "pairing/WrittenResults.h"
#include "xgeo/core/XError.h"

// Picks how a run's parcels are kept, and implements the direct way, where each parcel is written
// on arrival and then reported through done_. A pairing thread fills a lane instead, which formats
// its records as text in memory. Take appends that text to the outputs and then reports the lane's
// parcels, so the order of Take calls sets the order of the run.
std::unique_ptr<ParcelResults> MakeParcelResults(const PairingProfile& profile, std::size_t threads,
                                                 PairingOutputs& outputs,
                                                 const ParcelResults::Done& done) {
  // Either setting alone is enough to hold the parcels: deferred output without damage checks
  // still gives HeldResults, with checks.vectors false.
  if (!profile.damage_checks && !profile.deferred_output)
    return std::make_unique<WrittenResults>(outputs, done);
  HeldChecks checks;
  checks.vectors = profile.damage_checks;
  checks.neighbours = profile.neighbours;
  checks.groups = profile.disagreement_groups;
  return std::make_unique<HeldResults>(checks, threads, outputs, done);
}

// The records of a thread's parcels in memory, with what writing each gave
// (its lines already told to the sink).
class WrittenResults::TextLane : public ParcelResults::Lane {
 public:
  TextLane(std::unique_ptr<RecordText> text, XError* sink) : text_(std::move(text)), sink_(sink) {}

  void Add(PairedParcel&& parcel) override {
    if (count_ == written_.size()) written_.emplace_back();
    // Slots outlive Take: after three parcels are taken, count_ is 0 and the next parcel
    // overwrites slot 0.
    WrittenParcel& written = written_[count_++];
    text_->Records().Write(parcel, nullptr, written);
    for (const std::string& line : written.lines) {
      if (sink_ != nullptr) sink_->Alert(line.c_str(), 0);
    }
    // Already told to the sink, so the later done_ call must not receive them again.
    written.lines.clear();
  }

  std::unique_ptr<RecordText> text_;
  XError* sink_;                        // not owned
  std::vector<WrittenParcel> written_;  // [0, count_) since taken, slots reused
  std::size_t count_ = 0;
};

WrittenResults::WrittenResults(PairingOutputs& outputs, Done done)
    : outputs_(outputs), done_(std::move(done)) {}

void WrittenResults::Add(PairedParcel&& parcel) {
  outputs_.Records().Write(parcel, nullptr, written_);
  done_(written_);
}

std::unique_ptr<ParcelResults::Lane> WrittenResults::MakeLane(XError* sink) const {
  return std::make_unique<TextLane>(outputs_.MakeText(), sink);
}

void WrittenResults::Take(Lane& lane) {
  // Unchecked cast: lane must come from MakeLane of this class.
  auto& text_lane = static_cast<TextLane&>(lane);
  outputs_.Append(*text_lane.text_);
  // Bounded by count_, since slots past it hold parcels of an earlier take.
  for (std::size_t k = 0; k < text_lane.count_; ++k)
    done_(text_lane.written_[k]);
  text_lane.count_ = 0;
}
