// SPDX-License-Identifier: MIT
#include "pairing/PairingEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/LargePages.h"
#include "common/ParallelRanges.h"
#include "xgeo/core/XFrame.h"
#include "xgeo/core/XMath.h"
#include "xgeo/core/XText.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Parcels finished per round on several threads: bounds the text held in
// memory before it goes to the outputs.
constexpr std::size_t kFinishRound = 4096;

double Distance(const XPt2D& a, const XPt2D& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

PairingEngine::PairingEngine(double max_alignment_deg, double max_angle_diff_deg,
                             double min_vector_size)
    : pairer_(max_alignment_deg, max_angle_diff_deg), min_vector_size_(min_vector_size) {}

void PairingEngine::Message(const std::string& text, const std::string& key) {
  if (sink_ == nullptr) return;
  const std::string line = text + key;
  sink_->Alert(line.c_str(), 0);
}

void PairingEngine::PartFailure(const std::string& reason, const std::string& key) {
  Message(reason + " pour ", key);
  if (!current_.failures.empty()) current_.failures += "; ";
  current_.failures += reason;
}

void PairingEngine::RecordOutcome(ParcelOutcome outcome) {
  if (parcel_observer_) parcel_observer_(outcome);
  outcomes_.push_back(std::move(outcome));
}

bool PairingEngine::ProcessPair(XGeoVector& before, XGeoVector& after, const std::string& key) {
  // A feature that fails to load answers null points: its rings then clean
  // down to one point and the part is reported as incorrect.
  const bool before_loaded = before.LoadGeom2D();
  const bool after_loaded = after.LoadGeom2D();
  (void)before_loaded;
  (void)after_loaded;
  ProcessLoaded(before, after, key);
  before.Unload();
  after.Unload();
  return true;
}

void PairingEngine::ProcessLoaded(const XGeoVector& before, const XGeoVector& after,
                                  const std::string& key) {
  polygon_sizes_.clear();
  polygons_before_.clear();
  polygons_after_.clear();
  current_ = PendingParcel();
  current_.key = key;
  current_.polygon_judge.floor = profile_.polygon_tolerance;
  current_.polygon_judge.per_metre = profile_.polygon_bend;
  for (uint32_t h = 0; h < before.NbPart(); ++h)
    ProcessPart(before, after, h, key);
  current_.polygon_sizes = polygon_sizes_;
  if (HoldsParcels()) {
    current_.polygons_before.swap(polygons_before_);
    current_.polygons_after.swap(polygons_after_);
    pending_.push_back(std::move(current_));
  } else {
    WritePolygons(key);
    RecordOutcome(OutcomeOf(current_));
  }
}

std::unique_ptr<PairingEngine> PairingEngine::MakeWorker(XError* sink) const {
  auto worker = std::make_unique<PairingEngine>(1.0, 1.0, min_vector_size_);
  worker->pairer_ = pairer_;
  worker->polygon_writing_ = polygon_writing_;
  worker->profile_ = profile_;
  worker->sink_ = sink;
  worker->output_options_ = output_options_;
  auto text = std::make_unique<RecordText>();
  const auto writer = [this](std::ostream& mif, std::ostream& mid) {
    auto made = std::make_unique<MifMidWriter>(mif, mid, output_options_.projection);
    made->SetProtection(output_options_.protection);
    return made;
  };
  text->vectors = writer(text->vector_mif, text->vector_mid);
  text->polygons = writer(text->polygon_mif, text->polygon_mid);
  worker->text_ = std::move(text);
  if (vector_observer_) {
    PairingEngine* kept = worker.get();
    // Each vector is told with its parcel's outcome, which follows it.
    worker->vector_observer_ = [kept](const WrittenVector& v) {
      kept->observed_.push_back(
          {v.key, v.part, v.num, v.before, v.after, v.length, kept->outcomes_.size()});
    };
  }
  return worker;
}

void PairingEngine::ReserveParcels(std::size_t count) {
  ReserveLargePages(outcomes_, count);
  if (HoldsParcels()) ReserveLargePages(pending_, count);
}

void PairingEngine::TakeParcels(PairingEngine& worker) {
  for (PendingParcel& parcel : worker.pending_)
    pending_.push_back(std::move(parcel));
  worker.pending_.clear();
}

void PairingEngine::ProcessPart(const XGeoVector& before, const XGeoVector& after, uint32_t h,
                                const std::string& key) {
  PartRules rules;
  rules.orientation = profile_.orientation;
  rules.after_ring_turned = profile_.after_ring_turned;
  rules.polygons = polygon_writing_;
  const PartPairing pairing = pairer_.PairPart(
      before, after, h, rules, profile_.damage_checks ? &current_.polygon_judge : nullptr);
  for (const char* reason : pairing.failures)
    PartFailure(reason, key);
  if (!pairing.paired) return;
  const std::vector<XPt2D>& homologous_before = pairer_.HomologousBefore();
  const std::vector<XPt2D>& homologous_after = pairer_.HomologousAfter();
  const bool ok = homologous_before.size() == homologous_after.size();
  if (ok) current_.parts.push_back({h, homologous_before, homologous_after});
  if (!HoldsParcels()) (void)WriteVectorsOf(key, h, homologous_before, homologous_after);
  if (!polygon_writing_ || !ok) return;
  polygon_sizes_.push_back(static_cast<int32_t>(pairer_.PolygonBefore().size()));
  polygons_before_.insert(polygons_before_.end(), pairer_.PolygonBefore().begin(),
                          pairer_.PolygonBefore().end());
  polygons_after_.insert(polygons_after_.end(), pairer_.PolygonAfter().begin(),
                         pairer_.PolygonAfter().end());
}

void PairingEngine::SetHomologous(const std::vector<XPt2D>& before,
                                  const std::vector<XPt2D>& after) {
  homologous_before_ = before;
  homologous_after_ = after;
}

void PairingEngine::SetPolygons(const std::vector<int32_t>& sizes, const std::vector<XPt2D>& before,
                                const std::vector<XPt2D>& after) {
  polygon_sizes_ = sizes;
  polygons_before_ = before;
  polygons_after_ = after;
}

void PairingEngine::FinishRun() {
  if (!HoldsParcels()) return;
  // Parcel p's vectors are [first_vector[p], first_vector[p + 1]) of the run.
  std::vector<std::size_t> first_vector(pending_.size() + 1, 0);
  for (std::size_t p = 0; p < pending_.size(); ++p) {
    first_vector[p + 1] = first_vector[p];
    for (const PartPairs& part : pending_[p].parts)
      first_vector[p + 1] += part.before.size();
  }
  const std::vector<NeighbourVerdict> disagreement = Disagreement(first_vector);
  if (threads_ > 1) {
    FinishOnThreads(disagreement, first_vector);
  } else {
    for (std::size_t p = 0; p < pending_.size(); ++p)
      FinishParcel(pending_[p], disagreement.data() + first_vector[p]);
  }
  // After the parcels, in the order of their first parcel.
  for (const GroupReport& report : group_reports_)
    Message(report.message, std::string());
  pending_.clear();
  left_out_.clear();
}

void PairingEngine::ReportGroups(const DisagreeingGroups& groups,
                                 const std::vector<std::size_t>& first_vector,
                                 std::vector<NeighbourVerdict>& verdicts) {
  group_reports_.clear();
  std::vector<std::pair<std::size_t, GroupReport>> made;
  for (const DisagreeingGroup& zone : groups.zones) {
    // A re-surveyed zone: the after parcels are the better survey, and the
    // move follows them; its parcels are not damaged.
    for (const std::size_t p : zone.parcels) {
      for (std::size_t k = first_vector[p]; k < first_vector[p + 1]; ++k)
        verdicts[k].limit = std::max(verdicts[k].limit, verdicts[k].off);
    }
    GroupReport report;
    report.zone = true;
    report.key = pending_[zone.parcels.front()].key;
    report.parcels = zone.parcels.size();
    report.shift = zone.shift;
    report.outline = zone.outline;
    report.message = "zone de " + std::to_string(zone.parcels.size()) + " parcelles decalee de " +
                     TextFormat("%.2f", zone.shift) + " m, suivie par le deplacement (parcelle " +
                     report.key + ")";
    made.emplace_back(zone.parcels.front(), std::move(report));
  }
  for (const DisagreeingGroup& boundary : groups.boundaries) {
    GroupReport report;
    report.key = pending_[boundary.parcels[0]].key;
    report.other_key = pending_[boundary.parcels[1]].key;
    report.parcels = 2;
    report.shift = boundary.shift;
    report.outline = boundary.outline;
    report.message = "Limite entre " + report.key + " et " + report.other_key + " deplacee de " +
                     TextFormat("%.2f", boundary.shift) + " m";
    made.emplace_back(boundary.parcels.front(), std::move(report));
  }
  std::stable_sort(made.begin(), made.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& entry : made)
    group_reports_.push_back(std::move(entry.second));
}

std::vector<NeighbourVerdict> PairingEngine::Disagreement(
    const std::vector<std::size_t>& first_vector) {
  // Without the damage checks every vector agrees.
  if (!profile_.damage_checks) return std::vector<NeighbourVerdict>(first_vector.back());
  std::vector<ParcelVector> vectors;
  ReserveLargePages(vectors, first_vector.back());
  vectors.resize(first_vector.back());
  RunInRanges(threads_, pending_.size(), [&](std::size_t begin, std::size_t end, std::size_t) {
    for (std::size_t p = begin; p < end; ++p) {
      ParcelVector* next = vectors.data() + first_vector[p];
      for (const PartPairs& part : pending_[p].parts) {
        for (std::size_t i = 0; i < part.before.size(); ++i)
          *next++ = {p, part.before[i], part.after[i]};
      }
    }
  });
  std::vector<NeighbourVerdict> verdicts =
      NeighbourDisagreement(vectors, profile_.neighbours, threads_);
  if (profile_.disagreement_groups)
    ReportGroups(GroupDisagreements(vectors, verdicts, profile_.neighbours), first_vector,
                 verdicts);
  return verdicts;
}

void PairingEngine::FinishOnThreads(const std::vector<NeighbourVerdict>& disagreement,
                                    const std::vector<std::size_t>& first_vector) {
  std::vector<std::unique_ptr<CapturedLines>> lines;
  std::vector<std::unique_ptr<PairingEngine>> workers;
  for (std::size_t w = 0; w < threads_; ++w) {
    lines.push_back(std::make_unique<CapturedLines>());
    workers.push_back(MakeWorker(lines.back().get()));
  }
  for (std::size_t begin = 0; begin < pending_.size(); begin += kFinishRound) {
    const std::size_t end = std::min(pending_.size(), begin + kFinishRound);
    RunInRanges(threads_, end - begin, [&](std::size_t from, std::size_t to, std::size_t w) {
      for (std::size_t p = begin + from; p < begin + to; ++p)
        workers[w]->FinishParcel(pending_[p], disagreement.data() + first_vector[p]);
    });
    // Ranges follow the run order: so do the workers, one after the other.
    for (std::size_t w = 0; w < threads_; ++w)
      TakeFinished(*workers[w], *lines[w]);
  }
}

void PairingEngine::TakeFinished(PairingEngine& worker, CapturedLines& lines) {
  TakeRecords(worker);
  if (sink_ != nullptr) lines.Replay(0, lines.lines.size(), *sink_);
  lines.lines.clear();
}

void PairingEngine::TakeRecords(PairingEngine& worker) {
  const auto append = [](TextStream& text, OutputFile* file) {
    file->Stream().write(text.Text().data(), static_cast<std::streamsize>(text.Text().size()));
    text.Clear();
  };
  RecordText& text = *worker.text_;
  const std::vector<OutputFile*> vector_files = vectors_.Files();
  append(text.vector_mif, vector_files[0]);
  append(text.vector_mid, vector_files[1]);
  if (polygon_writing_) {
    const std::vector<OutputFile*> polygon_files = polygons_.Files();
    append(text.polygon_mif, polygon_files[0]);
    append(text.polygon_mid, polygon_files[1]);
  }
  VectorWriter().TakeCounts(*text.vectors);
  if (polygon_writing_) PolygonWriter().TakeCounts(*text.polygons);
  // A parcel's vectors, then its outcome, parcel after parcel, as on one
  // thread.
  std::size_t next = 0;
  for (std::size_t k = 0; k < worker.outcomes_.size(); ++k) {
    for (; next < worker.observed_.size() && worker.observed_[next].outcome <= k; ++next) {
      const ObservedVector& v = worker.observed_[next];
      if (vector_observer_) vector_observer_({v.key, v.part, v.num, v.before, v.after, v.length});
    }
    RecordOutcome(std::move(worker.outcomes_[k]));
  }
  worker.observed_.clear();
  worker.outcomes_.clear();
}

void PairingEngine::FinishParcel(PendingParcel& parcel, const NeighbourVerdict* disagreement) {
  ParcelOutcome outcome = OutcomeOf(parcel);
  outcome.vector_lengths.clear();
  // Vectors that disagree with the neighbourhood are left out; the others
  // are right even when the polygon pair is not.
  double vector_miss = 0.0;
  for (PartPairs& part : parcel.parts) {
    left_out_.assign(part.before.size(), 0);
    for (std::size_t i = 0; i < part.before.size(); ++i, ++disagreement) {
      if (disagreement->Disagrees()) {
        left_out_[i] = 1;
        vector_miss = std::max(vector_miss, disagreement->off);
      } else if (IsWritten(part.before[i], part.after[i])) {
        outcome.vector_lengths.push_back(Distance(part.before[i], part.after[i]));
      }
    }
    (void)WriteVectorsOf(parcel.key, part.part, part.before, part.after);
  }
  left_out_.clear();

  std::vector<std::string> reasons;
  const double polygon_miss = parcel.polygon_judge.miss;
  if (parcel.polygon_judge.Damaged()) {
    reasons.push_back("Polygones homologues ecartes de " + TextFormat("%.2f", polygon_miss) + " m");
  }
  if (vector_miss > 0.0) {
    reasons.push_back("Vecteurs en desaccord de " + TextFormat("%.2f", vector_miss) +
                      " m avec leurs voisins");
  }
  polygon_sizes_.clear();
  polygons_before_.clear();
  polygons_after_.clear();
  if (reasons.empty()) {
    polygon_sizes_.swap(parcel.polygon_sizes);
    polygons_before_.swap(parcel.polygons_before);
    polygons_after_.swap(parcel.polygons_after);
  } else {
    // Empty regions, as for a parcel without polygons: the mover then
    // leaves the parcel to the vectors around it.
    outcome.status = ParcelStatus::kDamaged;
    outcome.largest_miss = std::max(polygon_miss, vector_miss);
    for (const std::string& reason : reasons) {
      Message(reason + " pour ", parcel.key);
      outcome.reason += (outcome.reason.empty() ? "" : "; ") + reason;
    }
  }
  WritePolygons(parcel.key);
  RecordOutcome(std::move(outcome));
}

bool PairingEngine::IsWritten(const XPt2D& before, const XPt2D& after) const {
  // The test of WriteVectors: short vectors are not written.
  return Distance(before, after) > min_vector_size_;
}

ParcelOutcome PairingEngine::OutcomeOf(const PendingParcel& parcel) const {
  ParcelOutcome outcome;
  outcome.key = parcel.key;
  for (const PartPairs& part : parcel.parts) {
    if (!part.before.empty()) outcome.status = ParcelStatus::kPaired;
    for (std::size_t i = 0; i < part.before.size(); ++i) {
      if (IsWritten(part.before[i], part.after[i]))
        outcome.vector_lengths.push_back(Distance(part.before[i], part.after[i]));
    }
  }
  if (outcome.status == ParcelStatus::kFailed) outcome.reason = parcel.failures;
  return outcome;
}
