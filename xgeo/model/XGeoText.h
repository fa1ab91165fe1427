// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string>

class XGeoVector;

// ASCII lower-casing, byte by byte: bytes above 127 are left alone whatever
// the code page of the file.
inline std::string LowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The text as the contents of a JSON string: quote, backslash and control
// characters escaped; other bytes, those above 127 included, unchanged.
std::string JsonEscape(const std::string& text);

// Fixed notation with 6 decimals when both maxima of the feature are below
// 180 (geographic degrees), 2 otherwise (projected metres). The stream keeps
// the setting.
void SetCoordinateFormat(std::ostream& out, const XGeoVector& feature);
