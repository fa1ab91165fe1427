// SPDX-License-Identifier: MIT
#include "testsupport/FileBytes.h"

#include <cstring>
#include <fstream>

namespace xgeo_test {

// Serialises integers by shifting, so their byte order does not depend on the host, and doubles by
// copying their memory. The Put functions extend the string, the Set functions overwrite four
// bytes in it, and WriteFileBytes stores the result.
void PutLE16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>(v >> 8));
}

void PutLE32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutBE32(std::string& b, uint32_t v) {
  for (int i = 3; i >= 0; --i)
    b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutDouble(std::string& b, double v) {
  static_assert(sizeof v == 8, "IEEE double");
  char raw[8];
  std::memcpy(raw, &v, 8);
  b.append(raw, 8);
}

void SetLE32(std::string& b, std::size_t at, uint32_t v) {
  // at + 4 must not exceed b.size(), since indexing does not grow the string.
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void SetBE32(std::string& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open sets failbit and write does not clear it, so this test covers both.
  return static_cast<bool>(out);
}

}  // namespace xgeo_test
