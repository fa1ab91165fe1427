// SPDX-License-Identifier: MIT
#include <string>
#include <utility>
#include <vector>

#include "xgeo/model/XGeoText.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Index of the value of the first pair whose name matches, or npos. With
// lower set, the stored names are lower-cased before the exact comparison;
// the requested name never is.
std::size_t FindValueIndex(const std::vector<std::string>& list, const std::string& name,
                           bool lower) {
  for (std::size_t k = 0; k + 1 < list.size(); k += 2) {
    if ((lower ? LowerAscii(list[k]) : list[k]) == name) return k + 1;
  }
  return std::string::npos;
}

}  // namespace

std::string XGeoVector::FindAttribute(std::string name, bool lower) {
  std::vector<std::string> list;
  if (!ReadAttributes(list)) return std::string();
  const std::size_t k = FindValueIndex(list, name, lower);
  return k == std::string::npos ? std::string() : list[k];
}

// No class writes attributes back, so the file never changes.
bool XGeoVector::SetAttribute(std::string name, std::string value, bool lower) {
  std::vector<std::string> list;
  if (!ReadAttributes(list)) return false;
  const std::size_t k = FindValueIndex(list, name, lower);
  if (k == std::string::npos) return false;
  list[k] = std::move(value);
  (void)WriteAttributes(list);
  return true;
}

// A feature with no file has no attributes.
bool XGeoVector::ReadAttributes(std::vector<std::string>& /*out*/) {
  return false;
}
bool XGeoVector::WriteAttributes(std::vector<std::string>& /*in*/) {
  return false;
}
