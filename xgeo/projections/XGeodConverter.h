// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Base of the coordinate converters. A converter is given a pair of systems,
// named by their projection catalogue indices (0 being RGF93/WGS84 geographic
// coordinates), then converts points from the first to the second. Planar
// coordinates are in metres, geographic ones are (longitude, latitude) in
// radians for Convert and in degrees for ConvertDegrees. h is an ellipsoidal
// height in metres, used by the datum changes. A false result means the pair
// of systems is not handled; the outputs are then meaningless.
class XGeodConverter {
 public:
  XGeodConverter() = default;
  XGeodConverter(const XGeodConverter&) = default;
  XGeodConverter& operator=(const XGeodConverter&) = default;

  [[nodiscard]] virtual bool SetSystems(int32_t from, int32_t to);
  [[nodiscard]] virtual bool ConvertDegrees(double x, double y, double& xout, double& yout,
                                            double h = 0.0);
  [[nodiscard]] virtual bool Convert(double x, double y, double& xout, double& yout,
                                     double h = 0.0) = 0;
  // Linear alteration of the projection of a system at a planar point, in
  // centimetres per kilometre; 0 where the converter knows none.
  virtual double ScaleError(int32_t system, double x, double y);
  virtual ~XGeodConverter();

  int32_t FromSystem() const { return from_system; }
  int32_t ToSystem() const { return to_system; }

 protected:
  int32_t from_system = 0;
  int32_t to_system = 0;
};
