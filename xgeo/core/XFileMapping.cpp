// SPDX-License-Identifier: MIT
#include "xgeo/core/XFileMapping.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#define XGEO_HAS_MMAP 1
#else
#include <filesystem>
#include <fstream>
#include <system_error>
#endif

namespace {
std::atomic<bool> mapping_allowed{true};
}  // namespace

XFileMapping::~XFileMapping() {
  Unmap();
}

void XFileMapping::SetAllowed(bool allowed) {
  mapping_allowed = allowed;
}

bool XFileMapping::Allowed() {
  return mapping_allowed;
}

void XFileMapping::TakeCopy(Copy copy, std::size_t size) {
  copy_ = std::move(copy);
  data_ = copy_.get();
  size_ = size;
}

#ifdef XGEO_HAS_MMAP

namespace {

// Room for size bytes, in large pages where the system gives them on
// request (transparent huge pages in "madvise" mode): reading a file is then
// as quick as mapping it. The advice concerns this block only, whole pages
// of its own. Null when the system has no memory to give.
XFileMapping::Copy Allocate(std::size_t size) {
#if defined(MADV_HUGEPAGE)
  constexpr std::size_t kLargePage = std::size_t{2} * 1024 * 1024;
  const std::size_t room = (size + kLargePage - 1) / kLargePage * kLargePage;
  void* bytes = nullptr;
  if (::posix_memalign(&bytes, kLargePage, room) != 0) return XFileMapping::Copy();
  (void)::madvise(bytes, room, MADV_HUGEPAGE);
  return XFileMapping::Copy(static_cast<char*>(bytes));
#else
  return XFileMapping::Copy(static_cast<char*>(std::malloc(size)));
#endif
}

// The size bytes of the open file, from its start; null when it holds fewer
// by now.
XFileMapping::Copy ReadAll(int fd, std::size_t size) {
  XFileMapping::Copy copy = Allocate(size);
  if (copy == nullptr) return copy;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, copy.get() + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return XFileMapping::Copy();
    done += static_cast<std::size_t>(got);
  }
  return copy;
}

}  // namespace

bool XFileMapping::Map(const std::string& path) {
  Unmap();
  if (!Allowed()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // Only regular files have a size that holds still; a pipe or a device is
  // read as a stream.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
      static_cast<uintmax_t>(info.st_size) > std::numeric_limits<std::size_t>::max() / 2) {
    ::close(fd);
    return false;
  }
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  if (size <= kCopyLimit) {
    Copy copy = ReadAll(fd, size);
    ::close(fd);
    if (copy == nullptr) return false;
    TakeCopy(std::move(copy), size);
    return true;
  }
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);  // the mapping keeps the file
  if (mapped == MAP_FAILED) return false;
  data_ = static_cast<const char*>(mapped);
  size_ = size;
  return true;
}

void XFileMapping::Unmap() {
  if (data_ != nullptr && copy_ == nullptr) ::munmap(const_cast<char*>(data_), size_);
  copy_.reset();
  data_ = nullptr;
  size_ = 0;
}

#else

// Without a system mapping, only what can be copied is held.
bool XFileMapping::Map(const std::string& path) {
  Unmap();
  if (!Allowed()) return false;
  std::error_code error;
  const std::filesystem::path file(path);
  if (!std::filesystem::is_regular_file(file, error)) return false;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size == 0 || size > kCopyLimit) return false;
  std::ifstream in(path, std::ios::binary);
  Copy copy(static_cast<char*>(std::malloc(static_cast<std::size_t>(size))));
  if (copy == nullptr || !in.read(copy.get(), static_cast<std::streamsize>(size))) return false;
  TakeCopy(std::move(copy), static_cast<std::size_t>(size));
  return true;
}

void XFileMapping::Unmap() {
  copy_.reset();
  data_ = nullptr;
  size_ = 0;
}

#endif
