// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "xgeo/core/XPt2D.h"

class XGeoClass;

// One homologous point of the deformation: a corner before and the position
// the parcels that share it agree it takes after.
struct ControlPoint {
  XPt2D before;
  XPt2D after;
};

// A triangle of control points, by index.
struct ControlTriangle {
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
};

// Before vertices closer than this in x and in y are one corner: the
// distance within which the mover snaps a vertex onto a parcel corner.
inline constexpr double kControlPointSnap = 0.001;

// Distance within which the parcels sharing a corner agree on where it goes,
// as the mover judges them.
inline constexpr double kControlPointAgreement = 0.5;

// The control points of a class of polygon pairs (records 2k and 2k + 1
// form pair k, before then after, vertex i of one matching vertex i of the
// other), as the mover reads them: pairs with a member of fewer than 3
// vertices, or of different vertex counts, give nothing. A corner shared by
// several pairs is one point, at the after position a strict majority of
// them agree on (the first such, in file order); a corner on which they do
// not agree is left out, since there is no telling which pair is right.
// Points come in the order of their first occurrence.
std::vector<ControlPoint> ControlPointsOf(XGeoClass& pairs);

// The Delaunay triangulation of the before positions, corners by index into
// points. Triangles of no area are left out, and so are the slivers of the
// hull (a triangle on it ten times longer than high, peeled from the outside
// in), whose affinity would throw the points beyond the hull far off. points is sorted in place
// (increasing before x), as the triangulation orders them.
std::vector<ControlTriangle> TriangulateControlPoints(std::vector<ControlPoint>& points);
