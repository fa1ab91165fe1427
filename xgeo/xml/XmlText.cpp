// SPDX-License-Identifier: MIT
#include "xgeo/xml/XmlText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "xgeo/core/XError.h"

// Escapes text for XML output, sets a stream's number format for a scope, reports failed reads and
// converts element text to numbers. XmlEscape makes a single pass and never rescans its output, so
// the "&" of an inserted entity is not escaped again. The number readers report nothing: text that
// is not a number gives 0.
std::string XmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

// The flags and precision are saved before the body changes them, so that the destructor can put
// them back.
XmlFixed2Scope::XmlFixed2Scope(std::ostream& out)
    : out_(out), flags_(out.flags()), precision_(out.precision()) {
  out_.setf(std::ios::fixed, std::ios::floatfield);
  out_.precision(2);
}

XmlFixed2Scope::~XmlFixed2Scope() {
  out_.flags(flags_);
  out_.precision(precision_);
}

bool XmlReadFailed(XError* error, const char* what) {
  if (error != nullptr) error->Error(what, kXmlReadErrorCode);
  return false;
}

int XmlTextToInt(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  // strtoll itself stops at the long long limits, so even longer numbers are clamped here:
  // "3000000000" gives 2147483647.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

uint32_t XmlTextToUInt(const std::string& text) {
  std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
  if (start == std::string::npos) return 0;
  bool negative = false;
  if (text[start] == '-' || text[start] == '+') {
    negative = text[start] == '-';
    ++start;
  }
  // A digit must follow the sign, so that "--1" or "- 1" read as nothing.
  if (start >= text.size() || text[start] < '0' || text[start] > '9') return 0;
  errno = 0;
  const unsigned long long magnitude = std::strtoull(text.c_str() + start, nullptr, 10);
  if (errno == ERANGE || magnitude > UINT32_MAX) return UINT32_MAX;
  const auto value = static_cast<uint32_t>(magnitude);
  // Unsigned subtraction wraps modulo 2^32, so "-1" gives 4294967295. A magnitude past the limit
  // has already returned UINT32_MAX, whatever its sign.
  return negative ? static_cast<uint32_t>(0u - value) : value;
}

double XmlTextToDouble(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}
