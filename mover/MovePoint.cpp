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

}  // namespace

XPt2D MovePoint(const XPt2D& q, const std::vector<XGeoVector*>& sheets,
                const std::vector<XGeoVector*>& selection, XPolygonInterpolator& interpolator,
                XTrigField& field) {
  if (sheets.size() < 2) return q;

  bool in_sheet = false;
  for (std::size_t k = 0; k + 1 < sheets.size(); k += 2) {
    XGeoVector* before = sheets[k];
    uint32_t index = 0;
    XPt2D snapped;
    if (before->FindPoint(q, index, kSheetSnap) && AfterVertex(sheets[k + 1], index, snapped)) {
      return snapped;
    }
    if (before->Contains(q)) {
      in_sheet = true;
      break;
    }
  }
  if (!in_sheet) return q;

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
