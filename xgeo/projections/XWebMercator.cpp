// SPDX-License-Identifier: MIT
#include "xgeo/projections/XWebMercator.h"

#include <cmath>

#include "xgeo/projections/XGeodDispatcher.h"
#include "xgeo/projections/XGeodesy.h"
#include "xgeo/projections/XProjectionCatalog.h"

// Converts between Web Mercator metres and other systems, with angles in radians. Convert acts on
// the pair held in from_system and to_system, which must be set first: a geographic partner needs
// one static formula, while another system takes a second step through ConvertCoordinates.
void XWebMercator::GeographicToWebMercator(double lambda, double phi, double& x, double& y) {
  x = kRadius * lambda;
  y = kRadius * std::log(std::tan(phi / 2.0 + XGEO_PI / 4.0));
}

void XWebMercator::WebMercatorToGeographic(double x, double y, double& lambda, double& phi) {
  lambda = x / kRadius;
  // Undoes the logarithm and the tangent in turn: y = 0 gives atan(1) = pi/4, hence phi = 0.
  phi = 2.0 * (std::atan(std::exp(y / kRadius)) - XGEO_PI / 4.0);
}

bool XWebMercator::Convert(double x, double y, double& xout, double& yout, double h) {
  const int32_t from = from_system;
  const int32_t to = to_system;
  if (from == PROJECTION_GEOGRAPHIC && to == PROJECTION_WEB_MERCATOR) {
    GeographicToWebMercator(x, y, xout, yout);
    return true;
  }
  if (from == PROJECTION_WEB_MERCATOR && to == PROJECTION_GEOGRAPHIC) {
    WebMercatorToGeographic(x, y, xout, yout);
    return true;
  }
  if (to == PROJECTION_WEB_MERCATOR) {
    double lambda = 0.0;
    double phi = 0.0;
    // On failure xout and yout keep the caller's values, since the intermediate results stay in
    // locals.
    if (!ConvertCoordinates(from, PROJECTION_GEOGRAPHIC, x, y, lambda, phi, h)) return false;
    GeographicToWebMercator(lambda, phi, xout, yout);
    return true;
  }
  if (from == PROJECTION_WEB_MERCATOR) {
    double lambda = 0.0;
    double phi = 0.0;
    WebMercatorToGeographic(x, y, lambda, phi);
    return ConvertCoordinates(PROJECTION_GEOGRAPHIC, to, lambda, phi, xout, yout, h);
  }
  return false;
}
