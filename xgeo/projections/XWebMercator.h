// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "xgeo/projections/XGeodConverter.h"

// Web Mercator (catalogue index 100): Mercator on the sphere of radius
// 6378137 m, applied to RGF93/WGS84 longitudes and latitudes as they are.
// Other systems are reached through geographic coordinates with
// ConvertCoordinates.
class XWebMercator : public XGeodConverter {
 public:
  static constexpr double kRadius = 6378137.0;

  [[nodiscard]] bool Convert(double x, double y, double& xout, double& yout,
                             double h = 0.0) override;

  // Sets both systems directly, as the dispatcher does before each use.
  void SetPair(int32_t from, int32_t to) {
    from_system = from;
    to_system = to;
  }

  static void GeographicToWebMercator(double lambda, double phi, double& x, double& y);
  static void WebMercatorToGeographic(double x, double y, double& lambda, double& phi);
};
