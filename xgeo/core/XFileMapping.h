// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

// What tells a file's version apart: a file another program shortens,
// rewrites or replaces gets another identity.
struct XFileIdentity {
  uint64_t size = 0;
  int64_t modified = 0;  // nanoseconds, as the system counts them
  uint64_t device = 0;
  uint64_t inode = 0;
  bool regular = false;  // false: no size that holds still (a pipe, a device)

  // The identity of the file at path now; false when it cannot be read.
  [[nodiscard]] static bool Of(const std::string& path, XFileIdentity& identity);
  bool operator==(const XFileIdentity& o) const {
    return size == o.size && modified == o.modified && device == o.device && inode == o.inode &&
           regular == o.regular;
  }
  bool operator!=(const XFileIdentity& o) const { return !(*this == o); }
};

// A whole file held read-only in memory. Reading a record at any offset is
// then a copy from memory: no system call per seek and no refill of a
// buffer, which is what a layer read in another order than its records costs.
// A file up to the hold limit (kCopyLimit unless the reader says otherwise)
// is read into memory at once: another program that shortens or rewrites it
// during the run changes nothing here. What cannot be held (a larger file,
// an empty one, a pipe, a device) fails Hold, and callers read the file
// through a bounded buffer that notices a change (XFileBuf).
//
// Larger files are not mapped: a mapped file shortened by another program
// stops the process with SIGBUS at the first access beyond its new end. A
// handler turning that signal into an error would have to be installed for
// the whole process (which the library never does), and the only place it
// may jump back to safely is a copy out of the mapping that holds no lock
// and owns nothing: every access would go through such a copy into a
// buffer, which is what the bounded buffer does with one read per refill,
// without any signal.
class XFileMapping {
 public:
  static constexpr std::size_t kCopyLimit = std::size_t{256} * 1024 * 1024;

  XFileMapping() = default;
  ~XFileMapping();
  XFileMapping(const XFileMapping&) = delete;
  XFileMapping& operator=(const XFileMapping&) = delete;

  // Reads the regular, non-empty file at path of at most limit bytes into
  // memory (releasing what was held).
  [[nodiscard]] bool Map(const std::string& path, std::size_t limit = kCopyLimit);
  void Unmap();

  bool IsMapped() const { return data_ != nullptr; }
  const char* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  // The file's identity when it was read.
  const XFileIdentity& Identity() const { return identity_; }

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
  Copy copy_;                   // the file's bytes
  const char* data_ = nullptr;  // copy_.get(), or null
  std::size_t size_ = 0;
  XFileIdentity identity_;
};
