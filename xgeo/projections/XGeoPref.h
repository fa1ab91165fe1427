// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Process-wide preferences. The projection in force is the catalogue index of
// the planar system all coordinates are in; the drivers set it once from the
// user's short name and the MIF writers read it for their CoordSys clause.
class XGeoPref {
 public:
  XGeoPref() = default;
  virtual ~XGeoPref();

  // Index 5 ("L2E") until a driver selects another one.
  static int32_t Projection;
};
