// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>

// One run at a time per set of outputs. The first run takes the lock file
// of its outputs ("<base>.verrou") and holds it until it ends; a second run
// into the same outputs stops at once, naming the process that holds it.
// The lock is the system's lock on the open file (flock), which dies with
// its process: a file left by a process that was killed or lost its machine
// is taken over by the next run, which says so.
class RunLock {
 public:
  RunLock() = default;
  ~RunLock();  // releases the lock and removes its file
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // Takes the lock at path; false, with the French reason on err, when
  // another process holds it or the file cannot be created (something
  // already holds its name that is not a lock file of ours, a link
  // included).
  [[nodiscard]] bool Take(const std::string& path, std::ostream& err);
  // Releases the lock and removes its file; nothing when none is held.
  void Release();

  bool Held() const { return fd_ >= 0; }

  // "<base>.verrou".
  static std::string PathFor(const std::string& base);

 private:
  int fd_ = -1;
  std::string path_;
};
