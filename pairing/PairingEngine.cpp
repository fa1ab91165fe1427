// SPDX-License-Identifier: MIT
#include "pairing/PairingEngine.h"

#include <utility>

#include "common/LargePages.h"
#include "xgeo/core/XError.h"
#include "xgeo/model/XGeoVector.h"

// Pairs parcels one at a time and passes each result to the log, the observers and the stored
// outcomes. ProcessPair hands the worker's result to results_, which calls back into Told once a
// parcel is written, possibly as late as FinishRun. OpenOutputs must succeed before
// ReserveParcels, ProcessPair or FinishRun, since results_ is null until then.
PairingEngine::PairingEngine(const PairingThresholds& thresholds, const PairingProfile& profile,
                             std::size_t threads)
    : pairer_(thresholds.max_alignment_deg, thresholds.max_angle_diff_deg),
      min_vector_size_(thresholds.min_vector_size),
      profile_(profile),
      threads_(threads < 1 ? 1 : threads),
      worker_(MakeWorker(nullptr)) {}

void PairingEngine::SetSink(XError* sink) {
  sink_ = sink;
  // A worker gets its sink when it is made, so a new sink needs a new worker; those MakeWorker
  // handed out earlier are not touched.
  worker_ = MakeWorker(sink);
}

bool PairingEngine::OpenOutputs(const std::string& base_name, bool polygons,
                                const MifOutputOptions& options) {
  polygons_ = polygons;
  // The rules take polygons_ when the worker is made, so this must follow the assignment above.
  worker_ = MakeWorker(sink_);
  if (!outputs_.Open(base_name, polygons, options, min_vector_size_)) return false;
  results_ = MakeParcelResults(profile_, threads_, outputs_,
                               [this](WrittenParcel& written) { Told(written); });
  return true;
}

void PairingEngine::ReserveParcels(std::size_t count) {
  ReserveLargePages(outcomes_, count);
  results_->Reserve(count);
}

// Also runs in the constructor's initializer list, so the members read here must stay declared
// before worker_.
std::unique_ptr<ParcelWorker> PairingEngine::MakeWorker(XError* sink) const {
  PartRules rules;
  rules.orientation = profile_.orientation;
  rules.after_ring_turned = profile_.after_ring_turned;
  rules.polygons = polygons_;
  StretchJudge judge;
  judge.floor = profile_.polygon_tolerance;
  judge.per_metre = profile_.polygon_bend;
  return std::make_unique<ParcelWorker>(pairer_, rules, profile_.damage_checks ? &judge : nullptr,
                                        sink);
}

void PairingEngine::ProcessPair(XGeoVector& before, XGeoVector& after, const std::string& key) {
  // A feature that fails to load answers null points: its rings then clean
  // down to one point and the part is reported as incorrect.
  (void)before.LoadGeom2D();
  (void)after.LoadGeom2D();
  results_->Add(worker_->Pair(before, after, key));
  before.Unload();
  after.Unload();
}

void PairingEngine::FinishRun() {
  // Stored even without a sink, so GroupReports does not depend on logging.
  group_reports_ = results_->Finish();
  // After the parcels, in the order of their first parcel.
  for (const GroupReport& report : group_reports_) {
    if (sink_ != nullptr) sink_->Alert(report.message.c_str(), 0);
  }
}

void PairingEngine::Told(WrittenParcel& written) {
  if (sink_ != nullptr) {
    for (const std::string& line : written.lines)
      sink_->Alert(line.c_str(), 0);
  }
  ParcelOutcome& outcome = written.outcome;
  if (vector_observer_) {
    for (const WrittenParcel::Vector& v : written.vectors)
      vector_observer_({outcome.key, v.part, v.num, v.before, v.after, v.length});
  }
  if (parcel_observer_) parcel_observer_(outcome);
  // Moved last, because both observers above still read the outcome.
  outcomes_.push_back(std::move(outcome));
}
