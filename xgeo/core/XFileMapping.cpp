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
#define XGEO_HAS_POSIX_FILES 1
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

void XFileMapping::Unmap() {
  copy_.reset();
  data_ = nullptr;
  size_ = 0;
  identity_ = XFileIdentity();
}

#ifdef XGEO_HAS_POSIX_FILES

namespace {

XFileIdentity IdentityOf(const struct stat& info) {
  XFileIdentity identity;
  identity.regular = S_ISREG(info.st_mode);
  identity.size = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
  const auto& when = info.st_mtim;
  identity.modified = static_cast<int64_t>(when.tv_sec) * 1000000000 + when.tv_nsec;
  identity.device = static_cast<uint64_t>(info.st_dev);
  identity.inode = static_cast<uint64_t>(info.st_ino);
  return identity;
}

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

bool XFileIdentity::Of(const std::string& path, XFileIdentity& identity) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  identity = IdentityOf(info);
  return true;
}

bool XFileMapping::Map(const std::string& path, std::size_t limit) {
  Unmap();
  if (!Allowed()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // Only regular files have a size that holds still; a pipe or a device is
  // read as a stream.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
      static_cast<uintmax_t>(info.st_size) > limit) {
    ::close(fd);
    return false;
  }
  const XFileIdentity before = IdentityOf(info);
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  Copy copy = ReadAll(fd, size);
  // A file changed while it was read is not held: the bounded buffer reads
  // it as it is now.
  const bool same = ::fstat(fd, &info) == 0 && IdentityOf(info) == before;
  ::close(fd);
  if (copy == nullptr || !same) return false;
  copy_ = std::move(copy);
  data_ = copy_.get();
  size_ = size;
  identity_ = before;
  return true;
}

#else

bool XFileIdentity::Of(const std::string& path, XFileIdentity& identity) {
  std::error_code error;
  const std::filesystem::path file(path);
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (error) return false;
  identity = XFileIdentity();
  identity.regular = std::filesystem::is_regular_file(status);
  if (!identity.regular) return true;
  identity.size = std::filesystem::file_size(file, error);
  const auto when = std::filesystem::last_write_time(file, error);
  identity.modified = static_cast<int64_t>(when.time_since_epoch().count());
  return !error;
}

// Without POSIX calls, the file is read by the standard library.
bool XFileMapping::Map(const std::string& path, std::size_t limit) {
  Unmap();
  if (!Allowed()) return false;
  XFileIdentity before;
  if (!XFileIdentity::Of(path, before) || !before.regular || before.size == 0 ||
      before.size > limit)
    return false;
  std::ifstream in(path, std::ios::binary);
  const std::size_t size = static_cast<std::size_t>(before.size);
  Copy copy(static_cast<char*>(std::malloc(size)));
  if (copy == nullptr || !in.read(copy.get(), static_cast<std::streamsize>(size))) return false;
  XFileIdentity after;
  if (!XFileIdentity::Of(path, after) || after != before) return false;
  copy_ = std::move(copy);
  data_ = copy_.get();
  size_ = size;
  identity_ = before;
  return true;
}

#endif
