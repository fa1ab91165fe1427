// SPDX-License-Identifier: MIT
#include "pairing/PairBatch.h"

#include <system_error>

#include "common/ParallelRanges.h"
#include "pairing/PairingEngine.h"
#include "pairing/ParcelWorker.h"
#include "xgeo/model/XGeoVector.h"

// Runs pairs through two rounds that swap roles: one gathers pairs and alert lines while a
// background thread pairs the other. A full round, or a flush, loads the gathered features, waits
// for the running round, starts the new one and then hands over the finished one. Each round has
// its own workers, lanes and captured lines, so handing one over touches nothing the other is
// using. A run without a final Flush leaves its last pairs undelivered.
PairBatch::PairBatch(PairingEngine& engine, XError& sink, std::size_t threads)
    : engine_(engine), sink_(sink), threads_(threads < 1 ? 1 : threads) {
  if (Immediate()) return;
  for (Round& round : rounds_) {
    for (std::size_t w = 0; w < threads_; ++w) {
      round.captured.push_back(std::make_unique<CapturedLines>());
      round.workers.push_back(engine.MakeWorker(round.captured.back().get()));
      round.lanes.push_back(engine.Results().MakeLane(round.captured.back().get()));
    }
    round.pairs.reserve(kCapacity);
  }
}

PairBatch::~PairBatch() {
  // Destroying a std::thread that is still joinable would end the program.
  if (pairing_.joinable()) pairing_.join();
}

bool PairBatch::Immediate() const {
  return threads_ == 1;
}

void PairBatch::AddAlert(const std::string& line) {
  if (Immediate()) {
    sink_.Alert(line.c_str(), 0);
    return;
  }
  // Alerts don't count towards kCapacity; only pairs fill a round.
  rounds_[filling_].events.push_back({false, line});
}

void PairBatch::AddPair(XGeoVector& before, XGeoVector& after, const std::string& key) {
  if (Immediate()) {
    engine_.ProcessPair(before, after, key);
    return;
  }
  Round& round = rounds_[filling_];
  // Only the key is copied: both features must stay alive until HandOver unloads them.
  round.pairs.push_back({&before, &after, key});
  round.events.push_back({true, std::string()});
  if (round.pairs.size() >= kCapacity) StartFilled();
}

void PairBatch::Flush() {
  if (Immediate()) return;
  StartFilled();
  FinishPairing();
}

void PairBatch::StartFilled() {
  Round& filled = rounds_[filling_];
  // Each load reads its feature's file through a pool stream: this thread
  // only, while the workers pair the other round's features.
  for (const Pair& pair : filled.pairs) {
    (void)pair.before->LoadGeom2D();
    (void)pair.after->LoadGeom2D();
  }
  // Assigning to a joinable std::thread terminates, and the round handed over below must be
  // complete.
  if (pairing_.joinable()) pairing_.join();
  // Read before paired_ is set below: false for the first round, when there is nothing to hand
  // over yet.
  const bool earlier = paired_;
  try {
    pairing_ = std::thread([this, &filled] { PairRound(filled); });
  } catch (const std::system_error&) {
    PairRound(filled);  // no thread to spare: paired here
  }
  paired_ = true;
  filling_ = 1 - filling_;
  // The round paired before is handed over while this one is paired; the
  // batch then fills it again.
  if (earlier) HandOver(rounds_[filling_]);
}

void PairBatch::FinishPairing() {
  if (!paired_) return;
  if (pairing_.joinable()) pairing_.join();
  paired_ = false;
  // StartFilled has already switched filling_, so the round just paired is the other one.
  HandOver(rounds_[1 - filling_]);
}

void PairBatch::PairRound(Round& round) {
  RunInRanges(threads_, round.pairs.size(),
              [this, &round](std::size_t begin, std::size_t end, std::size_t worker) {
                PairRange(round, begin, end, worker);
              });
}

void PairBatch::PairRange(Round& round, std::size_t begin, std::size_t end, std::size_t worker) {
  ParcelWorker& paired_by = *round.workers[worker];
  ParcelResults::Lane& lane = *round.lanes[worker];
  const std::vector<CapturedLines::Line>& lines = round.captured[worker]->lines;
  for (std::size_t i = begin; i < end; ++i) {
    Pair& pair = round.pairs[i];
    pair.worker = worker;
    // If the worker already holds 5 lines and this pair logs 2, its range is [5, 7).
    pair.first_line = lines.size();
    lane.Add(paired_by.Pair(*pair.before, *pair.after, pair.key));
    pair.end_line = lines.size();
  }
}

void PairBatch::HandOver(Round& round) {
  // Ranges follow the run order, and so do the lanes.
  for (const std::unique_ptr<ParcelResults::Lane>& lane : round.lanes)
    engine_.Results().Take(*lane);
  std::size_t next = 0;
  for (const Event& event : round.events) {
    if (event.is_pair) {
      // Advances on pair events only: for alert, pair, alert, pair it takes pairs 0 and 1.
      const Pair& pair = round.pairs[next++];
      round.captured[pair.worker]->Replay(pair.first_line, pair.end_line, sink_);
    } else {
      sink_.Alert(event.alert.c_str(), 0);
    }
  }
  for (const Pair& pair : round.pairs) {
    pair.before->Unload();
    pair.after->Unload();
  }
  // The CapturedLines objects stay, since the workers and lanes were made with their addresses;
  // only their contents go, so line ranges restart at 0.
  for (const std::unique_ptr<CapturedLines>& lines : round.captured)
    lines->lines.clear();
  round.pairs.clear();
  round.events.clear();
}
