// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "xgeo/core/XPt2D.h"
#include "xgeo/projections/XGeodConverter.h"
#include "xgeo/projections/XLaea.h"
#include "xgeo/projections/XLambertCone.h"
#include "xgeo/projections/XTransverseMercator.h"

// Converter between the mainland systems, catalogue indices 0 to 20: RGF93
// geographic (0), the NTF Lambert zones I to IV and II extended (1 to 5), the
// RGF93 secant cones Lambert 93, CC42 to CC50 and ETRS89-LCC (6 to 16),
// ETRS89-LAEA (17) and the ETRS89 transverse Mercator zones 30 to 32 (18 to
// 20). NTF and RGF93 are related by a translation on geocentric coordinates.
class XLambert : public XGeodConverter {
 public:
  XLambert();

  [[nodiscard]] bool Convert(double x, double y, double& xout, double& yout,
                             double h = 0.0) override;
  // Defined on the cones 1 to 16 and the transverse Mercator zones 18 to 20;
  // 0 elsewhere (17 is equal-area and has no single linear alteration).
  double ScaleError(int32_t system, double x, double y) override;

  // Makes the RGF93 cone of a system 6 to 16 current; false for another index.
  bool SetConeParameters(int32_t system);
  // Makes the transverse Mercator zone of a system 18 to 20 current.
  bool SetTransverseMercator(int32_t system);

  const XLambertCone& CurrentCone() const { return cone_; }
  int32_t CurrentConeSystem() const { return cone_system_; }
  int32_t CurrentTransverseMercatorSystem() const { return tm_system_; }
  // Lambert II extended computed from its defining parameters (the datum
  // change works on it).
  const XLambertCone& ExtendedLambert2Cone() const { return l2e_cone_; }

  // Plane to plane between two NTF zones 1 to 5, on the published cone
  // constants. A northing of zones 1 to 4 above 1000000 carries the zone
  // number as its millions, which is removed first; the output never has it.
  XPt2D NtfZoneToZone(int32_t from, int32_t to, double x, double y) const;
  // Lambert II extended to the current RGF93 cone (or to RGF93 geographic).
  XPt2D NtfToRgf93(double x, double y, double h, bool geographic_output) const;
  // The current RGF93 cone (or RGF93 geographic) to Lambert II extended.
  XPt2D Rgf93ToNtf(double x, double y, double h, bool geographic_input) const;
  // A conversion of which one side is RGF93 geographic (0).
  [[nodiscard]] bool ViaGeographic(int32_t from, int32_t to, double x, double y, XPt2D& out,
                                   double h);

 private:
  bool ConvertPlanar(int32_t from, int32_t to, double x, double y, XPt2D& out, double h);

  XLambertCone l2e_cone_;
  XLambertCone cone_;
  int32_t cone_system_ = 0;
  XTransverseMercator tm_;
  int32_t tm_system_ = 0;
  XLaea laea_;
};
