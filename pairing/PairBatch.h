#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "pairing/CapturedLines.h"
#include "xgeo/core/XError.h"

class PairingEngine;
class XGeoVector;

// The pairs of a run, paired on several threads and handed to the engine in
// run order. The files are read on the calling thread only (the streams of
// the process-wide pool are shared); the workers pair features already
// loaded. Log lines, the driver's and the engine's, come out in the order of
// a one-thread run, and the engine receives the same parcels in the same
// order: the outputs are the same bytes.
//
// On one thread, or with the checks off (every pair is written as it comes),
// each pair is processed at once by the engine itself.
class PairBatch {
 public:
  // Pairs held at most before they are paired: bounds the geometry loaded
  // at once.
  static constexpr std::size_t kCapacity = 4096;

  // engine and sink are not owned and must outlive the batch.
  PairBatch(PairingEngine& engine, XError& sink, std::size_t threads);
  ~PairBatch();
  PairBatch(const PairBatch&) = delete;
  PairBatch& operator=(const PairBatch&) = delete;

  // A line of the driver, in run order among the pairs.
  void AddAlert(const std::string& line);
  // A pair, in run order; pairs them all when the batch is full.
  void AddPair(XGeoVector& before, XGeoVector& after, const std::string& key);
  // Pairs what is held and writes the lines: the engine then holds every
  // pair added so far.
  void Flush();

 private:
  struct Pair {
    XGeoVector* before;  // not owned
    XGeoVector* after;   // not owned
    std::string key;
    std::size_t worker = 0;
    std::size_t first_line = 0;  // lines [first_line, end_line) of its worker
    std::size_t end_line = 0;
  };
  // An alert line, or (empty alert) the next pair.
  struct Event {
    bool is_pair;
    std::string alert;
  };

  bool Immediate() const;
  void PairRange(std::size_t begin, std::size_t end, std::size_t worker);

  PairingEngine& engine_;  // not owned
  XError& sink_;           // not owned
  std::size_t threads_;
  std::vector<std::unique_ptr<CapturedLines>> captured_;
  std::vector<std::unique_ptr<PairingEngine>> workers_;
  std::vector<Pair> pairs_;
  std::vector<Event> events_;
};
