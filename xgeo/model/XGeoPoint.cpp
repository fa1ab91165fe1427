// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoPoint.h"

XGeoPoint2D::XGeoPoint2D(double x, double y) {
  frame = XFrame(x, y, x, y);
}

int XGeoPoint2D::Type() const {
  return GEO_TYPE_POINT_2D;
}
uint32_t XGeoPoint2D::NbPt() const {
  return 1;
}
// The index is ignored, so an index beyond NbPt still gives the point.
XPt2D XGeoPoint2D::Pt(uint32_t /*i*/) const {
  return FramePoint();
}
bool XGeoPoint2D::LoadGeom() {
  return true;
}
bool XGeoPoint2D::IsLoaded() const {
  return true;
}
int XGeoPoint2D::PointReserved1() {
  return 0;
}
bool XGeoPoint2D::PointReserved2() {
  return false;
}
XPt3D XGeoPoint2D::Pt3D() const {
  return XPt3D(0.0, 0.0, 0.0);
}

// The elevation is kept apart because the frame covers only x and y; Zmin and Zmax both return it.
XGeoPoint3D::XGeoPoint3D(double x, double y, double pz) : XGeoPoint2D(x, y), z(pz) {}

double XGeoPoint3D::Zmin() const {
  return z;
}
double XGeoPoint3D::Zmax() const {
  return z;
}
int XGeoPoint3D::Type() const {
  return GEO_TYPE_POINT_3D;
}
double XGeoPoint3D::Z(uint32_t /*i*/) const {
  return z;
}
bool XGeoPoint3D::Is3D() const {
  return true;
}

int XGeoMPoint2D::Type() const {
  return GEO_TYPE_MPOINT_2D;
}
uint32_t XGeoMPoint2D::NbPt() const {
  return nb_pt;
}
// The array belongs to the object, so the pointer must not be used after Unload.
double* XGeoMPoint2D::Pts() const {
  return pts;
}
XPt2D XGeoMPoint2D::Pt(uint32_t i) const {
  return PtAt(i);
}
// Vertices are not grouped into parts, so walk them with NbPt and Pt, as IsNear does.
uint32_t XGeoMPoint2D::NbPart() const {
  return 0;
}
// Unlike a single point, a multi-point keeps its vertices in an array that
// only a file feature can read back.
bool XGeoMPoint2D::LoadGeom() {
  return false;
}
// For a multi-point built by SetPoints this is final, since LoadGeom cannot bring the vertices
// back.
void XGeoMPoint2D::Unload() {
  ReleasePts();
}
bool XGeoMPoint2D::IsLoaded() const {
  return pts != nullptr;
}
void XGeoMPoint2D::SetPoints(const std::vector<XPt2D>& points) {
  AssignPts(points, frame);
}

int XGeoMPoint3D::Type() const {
  return GEO_TYPE_MPOINT_3D;
}
