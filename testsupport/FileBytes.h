// SPDX-License-Identifier: MIT
#pragma once

// Little- and big-endian fields appended to (or patched into) a byte string,
// and the string written to a file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace xgeo_test {

void PutLE16(std::string& b, uint16_t v);
void PutLE32(std::string& b, uint32_t v);
void PutBE32(std::string& b, uint32_t v);
// The IEEE double in the host's (little-endian) byte order.
void PutDouble(std::string& b, double v);
void SetLE32(std::string& b, std::size_t at, uint32_t v);
void SetBE32(std::string& b, std::size_t at, uint32_t v);

// Replaces the file with the bytes; false when it cannot be written.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace xgeo_test
