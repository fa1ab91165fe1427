// SPDX-License-Identifier: MIT
#include "xgeo/projections/XGeodConverter.h"

#include "xgeo/projections/XGeodesy.h"
#include "xgeo/projections/XProjectionCatalog.h"

// Supplies what converters inherit: SetSystems records any pair without checking it, ScaleError
// reports 0, and ConvertDegrees wraps the derived Convert, changing units just on a geographic
// side.
XGeodConverter::~XGeodConverter() = default;

bool XGeodConverter::SetSystems(int32_t from, int32_t to) {
  from_system = from;
  to_system = to;
  return true;
}

bool XGeodConverter::ConvertDegrees(double x, double y, double& xout, double& yout, double h) {
  if (from_system == PROJECTION_GEOGRAPHIC) {
    x = DegToRad(x);
    y = DegToRad(y);
  }
  // On failure the outputs are not rescaled.
  if (!Convert(x, y, xout, yout, h)) return false;
  if (to_system == PROJECTION_GEOGRAPHIC) {
    xout *= XGEO_RAD_TO_DEG;
    yout *= XGEO_RAD_TO_DEG;
  }
  return true;
}

double XGeodConverter::ScaleError(int32_t /*system*/, double /*x*/, double /*y*/) {
  return 0.0;
}
