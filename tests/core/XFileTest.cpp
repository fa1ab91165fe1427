// SPDX-License-Identifier: MIT
#include "xgeo/core/XFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"
#include "xgeo/core/XFileManager.h"

namespace {

using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

// Goes through Access on every call, so it also reopens a file whose stream was taken away. The
// markers are longer than one character and cannot be mistaken for file content.
std::string ReadFirstByte(XFile& file) {
  XFileStream* in = file.Access();
  if (in == nullptr) return "<none>";
  // A stream that is still open stays where the last read left it.
  in->seekg(0);
  char c = 0;
  in->read(&c, 1);
  return in->good() ? std::string(1, c) : "<fail>";
}

TEST(XFileTest, AccessOpensAtOffsetZeroAndReopensAfterEnd) {
  TempDir dir;
  WriteFileBytes(dir.File("a.bin"), "xyz");
  XFile file;
  file.SetPath(dir.File("a.bin"));
  EXPECT_EQ(ReadFirstByte(file), "x");
  XFileStream* in = file.Access();
  ASSERT_NE(in, nullptr);
  char buf[8];
  // Asking for 8 bytes of a 3-byte file sets both eof and fail.
  in->read(buf, 8);  // past the end: the stream is no longer good
  EXPECT_FALSE(in->good());
  EXPECT_EQ(ReadFirstByte(file), "x");  // reopened transparently
}

// A file held whole, closed (its stream taken by another file) and opened
// again after another program changed it: the offsets its reader kept no
// longer describe it, so it is not read again.
TEST(XFileTest, FileChangedBeforeAReopenIsNotReadAgain) {
  TempDir dir;
  WriteFileBytes(dir.File("a.bin"), "xyz");
  XFile file;
  file.SetPath(dir.File("a.bin"));
  EXPECT_EQ(ReadFirstByte(file), "x");
  file.Close();
  EXPECT_EQ(ReadFirstByte(file), "x");  // the same file: reopened
  file.Close();
  EXPECT_FALSE(file.Changed());
  WriteFileBytes(dir.File("a.bin"), "xy");
  EXPECT_EQ(ReadFirstByte(file), "<none>");
  EXPECT_TRUE(file.Changed());
  // A file read through the buffer says so while it still holds its stream.
  WriteFileBytes(dir.File("b.bin"), std::string(100000, 'b'));
  XFile large;
  large.SetPath(dir.File("b.bin"));
  large.SetHoldLimit(10);
  EXPECT_EQ(ReadFirstByte(large), "b");
  std::filesystem::resize_file(dir.File("b.bin"), 10);
  XFileStream* in = large.Access();
  ASSERT_NE(in, nullptr);
  in->seekg(90000);
  EXPECT_EQ(in->get(), std::char_traits<char>::eof());
  EXPECT_TRUE(large.Changed());
  EXPECT_EQ(large.Access(), nullptr);
}

TEST(XFileTest, MissingFileFailsAccess) {
  TempDir dir;
  XFile file;
  file.SetPath(dir.File("missing.bin"));
  EXPECT_EQ(file.Access(), nullptr);
}

TEST(XFileTest, FileOpenedTwiceHoldsOneStreamAndTwoEntries) {
  TempDir dir;
  WriteFileBytes(dir.File("a.bin"), "a");
  XFileManager& manager = XFileManager::Global();
  // Counts are compared with this starting value rather than with zero.
  const std::size_t in_use = manager.StreamsInUse();
  XFile file;
  file.SetPath(dir.File("a.bin"));
  EXPECT_TRUE(manager.Open(file));
  EXPECT_TRUE(manager.Open(file));
  EXPECT_EQ(manager.EntriesOf(file), 2u);
  EXPECT_EQ(manager.StreamsInUse(), in_use + 1);
  // One Close removes both entries and gives back the single stream.
  file.Close();
  EXPECT_EQ(manager.EntriesOf(file), 0u);
  EXPECT_FALSE(file.HoldsStream());
  EXPECT_EQ(manager.StreamsInUse(), in_use);
}

TEST(XFileTest, The129thFileTakesTheStreamOfTheFirstWhichReopensTransparently) {
  TempDir dir;
  XFileManager& manager = XFileManager::Global();
  // Leftover entries would be older than file 0 and be evicted in its place.
  ASSERT_EQ(manager.EntryCount(), 0u) << "another test left files open";
  std::vector<std::unique_ptr<XFile>> files;
  for (int i = 0; i < 129; ++i) {
    const std::string path = dir.File("f" + std::to_string(i));
    // Neighbouring files hold different letters, so a stream handed to the wrong file would show
    // in the byte read.
    WriteFileBytes(path, std::string(1, static_cast<char>('A' + i % 26)));
    files.push_back(std::make_unique<XFile>());
    files.back()->SetPath(path);
    ASSERT_EQ(ReadFirstByte(*files.back()), std::string(1, static_cast<char>('A' + i % 26)));
  }
  EXPECT_FALSE(files[0]->HoldsStream());
  EXPECT_TRUE(files[1]->HoldsStream());
  EXPECT_TRUE(files[128]->HoldsStream());
  EXPECT_EQ(manager.StreamsInUse(), 128u);
  // Reading the first file again evicts the oldest remaining entry (file 1).
  EXPECT_EQ(ReadFirstByte(*files[0]), "A");
  EXPECT_TRUE(files[0]->HoldsStream());
  EXPECT_FALSE(files[1]->HoldsStream());
  // File 1 reopens in its turn, again at the cost of another file's stream, so the total stays
  // within 128.
  EXPECT_EQ(ReadFirstByte(*files[1]), "B");
  EXPECT_LE(manager.StreamsInUse(), 128u);
  // Destroying the files removes their entries and frees their streams.
  files.clear();
  EXPECT_EQ(manager.EntryCount(), 0u);
  EXPECT_EQ(manager.StreamsInUse(), 0u);
}

TEST(XFileTest, EvictionFollowsOpenOrderNotReadOrder) {
  TempDir dir;
  XFileManager& manager = XFileManager::Global();
  std::vector<std::unique_ptr<XFile>> files;
  for (int i = 0; i < 128; ++i) {
    const std::string path = dir.File("g" + std::to_string(i));
    WriteFileBytes(path, "g");
    files.push_back(std::make_unique<XFile>());
    files.back()->SetPath(path);
    ASSERT_TRUE(manager.Open(*files.back()));
  }
  // File 0 reopened: it still has its old entry at the back of the list.
  ASSERT_TRUE(manager.Open(*files[0]));
  XFile extra;
  WriteFileBytes(dir.File("extra"), "e");
  extra.SetPath(dir.File("extra"));
  // This needs a 129th stream. File 0 was opened most recently, but its first entry is still the
  // oldest, so it loses its stream and file 1 keeps its own.
  EXPECT_EQ(ReadFirstByte(extra), "e");
  EXPECT_FALSE(files[0]->HoldsStream());
  EXPECT_TRUE(files[1]->HoldsStream());
}

// Threads reading files of their own at once, more than the pool holds in
// all: every read gives its file's bytes (a stream taken by another thread in
// the middle of a read would give another file's, or none), and the pool
// lends no more than a stream per thread beyond its capacity.
TEST(XFileTest, ThreadsReadingTheirOwnFilesAtOnceNeverTakeEachOthersStreams) {
  constexpr int kThreads = 4;
  constexpr int kFilesPerThread = 60;  // 240 in all, for 128 streams
  constexpr int kRounds = 5;
  TempDir dir;
  XFileManager& manager = XFileManager::Global();
  ASSERT_EQ(manager.EntryCount(), 0u) << "another test left files open";
  std::vector<std::vector<std::unique_ptr<XFile>>> files(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kFilesPerThread; ++i) {
      const std::string path = dir.File("t" + std::to_string(t) + "_" + std::to_string(i));
      WriteFileBytes(path, std::string(1, static_cast<char>('a' + t)) + std::to_string(i));
      files[t].push_back(std::make_unique<XFile>());
      files[t].back()->SetPath(path);
    }
  }
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&files, &wrong, t] {
      for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kFilesPerThread; ++i) {
          XFileStream* in = files[t][i]->Access();
          std::string text;
          if (in != nullptr) {
            in->seekg(0);
            std::getline(*in, text);
          }
          if (text != std::string(1, static_cast<char>('a' + t)) + std::to_string(i)) ++wrong[t];
        }
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(wrong[t], 0) << "thread " << t;
  EXPECT_LE(manager.StreamsInUse(), manager.Capacity() + kThreads);
  EXPECT_LE(manager.PoolSize(), manager.Capacity() + kThreads);
  files.clear();
  EXPECT_EQ(manager.EntryCount(), 0u);
  EXPECT_EQ(manager.StreamsInUse(), 0u);
}

}  // namespace
