// SPDX-License-Identifier: MIT
#include "common/RunLock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/SystemReason.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <share.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// Lock files removed and made again by other runs between our open and our
// lock are followed this many times before giving up.
constexpr int kAttempts = 8;

#ifdef _WIN32
long ProcessId() {
  return static_cast<long>(_getpid());
}
#else
long ProcessId() {
  return static_cast<long>(getpid());
}
#endif

// The process id written in the lock file, 0 when none can be read.
long HolderOf(int fd) {
  char text[32] = {};
#ifdef _WIN32
  (void)_lseek(fd, 0, SEEK_SET);
  const int n = _read(fd, text, sizeof text - 1);
#else
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
#endif
  if (n <= 0) return 0;
  text[n] = '\0';
  return std::strtol(text, nullptr, 10);
}

bool WriteProcessId(int fd) {
  const std::string text = std::to_string(ProcessId()) + "\n";
#ifdef _WIN32
  if (_chsize_s(fd, 0) != 0) return false;
  (void)_lseek(fd, 0, SEEK_SET);
  return _write(fd, text.data(), static_cast<unsigned>(text.size())) ==
         static_cast<int>(text.size());
#else
  if (ftruncate(fd, 0) != 0) return false;
  return pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
#endif
}

void Refused(const std::string& path, const std::string& reason, std::ostream& err) {
  err << "Creation impossible du verrou " << path << " : " << reason << "\n";
}

void Busy(const std::string& path, long holder, std::ostream& err) {
  err << "Une autre execution";
  if (holder > 0) err << " (processus " << holder << ")";
  err << " ecrit deja ces fichiers de sortie (verrou " << path
      << ") : attendez sa fin ou choisissez une autre sortie\n";
}

}  // namespace

RunLock::~RunLock() {
  Release();
}

std::string RunLock::PathFor(const std::string& base) {
  return base + ".verrou";
}

#ifdef _WIN32

bool RunLock::Take(const std::string& path, std::ostream& err) {
  Release();
  // Opened without sharing: a second run cannot open it while the first
  // lives, and Windows closes the handles of a dead process.
  int fd = -1;
  if (_sopen_s(&fd, path.c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _SH_DENYRW,
               _S_IREAD | _S_IWRITE) != 0) {
    if (errno == EACCES) {
      Busy(path, 0, err);
    } else {
      Refused(path, SystemReason(errno), err);
    }
    return false;
  }
  const long previous = HolderOf(fd);
  if (!WriteProcessId(fd)) {
    (void)_close(fd);
    Refused(path, SystemReason(errno), err);
    return false;
  }
  if (previous > 0)
    err << "Attention : verrou " << path << " du processus " << previous << ", termine, repris\n";
  fd_ = fd;
  path_ = path;
  return true;
}

void RunLock::Release() {
  if (fd_ < 0) return;
  (void)_close(fd_);
  fd_ = -1;
  (void)std::remove(path_.c_str());
}

#else

bool RunLock::Take(const std::string& path, std::ostream& err) {
  Release();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      Refused(path, SystemReason(errno), err);
      return false;
    }
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      (void)close(fd);
      Refused(path, "ce n'est pas un fichier ordinaire", err);
      return false;
    }
    int locked = -1;
    do {
      locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      const int error = errno;
      const long holder = HolderOf(fd);
      (void)close(fd);
      if (error == EWOULDBLOCK) {
        Busy(path, holder, err);
      } else {
        Refused(path, SystemReason(error), err);
      }
      return false;
    }
    // The run that held it may have removed the file between our open and
    // our lock: the lock is then on a file no longer named; take the new one.
    struct stat named {};
    if (lstat(path.c_str(), &named) != 0 || named.st_ino != opened.st_ino ||
        named.st_dev != opened.st_dev) {
      (void)close(fd);
      continue;
    }
    // A pid in a file nobody locks is that of a process that ended without
    // removing it.
    const long previous = HolderOf(fd);
    if (!WriteProcessId(fd)) {
      const int error = errno;
      (void)close(fd);
      Refused(path, SystemReason(error), err);
      return false;
    }
    if (previous > 0)
      err << "Attention : verrou " << path << " du processus " << previous << ", termine, repris\n";
    fd_ = fd;
    path_ = path;
    return true;
  }
  Busy(path, 0, err);
  return false;
}

void RunLock::Release() {
  if (fd_ < 0) return;
  // Removed while still held, so that no run takes a name about to vanish.
  (void)unlink(path_.c_str());
  (void)close(fd_);
  fd_ = -1;
}

#endif
