// SPDX-License-Identifier: MIT
#include "common/OutputFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestSupport.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

struct NameCase {
  std::string name;
  std::string final_path;
  std::string temporary_path;
};

class TemporaryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(TemporaryNameTest, PartialTagGoesBeforeTheExtension) {
  EXPECT_EQ(OutputFile::TemporaryPathOf(GetParam().final_path), GetParam().temporary_path);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TemporaryNameTest,
    ::testing::Values(NameCase{"Mif", "out/res_vec.mif", "out/res_vec.partiel.mif"},
                      NameCase{"WindowsFolder", "C:\\sortie\\TavroMover_log.csv",
                               "C:\\sortie\\TavroMover_log.partiel.csv"},
                      NameCase{"DotInFolderOnly", "v1.2/res", "v1.2/res.partiel"},
                      NameCase{"DotInWindowsFolderOnly", "a.b\\res", "a.b\\res.partiel"},
                      NameCase{"HiddenFile", "dir/.res", "dir/.res.partiel"},
                      NameCase{"BareName", "res", "res.partiel"},
                      NameCase{"TwoDots", "res.v2.mid", "res.v2.partiel.mid"}),
    [](const ::testing::TestParamInfo<NameCase>& param_info) { return param_info.param.name; });

TEST(OutputFileTest, FinalNameChangesOnlyAtTheCommit) {
  TempDir dir;
  const std::string path = dir.File("r.mif");
  WriteFileBytes(path, "previous run");
  OutputFile file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(file.TemporaryPath(), dir.File("r.partiel.mif"));
  file.Stream() << "new " << 12 << "\r\n";
  ASSERT_TRUE(file.Flush());
  EXPECT_EQ(ReadFileBytes(path), "previous run");
  EXPECT_EQ(ReadFileBytes(file.TemporaryPath()), "new 12\r\n");

  EXPECT_EQ(CommitOutputs({&file}), "");
  EXPECT_EQ(ReadFileBytes(path), "new 12\r\n");
  EXPECT_FALSE(std::filesystem::exists(file.TemporaryPath()));
}

TEST(OutputFileTest, StoppedRunKeepsItsWorkUnderTheTemporaryName) {
  TempDir dir;
  const std::string path = dir.File("r.mid");
  WriteFileBytes(path, "previous run");
  {
    OutputFile file;
    ASSERT_TRUE(file.Open(path));
    file.Stream() << "first feature\r\n";
  }
  EXPECT_EQ(ReadFileBytes(path), "previous run");
  EXPECT_EQ(ReadFileBytes(dir.File("r.partiel.mid")), "first feature\r\n");
}

// Records reach the file together at Flush, never one by one: a writer
// flushing between whole records never leaves half of one on disk.
TEST(OutputFileTest, WritesAreHeldUntilFlushOrTheAutomaticSize) {
  TempDir dir;
  OutputFile file;
  ASSERT_TRUE(file.Open(dir.File("r.mif")));
  file.Stream() << "POINT 1.00 2.00\r\n";
  file.Stream() << "\tSYMBOL (35, 0, 12)\r\n";
  EXPECT_EQ(file.Pending(), 38u);
  EXPECT_EQ(ReadFileBytes(file.TemporaryPath()), "");
  ASSERT_TRUE(file.Flush());
  EXPECT_EQ(file.Pending(), 0u);
  EXPECT_EQ(ReadFileBytes(file.TemporaryPath()), "POINT 1.00 2.00\r\n\tSYMBOL (35, 0, 12)\r\n");

  // A writer that never flushes still has a bounded buffer.
  const std::string line(1000, 'x');
  std::size_t written = 38;
  while (written < OutputFile::kAutoFlushBytes) {
    file.Stream() << line;
    written += line.size();
  }
  EXPECT_TRUE(file.Good());
  EXPECT_EQ(file.Pending(), 0u);
  EXPECT_EQ(ReadFileBytes(file.TemporaryPath()).size(), written);

  // A block past the automatic size goes out at once, after what was held.
  file.Stream() << "held";
  const std::string block(OutputFile::kAutoFlushBytes + 1, 'b');
  file.Stream() << block;
  EXPECT_EQ(file.Pending(), 0u);
  file.Stream() << "after";
  ASSERT_TRUE(file.Flush());
  const std::string bytes = ReadFileBytes(file.TemporaryPath());
  EXPECT_EQ(bytes.substr(written), "held" + block + "after");
}

struct CapacityCase {
  std::string name;
  std::uintmax_t capacity;
  std::size_t writes;  // lines of 10 bytes
  bool good;
};

class OutputCapacityTest : public ::testing::TestWithParam<CapacityCase> {};

// Two files share the capacity as they would share a disk; when it runs out
// nothing is renamed and the previous results stay whole.
TEST_P(OutputCapacityTest, FullDiskFailsTheCommitAndKeepsThePreviousFiles) {
  const CapacityCase& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir.File("a.mif"), "old a");
  WriteFileBytes(dir.File("a.mid"), "old b");
  OutputCapacity capacity{c.capacity};
  OutputFile first;
  OutputFile second;
  ASSERT_TRUE(first.Open(dir.File("a.mif"), &capacity));
  ASSERT_TRUE(second.Open(dir.File("a.mid"), &capacity));
  for (std::size_t i = 0; i < c.writes; ++i) {
    first.Stream() << "123456789\n";
    (void)first.Flush();
    second.Stream() << "abcdefghi\n";
  }
  const std::string failed = CommitOutputs({&first, &second});
  if (c.good) {
    EXPECT_EQ(failed, "");
    EXPECT_EQ(ReadFileBytes(dir.File("a.mif")).size(), 10 * c.writes);
    EXPECT_EQ(ReadFileBytes(dir.File("a.mid")).size(), 10 * c.writes);
    return;
  }
  EXPECT_NE(failed, "");
  EXPECT_EQ(ReadFileBytes(dir.File("a.mif")), "old a");
  EXPECT_EQ(ReadFileBytes(dir.File("a.mid")), "old b");
  // What fitted is kept, and no more.
  EXPECT_EQ(
      ReadFileBytes(first.TemporaryPath()).size() + ReadFileBytes(second.TemporaryPath()).size(),
      c.capacity);
}

INSTANTIATE_TEST_SUITE_P(
    Capacities, OutputCapacityTest,
    ::testing::Values(CapacityCase{"Nothing", 0, 1, false}, CapacityCase{"MidLine", 15, 1, false},
                      CapacityCase{"OneByteShort", 39, 2, false},
                      CapacityCase{"Exact", 40, 2, true}, CapacityCase{"Ample", 1000, 3, true}),
    [](const ::testing::TestParamInfo<CapacityCase>& param_info) { return param_info.param.name; });

TEST(OutputFileTest, FolderInTheWayOfEitherNameCannotBeOpened) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("final.mif"));
  std::filesystem::create_directory(dir.File("temp.partiel.mif"));
  OutputFile blocked_final;
  EXPECT_FALSE(blocked_final.Open(dir.File("final.mif")));
  OutputFile blocked_temporary;
  EXPECT_FALSE(blocked_temporary.Open(dir.File("temp.mif")));
  OutputFile missing_folder;
  EXPECT_FALSE(missing_folder.Open(dir.File("none/r.mif")));
}

TEST(OutputFileTest, FullDeviceFailsTheWrite) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  // /dev/full as the temporary file: every write fails with "no space".
  TempDir dir;
  std::filesystem::create_symlink("/dev/full", dir.File("r.partiel.mif"));
  WriteFileBytes(dir.File("r.mif"), "previous");
  OutputFile file;
  ASSERT_TRUE(file.Open(dir.File("r.mif")));
  file.Stream() << "VERSION 300\r\n";
  EXPECT_FALSE(file.Flush());
  EXPECT_EQ(CommitOutputs({&file}), dir.File("r.mif"));
  EXPECT_EQ(ReadFileBytes(dir.File("r.mif")), "previous");
}

TEST(ReplaceFileTest, ReplacesAnExistingFileAndNeedsASource) {
  TempDir dir;
  WriteFileBytes(dir.File("from"), "new");
  WriteFileBytes(dir.File("to"), "old");
  EXPECT_TRUE(ReplaceFile(dir.File("from"), dir.File("to")));
  EXPECT_EQ(ReadFileBytes(dir.File("to")), "new");
  EXPECT_FALSE(std::filesystem::exists(dir.File("from")));
  EXPECT_FALSE(ReplaceFile(dir.File("from"), dir.File("to")));
  EXPECT_EQ(ReadFileBytes(dir.File("to")), "new");
}

}  // namespace
