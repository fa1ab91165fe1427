// SPDX-License-Identifier: MIT
#include "mover/MoveWorker.h"

#include "common/FeatureParts.h"
#include "common/MifMidWriter.h"
#include "mover/MoverLog.h"
#include "mover/PairSearch.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Tolerance of the parcel interpolation (edge length and on-edge test).
constexpr double kInterpolationTolerance = 0.01;

// Within the snap tolerance of a parcel vertex: on it.
constexpr double kCornerTolerance = 0.001;

// The selection alternates before and after polygons, so the odd slots hold the after ones: with
// two pairs, k takes 1 and 3. FindPoint fills index, which nothing here reads.
bool OnAfterCorner(const XPt2D& q, const std::vector<XGeoVector*>& selection) {
  uint32_t index = 0;
  for (std::size_t k = 1; k < selection.size(); k += 2) {
    if (selection[k]->FindPoint(q, index, kCornerTolerance)) return true;
  }
  return false;
}

}  // namespace

MoveWorker::MoveWorker(std::unique_ptr<XTrigField> field, const XTrigField* prepared,
                       const PairStore& store, const PairSearch& search,
                       const std::vector<XGeoVector*>& sheets, const SheetIndex* sheet_index,
                       const MoveRules& rules)
    : field_(std::move(field)),
      store_(store),
      search_(search),
      sheets_(sheets),
      rules_(rules),
      interpolator_(kInterpolationTolerance) {
  // The initialiser list has moved field into field_, so the settings go through the member.
  interpolator_.SetEdgeByDistance(rules.edge_by_distance);
  field_->SetLinearInTriangles(rules.linear_in_triangles);
  field_->SetGrowing(rules.field_grows);
  // A copy for each worker, since searching the index uses its working room; sharing one would let
  // threads write over each other.
  if (sheet_index != nullptr) sheet_index_ = std::make_unique<SheetIndex>(*sheet_index);
  // Passing this makes the worker the field's source of pairs, which the field reads through Read.
  if (prepared != nullptr) field_->ShareGrid(*prepared, this);
}

bool MoveWorker::SelectParcels(MoveTask& task) {
  const std::vector<std::size_t> pairs = search_.ParcelPairs(task.frame, candidates_);
  selection_.clear();
  // Grows to the largest selection met and never shrinks: after a feature with 3 pairs, 6 views
  // remain, and one with a single pair binds the first two again.
  while (views_.size() < 2 * pairs.size())
    views_.push_back(std::make_unique<StoredPolygon>());
  for (const std::size_t k : pairs) {
    // Stops at the first unreadable pair. The selection may then be half filled, which does no
    // harm because Move returns before using it.
    if (!store_.PairLoaded(static_cast<uint32_t>(k))) {
      task.parcels_loaded = false;
      task.failed_pair = k;
      return false;
    }
    for (std::size_t m = 0; m < 2; ++m) {
      StoredPolygon& view = *views_[selection_.size()];
      // Pair k is stored as polygons 2k (before) and 2k + 1 (after): pair 5 binds polygons 10 and
      // 11.
      view.Bind(store_, 2 * k + m);
      selection_.push_back(&view);
    }
  }
  return true;
}

void MoveWorker::MakeTextFor(const MoverWriter& writer, const MoverCheckLayer& check) {
  object_text_ = std::make_unique<MoverWriter::ObjectText>(writer);
  check_ = &check;
  SetLogNumbers(log_);
}

void MoveWorker::MakeText(MoveTask& task) {
  positions_.clear();
  for (const MovedVertex& v : task.moved)
    positions_.push_back(v.position);
  // A vertex moved to no place: the writing thread decides what is written.
  if (!AllFinite(positions_)) return;
  // This flag takes Make's answer, whereas the check and log flags are simply set once their text
  // exists.
  task.object_made = object_text_->Make(task.feature, positions_, task.mif_object);
  how_.clear();
  for (const MovedVertex& v : task.moved)
    how_.push_back(v.how);
  FeaturePartSizes(task.feature, positions_.size(), parts_);
  check_->Make(task.index, task.points, positions_, how_, parts_, task.feature->IsClosed(),
               task.check);
  task.check_made = true;
  // Empties the text only; the number format set in MakeTextFor stays on the stream.
  log_.str(std::string());
  WriteFeatureMoved(log_, task.index, task.feature, positions_);
  task.log_text = log_.str();
  task.log_made = true;
}

void MoveWorker::Move(MoveTask& task) {
  task.moved.clear();
  // On either failure moved stays empty, so the one entry per point rule holds only for a loaded
  // feature whose pairs were all read.
  if (!task.loaded || !SelectParcels(task)) return;
  task.moved.reserve(task.points.size());
  task.on_after_corners = 0;
  for (const XPt2D& q : task.points) {
    task.moved.push_back(
        MovePoint(q, sheets_, selection_, interpolator_, *field_, rules_, sheet_index_.get()));
    if (rules_.after_corners_counted && OnAfterCorner(q, selection_)) ++task.on_after_corners;
  }
  if (check_ != nullptr) MakeText(task);
}

bool MoveWorker::Read(uint32_t pair, std::vector<XPt2D>& before, std::vector<XPt2D>& after) {
  return store_.Vertices(pair, before, after);
}
