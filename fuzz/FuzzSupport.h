// SPDX-License-Identifier: MIT
#pragma once

// Shared by the fuzz harnesses: multi-file inputs are one byte string split
// at marker lines (GDAL's "fuzzer-friendly archive" idea), written to a
// private temporary folder before the reader opens them.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// The entry point each harness defines, called by libFuzzer or by the replay
// main.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace xgeo_fuzz {

// The folder is created once per process and reused by every input.
inline const std::string& WorkDir() {
  static const std::string dir = [] {
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string templ = base + "/xgeo-fuzz-XXXXXX";
    std::vector<char> buffer(templ.begin(), templ.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return dir;
}

inline std::string WriteInput(const std::string& name, const std::string& bytes) {
  const std::string path = WorkDir() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Splits the input at the first marker; the second part is empty when there
// is no marker.
inline void SplitInput(const uint8_t* data, std::size_t size, const std::string& marker,
                       std::string& first, std::string& second) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  const auto at = all.find(marker);
  if (at == std::string::npos) {
    first = all;
    second.clear();
    return;
  }
  first = all.substr(0, at);
  second = all.substr(at + marker.size());
}

}  // namespace xgeo_fuzz
