// Elevation checks, repairs and statistics of 3-D features.

#include "xgeo/model/XGeoVector.h"

bool XGeoVector::CheckZSpikes(XPt3D& where, double /*zmin*/) {
  where = XPt3D(NULL_VALUE, NULL_VALUE, NULL_VALUE);
  return true;
}
bool XGeoVector::CheckZNotNull(std::string& /*source*/) {
  return true;
}
bool XGeoVector::FillZ() {
  return false;
}
double XGeoVector::Slope(double& /*min*/, double& /*max*/) {
  return 0.0;
}
double XGeoVector::SlopeStats(double& /*min*/, double& /*max*/) {
  return 0.0;
}
double XGeoVector::Climb(double& up, double& down) {
  up = down = 0.0;
  return 0.0;
}
bool XGeoVector::ZSamples(std::vector<double>& /*out*/, double /*step*/) {
  return false;
}
uint32_t XGeoVector::ZInFrame(const XFrame& /*f*/, double& zmax, double& zmin, double& zmean) {
  zmax = zmin = zmean = NULL_VALUE;
  return 0;
}
double XGeoVector::ZMean() {
  return NULL_VALUE;
}
bool XGeoVector::IsNear3D(const XPt2D& /*p*/, double /*d*/, const XFrame& /*origin*/,
                          const void* /*view*/, double /*a*/, const XPt3D& /*row1*/,
                          const XPt3D& /*row2*/, double /*b*/) {
  return false;
}
