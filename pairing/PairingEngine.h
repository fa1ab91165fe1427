// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/MifMidOutput.h"
#include "pairing/PairingOutputs.h"
#include "pairing/PairingProfile.h"
#include "pairing/ParcelOutcome.h"
#include "pairing/ParcelResults.h"
#include "pairing/ParcelWorker.h"

class XError;
class XGeoVector;

// The thresholds of the pairing (--alig, --diff, --size).
struct PairingThresholds {
  double max_alignment_deg = 10.0;
  double max_angle_diff_deg = 10.0;
  double min_vector_size = 0.1;  // coordinate units (metres)
};

// The pairing of a run: each before parcel paired with its after version
// (ParcelWorker), its results handed to what the profile asks for
// (ParcelResults: written as they come, or held for the checks), written
// into the outputs (PairingOutputs), and each parcel's vectors and outcome
// told once final.
class PairingEngine {
 public:
  // threads write held parcels and judge their vectors (same bytes with any).
  PairingEngine(const PairingThresholds& thresholds, const PairingProfile& profile,
                std::size_t threads = 1);
  PairingEngine(const PairingEngine&) = delete;
  PairingEngine& operator=(const PairingEngine&) = delete;

  // The log's lines go to sink (not owned; null: none).
  void SetSink(XError* sink);
  // Told every vector written (run summary, check layer).
  using VectorObserver = std::function<void(const WrittenVector& vector)>;
  void SetVectorObserver(VectorObserver observer) { vector_observer_ = std::move(observer); }
  // Told each parcel's outcome once it is final, after its vectors.
  using ParcelObserver = std::function<void(const ParcelOutcome& outcome)>;
  void SetParcelObserver(ParcelObserver observer) { parcel_observer_ = std::move(observer); }

  // Output files B_vec.mif/.mid and, with polygons on, B_poly.mif/.mid (see
  // PairingOutputs::Open), before any parcel. False when one cannot be
  // created; Outputs().FailedOutput() then names it.
  [[nodiscard]] bool OpenOutputs(const std::string& base_name, bool polygons,
                                 const MifOutputOptions& options);
  PairingOutputs& Outputs() { return outputs_; }
  // Room for the outcomes and the parcels held of a run of count parcels.
  void ReserveParcels(std::size_t count);

  // Pairs every part of before with the nearest part of after and hands the
  // results on. Loads and unloads both features.
  void ProcessPair(XGeoVector& before, XGeoVector& after, const std::string& key);
  // A worker that pairs as this engine does, for another thread, its log
  // lines to sink; its parcels go to a lane of Results (after OpenOutputs).
  std::unique_ptr<ParcelWorker> MakeWorker(XError* sink) const;
  ParcelResults& Results() { return *results_; }
  // Writes what was held back, having first, with the damage checks,
  // judged every parcel's vectors against its neighbours', and names the
  // zones and moved boundaries found in the log.
  void FinishRun();

  // One outcome per parcel, in run order (complete after FinishRun).
  const std::vector<ParcelOutcome>& Outcomes() const { return outcomes_; }
  // The zones and moved boundaries FinishRun found, as the log names them.
  const std::vector<GroupReport>& GroupReports() const { return group_reports_; }

 private:
  // A parcel written: its lines to the log, its vectors and outcome told.
  void Told(WrittenParcel& written);

  ParcelPairer pairer_;
  double min_vector_size_;
  PairingProfile profile_;
  std::size_t threads_;
  bool polygons_ = false;
  XError* sink_ = nullptr;                // not owned
  std::unique_ptr<ParcelWorker> worker_;  // this thread's
  VectorObserver vector_observer_;
  ParcelObserver parcel_observer_;
  PairingOutputs outputs_;
  std::unique_ptr<ParcelResults> results_;  // made with the outputs
  std::vector<ParcelOutcome> outcomes_;
  std::vector<GroupReport> group_reports_;
};
