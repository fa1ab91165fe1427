#include "pairing/PairBatch.h"

#include "common/ParallelRanges.h"
#include "pairing/PairingEngine.h"
#include "xgeo/model/XGeoVector.h"

PairBatch::PairBatch(PairingEngine& engine, XError& sink, std::size_t threads)
    : engine_(engine), sink_(sink), threads_(threads < 1 ? 1 : threads) {
  if (Immediate()) return;
  for (std::size_t w = 0; w < threads_; ++w) {
    captured_.push_back(std::make_unique<CapturedLines>());
    workers_.push_back(engine.MakeWorker(captured_.back().get()));
  }
  pairs_.reserve(kCapacity);
}

PairBatch::~PairBatch() = default;

bool PairBatch::Immediate() const {
  // With the checks off the engine writes each pair as it comes: the order
  // of the writes is the order of the calls.
  return threads_ == 1 || !engine_.Checks().enabled;
}

void PairBatch::AddAlert(const std::string& line) {
  if (Immediate()) {
    sink_.Alert(line.c_str(), 0);
    return;
  }
  events_.push_back({false, line});
}

void PairBatch::AddPair(XGeoVector& before, XGeoVector& after, const std::string& key) {
  if (Immediate()) {
    engine_.ProcessPair(before, after, key);
    return;
  }
  pairs_.push_back({&before, &after, key});
  events_.push_back({true, std::string()});
  if (pairs_.size() >= kCapacity) Flush();
}

void PairBatch::Flush() {
  if (Immediate()) return;
  // Each load reads its feature's file through a pool stream: one thread.
  for (const Pair& pair : pairs_) {
    (void)pair.before->LoadGeom2D();
    (void)pair.after->LoadGeom2D();
  }
  RunInRanges(threads_, pairs_.size(),
              [this](std::size_t begin, std::size_t end, std::size_t worker) {
                PairRange(begin, end, worker);
              });
  // Ranges follow the run order, and so do the parcels each worker kept.
  for (const std::unique_ptr<PairingEngine>& worker : workers_)
    engine_.TakeParcels(*worker);
  std::size_t next = 0;
  for (const Event& event : events_) {
    if (event.is_pair) {
      const Pair& pair = pairs_[next++];
      captured_[pair.worker]->Replay(pair.first_line, pair.end_line, sink_);
    } else {
      sink_.Alert(event.alert.c_str(), 0);
    }
  }
  for (const Pair& pair : pairs_) {
    pair.before->Unload();
    pair.after->Unload();
  }
  for (const std::unique_ptr<CapturedLines>& lines : captured_)
    lines->lines.clear();
  pairs_.clear();
  events_.clear();
}

void PairBatch::PairRange(std::size_t begin, std::size_t end, std::size_t worker) {
  PairingEngine& engine = *workers_[worker];
  const std::vector<CapturedLines::Line>& lines = captured_[worker]->lines;
  for (std::size_t i = begin; i < end; ++i) {
    Pair& pair = pairs_[i];
    pair.worker = worker;
    pair.first_line = lines.size();
    engine.ProcessLoaded(*pair.before, *pair.after, pair.key);
    pair.end_line = lines.size();
  }
}
