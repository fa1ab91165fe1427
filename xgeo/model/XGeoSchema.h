// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "xgeo/model/XGeoAttribut.h"

class XError;
class XParserXML;

// The attribute schema of a class: its attributes in file column order, with
// unique names.
class XGeoSchema {
 public:
  XGeoSchema() = default;
  XGeoSchema(const XGeoSchema&) = default;
  XGeoSchema& operator=(const XGeoSchema&) = default;

  virtual ~XGeoSchema();
  virtual bool XmlRead(XParserXML* parser, uint32_t num, XError* error);
  virtual bool XmlWrite(std::ostream* out);

  // Appends the attribute, or overwrites in place the one of the same name.
  bool AddAttribut(const std::string& attr_name, const std::string& short_name,
                   const std::string& description, uint32_t type, uint32_t length,
                   uint8_t dec_count);
  // Rewrites an attribute list (name, value, ...) into schema order under the
  // attributes' short names; a missing value becomes a single space and pairs
  // outside the schema are dropped.
  bool Conform(std::vector<std::string>& list) const;

  const std::string& Name() const { return name_; }
  const std::vector<XGeoAttribut>& Attributes() const { return attributes_; }
  void Set(std::string schema_name, std::vector<XGeoAttribut> attributes);

 private:
  std::string name_;  // empty when built by a reader
  std::vector<XGeoAttribut> attributes_;
};
