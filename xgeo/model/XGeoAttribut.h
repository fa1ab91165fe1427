// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

class XError;
class XParserXML;

// Attribute type codes.
enum XGeoAttributType : uint32_t {
  ATTR_BOOL = 0,
  ATTR_INT16 = 1,
  ATTR_INT32 = 2,
  ATTR_DOUBLE = 3,
  ATTR_STRING = 4,
  ATTR_LIST = 5,
  ATTR_NUMERIC_N = 6,
  ATTR_NUMERIC_F = 7,
};

// Name of a type code ("bool" ... "numericF"), empty above 7.
std::string AttributTypeName(uint32_t code);
// Code of a type name, letter case ignored; any other name reads as string (4).
uint32_t AttributTypeCode(const char* name);

// Description of one attribute (one column of a feature's table).
class XGeoAttribut {
 public:
  std::string name;         // as the file gives it
  std::string short_name;   // may be empty
  std::string description;  // free text
  uint32_t type = ATTR_STRING;
  uint16_t length = 0;    // field width in characters
  uint8_t dec_count = 0;  // number of decimals

  XGeoAttribut() = default;
  XGeoAttribut(std::string attr_name, std::string attr_short_name, std::string attr_description,
               uint32_t attr_type, uint32_t attr_length, uint8_t attr_dec_count);
  XGeoAttribut(const XGeoAttribut&) = default;
  XGeoAttribut& operator=(const XGeoAttribut&) = default;

  virtual ~XGeoAttribut();
  virtual bool XmlRead(XParserXML* parser, uint32_t num, XError* error);
  virtual bool XmlWrite(std::ostream* out);

  // short_name when set; otherwise the first 8 ASCII letters of the name,
  // followed by n in decimal when n is not 0.
  std::string ShortName(uint32_t n) const;
};
