// Geometric tests against frames, segments and discs; repeated vertices;
// lengths and area.

#include "xgeo/model/XGeoPoint.h"
#include "xgeo/model/XGeoVector.h"

bool XGeoVector::ContainsFrame(const XFrame& /*f*/) {
  return false;
}
bool XGeoVector::CrossesSegment(const XPt2D& /*a*/, const XPt2D& /*b*/) {
  return false;
}
bool XGeoVector::ContainsDisc(const XPt2D& /*p*/, double /*d*/) {
  return false;
}
int XGeoVector::SegmentRelation(const XPt2D& /*a*/, const XPt2D& /*b*/, double /*tol*/) {
  return 0;
}
bool XGeoVector::Intersects(const XFrame& /*f*/) {
  return false;
}
bool XGeoMPoint2D::Intersects(const XFrame& /*f*/) {
  return false;
}
bool XGeoVector::FindRepeatedVertex(XPt2D& /*where*/, bool /*adjacent*/) {
  return false;
}
bool XGeoVector::FindDoubleVertex(XPt2D& /*where*/) {
  return false;
}
double XGeoVector::SegmentLengths(double& shortest, double& longest) {
  shortest = longest = 0.0;
  return 0.0;
}
double XGeoVector::Length() {
  return 0.0;
}
double XGeoVector::Length3D() {
  return 0.0;
}
double XGeoVector::Area() {
  return 0.0;
}
