// SPDX-License-Identifier: MIT
#include "common/RunLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>

#include "common/SystemReason.h"
#include "support/TestSupport.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

// Exercises the lock file that keeps two runs from writing the same outputs, within one process,
// between processes, and where the lock cannot be made. Take either succeeds and leaves the
// holder's process id in the file, or fails and explains itself on the stream it is given. The
// tests across processes fork a child that takes the lock, then check what the parent is told
// while the child lives and after it has ended. This helper builds the refusal expected while a
// lock is held.
std::string BusyMessage(const std::string& path, long pid) {
  return "Une autre execution (processus " + std::to_string(pid) +
         ") ecrit deja ces fichiers de sortie (verrou " + path +
         ") : attendez sa fin ou choisissez une autre sortie\n";
}

TEST(RunLockTest, SecondTakerStopsUntilTheFirstReleases) {
  TempDir dir;
  const std::string path = RunLock::PathFor(dir.File("res"));
  EXPECT_EQ(path, dir.File("res.verrou"));
  std::ostringstream err;
  RunLock first;
  ASSERT_TRUE(first.Take(path, err)) << err.str();
  EXPECT_EQ(ReadFileBytes(path), std::to_string(getpid()) + "\n");
  RunLock second;
  // The holder is this same process, yet the second object is refused: the lock belongs to one
  // RunLock, not to the process as a whole.
  EXPECT_FALSE(second.Take(path, err));
  EXPECT_EQ(err.str(), BusyMessage(path, getpid()));
  first.Release();
  EXPECT_FALSE(std::filesystem::exists(path));
  err.str("");
  EXPECT_TRUE(second.Take(path, err));
  EXPECT_EQ(err.str(), "");
}

// Another process holds the lock: refused, naming it; once it has ended,
// taken.
TEST(RunLockTest, LockOfAnotherProcessIsRefusedWhileItLives) {
  TempDir dir;
  const std::string path = dir.File("TarvoMover.verrou");
  // One pipe for each direction: the child reports whether it got the lock, then waits for the
  // parent's byte before releasing it.
  int to_child[2];
  int from_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(from_child), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::ostringstream child_err;
    RunLock held;
    const char taken = held.Take(path, child_err) ? 'y' : 'n';
    (void)write(from_child[1], &taken, 1);
    // This read blocks until the parent writes, which keeps the lock held while the parent makes
    // its attempt.
    char go = 0;
    (void)read(to_child[0], &go, 1);
    held.Release();
    // Leaves without running destructors or exit handlers, so the child neither destroys its copy
    // of dir nor carries on with the remaining tests.
    _exit(0);
  }
  char taken = 0;
  ASSERT_EQ(read(from_child[0], &taken, 1), 1);
  // Waiting for this byte ensures the child already holds the lock; otherwise the parent could get
  // there first.
  ASSERT_EQ(taken, 'y');
  std::ostringstream err;
  RunLock mine;
  EXPECT_FALSE(mine.Take(path, err));
  EXPECT_EQ(err.str(), BusyMessage(path, child));
  const char go = 'g';
  ASSERT_EQ(write(to_child[1], &go, 1), 1);
  int status = 0;
  // The child has released the lock and ended once this returns, so the next Take cannot race with
  // it.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  err.str("");
  EXPECT_TRUE(mine.Take(path, err));
  // No takeover warning here, since the child released the lock before ending, unlike in the next
  // test.
  EXPECT_EQ(err.str(), "");
  for (const int fd : {to_child[0], to_child[1], from_child[0], from_child[1]})
    close(fd);
}

// A process that died holding the lock (killed, its machine lost) leaves
// the file; the lock itself died with it, and the next run takes it over.
TEST(RunLockTest, LockLeftByADeadProcessIsTakenOver) {
  TempDir dir;
  const std::string path = dir.File("res.verrou");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::ostringstream child_err;
    RunLock* held = new RunLock;  // never released: the process just ends
    _exit(held->Take(path, child_err) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The file outlives the child and still names it; the takeover message below gets its process
  // number from this case.
  ASSERT_EQ(ReadFileBytes(path), std::to_string(child) + "\n");
  std::ostringstream err;
  RunLock mine;
  EXPECT_TRUE(mine.Take(path, err));
  EXPECT_EQ(err.str(), "Attention : verrou " + path + " du processus " + std::to_string(child) +
                           ", termine, repris\n");
  // Taking over replaces the dead process's id with our own, so a later refusal would name the
  // right holder.
  EXPECT_EQ(ReadFileBytes(path), std::to_string(getpid()) + "\n");
}

TEST(RunLockTest, LinkAtTheLockNameIsNeverFollowed) {
  TempDir dir;
  const std::string path = dir.File("res.verrou");
  WriteFileBytes(dir.File("victim.txt"), "victim");
  std::filesystem::create_symlink(dir.File("victim.txt"), path);
  std::ostringstream err;
  RunLock lock;
  // Nobody holds this lock; the link alone causes the refusal, and both the link and its target
  // must stay as they were.
  EXPECT_FALSE(lock.Take(path, err));
  EXPECT_EQ(err.str(),
            "Creation impossible du verrou " + path + " : lien symbolique, jamais suivi\n");
  EXPECT_EQ(ReadFileBytes(dir.File("victim.txt")), "victim");
  EXPECT_TRUE(std::filesystem::is_symlink(path));
}

// A lock that cannot be made says why: a read-only or missing folder gave
// the same bare "Creation impossible du verrou" as every other cause.
TEST(RunLockTest, ALockThatCannotBeMadeSaysWhy) {
  TempDir dir;
  WriteFileBytes(dir.File("fichier"), "x");
  // A folder placed at the lock's own name, for the third case below.
  std::filesystem::create_directory(dir.File("dossier.verrou"));
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {dir.File("absent/res.verrou"), "repertoire absent"},
      {dir.File("fichier/res.verrou"), "un element du chemin n'est pas un repertoire"},
      {dir.File("dossier.verrou"), "c'est un repertoire"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::ostringstream err;
    RunLock lock;
    EXPECT_FALSE(lock.Take(c.path, err));
    EXPECT_EQ(err.str(), "Creation impossible du verrou " + c.path + " : " + c.reason + "\n");
  }
  // Those a test run as root cannot meet; their own words, not the
  // system's English.
  EXPECT_EQ(SystemReason(EACCES), "droits insuffisants (repertoire en lecture seule ?)");
  EXPECT_EQ(SystemReason(EROFS), "systeme de fichiers en lecture seule");
  EXPECT_EQ(SystemReason(ENOSPC), "disque plein");
  EXPECT_EQ(SystemReason(EIO), "erreur systeme " + std::to_string(EIO));
}

}  // namespace
