// SPDX-License-Identifier: MIT
#pragma once

// GDAL as an oracle: runs ogrinfo on a file and parses its features (FID,
// attribute values, WKT), and compares them with what the readers made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/TestSupport.h"
#include "xgeo/model/XGeoVector.h"

namespace xgeo_test {

struct OgrField {
  std::string name;
  std::string type;  // as ogrinfo prints it: String, Integer, Real, Date, Integer(Boolean) ...
  std::string value;
};

struct OgrFeature {
  long fid = 0;
  std::vector<OgrField> fields;
  std::string wkt;  // empty for a feature without geometry
};

inline bool IsWktLine(const std::string& body) {
  static const char* const kTypes[] = {
      "POINT",           "LINESTRING",   "POLYGON",           "MULTIPOINT",
      "MULTILINESTRING", "MULTIPOLYGON", "GEOMETRYCOLLECTION"};
  for (const char* t : kTypes) {
    if (body.rfind(t, 0) == 0) return true;
  }
  return false;
}

// Features of the only layer of the file, by FID.
// With recode, GDAL's UTF-8 output is turned back into that code page, so
// that texts compare with the bytes of the file.
inline std::map<long, OgrFeature> OgrInfoFeatures(const std::string& path,
                                                  const std::string& options = "",
                                                  const std::string& recode = "") {
  std::string out;
  std::string command = "ogrinfo -ro -al -q " + options + " '" + path + "' 2>/dev/null";
  if (!recode.empty()) command += " | iconv -f UTF-8 -t " + recode;
  RunCommand(command, &out);
  std::map<long, OgrFeature> features;
  std::istringstream in(out);
  std::string line;
  OgrFeature* current = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("OGRFeature(", 0) == 0) {
      const long fid = std::atol(line.substr(line.find("):") + 2).c_str());
      current = &features[fid];
      current->fid = fid;
      continue;
    }
    if (current == nullptr || line.rfind("  ", 0) != 0) continue;
    const std::string body = line.substr(2);
    if (IsWktLine(body)) {
      current->wkt = body;
      continue;
    }
    const auto open = body.find(" (");
    const auto eq = body.find(") = ");
    if (open == std::string::npos || eq == std::string::npos || open > eq) continue;
    OgrField field;
    field.name = body.substr(0, open);
    field.type = body.substr(open + 2, eq - open - 2);
    field.value = body.substr(eq + 4);
    current->fields.push_back(field);
  }
  return features;
}

// Every number after the first parenthesis of a WKT text, in order.
inline std::vector<double> WktNumbers(const std::string& wkt) {
  std::vector<double> numbers;
  const auto paren = wkt.find('(');
  if (paren == std::string::npos) return numbers;
  const char* p = wkt.c_str() + paren;
  while (*p != '\0') {
    if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '.') {
      char* end = nullptr;
      numbers.push_back(std::strtod(p, &end));
      p = end;
    } else {
      ++p;
    }
  }
  return numbers;
}

// Numbers per vertex by the dimension tag (Z and M add one each).
inline std::size_t WktDims(const std::string& wkt) {
  const std::string tag = wkt.substr(0, wkt.find('('));
  if (tag.find(" ZM") != std::string::npos) return 4;
  if (tag.find(" Z") != std::string::npos || tag.find(" M") != std::string::npos) return 3;
  return 2;
}

inline std::vector<std::pair<double, double>> WktPairs(const std::string& wkt) {
  const std::vector<double> numbers = WktNumbers(wkt);
  const std::size_t dims = WktDims(wkt);
  std::vector<std::pair<double, double>> pairs;
  for (std::size_t i = 0; i + 1 < numbers.size(); i += dims)
    pairs.emplace_back(numbers[i], numbers[i + 1]);
  return pairs;
}

// The third number of every vertex (Z), for WKT with a Z tag.
inline std::vector<double> WktZs(const std::string& wkt) {
  const std::vector<double> numbers = WktNumbers(wkt);
  const std::size_t dims = WktDims(wkt);
  std::vector<double> zs;
  for (std::size_t i = 2; dims > 2 && i < numbers.size(); i += dims)
    zs.push_back(numbers[i]);
  return zs;
}

// The last number of every vertex (M), for WKT with an M tag; empty
// without.
inline std::vector<double> WktMs(const std::string& wkt) {
  const std::string tag = wkt.substr(0, wkt.find('('));
  if (tag.find(" ZM") == std::string::npos && tag.find(" M") == std::string::npos) return {};
  const std::vector<double> numbers = WktNumbers(wkt);
  const std::size_t dims = WktDims(wkt);
  std::vector<double> ms;
  for (std::size_t i = dims - 1; i < numbers.size(); i += dims)
    ms.push_back(numbers[i]);
  return ms;
}

// Vertex lists are compared in order for points and lines; polygon rings may
// be regrouped by GDAL (outer rings and holes), so there the vertices are
// compared as sorted lists.
inline ::testing::AssertionResult SameGeometry(XGeoVector* f, const std::string& wkt) {
  auto expected = WktPairs(wkt);
  const bool had = f->IsLoaded();
  if (!had && !f->LoadGeom()) return ::testing::AssertionFailure() << "LoadGeom failed";
  std::vector<std::pair<double, double>> got;
  for (uint32_t i = 0; i < f->NbPt(); ++i)
    got.emplace_back(f->Pt(i).x, f->Pt(i).y);
  if (!had) f->Unload();
  const bool polygon = wkt.find("POLYGON") != std::string::npos;
  if (polygon) {
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
  }
  if (got.size() != expected.size())
    return ::testing::AssertionFailure()
           << got.size() << " vertices instead of " << expected.size() << " of " << wkt;
  for (std::size_t i = 0; i < got.size(); ++i) {
    // ogrinfo prints 15 significant digits.
    const auto far = [](double a, double b) { return std::abs(a - b) > 1e-12 * (1 + std::abs(b)); };
    if (far(got[i].first, expected[i].first) || far(got[i].second, expected[i].second))
      return ::testing::AssertionFailure() << "vertex " << i << " (" << got[i].first << ", "
                                           << got[i].second << ") differs in " << wkt;
  }
  return ::testing::AssertionSuccess();
}

inline bool ParseNumber(const std::string& text, double& value) {
  const char* begin = text.c_str();
  while (*begin == ' ')
    ++begin;
  if (*begin == '\0') return false;
  char* end = nullptr;
  value = std::strtod(begin, &end);
  while (*end == ' ')
    ++end;
  return *end == '\0';
}

inline std::string DigitsOnly(const std::string& text) {
  std::string d;
  for (char c : text)
    if (std::isdigit(static_cast<unsigned char>(c))) d.push_back(c);
  return d;
}

// One attribute text of ours against ogrinfo's value of the same field:
// numbers compare by value, dates by their digits, a null by emptiness.
inline bool SameValue(const std::string& ours, const OgrField& field) {
  const std::string theirs = field.value == "(null)" ? std::string() : field.value;
  if (ours == theirs) return true;
  // dBASE writers fill a null date with zeros, which GDAL reads as null.
  if (theirs.empty() && field.type == "Date" && ours.find_first_not_of("0 ") == std::string::npos)
    return true;
  // dBASE writers fill a null number with asterisks, which GDAL reads as null.
  if (theirs.empty() && !ours.empty() && ours.find_first_not_of('*') == std::string::npos)
    return true;
  double zero = 1;
  // GDAL reads an empty MID number as 0.
  if (ours.empty() && ParseNumber(theirs, zero) && zero == 0) return true;
  if (field.type.rfind("Date", 0) == 0) return DigitsOnly(ours) == DigitsOnly(theirs);
  if (field.type == "Integer(Boolean)") {
    return (theirs == "1" && (ours == "T" || ours == "t" || ours == "Y" || ours == "y")) ||
           (theirs == "0" && (ours == "F" || ours == "f" || ours == "N" || ours == "n"));
  }
  double a = 0;
  double b = 0;
  if (ParseNumber(ours, a) && ParseNumber(theirs, b))
    return std::abs(a - b) <= 1e-9 * (1 + std::abs(b));
  // Character fields: GDAL trims blanks that the readers keep or drop
  // differently (dBASE 'C' fields keep leading blanks).
  auto trim = [](std::string s) {
    while (!s.empty() && s.back() == ' ')
      s.pop_back();
    while (!s.empty() && s.front() == ' ')
      s.erase(s.begin());
    return s;
  };
  return trim(ours) == trim(theirs);
}

// Our attribute list against ogrinfo's fields, matched by name (ogrinfo
// omits some null fields).
inline ::testing::AssertionResult SameAttributes(XGeoVector* f, const OgrFeature& expected) {
  std::vector<std::string> list;
  if (!f->ReadAttributes(list)) {
    // A MIF without columns has no .mid: no attributes either way.
    if (expected.fields.empty() && list.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "ReadAttributes failed";
  }
  if (list.size() < 2 * expected.fields.size())
    return ::testing::AssertionFailure()
           << list.size() / 2 << " attributes for " << expected.fields.size() << " (FID "
           << expected.fid << ")";
  for (std::size_t k = 0; k + 1 < list.size(); k += 2) {
    OgrField field{list[k], "String", "(null)"};
    bool found = false;
    for (const OgrField& candidate : expected.fields) {
      if (!found && candidate.name == list[k]) {
        field = candidate;
        found = true;
      }
    }
    // Names GDAL recoded (8-bit code pages): the same position then.
    if (!found && expected.fields.size() * 2 == list.size()) field = expected.fields[k / 2];
    if (!SameValue(list[k + 1], field))
      return ::testing::AssertionFailure()
             << "FID " << expected.fid << " field " << list[k] << ": '" << list[k + 1]
             << "' instead of '" << field.value << "'";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace xgeo_test
