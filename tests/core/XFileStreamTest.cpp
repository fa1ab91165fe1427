// SPDX-License-Identifier: MIT
#include "xgeo/core/XFileStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

// A file several buffers long whose bytes tell their offset apart.
std::string PatternBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::mt19937 gen(7);
  for (char& c : bytes)
    c = static_cast<char>(gen() & 0xFF);
  return bytes;
}

struct Step {
  long long pos;  // seek target; -1: read on from where the stream is
  int length;     // bytes read
};

// The same seeks and reads on an XFileStream and on an ifstream give the same
// bytes, positions and states.
void ExpectSameAsIfstream(const std::string& path, const std::vector<Step>& steps) {
  XFileStream ours;
  ours.open(path);
  std::ifstream reference(path, std::ios::binary);
  ASSERT_TRUE(ours.is_open());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    if (steps[i].pos >= 0) {
      ours.seekg(steps[i].pos);
      reference.seekg(steps[i].pos);
    }
    std::string a(static_cast<std::size_t>(steps[i].length), '\0');
    std::string b = a;
    ours.read(&a[0], steps[i].length);
    reference.read(&b[0], steps[i].length);
    ASSERT_EQ(ours.gcount(), reference.gcount());
    ASSERT_EQ(a, b);
    ASSERT_EQ(ours.good(), reference.good());
    ASSERT_EQ(ours.eof(), reference.eof());
    ASSERT_EQ(static_cast<long long>(ours.tellg()), static_cast<long long>(reference.tellg()));
    if (!ours.good()) {
      ours.clear();
      reference.clear();
    }
  }
}

constexpr long long kBuf = static_cast<long long>(XFileBuf::kBufferSize);

// Every case runs twice: on the file's mapping, and on the buffer that
// reads the file where it cannot be mapped.
class XFileStreamTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    XFileMapping::SetAllowed(GetParam());
    WriteFileBytes(path_, PatternBytes(kSize));
    XFileStream probe;
    probe.open(path_);
    ASSERT_EQ(probe.is_mapped(), GetParam());
  }
  void TearDown() override { XFileMapping::SetAllowed(true); }
  static constexpr long long kSize = 5 * kBuf + 123;
  TempDir dir_;
  std::string path_ = dir_.File("data.bin");
};

TEST_P(XFileStreamTest, ForwardRecordsWithinAndAcrossBuffers) {
  std::vector<Step> steps;
  for (long long pos = 0; pos + 300 < kSize; pos += 700)
    steps.push_back({pos, 300});
  ExpectSameAsIfstream(path_, steps);
}

TEST_P(XFileStreamTest, RecordsInReverseOrder) {
  std::vector<Step> steps;
  for (long long pos = kSize - 300; pos >= 0; pos -= 611)
    steps.push_back({pos, 300});
  steps.push_back({0, 10});
  ExpectSameAsIfstream(path_, steps);
}

TEST_P(XFileStreamTest, EdgesOfTheBufferAndOfTheFile) {
  ExpectSameAsIfstream(path_, {{kBuf - 1, 2},
                               {kBuf, 1},
                               {-1, 3 * kBuf},  // longer than a buffer
                               {kBuf - 1, 1},
                               {kSize - 5, 10},  // reaches the end: eof and fail
                               {kSize, 1},
                               {kSize + 1000, 1},  // a seek past the end then a read
                               {kSize - 4096, 1},
                               {0, 1}});
}

TEST_P(XFileStreamTest, RandomSeeksAndReads) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<long long> pos(-kBuf, kSize + 10);
  std::uniform_int_distribution<int> length(1, 9000);
  std::vector<Step> steps;
  for (int i = 0; i < 2000; ++i) {
    const long long p = pos(gen);
    steps.push_back({p < 0 ? -1 : p, length(gen)});
  }
  ExpectSameAsIfstream(path_, steps);
}

TEST_P(XFileStreamTest, SeekFromTheEndAndLines) {
  WriteFileBytes(path_, "first\r\nsecond\nthird");
  XFileStream in;
  in.open(path_);
  in.seekg(-5, std::ios::end);
  EXPECT_EQ(static_cast<long long>(in.tellg()), 14);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "third");
  in.clear();
  in.seekg(7);
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "second");
  in.seekg(-3, std::ios::cur);
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "nd");
}

TEST_P(XFileStreamTest, PositionsPastTheEndAndEmptyFile) {
  XFileStream in;
  in.open(path_);
  in.seekg(kSize + 50);
  EXPECT_EQ(static_cast<long long>(in.tellg()), kSize + 50);
  in.seekg(-10, std::ios::cur);
  EXPECT_EQ(static_cast<long long>(in.tellg()), kSize + 40);
  char c = 0;
  EXPECT_FALSE(in.read(&c, 1));
  in.clear();
  in.seekg(-3, std::ios::end);
  std::string tail(3, '\0');
  ASSERT_TRUE(in.read(&tail[0], 3));
  EXPECT_EQ(tail, PatternBytes(kSize).substr(kSize - 3));
  in.seekg(-1, std::ios::beg);
  EXPECT_TRUE(in.fail());
  in.close();

  // Nothing to map: read as a stream, and at its end at once.
  WriteFileBytes(path_, "");
  XFileStream empty;
  empty.open(path_);
  ASSERT_TRUE(empty.is_open());
  EXPECT_FALSE(empty.is_mapped());
  EXPECT_EQ(empty.get(), std::char_traits<char>::eof());
}

INSTANTIATE_TEST_SUITE_P(MappedAndRead, XFileStreamTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? std::string("Mapped") : std::string("Read");
                         });

// An input made an hour before the run, so that a rewrite gets another
// time of last change.
void MakeOlder(const std::string& path) {
  std::filesystem::last_write_time(path,
                                   std::filesystem::last_write_time(path) - std::chrono::hours(1));
}

struct ChangeCase {
  const char* name;
  void (*change)(const std::string& path);
};

void Shorten(const std::string& path) {
  std::filesystem::resize_file(path, 1000);
}
void RewriteInPlace(const std::string& path) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(2 * kBuf);
  file.put('!');
}
void ReplaceByRename(const std::string& path) {
  const std::string other = path + ".new";
  WriteFileBytes(other, PatternBytes(5 * kBuf + 123));
  std::filesystem::rename(other, path);
}
void Remove(const std::string& path) {
  std::filesystem::remove(path);
}

class XFileStreamChangeTest : public ::testing::TestWithParam<ChangeCase> {};

// Another program changes a file read through the buffer: the next refill
// gives nothing and says why, and no byte of the file is given again. A held
// file (the default limit) keeps its bytes whatever happens to the file.
TEST_P(XFileStreamChangeTest, ChangeDuringTheReadIsSaid) {
  TempDir dir;
  const std::string path = dir.File("data.bin");
  const std::string bytes = PatternBytes(5 * kBuf + 123);
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "read through the buffer");
    WriteFileBytes(path, bytes);
    MakeOlder(path);
    XFileStream in;
    if (!held) in.set_hold_limit(0);
    in.open(path);
    ASSERT_TRUE(in.is_open());
    ASSERT_EQ(in.is_mapped(), held);
    std::string head(100, '\0');
    ASSERT_TRUE(in.read(&head[0], 100));
    GetParam().change(path);
    std::string far(100, '\0');
    in.seekg(3 * kBuf);
    in.read(&far[0], 100);
    EXPECT_EQ(static_cast<bool>(in), held);
    EXPECT_EQ(in.changed(), !held);
    if (held) {
      EXPECT_EQ(far, bytes.substr(3 * kBuf, 100));
    }
    // Nothing more of a changed file, even where it was read before.
    in.clear();
    in.seekg(10);
    std::string again(50, '\0');
    EXPECT_EQ(static_cast<bool>(in.read(&again[0], 50)), held);
    if (held) {
      EXPECT_EQ(again, bytes.substr(10, 50));
    }
    in.close();
    EXPECT_FALSE(in.changed());
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, XFileStreamChangeTest,
                         ::testing::Values(ChangeCase{"Shortened", Shorten},
                                           ChangeCase{"RewrittenInPlace", RewriteInPlace},
                                           ChangeCase{"ReplacedByRename", ReplaceByRename},
                                           ChangeCase{"Removed", Remove}),
                         [](const ::testing::TestParamInfo<ChangeCase>& param) {
                           return std::string(param.param.name);
                         });

// A held file given back reads on from where it stood, then anywhere,
// as the same file read through the buffer from the start would.
TEST(XFileStreamLetGoTest, ReadsOnFromWhereItStood) {
  TempDir dir;
  const std::string path = dir.File("data.bin");
  const long long size = 5 * kBuf + 123;
  const std::string bytes = PatternBytes(static_cast<std::size_t>(size));
  WriteFileBytes(path, bytes);
  for (const long long at : {0LL, 100LL, 3 * kBuf + 5, size, size + 10}) {
    SCOPED_TRACE("let go at " + std::to_string(at));
    XFileStream in;
    in.open(path);
    ASSERT_TRUE(in.is_mapped());
    in.seekg(at);
    in.let_go_of_copy();
    EXPECT_FALSE(in.is_mapped());
    EXPECT_TRUE(in.is_open());
    EXPECT_EQ(static_cast<long long>(in.tellg()), at);
    const long long length = std::min<long long>(2 * kBuf, size - std::min(at, size));
    std::string on(static_cast<std::size_t>(length), '\0');
    if (length > 0) {
      ASSERT_TRUE(in.read(&on[0], length));
      EXPECT_EQ(on, bytes.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length)));
    }
    // Back, then forward across buffers.
    for (const long long pos : {7LL, 4 * kBuf + 1, kBuf - 3}) {
      std::string got(100, '\0');
      in.clear();
      in.seekg(pos);
      ASSERT_TRUE(in.read(&got[0], 100));
      EXPECT_EQ(got, bytes.substr(static_cast<std::size_t>(pos), 100));
    }
    EXPECT_FALSE(in.changed());
    in.let_go_of_copy();  // nothing held: nothing to do
    EXPECT_FALSE(in.changed());
  }
}

// Changed by another program while it was held: given back, it is said
// changed and gives no more bytes, rather than others than those copied.
TEST_P(XFileStreamChangeTest, ChangedWhileHeldIsSaidWhenLetGo) {
  TempDir dir;
  const std::string path = dir.File("data.bin");
  const std::string bytes = PatternBytes(5 * kBuf + 123);
  WriteFileBytes(path, bytes);
  MakeOlder(path);
  XFileStream in;
  in.open(path);
  ASSERT_TRUE(in.is_mapped());
  in.seekg(10);
  GetParam().change(path);
  in.let_go_of_copy();
  EXPECT_TRUE(in.changed());
  std::string got(50, '\0');
  EXPECT_FALSE(in.read(&got[0], 50));
}

// Nothing changed: a file read through the buffer to its end is not said
// changed.
TEST(XFileStreamOpenTest, UnchangedFileReadThroughTheBufferIsNotChanged) {
  TempDir dir;
  const std::string path = dir.File("data.bin");
  const std::string bytes = PatternBytes(3 * kBuf + 7);
  WriteFileBytes(path, bytes);
  XFileStream in;
  in.set_hold_limit(0);
  in.open(path);
  std::string all(bytes.size() + 10, '\0');
  in.read(&all[0], static_cast<std::streamsize>(all.size()));
  EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(all.substr(0, bytes.size()), bytes);
  EXPECT_FALSE(in.changed());
}

TEST(XFileStreamOpenTest, MissingFileAndSecondOpenFail) {
  TempDir dir;
  XFileStream in;
  in.open(dir.File("missing.bin"));
  EXPECT_FALSE(in.is_open());
  EXPECT_TRUE(in.fail());
  WriteFileBytes(dir.File("a.bin"), "abc");
  in.clear();
  in.open(dir.File("a.bin"));
  ASSERT_TRUE(in.is_open());
  EXPECT_TRUE(in.good());
  in.open(dir.File("a.bin"));  // already open, as an ifstream refuses
  EXPECT_TRUE(in.fail());
  in.close();
  EXPECT_FALSE(in.is_open());
  in.clear();
  in.seekg(0);
  EXPECT_TRUE(in.fail());  // a closed stream cannot seek
}

}  // namespace
