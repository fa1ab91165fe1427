// Points derived from a feature (label, centroid, inner points) and vertex
// lists derived from it (densified, simplified).

#include "xgeo/model/XGeoVector.h"

XPt2D XGeoVector::LabelPoint(int16_t* angle) {
  if (angle != nullptr) *angle = 0;
  return FramePoint();
}
XPt2D XGeoVector::Centroid() {
  return FramePoint();
}
XPt2D XGeoVector::MeanPoint(double /*dist*/) {
  return FramePoint();
}
XPt2D XGeoVector::InnerPoint(double /*step*/) {
  return FramePoint();
}
XPt2D XGeoVector::InnerPointFast() {
  return FramePoint();
}
bool XGeoVector::Densify(std::vector<XPt3D>& out, double /*step*/) {
  out.clear();
  return false;
}
bool XGeoVector::Simplify(std::vector<XPt2D>& out, double /*angle*/) {
  out.clear();
  return false;
}
bool XGeoVector::SimplifyByArea(std::vector<XPt2D>& out, uint32_t /*count*/) {
  out.clear();
  return false;
}
