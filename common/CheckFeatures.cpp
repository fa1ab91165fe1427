// SPDX-License-Identifier: MIT
#include "common/CheckFeatures.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "common/FixedNumber.h"
#include "xgeo/core/XTextEncoding.h"

namespace {

// One NaN or infinite coordinate rejects the whole line: JSON has no way to write such a number,
// so BeginFeature then gives a null geometry.
bool Finite(const XPt2D* line, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!std::isfinite(line[i].x) || !std::isfinite(line[i].y)) return false;
  }
  return true;
}

// Expects UTF-8 already: bytes of 0x80 and above go through unchanged, and only quotes,
// backslashes and control characters are escaped.
void AppendEscaped(const std::string& utf8, std::string& out) {
  static const char* const kHex = "0123456789abcdef";
  out.push_back('"');
  for (const char c : utf8) {
    // Where char is signed, a byte such as 0xE9 would be negative, pass for a control character
    // and index kHex out of range.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20) {
      out += "\\u00";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

}  // namespace

std::string JsonString(const std::string& value, const std::string& charset) {
  // The 0 decimals play no part, since Quote only handles text.
  return CheckFeatures(charset, 0).Quote(value);
}

void CheckFeatures::BeginFeature(const XPt2D* line, std::size_t count) {
  text_.append(kSeparator, kSeparatorSize);
  ++count_;
  text_ += "{\"type\": \"Feature\", \"geometry\": ";
  if (count < 2 || !Finite(line, count)) {
    text_ += "null";
  } else {
    text_ += "{\"type\": \"LineString\", \"coordinates\": [";
    for (std::size_t i = 0; i < count; ++i)
      AppendFixedPair(text_, i == 0 ? "[" : ", [", line[i].x, ", ", line[i].y, "]", decimals_);
    text_ += "]}";
  }
  text_ += ", \"properties\": {";
  first_property_ = true;
}

// The name is written unescaped, so it must hold no quote, backslash or control character.
void CheckFeatures::Name(const char* name) {
  if (!first_property_) text_.append(", ", 2);
  first_property_ = false;
  text_ += '"';
  text_.append(name);
  text_.append("\": ", 3);
}

void CheckFeatures::Text(const char* name, const std::string& value) {
  Name(name);
  // The buffer is shared with Quote and still holds the previous value.
  utf8_.clear();
  (void)AppendUtf8(value, charset_, utf8_);
  AppendEscaped(utf8_, text_);
}

void CheckFeatures::Quoted(const char* name, const std::string& quoted) {
  Name(name);
  text_ += quoted;
}

std::string CheckFeatures::Quote(const std::string& value) {
  utf8_.clear();
  (void)AppendUtf8(value, charset_, utf8_);
  std::string quoted;
  AppendEscaped(utf8_, quoted);
  return quoted;
}

void CheckFeatures::Number(const char* name, double value, int decimals) {
  Name(name);
  if (!std::isfinite(value)) {
    text_ += "null";
    return;
  }
  AppendFixed(text_, value, decimals);
}

void CheckFeatures::Integer(const char* name, int64_t value) {
  Name(name);
  // digits10 is 18, so 21 characters: the longest value, -9223372036854775808, takes 20, and
  // to_chars adds no terminator.
  char buffer[std::numeric_limits<int64_t>::digits10 + 3];
  text_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void CheckFeatures::Null(const char* name) {
  Name(name);
  text_ += "null";
}
