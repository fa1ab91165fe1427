// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "xgeo/core/XPt2D.h"
#include "xgeo/projections/XGeodConverter.h"
#include "xgeo/projections/XGeodesy.h"
#include "xgeo/projections/XLambertCone.h"
#include "xgeo/projections/XTransverseMercator.h"

// Converter between the New Caledonia systems (catalogue indices 110 to 115)
// and RGNC91-93 geographic coordinates (0): IGN72 Grande Terre (110) and NEA74
// Noumea (111) on the International ellipsoid, RGNC91-93 Lambert NC (112) and
// UTM 57 to 59 (113 to 115) on GRS80. IGN72 and NEA74 are never converted into
// each other.
class XNCGeod : public XGeodConverter {
 public:
  XNCGeod();

  [[nodiscard]] bool SetSystems(int32_t from, int32_t to) override;

  // IGN72 and NEA74 in either order: refused, their local datums have no
  // published link.
  static bool IsIgn72Nea74Pair(int32_t from, int32_t to);
  [[nodiscard]] bool Convert(double x, double y, double& xout, double& yout,
                             double h = 0.0) override;

 private:
  // Datum and projection of one side of the pair.
  struct Block {
    enum class Kind { Geographic, Lambert, TransverseMercator };
    int32_t system = 0;
    Kind kind = Kind::Geographic;
    XEllipsoid ell;
    XLambertCone cone;
    XTransverseMercator tm;
  };

  static bool SetupBlock(int32_t system, Block& block);
  XPt2D ToGeographic(double x, double y, double h) const;
  XPt2D FromGeographic(double lambda, double phi, double h) const;

  bool valid_ = false;
  Block from_block_;
  Block to_block_;
  // IGN72 or NEA74 -> RGNC91-93.
  XSimilarity similarity_;
};
