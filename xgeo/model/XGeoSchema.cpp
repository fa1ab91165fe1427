// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoSchema.h"

#include <utility>

// Keeps a schema's ordered attribute list and rewrites name/value lists to fit it: AddAttribut and
// Set fill the list, and Conform walks it, so its order decides the order of the output.
XGeoSchema::~XGeoSchema() = default;

bool XGeoSchema::AddAttribut(const std::string& attr_name, const std::string& short_name,
                             const std::string& description, uint32_t type, uint32_t length,
                             uint8_t dec_count) {
  XGeoAttribut attribute(attr_name, short_name, description, type, length, dec_count);
  for (XGeoAttribut& existing : attributes_) {
    if (existing.name == attr_name) {
      existing = attribute;
      return true;
    }
  }
  attributes_.push_back(std::move(attribute));
  return true;
}

bool XGeoSchema::Conform(std::vector<std::string>& list) const {
  std::vector<std::string> result;
  result.reserve(2 * attributes_.size());
  for (const XGeoAttribut& attribute : attributes_) {
    const std::string short_name = attribute.ShortName(0);
    const std::string* value = nullptr;
    // The first matching pair wins. Testing k + 1 < size skips an unpaired last name and, unlike
    // size - 1, cannot wrap on an empty list.
    for (std::size_t k = 0; k + 1 < list.size(); k += 2) {
      if (list[k] == attribute.name || list[k] == short_name) {
        value = &list[k + 1];
        break;
      }
    }
    result.push_back(short_name);
    // A single space stands for a missing value.
    result.push_back(value != nullptr ? *value : std::string(" "));
  }
  // value points into list, so list is replaced only after the last copy.
  list = std::move(result);
  return true;
}

void XGeoSchema::Set(std::string schema_name, std::vector<XGeoAttribut> attributes) {
  name_ = std::move(schema_name);
  attributes_ = std::move(attributes);
}
