#include "xgeo/core/XFileMapping.h"

#include <atomic>
#include <cstdint>
#include <limits>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define XGEO_HAS_MMAP 1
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

#ifdef XGEO_HAS_MMAP

bool XFileMapping::Map(const std::string& path) {
  Unmap();
  if (!Allowed()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  void* mapped = MAP_FAILED;
  // Only regular files have a size that holds still; a pipe or a device is
  // read as a stream.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<uintmax_t>(info.st_size) <= std::numeric_limits<std::size_t>::max() / 2) {
    mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  }
  ::close(fd);  // the mapping keeps the file
  if (mapped == MAP_FAILED) return false;
  data_ = static_cast<const char*>(mapped);
  size_ = static_cast<std::size_t>(info.st_size);
  return true;
}

void XFileMapping::Unmap() {
  if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
}

#else

bool XFileMapping::Map(const std::string&) {
  return false;
}

void XFileMapping::Unmap() {
  data_ = nullptr;
  size_ = 0;
}

#endif
