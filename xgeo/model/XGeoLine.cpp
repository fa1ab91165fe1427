// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoLine.h"

// Gives single-part lines and polygons their type codes, and answers a line's vertex queries from
// the array it inherits.
int XGeoLine2D::Type() const {
  return GEO_TYPE_LINE_2D;
}
uint32_t XGeoLine2D::NbPt() const {
  return nb_pt;
}
double* XGeoLine2D::Pts() const {
  return pts;
}
XPt2D XGeoLine2D::Pt(uint32_t i) const {
  return PtAt(i);
}
uint32_t XGeoLine2D::NbPart() const {
  return 1;
}
void XGeoLine2D::Unload() {
  ReleasePts();
}
// Looks at the vertex array alone: a nonzero nb_pt does not make a line loaded.
bool XGeoLine2D::IsLoaded() const {
  return pts != nullptr;
}
void XGeoLine2D::SetPoints(const std::vector<XPt2D>& points) {
  AssignPts(points, frame);
}

int XGeoLine3D::Type() const {
  return GEO_TYPE_LINE_3D;
}

int XGeoPoly2D::Type() const {
  return GEO_TYPE_POLY_2D;
}

int XGeoPoly3D::Type() const {
  return GEO_TYPE_POLY_3D;
}
