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

constexpr double kTwoPi = 2.0 * XGEO_PI;
// Points closer than this in both coordinates are one ring vertex.
constexpr double kCleanTolerance = 0.01;
// Coordinate and relative-position tolerance of the polygon pairing.
constexpr double kPolygonTolerance = 0.001;
constexpr int kMaxFilterPasses = 10;
// Parcels finished per round on several threads: bounds the text held in
// memory before it goes to the outputs.
constexpr std::size_t kFinishRound = 4096;
constexpr double kRobustFactor = 3.0;
// Relative and absolute widening of index windows beyond rounding errors.
constexpr double kWindowSlack = 1e-9;

double Norm(double x, double y) {
  return std::sqrt(x * x + y * y);
}

double Distance(const XPt2D& a, const XPt2D& b) {
  return Norm(b.x - a.x, b.y - a.y);
}

// The points of part h of a loaded feature. The part table is trusted only
// within the vertex count.
void ReadPart(const XGeoVector& feature, uint32_t h, std::vector<XPt2D>& ring, XFrame& frame) {
  ring.clear();
  frame = XFrame();
  const uint32_t nb_pt = feature.NbPt();
  const uint32_t start = std::min(feature.Part(h), nb_pt);
  const uint32_t end = h + 1 < feature.NbPart() ? std::min(feature.Part(h + 1), nb_pt) : nb_pt;
  for (uint32_t i = start; i < end; ++i) {
    ring.push_back(feature.Pt(i));
    frame += ring.back();
  }
}

// Corners in the order (xmin, ymin), (xmin, ymax), (xmax, ymax), (xmax, ymin).
std::vector<XPt2D> Corners(const XFrame& f) {
  return {XPt2D(f.xmin, f.ymin), XPt2D(f.xmin, f.ymax), XPt2D(f.xmax, f.ymax),
          XPt2D(f.xmax, f.ymin)};
}

// Sum of the distances between the corresponding corners of two frames.
double FrameScore(const XFrame& r, const XFrame& s) {
  return Distance(XPt2D(r.xmin, r.ymin), XPt2D(s.xmin, s.ymin)) +
         Distance(XPt2D(r.xmax, r.ymin), XPt2D(s.xmax, s.ymin)) +
         Distance(XPt2D(r.xmax, r.ymax), XPt2D(s.xmax, s.ymax)) +
         Distance(XPt2D(r.xmin, r.ymax), XPt2D(s.xmin, s.ymax));
}

// Removes the given positions (sorted, unique) from list. Lists given from
// outside may differ in length: positions past the end are ignored.
template <typename T>
void EraseAll(std::vector<T>& list, const std::vector<std::size_t>& sorted_positions) {
  std::size_t kept = 0;
  auto next = sorted_positions.begin();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (next != sorted_positions.end() && *next == i) {
      ++next;
      continue;
    }
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.resize(kept);
}

bool IsFinite(const XPt2D& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

PairingEngine::PairingEngine(double max_alignment_deg, double max_angle_diff_deg,
                             double min_vector_size)
    : max_alignment_(max_alignment_deg * XGEO_PI / 180.0),
      max_angle_diff_(max_angle_diff_deg * XGEO_PI / 180.0),
      min_vector_size_(min_vector_size) {}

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
  worker->max_alignment_ = max_alignment_;
  worker->max_angle_diff_ = max_angle_diff_;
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
  XFrame r;
  ReadPart(before, h, before_ring_, r);

  // The after part whose rectangle is closest, corner by corner.
  uint32_t chosen = 0;
  XFrame s;
  double best = 0.0;
  XFrame candidate;
  for (uint32_t k = 0; k < after.NbPart(); ++k) {
    ReadPart(after, k, after_ring_, candidate);
    const double score = FrameScore(r, candidate);
    if (k == 0 || score < best) {
      best = score;
      chosen = k;
      s = candidate;
    }
  }
  if (after.NbPart() == 0) {
    after_ring_.clear();
  } else if (chosen + 1 != after.NbPart()) {
    ReadPart(after, chosen, after_ring_, candidate);
  }

  // Mapping the before rectangle onto the after one predicts where each
  // before corner should fall.
  (void)affinity_.EstimateRobust(Corners(s), Corners(r), kRobustFactor);

  homologous_before_.clear();
  homologous_after_.clear();
  before_indices_.clear();
  after_indices_.clear();

  if (!CleanRing(before_ring_) || !CleanRing(after_ring_)) {
    PartFailure("Polygone incorrect", key);
    return;
  }
  // An after ring that runs the other way round would give its corners in
  // reverse order, which the order filter then cuts down to a few: the
  // direction of a ring says nothing about the parcel.
  if (profile_.after_ring_turned && RingOrientation(before_ring_) != RingOrientation(after_ring_))
    std::reverse(after_ring_.begin(), after_ring_.end());
  if (FindHomologous() == 0) {
    PartFailure("Pas de points homologues", key);
    return;
  }
  bool ordered = false;
  for (int pass = 0; pass < kMaxFilterPasses && !ordered; ++pass)
    ordered = FilterOrder();
  if (!ordered) PartFailure("Filtrage impossible", key);

  const bool ok = homologous_before_.size() == homologous_after_.size();
  if (ok) current_.parts.push_back({h, homologous_before_, homologous_after_});
  if (!HoldsParcels()) (void)WriteVectors(key, h);
  if (!polygon_writing_ || !ok) return;

  // Closing both sequences lets the last stretch run back to the first pair.
  homologous_before_.push_back(XPt2D(homologous_before_.front()));
  homologous_after_.push_back(XPt2D(homologous_after_.front()));
  polygon_pairer_.Pair(kPolygonTolerance, before_ring_, after_ring_, homologous_before_,
                       homologous_after_, part_polygon_before_, part_polygon_after_, nullptr,
                       profile_.orientation,
                       profile_.damage_checks ? &current_.polygon_judge : nullptr);
  polygon_sizes_.push_back(static_cast<int32_t>(part_polygon_before_.size()));
  polygons_before_.insert(polygons_before_.end(), part_polygon_before_.begin(),
                          part_polygon_before_.end());
  polygons_after_.insert(polygons_after_.end(), part_polygon_after_.begin(),
                         part_polygon_after_.end());
  part_polygon_before_.clear();
  part_polygon_after_.clear();
}

bool PairingEngine::CleanRing(std::vector<XPt2D>& ring) {
  if (ring.size() < 3) return false;
  std::size_t kept = 1;
  for (std::size_t i = 1; i < ring.size(); ++i) {
    const XPt2D& last = ring[kept - 1];
    if (std::fabs(ring[i].x - last.x) > kCleanTolerance ||
        std::fabs(ring[i].y - last.y) > kCleanTolerance) {
      ring[kept++] = ring[i];
    }
  }
  ring.resize(kept);
  return kept >= 3;
}

double PairingEngine::BisectorAngle(const XPt2D& a, const XPt2D& b, const XPt2D& c) {
  const double lc = Distance(b, c);
  const double la = Distance(b, a);
  const double ux = (c.x - b.x) / lc + (a.x - b.x) / la;
  const double uy = (c.y - b.y) / lc + (a.y - b.y) / la;
  const double r = Norm(ux, uy);
  const double angle = std::acos(ux / r);
  return uy >= 0.0 ? angle : kTwoPi - angle;
}

void PairingEngine::IndexAfterRing() {
  // Every after vertex's bisector is computed once, not once per before corner.
  const std::size_t m = after_ring_.size();
  const std::size_t vertices = m > 1 ? m - 1 : 0;
  after_angles_.resize(vertices);
  for (std::size_t i = 0; i < vertices; ++i) {
    const XPt2D& prev = i == 0 ? after_ring_[m - 2] : after_ring_[i - 1];
    after_angles_[i] = BisectorAngle(prev, after_ring_[i], after_ring_[i + 1]);
  }
  after_index_.Build(after_ring_, vertices);
}

void PairingEngine::GatherCandidates(const XPt2D& predicted, double limit) {
  candidates_.clear();
  nearby_.clear();
  // The square is widened past the rounding of its bounds; the distance test
  // below is the rule.
  after_index_.FindInSquare(predicted, limit * (1.0 + kWindowSlack) + kWindowSlack, nearby_);
  for (const std::size_t i : nearby_) {
    const double d = Distance(after_ring_[i], predicted);
    if (d <= limit) candidates_.emplace_back(d, after_angles_[i], static_cast<double>(i));
  }
  // Nearest first; equal distances in increasing after position.
  std::sort(candidates_.begin(), candidates_.end(),
            [](const XPt3D& l, const XPt3D& r) { return l.x < r.x || (l.x == r.x && l.z < r.z); });
}

std::size_t PairingEngine::FindHomologous() {
  const std::size_t n = before_ring_.size();
  if (n < 2) return homologous_before_.size();
  IndexAfterRing();
  for (std::size_t b = 0; b + 1 < n; ++b) {
    const XPt2D& p = before_ring_[b];
    const XPt2D& q = b == 0 ? before_ring_[n - 2] : before_ring_[b - 1];
    const XPt2D& nx = before_ring_[b + 1];

    const double dot = (nx.x - p.x) * (q.x - p.x) + (nx.y - p.y) * (q.y - p.y);
    double theta = std::acos(dot / (Distance(p, q) * Distance(p, nx)));
    const double cross = (nx.y - q.y) * (p.x - q.x) - (nx.x - q.x) * (p.y - q.y);
    if (cross < 0.0) theta = kTwoPi - theta;
    // Nearly straight through P: not a corner.
    if (max_alignment_ > std::fabs(theta - XGEO_PI)) continue;

    const double u = BisectorAngle(q, p, nx);
    const XPt2D predicted = affinity_.Apply(p);
    // A degenerate fit predicts nothing: the vertex finds no partner.
    if (!IsFinite(predicted)) continue;

    const double limit = std::max(3.0 * Distance(p, predicted), 1.0);
    GatherCandidates(predicted, limit);
    for (const XPt3D& c : candidates_) {
      if (max_angle_diff_ > std::fabs(u - c.y)) {
        const std::size_t i = static_cast<std::size_t>(c.z);
        homologous_before_.push_back(p);
        homologous_after_.push_back(after_ring_[i]);
        before_indices_.push_back(static_cast<int32_t>(b));
        after_indices_.push_back(static_cast<int32_t>(i));
        break;
      }
    }
  }
  return homologous_before_.size();
}

bool PairingEngine::FilterOrder() {
  const std::vector<int32_t>& l = after_indices_;
  const std::size_t n = l.size();
  if (n <= 1) return true;
  const std::size_t m = static_cast<std::size_t>(std::min_element(l.begin(), l.end()) - l.begin());

  // Walk once round from the smallest index, skipping the step back to it.
  std::vector<std::size_t> descents, ascents;
  for (std::size_t s = 0; s + 1 < n; ++s) {
    const std::size_t from = (m + s) % n;
    const std::size_t to = (m + s + 1) % n;
    (l[to] <= l[from] ? descents : ascents).push_back(to);
  }
  if (descents.empty() || ascents.empty()) return true;
  // The minority direction is the one out of order.
  RemovePairs(descents.size() <= ascents.size() ? descents : ascents);
  return false;
}

void PairingEngine::RemovePairs(const std::vector<std::size_t>& positions) {
  // One compaction per list rather than one erase per pair: a long ring out
  // of order loses many pairs at once.
  std::vector<std::size_t> sorted(positions);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  EraseAll(homologous_before_, sorted);
  EraseAll(homologous_after_, sorted);
  EraseAll(before_indices_, sorted);
  EraseAll(after_indices_, sorted);
}

void PairingEngine::SetHomologous(const std::vector<XPt2D>& before, const std::vector<XPt2D>& after,
                                  const std::vector<int32_t>& before_indices,
                                  const std::vector<int32_t>& after_indices) {
  homologous_before_ = before;
  homologous_after_ = after;
  before_indices_ = before_indices;
  after_indices_ = after_indices;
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
  pending_.clear();
  left_out_.clear();
}

std::vector<NeighbourVerdict> PairingEngine::Disagreement(
    const std::vector<std::size_t>& first_vector) const {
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
  return NeighbourDisagreement(vectors, profile_.neighbours, threads_);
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
    homologous_before_.swap(part.before);
    homologous_after_.swap(part.after);
    (void)WriteVectors(parcel.key, part.part);
    homologous_before_.swap(part.before);
    homologous_after_.swap(part.after);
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
