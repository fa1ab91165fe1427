// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "xgeo/core/XPt2D.h"
#include "xgeo/projections/XGaussLaborde.h"
#include "xgeo/projections/XGeodConverter.h"
#include "xgeo/projections/XGeodesy.h"
#include "xgeo/projections/XTransverseMercator.h"

// Converter between the overseas departments' systems (catalogue indices 51
// to 93) and RGF93/WGS84 geographic coordinates (0). Each accepted pair selects
// one parameter set: a local datum with its projection, a global (GRS80)
// projection and the similarity local -> global. The global systems are 54,
// 55, 63, 72, 82 and 93; between RRAF (54) and RGAF09 (55) the similarity
// depends on the latitude band of the point.
class XDomGeod : public XGeodConverter {
 public:
  // Identifies the parameter sets A (RRAF -> RGAF09) to M (Piton des Neiges ->
  // RGR92).
  enum class Set { A, B, C, D, E, F, G, H, I, J, K, L, M };

  XDomGeod();

  [[nodiscard]] bool SetSystems(int32_t from, int32_t to) override;
  [[nodiscard]] bool Convert(double x, double y, double& xout, double& yout,
                             double h = 0.0) override;
  // Alteration of the global transverse Mercator systems 54, 63, 72, 82 and
  // 93; 0 for every other system.
  double ScaleError(int32_t system, double x, double y) override;

  // The set the last accepted pair selected.
  Set CurrentSet() const { return set_; }
  // The similarity local -> global in use (after any latitude band).
  const XSimilarity& CurrentSimilarity() const { return similarity_; }

  // Selects the parameters of set A or of the RRAF/RGAF09 latitude band that
  // holds the latitude phi (radians).
  void ApplyLatitudeBand(double phi);

 private:
  void LoadSet(Set set);
  XPt2D ConvertRrafRgaf09(double x, double y, double h);
  XPt2D ToGeographic(double x, double y, double h) const;
  XPt2D FromGeographic(double lambda, double phi, double h) const;
  XPt2D LocalToGlobal(double lambda, double phi, double h) const;
  XPt2D GlobalToLocal(double lambda, double phi, double h) const;

  // Set M publishes its own global -> local parameters.
  XSimilarity reverse_similarity_;
  XGaussLaborde gauss_laborde_;
  bool valid_ = false;
  Set set_ = Set::A;
  XEllipsoid local_ellipsoid_;
  XTransverseMercator local_tm_;
  XTransverseMercator global_tm_;
  XSimilarity similarity_;
};
