// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoText.h"

#include <cstdio>
#include <ios>
#include <ostream>

#include "xgeo/model/XGeoVector.h"

// Helpers for text output: one escapes strings for JSON, the other sets a stream's coordinate
// notation from the maxima of a feature.
std::string JsonEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        // Where char is signed, a byte above 127 is negative and would pass for a control
        // character without the cast.
        if (static_cast<unsigned char>(c) < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
          out += code;
        } else {
          out += c;
        }
    }
  }
  return out;
}

void SetCoordinateFormat(std::ostream& out, const XGeoVector& feature) {
  out.setf(std::ios::fixed, std::ios::floatfield);
  // Maxima of 2.5 and 48.9 give 6 decimals; a maximum of exactly 180 gives 2.
  out.precision(feature.Xmax() < 180.0 && feature.Ymax() < 180.0 ? 6 : 2);
}
