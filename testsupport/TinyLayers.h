// SPDX-License-Identifier: MIT
#pragma once

// Small polygon layers (a shapefile with its dBASE table, or a MIF/MID pair)
// with one text column, the inputs of the pairing tests and benchmark.

#include <cstdint>
#include <string>
#include <vector>

#include "xgeo/core/XPt2D.h"

namespace xgeo_test {

using Ring = std::vector<XPt2D>;

struct TinyFeature {
  std::string key;          // value of the link column
  std::vector<Ring> parts;  // rings as written, closing point included
};

// Polygon shapefile (shape type 5) and its dBASE table with the text column
// `field` (width `width`). Features without parts become null records.
// False when a file cannot be written.
[[nodiscard]] bool WriteTinyShapefile(const std::string& shp_path, const std::string& field,
                                      const std::vector<TinyFeature>& features, uint8_t width = 20);

// MIF/MID pair with one char column `field`; every feature a REGION.
[[nodiscard]] bool WriteTinyMifMid(const std::string& mif_path, const std::string& field,
                                   const std::vector<TinyFeature>& features);

}  // namespace xgeo_test
