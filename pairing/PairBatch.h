// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pairing/CapturedLines.h"
#include "pairing/ParcelResults.h"
#include "xgeo/core/XError.h"

class PairingEngine;
class ParcelWorker;
class XGeoVector;

// The pairs of a run, paired on several threads and handed to the engine in
// run order. The files are read on the calling thread only (the streams of
// the process-wide pool are shared); the workers pair features already
// loaded, each into its lane of the engine's results. Log lines, the
// driver's and the workers', come out in the order of a one-thread run, and
// the results receive the same parcels in the same order: the outputs are
// the same bytes.
//
// Pairs go in rounds. While the workers pair one round, the calling thread
// gathers and loads the next, then hands the engine what the previous round
// gave: the work that must stay in order overlaps the pairing.
//
// On one thread each pair is processed at once by the engine itself.
class PairBatch {
 public:
  // Pairs held at most in a round: bounds the geometry loaded at once (two
  // rounds are loaded while one is paired).
  static constexpr std::size_t kCapacity = 4096;

  // engine and sink are not owned and must outlive the batch.
  PairBatch(PairingEngine& engine, XError& sink, std::size_t threads);
  // Waits for the round being paired; what it gave is not handed on.
  ~PairBatch();
  PairBatch(const PairBatch&) = delete;
  PairBatch& operator=(const PairBatch&) = delete;

  // A line of the driver, in run order among the pairs.
  void AddAlert(const std::string& line);
  // A pair, in run order; starts pairing the round when it is full.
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
  // Pairs and lines in run order, and the workers that pair them.
  struct Round {
    std::vector<Pair> pairs;
    std::vector<Event> events;
    std::vector<std::unique_ptr<CapturedLines>> captured;
    std::vector<std::unique_ptr<ParcelWorker>> workers;
    std::vector<std::unique_ptr<ParcelResults::Lane>> lanes;  // one per worker
  };

  bool Immediate() const;
  // Loads the round being filled and starts pairing it; the round paired
  // before is then handed to the engine, and the batch fills that one next.
  void StartFilled();
  // Waits for the round being paired and hands it to the engine.
  void FinishPairing();
  void PairRound(Round& round);
  void PairRange(Round& round, std::size_t begin, std::size_t end, std::size_t worker);
  void HandOver(Round& round);

  PairingEngine& engine_;  // not owned
  XError& sink_;           // not owned
  std::size_t threads_;
  std::array<Round, 2> rounds_;
  std::size_t filling_ = 0;  // the round AddPair and AddAlert fill
  std::thread pairing_;      // pairs the other round, when joinable
  bool paired_ = false;      // the other round waits to be handed over
};
