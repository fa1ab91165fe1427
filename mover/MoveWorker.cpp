#include "mover/MoveWorker.h"

#include <algorithm>

namespace {

// Tolerance of the parcel interpolation (edge length and on-edge test).
constexpr double kInterpolationTolerance = 0.01;

}  // namespace

MoveWorker::MoveWorker(std::unique_ptr<XTrigField> field, bool read_copies,
                       const std::vector<XGeoVector*>& sheets, const SheetIndex* sheet_index,
                       const MoveRules& rules)
    : field_(std::move(field)),
      sheets_(sheets),
      rules_(rules),
      interpolator_(kInterpolationTolerance) {
  if (sheet_index != nullptr) sheet_index_ = std::make_unique<SheetIndex>(*sheet_index);
  if (read_copies) field_->SetPairSource(this);
}

void MoveWorker::Move(MoveTask& task) {
  task_ = &task;
  task.moved.clear();
  task.moved.reserve(task.points.size());
  for (const XPt2D& q : task.points) {
    task.moved.push_back(
        MovePoint(q, sheets_, task.selection, interpolator_, *field_, rules_, sheet_index_.get()));
  }
  task_ = nullptr;
}

bool MoveWorker::Read(uint32_t pair, std::vector<XPt2D>& before, std::vector<XPt2D>& after) {
  // The reading thread put every pair a vertex of the feature may need into
  // the task: a pair beyond them is never asked for.
  const auto& pairs = task_->field_pairs;
  const auto found =
      std::lower_bound(pairs.begin(), pairs.end(), pair,
                       [](const std::pair<uint32_t, std::shared_ptr<const PairCopy>>& p,
                          uint32_t c) { return p.first < c; });
  if (found == pairs.end() || found->first != pair) return false;
  return found->second->Vertices(before, after);
}
