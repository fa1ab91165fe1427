// SPDX-License-Identifier: MIT
#include "pairing/ParcelRecords.h"

#include <algorithm>
#include <cmath>

#include "common/MifMidWriter.h"
#include "pairing/PairingLayers.h"
#include "xgeo/core/XText.h"

namespace {

double Distance(const XPt2D& a, const XPt2D& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// Paired when a part gave homologous pairs, failed otherwise (with the
// reasons its parts gave).
ParcelOutcome OutcomeBeforeChecks(const PairedParcel& parcel) {
  ParcelOutcome outcome;
  outcome.key = parcel.key;
  for (const PartPairs& part : parcel.parts) {
    if (!part.before.empty()) outcome.status = ParcelStatus::kPaired;
  }
  if (outcome.status == ParcelStatus::kFailed) outcome.reason = parcel.failures;
  return outcome;
}

// What makes a parcel damaged, as the log says it: its worst polygon stretch,
// then its vector farthest from its neighbours' model.
std::vector<std::string> DamageReasons(const StretchJudge& judge, double vector_miss) {
  std::vector<std::string> reasons;
  if (judge.Damaged())
    reasons.push_back("Polygones homologues ecartes de " + TextFormat("%.2f", judge.miss) + " m");
  if (vector_miss > 0.0) {
    reasons.push_back("Vecteurs en desaccord de " + TextFormat("%.2f", vector_miss) +
                      " m avec leurs voisins");
  }
  return reasons;
}

}  // namespace

ParcelRecords::ParcelRecords(MifMidWriter& vectors, MifMidWriter* polygons, double min_vector_size)
    : vectors_(vectors), polygons_(polygons), min_vector_size_(min_vector_size) {}

void ParcelRecords::Write(const PairedParcel& parcel, const NeighbourVerdict* verdicts,
                          WrittenParcel& written) {
  written.vectors.clear();
  written.lines.clear();
  written.outcome = OutcomeBeforeChecks(parcel);
  // Vectors that disagree with the neighbourhood are left out; the others
  // are right even when the polygon pair is not.
  const double vector_miss = WriteParts(parcel, verdicts, written);
  const std::vector<std::string> reasons = DamageReasons(parcel.polygon_judge, vector_miss);
  if (reasons.empty()) {
    WritePolygons(parcel.key, parcel.polygon_sizes, parcel.polygons_before, parcel.polygons_after,
                  written);
    return;
  }
  ParcelOutcome& outcome = written.outcome;
  outcome.status = ParcelStatus::kDamaged;
  outcome.largest_miss = std::max(parcel.polygon_judge.miss, vector_miss);
  for (const std::string& reason : reasons) {
    written.lines.push_back(reason + " pour " + parcel.key);
    outcome.reason += (outcome.reason.empty() ? "" : "; ") + reason;
  }
  // Empty regions, as for a parcel without polygons.
  WritePolygons(parcel.key, {}, {}, {}, written);
}

double ParcelRecords::WriteParts(const PairedParcel& parcel, const NeighbourVerdict* verdicts,
                                 WrittenParcel& written) {
  double miss = 0.0;
  for (const PartPairs& part : parcel.parts) {
    left_out_.assign(part.before.size(), 0);
    for (std::size_t i = 0; i < part.before.size(); ++i) {
      const NeighbourVerdict* verdict = verdicts != nullptr ? verdicts++ : nullptr;
      if (verdict != nullptr && verdict->Disagrees()) {
        left_out_[i] = 1;
        miss = std::max(miss, verdict->off);
      } else if (IsWritten(part.before[i], part.after[i])) {
        written.outcome.vector_lengths.push_back(Distance(part.before[i], part.after[i]));
      }
    }
    (void)WriteVectors(parcel.key, part, left_out_, written);
  }
  return miss;
}

bool ParcelRecords::IsWritten(const XPt2D& before, const XPt2D& after) const {
  // The test of WriteVectors, for the outcome's lengths.
  return Distance(before, after) > min_vector_size_;
}

bool ParcelRecords::WriteVectors(const std::string& key, const PartPairs& part,
                                 const std::vector<char>& left_out, WrittenParcel& written) {
  if (part.before.size() != part.after.size()) return false;
  record_parts_.assign(1, 2);
  for (std::size_t i = 0; i < part.before.size(); ++i) {
    const XPt2D& b = part.before[i];
    const XPt2D& a = part.after[i];
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    // NUM keeps the pair's position, so short and left-out vectors leave
    // gaps. A non-finite length is never greater: such a vector is not
    // written.
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > min_vector_size_)) continue;
    if (i < left_out.size() && left_out[i] != 0) continue;
    written.vectors.push_back({part.part, i, b, a, length});
    record_points_.assign({b, a});
    (void)vectors_.WriteObject(MifObject::kPline, record_points_, record_parts_);
    row_.assign({key, std::to_string(part.part), std::to_string(i)});
    (void)vectors_.WriteRow(row_);
    if (copy_ != nullptr) copy_->Add(PairingLayer::kVectors, record_points_, record_parts_, row_);
  }
  return true;
}

void ParcelRecords::WritePolygons(const std::string& key, const std::vector<int32_t>& sizes,
                                  const std::vector<XPt2D>& before, const std::vector<XPt2D>& after,
                                  WrittenParcel& written) {
  if (polygons_ == nullptr) return;
  // The mover reads the polygons as before/after pairs: both go empty
  // together, so that the pairs stay in step.
  const bool empty = polygons_->Protection() && (!AllFinite(before) || !AllFinite(after));
  if (empty) written.lines.push_back("Coordonnees non finies, polygones ecrits vides pour " + key);
  WriteRegion(before, sizes, empty);
  row_.assign({key, "0", "0"});
  (void)polygons_->WriteRow(row_);
  if (copy_ != nullptr) copy_->Add(PairingLayer::kPolygons, before, record_parts_, row_);
  WriteRegion(after, sizes, empty);
  row_.assign({key, "0", "1"});
  (void)polygons_->WriteRow(row_);
  if (copy_ != nullptr) copy_->Add(PairingLayer::kPolygons, after, record_parts_, row_);
}

void ParcelRecords::WriteRegion(const std::vector<XPt2D>& points, const std::vector<int32_t>& sizes,
                                bool empty) {
  record_parts_.clear();
  if (!empty) {
    for (const int32_t size : sizes)
      record_parts_.push_back(static_cast<std::size_t>(std::max(size, 0)));
  }
  (void)polygons_->WriteObject(MifObject::kRegion, points, record_parts_);
}
