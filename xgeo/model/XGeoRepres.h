// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

class XError;
class XParserXML;

// Display representation of a class or of a single feature. Colours hold red
// in bits 16-23, green in 8-15 and blue in 0-7; -1 means transparent.
class XGeoRepres {
 public:
  std::string name;
  std::string font;
  int32_t color = 16581630;  // 0xFD03FE
  int32_t fill_color = -1;
  uint32_t symbol = 0;  // pen pattern, or symbol code of points
  uint32_t zorder = 0;  // drawing order, lower first
  uint8_t size = 2;     // pen width, or symbol size of points
  uint8_t font_size = 12;
  uint8_t transparency = 20;
  bool owned = false;  // a feature holding this record as its own deletes it
  uint32_t min_scale = 0;
  uint32_t max_scale = 0;

  XGeoRepres() = default;
  XGeoRepres(const XGeoRepres&) = default;
  XGeoRepres& operator=(const XGeoRepres&) = default;

  virtual ~XGeoRepres();
  virtual bool XmlRead(XParserXML* parser, uint32_t num, XError* error);
  virtual bool XmlWrite(std::ostream* out);

  // The process-wide default representation; nothing changes it.
  static const XGeoRepres& Default();
  // Overwrites every field, owned included, with the default's.
  void CopyDefault();
};
