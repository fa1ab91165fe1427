// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoAttribut.h"

#include <utility>

#include "xgeo/model/XGeoText.h"

namespace {

// Maps attribute type codes to names and back, and builds the short field names. A name's position
// in this table is its code, so the order must match XGeoAttributType.
const char* const kTypeNames[] = {"bool",   "int16", "int32",    "double",
                                  "string", "list",  "numericN", "numericF"};
constexpr uint32_t kTypeCount = sizeof(kTypeNames) / sizeof(kTypeNames[0]);

}  // namespace

std::string AttributTypeName(uint32_t code) {
  return code < kTypeCount ? std::string(kTypeNames[code]) : std::string();
}

uint32_t AttributTypeCode(const char* name) {
  if (name == nullptr) return ATTR_STRING;
  const std::string wanted = LowerAscii(name);
  // Both sides are lowered before comparing, so "NUMERICN" gives 6.
  for (uint32_t code = 0; code < kTypeCount; ++code) {
    if (LowerAscii(kTypeNames[code]) == wanted) return code;
  }
  return ATTR_STRING;
}

// The length is kept in 16 bits, so attr_length must be below 65536.
XGeoAttribut::XGeoAttribut(std::string attr_name, std::string attr_short_name,
                           std::string attr_description, uint32_t attr_type, uint32_t attr_length,
                           uint8_t attr_dec_count)
    : name(std::move(attr_name)),
      short_name(std::move(attr_short_name)),
      description(std::move(attr_description)),
      type(attr_type),
      length(static_cast<uint16_t>(attr_length)),
      dec_count(attr_dec_count) {}

XGeoAttribut::~XGeoAttribut() = default;

// File formats limit field names in length and alphabet; the short form keeps
// the first eight ASCII letters so that it fits everywhere.
std::string XGeoAttribut::ShortName(uint32_t n) const {
  // A short name that was set is returned as is, without n.
  if (!short_name.empty()) return short_name;
  std::string result;
  for (char c : name) {
    // The limit counts kept letters, not characters scanned, and n is added after it:
    // "ROAD_NAME_2" with n = 3 gives "ROADNAME3".
    if (result.size() == 8) break;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) result.push_back(c);
  }
  if (n != 0) result += std::to_string(n);
  return result;
}
