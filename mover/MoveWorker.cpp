// SPDX-License-Identifier: MIT
#include "mover/MoveWorker.h"

#include "mover/PairSearch.h"

namespace {

// Tolerance of the parcel interpolation (edge length and on-edge test).
constexpr double kInterpolationTolerance = 0.01;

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
  if (sheet_index != nullptr) sheet_index_ = std::make_unique<SheetIndex>(*sheet_index);
  if (prepared != nullptr) field_->ShareGrid(*prepared, this);
}

bool MoveWorker::SelectParcels(MoveTask& task) {
  const std::vector<std::size_t> pairs = search_.ParcelPairs(task.frame, candidates_);
  selection_.clear();
  while (views_.size() < 2 * pairs.size())
    views_.push_back(std::make_unique<StoredPolygon>());
  for (const std::size_t k : pairs) {
    if (!store_.PairLoaded(static_cast<uint32_t>(k))) {
      task.parcels_loaded = false;
      task.failed_pair = k;
      return false;
    }
    for (std::size_t m = 0; m < 2; ++m) {
      StoredPolygon& view = *views_[selection_.size()];
      view.Bind(store_, 2 * k + m);
      selection_.push_back(&view);
    }
  }
  return true;
}

void MoveWorker::Move(MoveTask& task) {
  task.moved.clear();
  if (!task.loaded || !SelectParcels(task)) return;
  task.moved.reserve(task.points.size());
  for (const XPt2D& q : task.points) {
    task.moved.push_back(
        MovePoint(q, sheets_, selection_, interpolator_, *field_, rules_, sheet_index_.get()));
  }
}

bool MoveWorker::Read(uint32_t pair, std::vector<XPt2D>& before, std::vector<XPt2D>& after) {
  return store_.Vertices(pair, before, after);
}
