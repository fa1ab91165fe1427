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

// New position of one vertex q of a feature being moved. sheets and selection
// hold polygon pairs (positions 2k: before, 2k + 1: after) that are loaded.
// Rules, in order: snap to a before-sheet vertex; stay put outside every
// sheet; snap to a before-parcel vertex; interpolate inside a parcel; else
// interpolate in the triangulation of the nearby known vertices.
//
// With a sheet index, only the sheet pairs whose before frame holds q are
// tried, in the same order: a sheet whose frame does not hold q neither snaps
// nor contains it, so the position is the one of trying every pair.
XPt2D MovePoint(const XPt2D& q, const std::vector<XGeoVector*>& sheets,
                const std::vector<XGeoVector*>& selection, XPolygonInterpolator& interpolator,
                XTrigField& field, SheetIndex* sheet_index = nullptr);
