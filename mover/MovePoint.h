#pragma once

#include <vector>

#include "xgeo/core/XPt2D.h"

class XGeoVector;
class XPolygonInterpolator;
class XTrigField;

// New position of one vertex q of a feature being moved. sheets and selection
// hold polygon pairs (positions 2k: before, 2k + 1: after) that are loaded.
// Rules, in order: snap to a before-sheet vertex; stay put outside every
// sheet; snap to a before-parcel vertex; interpolate inside a parcel; else
// interpolate in the triangulation of the nearby known vertices.
XPt2D MovePoint(const XPt2D& q, const std::vector<XGeoVector*>& sheets,
                const std::vector<XGeoVector*>& selection, XPolygonInterpolator& interpolator,
                XTrigField& field);
