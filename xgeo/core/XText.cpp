// SPDX-License-Identifier: MIT
#include "xgeo/core/XText.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

// Formats, lower-cases and escapes text, each function returning a new string.
std::string TextFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // Measuring uses up a va_list, so it runs on the copy and leaves args for the real print. An
  // error (negative) or a zero length gives an empty text.
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (needed > 0) {
    // One byte more for the terminating null, which assign then leaves out.
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    text.assign(buffer.data(), static_cast<std::size_t>(needed));
  }
  va_end(args);
  return text;
}

std::string TextToLower(const std::string& text) {
  std::string lower(text);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string TextEscapeControls(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7f) {
      // Byte 0x1b becomes the four characters \x1b, high half first.
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}
