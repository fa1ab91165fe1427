#pragma once

#include <cstddef>
#include <string>

// A whole file mapped read-only into memory. Reading a record at any offset
// is then a copy from memory: no system call per seek and no refill of a
// buffer, which is what a layer read in another order than its records costs.
// Only POSIX systems map; elsewhere, and for what cannot be mapped (an empty
// file, a pipe, a device), Map fails and callers read the file instead.
class XFileMapping {
 public:
  XFileMapping() = default;
  ~XFileMapping();
  XFileMapping(const XFileMapping&) = delete;
  XFileMapping& operator=(const XFileMapping&) = delete;

  // Maps the regular, non-empty file at path (unmapping what was mapped).
  [[nodiscard]] bool Map(const std::string& path);
  void Unmap();

  bool IsMapped() const { return data_ != nullptr; }
  const char* Data() const { return data_; }
  std::size_t Size() const { return size_; }

  // Process-wide switch, on by default; off, Map always fails (tests read
  // every file both ways, and a user can rule mapping out).
  static void SetAllowed(bool allowed);
  static bool Allowed();

 private:
  const char* data_ = nullptr;  // owned: the mapping, released by Unmap
  std::size_t size_ = 0;
};
