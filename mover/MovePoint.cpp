#include "mover/MovePoint.h"

#include <cstdint>

#include "mover/XPolygonInterpolator.h"
#include "mover/XTrigField.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Sheet corners are matched more loosely than parcel corners: sheets are
// drawn at a coarser scale.
constexpr double kSheetSnap = 0.01;
constexpr double kParcelSnap = 0.001;
// Known vertices within this distance of the point's pairs join its
// triangulation.
constexpr double kFieldMargin = 25.0;

// The after vertex matching before vertex i, when the after polygon has one.
bool AfterVertex(const XGeoVector* after, unsigned i, XPt2D& out) {
  if (i >= after->NbPt()) return false;
  out = after->Pt(i);
  return true;
}

// Sheet pair (before, after) for q: snapped to one of its corners, inside, or
// neither.
enum class SheetAnswer { kSnapped, kInside, kOutside };

SheetAnswer TrySheet(XGeoVector* before, const XGeoVector* after, const XPt2D& q, XPt2D& snapped) {
  uint32_t index = 0;
  if (before->FindPoint(q, index, kSheetSnap) && AfterVertex(after, index, snapped)) {
    return SheetAnswer::kSnapped;
  }
  return before->Contains(q) ? SheetAnswer::kInside : SheetAnswer::kOutside;
}

}  // namespace

XPt2D MovePoint(const XPt2D& q, const std::vector<XGeoVector*>& sheets,
                const std::vector<XGeoVector*>& selection, XPolygonInterpolator& interpolator,
                XTrigField& field, SheetIndex* sheet_index) {
  if (sheets.size() < 2) return q;

  SheetAnswer answer = SheetAnswer::kOutside;
  XPt2D sheet_corner;
  if (sheet_index == nullptr) {
    for (std::size_t k = 0; k + 1 < sheets.size() && answer == SheetAnswer::kOutside; k += 2)
      answer = TrySheet(sheets[k], sheets[k + 1], q, sheet_corner);
  } else {
    sheet_index->grid.Query(q, sheet_index->candidates);
    for (const uint32_t c : sheet_index->candidates) {
      const std::size_t k = 2 * static_cast<std::size_t>(c);
      if (k + 1 >= sheets.size()) break;
      answer = TrySheet(sheets[k], sheets[k + 1], q, sheet_corner);
      if (answer != SheetAnswer::kOutside) break;
    }
  }
  if (answer == SheetAnswer::kSnapped) return sheet_corner;
  if (answer == SheetAnswer::kOutside) return q;

  for (std::size_t k = 0; k + 1 < selection.size(); k += 2) {
    uint32_t index = 0;
    XPt2D snapped;
    if (selection[k]->FindPoint(q, index, kParcelSnap) &&
        AfterVertex(selection[k + 1], index, snapped)) {
      return snapped;
    }
  }

  for (std::size_t k = 0; k + 1 < selection.size(); k += 2) {
    XGeoVector* before = selection[k];
    XGeoVector* after = selection[k + 1];
    if (!before->Contains(q)) continue;
    // An after polygon shorter than its before polygon cannot give a
    // displacement for every edge: the pair is passed over.
    if (after->NbPt() < before->NbPt() || before->Pts() == nullptr || after->Pts() == nullptr) {
      continue;
    }
    const XPt2D d = interpolator.Interpolate(before->Pts(), after->Pts(), before->NbPt(), q);
    return XPt2D(q.x + d.x, q.y + d.y);
  }

  return field.Move(q, kFieldMargin);
}
