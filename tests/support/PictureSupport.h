// SPDX-License-Identifier: MIT
#pragma once

// Pictures rendered by a real tool, judged by their pixels.

#include <cstdlib>
#include <string>

#include "support/TestSupport.h"

namespace xgeo_test {

// Pixels of a PNG that are neither transparent nor near white (counted by
// tests/support/png_ink.py); -1 when the file cannot be read.
inline long InkedPixels(const std::string& png_path) {
  std::string out;
  const std::string script = std::string(XGEO_TESTS_DIR) + "/support/png_ink.py";
  if (RunCommand("python3 '" + script + "' '" + png_path + "' 2>/dev/null", &out) != 0) return -1;
  return std::atol(out.c_str());
}

// Renders an SVG file to a PNG of the given width with rsvg-convert; true
// when the tool succeeded.
inline bool RenderSvg(const std::string& svg_path, const std::string& png_path, int width) {
  return RunCommand("rsvg-convert -w " + std::to_string(width) + " '" + svg_path + "' -o '" +
                    png_path + "' 2>/dev/null") == 0;
}

}  // namespace xgeo_test
