// SPDX-License-Identifier: MIT
#include "mover/MovePoint.h"

#include <cmath>
#include <cstdint>

#include "mover/XPolygonInterpolator.h"
#include "mover/XTrigField.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Sheet corners are matched more loosely than parcel corners: sheets are
// drawn at a coarser scale.
constexpr double kSheetSnap = 0.01;
constexpr double kParcelSnap = 0.001;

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

SheetAnswer FindSheet(const XPt2D& q, const std::vector<XGeoVector*>& sheets,
                      SheetIndex* sheet_index, XPt2D& corner) {
  SheetAnswer answer = SheetAnswer::kOutside;
  if (sheet_index == nullptr) {
    for (std::size_t k = 0; k + 1 < sheets.size() && answer == SheetAnswer::kOutside; k += 2)
      answer = TrySheet(sheets[k], sheets[k + 1], q, corner);
    return answer;
  }
  sheet_index->grid.Query(q, sheet_index->candidates);
  for (const uint32_t c : sheet_index->candidates) {
    const std::size_t k = 2 * static_cast<std::size_t>(c);
    if (k + 1 >= sheets.size()) break;
    answer = TrySheet(sheets[k], sheets[k + 1], q, corner);
    if (answer != SheetAnswer::kOutside) break;
  }
  return answer;
}

bool Agree(const XPt2D& a, const XPt2D& b, double agreement) {
  return std::hypot(a.x - b.x, a.y - b.y) <= agreement;
}

// The after positions the selected parcels give to a vertex at q, in
// selection order (the first one only, unless all).
std::vector<XPt2D> ParcelCorners(const XPt2D& q, const std::vector<XGeoVector*>& selection,
                                 bool all) {
  std::vector<XPt2D> corners;
  for (std::size_t k = 0; k + 1 < selection.size(); k += 2) {
    uint32_t index = 0;
    XPt2D snapped;
    if (selection[k]->FindPoint(q, index, kParcelSnap) &&
        AfterVertex(selection[k + 1], index, snapped)) {
      corners.push_back(snapped);
      if (!all) break;
    }
  }
  return corners;
}

// The position a strict majority of the corners agree on, the first such
// corner in selection order. A damaged pair outvoted by its neighbours moves
// nothing; with no majority there is no telling which pair is right.
bool MajorityCorner(const std::vector<XPt2D>& corners, double agreement, XPt2D& out) {
  for (const XPt2D& c : corners) {
    std::size_t votes = 0;
    for (const XPt2D& other : corners)
      votes += Agree(c, other, agreement) ? 1u : 0u;
    if (2 * votes > corners.size()) {
      out = c;
      return true;
    }
  }
  return false;
}

bool InterpolateInParcel(const XPt2D& q, const std::vector<XGeoVector*>& selection,
                         XPolygonInterpolator& interpolator, bool by_ring, XPt2D& out) {
  for (std::size_t k = 0; k + 1 < selection.size(); k += 2) {
    XGeoVector* before = selection[k];
    XGeoVector* after = selection[k + 1];
    if (!before->Contains(q)) continue;
    // An after polygon shorter than its before polygon cannot give a
    // displacement for every edge: the pair is passed over.
    if (after->NbPt() < before->NbPt() || before->Pts() == nullptr || after->Pts() == nullptr) {
      continue;
    }
    const XPt2D d = by_ring
                        ? interpolator.InterpolateInRing(*before, after->Pts(), q)
                        : interpolator.Interpolate(before->Pts(), after->Pts(), before->NbPt(), q);
    out = XPt2D(q.x + d.x, q.y + d.y);
    return true;
  }
  return false;
}

}  // namespace

MovedVertex MovePoint(const XPt2D& q, const std::vector<XGeoVector*>& sheets,
                      const std::vector<XGeoVector*>& selection, XPolygonInterpolator& interpolator,
                      XTrigField& field, const MoveRules& rules, SheetIndex* sheet_index) {
  if (sheets.size() < 2) return {q, VertexMove::kOutsideSheets};

  XPt2D sheet_corner;
  const SheetAnswer answer = FindSheet(q, sheets, sheet_index, sheet_corner);
  if (answer == SheetAnswer::kSnapped) return {sheet_corner, VertexMove::kSheetVertex};
  if (answer == SheetAnswer::kOutside) return {q, VertexMove::kOutsideSheets};

  const bool majority = rules.majority_at_shared_corners;
  const std::vector<XPt2D> corners = ParcelCorners(q, selection, majority);
  if (!corners.empty()) {
    XPt2D agreed = corners.front();
    if (!majority || MajorityCorner(corners, rules.agreement, agreed))
      return {agreed, VertexMove::kParcelVertex};
  }

  XPt2D interpolated;
  if (InterpolateInParcel(q, selection, interpolator, rules.interpolation_per_ring, interpolated))
    return {interpolated, VertexMove::kParcelInterpolated};

  FieldMove how = FieldMove::kNone;
  const XPt2D moved = field.Move(q, kFieldMargin, rules.closed_triangle_edges, &how);
  switch (how) {
    case FieldMove::kKnownVertex:
      return {moved, VertexMove::kFieldVertex};
    case FieldMove::kTriangle:
      return {moved, VertexMove::kTriangulated};
    case FieldMove::kNone:
      break;
  }
  return {moved, VertexMove::kUnmovedInSheet};
}
