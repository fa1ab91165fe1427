// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

#include "mover/MovePoint.h"
#include "mover/MoveTask.h"
#include "mover/MoverCheckLayer.h"
#include "mover/MoverWriter.h"
#include "mover/PairStore.h"
#include "mover/XPolygonInterpolator.h"
#include "mover/XTrigField.h"

class PairSearch;
class XGeoVector;

// What one thread needs to move features: its own interpolator, field, views
// of the store and sheet index working room, so that threads share nothing
// they write. The pair store, the search and the sheets are shared: they
// are only read for the whole run.
class MoveWorker : private XTrigField::PairSource {
 public:
  // With prepared (the reading thread's field, prepared), field is made to
  // share its grid and to read its pairs from the store: the worker may run
  // on any thread. Without, field loads its features (the reading thread
  // only). sheet_index may be null. prepared, store, search and sheets
  // outlive the worker.
  MoveWorker(std::unique_ptr<XTrigField> field, const XTrigField* prepared, const PairStore& store,
             const PairSearch& search, const std::vector<XGeoVector*>& sheets,
             const SheetIndex* sheet_index, const MoveRules& rules);

  // From now on, Move also makes the text of the outputs (see MoveTask)
  // for writer (when it writes MIF) and check (when it is open). Both are
  // open, and outlive the worker.
  void MakeTextFor(const MoverWriter& writer, const MoverCheckLayer& check);

  // Selects the parcel pairs around the feature and fills task.moved, one
  // entry per point (nothing when a selected pair cannot be read).
  void Move(MoveTask& task);

 private:
  bool Read(uint32_t pair, std::vector<XPt2D>& before, std::vector<XPt2D>& after) override;
  // False, said in the task, when a pair cannot be read.
  bool SelectParcels(MoveTask& task);
  void MakeText(MoveTask& task);

  std::unique_ptr<XTrigField> field_;
  const PairStore& store_;
  const PairSearch& search_;
  const std::vector<XGeoVector*>& sheets_;   // not owned
  std::unique_ptr<SheetIndex> sheet_index_;  // own copy; null: every sheet is tried
  MoveRules rules_;
  XPolygonInterpolator interpolator_;
  // The selected parcel pairs as views of the store (before, after ...),
  // and the views, kept from one feature to the next.
  std::vector<XGeoVector*> selection_;
  std::vector<std::unique_ptr<StoredPolygon>> views_;
  std::vector<uint32_t> candidates_;
  // Making the outputs' text; null check_: not made.
  std::unique_ptr<MoverWriter::ObjectText> object_text_;
  const MoverCheckLayer* check_ = nullptr;
  std::vector<XPt2D> positions_;    // reused between features
  std::vector<VertexMove> how_;     // reused between features
  std::vector<std::size_t> parts_;  // reused between features
  std::ostringstream log_;          // the log's text of a feature, as the log writes it
};
