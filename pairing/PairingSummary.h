// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "pairing/ParcelOutcome.h"
#include "xgeo/core/XError.h"

class RunReport;

// What a pairing run did, printed on the console after its final line: a run
// on wrong inputs (no partners, vectors of kilometres) shows at a glance.
struct PairingSummary {
  std::size_t paired = 0;            // before parcels handed to the engine
  std::size_t unpaired = 0;          // no after parcel with their key
  std::size_t duplicated = 0;        // a second before parcel naming the same after parcel
  std::size_t after_duplicated = 0;  // after parcels left out: a later one has their key
  std::size_t before_keyless = 0;    // before parcels left out: blank link value
  std::size_t after_keyless = 0;     // after parcels left out: blank link value
  std::map<std::string, std::size_t> failures;  // engine message -> count
  std::size_t damaged = 0;                      // paired, but a check found the pair damaged
  // Damage reports by reason, their measured miss written "x".
  std::map<std::string, std::size_t> damage_reports;
  // Zones that moved together (followed) and boundaries that moved, as
  // the log names them.
  std::vector<std::string> zones;
  std::vector<std::string> boundaries;
  std::vector<double> lengths;  // of the vectors written, metres
  std::string longest_key;      // parcel of the longest vector
  double longest = 0.0;

  void AddVector(double length, const std::string& key);
};

// Order statistic of the lengths by nearest rank (q in [0, 1]); 0 without any.
[[nodiscard]] double LengthQuantile(std::vector<double> lengths, double q);

// The summary lines ("Bilan :" and its items), "\n"-terminated.
void WritePairingSummary(const PairingSummary& summary, std::ostream& out);

// The same figures in the summary file, with every parcel found damaged or
// failed and its reason.
void ReportPairingSummary(const PairingSummary& summary, std::size_t before_count,
                          const std::vector<ParcelOutcome>& outcomes, RunReport& report);

// The log sink of the run, also counting the engine's failure messages by
// their reason (the text before " pour <key>").
class CountingLog : public AppError {
 public:
  CountingLog(std::ostream* log, PairingSummary* summary) : AppError(log), summary_(summary) {}
  void Error(const char* message, int code = 0) override;
  void Alert(const char* message, int code = 0) override;
  void Info(const char* message, int code = 0) override;
  // Control characters of the messages (from link values, file names)
  // written escaped (TextEscapeControls); on by default.
  void SetEscaped(bool escaped) { escaped_ = escaped; }

 private:
  std::string Shown(const char* message) const;

  PairingSummary* summary_;  // not owned
  bool escaped_ = true;
};
