// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "xgeo/core/FrameGrid.h"
#include "xgeo/core/XPt2D.h"

class XGeoVector;
class XPolygonInterpolator;
class XTrigField;

// A grid over the before frames of the sheet pairs (entry k: pair k, as built
// by PairGrid), with working room for its answers.
struct SheetIndex {
  FrameGrid grid;
  std::vector<uint32_t> candidates;
};

// Distance within which the parcels having a vertex at a point are taken to
// agree on where it goes (the pairing judges its own pairs with the same one).
inline constexpr double kDefaultAgreement = 0.5;

// Known vertices of the pairs whose before frame lies within this distance of
// a point join the triangulation that may move it.
inline constexpr double kFieldMargin = 25.0;

// How MovePoint protects the move from damaged pairs; MoverProfile holds
// it. The defaults are those of a run without --compat.
struct MoveRules {
  // At a vertex shared by parcels that disagree, the position most of them
  // agree on (within agreement), or an interpolation when there is no
  // majority; otherwise the first parcel wins.
  bool majority_at_shared_corners = true;
  double agreement = kDefaultAgreement;
  // Inside a parcel, the interpolation uses the ring holding the point and
  // its holes; otherwise every ring taken in storage order as one.
  bool interpolation_per_ring = true;
  // A point on a triangle's edge or corner is interpolated in that triangle;
  // otherwise only a point strictly inside moves, one on an edge stays put.
  bool closed_triangle_edges = true;
  // The points that lie on a vertex of an after parcel are counted
  // (MoveTask::on_after_corners), for MoverProfile::moved_layer_refused.
  bool after_corners_counted = true;
  // A point is on a parcel edge when within the interpolation tolerance of
  // it (XPolygonInterpolator::SetEdgeByDistance); otherwise by the earlier
  // test, which takes points a decimetre from a short edge for on it.
  bool edge_by_distance = true;
  // Inside a triangle of known vertices, the displacement varies linearly
  // (barycentric weights), exact for an affine deformation; otherwise the
  // inverse-distance mean of its corners, which bends the long thin
  // triangles between the outermost parcels and the sheet edge by
  // decimetres.
  bool linear_in_triangles = true;
  // The known vertices around a point in no parcel are gathered from a
  // margin that doubles while the triangle holding the point reaches beyond
  // it (XTrigField::SetGrowing): a point in a damaged or unpaired field of
  // 200 to 500 m is moved by that field's corners. Otherwise from
  // kFieldMargin only, and such a point falls in a triangle of sheet
  // corners kilometres apart, decimetres off under a smooth deformation.
  bool field_grows = true;
};

// How a vertex was placed.
enum class VertexMove {
  kSheetVertex,         // snapped onto an after sheet vertex
  kParcelVertex,        // snapped onto an after parcel vertex
  kFieldVertex,         // within 1 cm of a known vertex of the triangulation
  kParcelInterpolated,  // interpolated inside a parcel
  kTriangulated,        // interpolated in a triangle of the known vertices
  kOutsideSheets,       // left in place: outside every sheet
  kUnmovedInSheet       // left in place inside a sheet: no triangle holds it
};
inline constexpr std::size_t kVertexMoveKinds = 7;
static_assert(static_cast<std::size_t>(VertexMove::kUnmovedInSheet) + 1 == kVertexMoveKinds,
              "kVertexMoveKinds counts every VertexMove");

struct MovedVertex {
  XPt2D position;
  VertexMove how = VertexMove::kOutsideSheets;
};

// New position of one vertex q of a feature being moved. sheets and selection
// hold polygon pairs (positions 2k: before, 2k + 1: after) that are loaded.
// Rules, in order: snap to a before-sheet vertex; stay put outside every
// sheet; snap to a before-parcel vertex; interpolate inside a parcel; else
// interpolate in the triangulation of the nearby known vertices.
//
// With a sheet index, only the sheet pairs whose before frame holds q are
// tried, in the same order: a sheet whose frame does not hold q neither snaps
// nor contains it, so the position is the one of trying every pair.
MovedVertex MovePoint(const XPt2D& q, const std::vector<XGeoVector*>& sheets,
                      const std::vector<XGeoVector*>& selection, XPolygonInterpolator& interpolator,
                      XTrigField& field, const MoveRules& rules, SheetIndex* sheet_index = nullptr);
