#pragma once

#include <string>

// ASCII lower-casing, byte by byte: bytes above 127 are left alone whatever
// the code page of the file.
inline std::string LowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}
