#include "xgeo/model/XGeoLine.h"

int XGeoLine2D::Type() const {
  return 5;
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
bool XGeoLine2D::IsLoaded() const {
  return pts != nullptr;
}
void XGeoLine2D::SetPoints(const std::vector<XPt2D>& points) {
  AssignPts(points, frame);
}

double XGeoLine3D::Zmin() const {
  return RangeMin();
}
double XGeoLine3D::Zmax() const {
  return RangeMax();
}
int XGeoLine3D::Type() const {
  return 6;
}
double* XGeoLine3D::Zs() const {
  return zs;
}
double XGeoLine3D::Z(uint32_t i) const {
  return ZAt(i, nb_pt);
}
double* XGeoLine3D::ZRange() const {
  return z_range;
}
bool XGeoLine3D::Is3D() const {
  return true;
}
void XGeoLine3D::Unload() {
  ReleasePts();
  ReleaseZ();
}
void XGeoLine3D::SetPoints(const std::vector<XPt3D>& points) {
  AssignPts(points, frame);
  AssignZ(points);
}

int XGeoPoly2D::Type() const {
  return 9;
}
bool XGeoPoly2D::IsClosed() const {
  return true;
}

int XGeoPoly3D::Type() const {
  return 10;
}
bool XGeoPoly3D::IsClosed() const {
  return true;
}
