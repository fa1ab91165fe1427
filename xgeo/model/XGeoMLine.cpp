#include "xgeo/model/XGeoMLine.h"

int XGeoMLine2D::Type() const {
  return 7;
}
uint32_t XGeoMLine2D::NbPart() const {
  return nb_part;
}
uint32_t XGeoMLine2D::Part(uint32_t i) const {
  return PartAt(i);
}
uint32_t* XGeoMLine2D::Parts() const {
  return parts;
}
void XGeoMLine2D::Unload() {
  ReleasePts();
  ReleaseParts();
}
void XGeoMLine2D::SetParts(const std::vector<uint32_t>& starts) {
  AssignParts(starts);
}

double XGeoMLine3D::Zmin() const {
  return RangeMin();
}
double XGeoMLine3D::Zmax() const {
  return RangeMax();
}
int XGeoMLine3D::Type() const {
  return 8;
}
double* XGeoMLine3D::Zs() const {
  return zs;
}
double XGeoMLine3D::Z(uint32_t i) const {
  return ZAt(i, nb_pt);
}
double* XGeoMLine3D::ZRange() const {
  return z_range;
}
bool XGeoMLine3D::Is3D() const {
  return true;
}
void XGeoMLine3D::Unload() {
  ReleasePts();
  ReleaseParts();
  ReleaseZ();
}
void XGeoMLine3D::SetPoints(const std::vector<XPt3D>& points) {
  AssignPts(points, frame);
  AssignZ(points);
}

int XGeoMPoly2D::Type() const {
  return 11;
}
bool XGeoMPoly2D::IsClosed() const {
  return true;
}

int XGeoMPoly3D::Type() const {
  return 12;
}
bool XGeoMPoly3D::IsClosed() const {
  return true;
}
