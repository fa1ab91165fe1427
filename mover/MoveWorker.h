#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mover/MovePoint.h"
#include "mover/MoveTask.h"
#include "mover/XPolygonInterpolator.h"
#include "mover/XTrigField.h"

class XGeoVector;

// What one thread needs to move features: its own interpolator, field and
// sheet index working room, so that threads share nothing they write. The
// sheets are shared: they stay loaded, and are only read, for the whole run.
class MoveWorker : private XTrigField::PairSource {
 public:
  // field: built and prepared by the reading thread. With read_copies, the
  // field reads the pairs of the task being moved (any thread); without, it
  // loads its features (the reading thread only). sheet_index may be null.
  MoveWorker(std::unique_ptr<XTrigField> field, bool read_copies,
             const std::vector<XGeoVector*>& sheets, const SheetIndex* sheet_index,
             const MoveRules& rules);

  // Fills task.moved, one entry per point.
  void Move(MoveTask& task);

 private:
  bool Read(uint32_t pair, std::vector<XPt2D>& before, std::vector<XPt2D>& after) override;

  std::unique_ptr<XTrigField> field_;
  const std::vector<XGeoVector*>& sheets_;   // not owned
  std::unique_ptr<SheetIndex> sheet_index_;  // own copy; null: every sheet is tried
  MoveRules rules_;
  XPolygonInterpolator interpolator_;
  const MoveTask* task_ = nullptr;  // the task being moved
};
