// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>

// A whole file held read-only in memory. Reading a record at any offset is
// then a copy from memory: no system call per seek and no refill of a
// buffer, which is what a layer read in another order than its records costs.
// A file up to kCopyLimit is read into memory: another program that shortens
// or rewrites it during the run changes nothing here (a shortened mapping
// would stop the process with SIGBUS). A larger file is mapped, on POSIX
// systems only. What cannot be held (an empty file, a pipe, a device, a
// large file elsewhere) fails Map, and callers read the file instead.
class XFileMapping {
 public:
  static constexpr std::size_t kCopyLimit = std::size_t{256} * 1024 * 1024;

  XFileMapping() = default;
  ~XFileMapping();
  XFileMapping(const XFileMapping&) = delete;
  XFileMapping& operator=(const XFileMapping&) = delete;

  // Holds the regular, non-empty file at path (releasing what was held).
  [[nodiscard]] bool Map(const std::string& path);
  void Unmap();

  bool IsMapped() const { return data_ != nullptr; }
  const char* Data() const { return data_; }
  std::size_t Size() const { return size_; }

  // Process-wide switch, on by default; off, Map always fails (tests read
  // every file both ways, and a user can rule holding files out).
  static void SetAllowed(bool allowed);
  static bool Allowed();

  // A file's bytes read into memory, released with std::free.
  struct FreeBytes {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  using Copy = std::unique_ptr<char, FreeBytes>;

 private:
  void TakeCopy(Copy copy, std::size_t size);

  Copy copy_;                   // the file's bytes, when read rather than mapped
  const char* data_ = nullptr;  // copy_, or owned: the mapping, released by Unmap
  std::size_t size_ = 0;
};
