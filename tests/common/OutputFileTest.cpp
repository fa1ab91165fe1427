// SPDX-License-Identifier: MIT
#include "common/OutputFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/RunTagSupport.h"
#include "support/TestSupport.h"

namespace {

using xgeo_test::PinnedRunTag;
using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

// The name becomes the suffix of the generated test's name, so it must be unique and made of
// letters, digits or underscores.
struct NameCase {
  std::string name;
  std::string final_path;
  std::string temporary_path;
};

class TemporaryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(TemporaryNameTest, PartialTagAndRunTagGoBeforeTheExtension) {
  const PinnedRunTag tag("77-0123abcd");
  EXPECT_EQ(OutputFile::TemporaryPathOf(GetParam().final_path), GetParam().temporary_path);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TemporaryNameTest,
    ::testing::Values(NameCase{"Mif", "out/res_vec.mif", "out/res_vec.partiel.77-0123abcd.mif"},
                      NameCase{"WindowsFolder", "C:\\sortie\\TavroMover_log.csv",
                               "C:\\sortie\\TavroMover_log.partiel.77-0123abcd.csv"},
                      NameCase{"DotInFolderOnly", "v1.2/res", "v1.2/res.partiel.77-0123abcd"},
                      NameCase{"DotInWindowsFolderOnly", "a.b\\res",
                               "a.b\\res.partiel.77-0123abcd"},
                      NameCase{"HiddenFile", "dir/.res", "dir/.res.partiel.77-0123abcd"},
                      NameCase{"BareName", "res", "res.partiel.77-0123abcd"},
                      NameCase{"TwoDots", "res.v2.mid", "res.v2.partiel.77-0123abcd.mid"}),
    [](const ::testing::TestParamInfo<NameCase>& param_info) { return param_info.param.name; });

// Each run has a tag of its own: the process id, then random digits, so
// that two runs of one process or of two never share a temporary name.
TEST(RunTagTest, ProcessIdAndRandomDigitsNewForEachRun) {
  const std::string first = OutputFile::RunTag();
  EXPECT_TRUE(std::regex_match(first, std::regex("[0-9]+-[0-9a-f]{8}"))) << first;
  EXPECT_EQ(OutputFile::RunTag(), first);
  OutputFile::StartRun();
  const std::string second = OutputFile::RunTag();
  EXPECT_NE(second, first);
  EXPECT_EQ(second.substr(0, second.find('-')), first.substr(0, first.find('-')));
}

TEST(OutputFileTest, FinalNameChangesOnlyAtTheCommit) {
  const PinnedRunTag tag;
  TempDir dir;
  const std::string path = dir.File("r.mif");
  WriteFileBytes(path, "previous run");
  OutputFile file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(file.TemporaryPath(), dir.File("r.partiel.4242-0badf00d.mif"));
  file.Stream() << "new " << 12 << "\r\n";
  ASSERT_TRUE(file.Flush());
  EXPECT_EQ(ReadFileBytes(path), "previous run");
  EXPECT_EQ(ReadFileBytes(file.TemporaryPath()), "new 12\r\n");

  EXPECT_EQ(CommitOutputs({&file}), "");
  EXPECT_EQ(ReadFileBytes(path), "new 12\r\n");
  EXPECT_FALSE(std::filesystem::exists(file.TemporaryPath()));
}

TEST(OutputFileTest, StoppedRunKeepsItsWorkUnderTheTemporaryName) {
  const PinnedRunTag tag;
  TempDir dir;
  const std::string path = dir.File("r.mid");
  WriteFileBytes(path, "previous run");
  {
    OutputFile file;
    ASSERT_TRUE(file.Open(path));
    file.Stream() << "first feature\r\n";
  }
  EXPECT_EQ(ReadFileBytes(path), "previous run");
  EXPECT_EQ(ReadFileBytes(dir.File("r.partiel.4242-0badf00d.mid")), "first feature\r\n");
}

// A stopped run's files are never reused: the next run writes under its own
// names and finds the earlier ones, for the user to remove.
TEST(OutputFileTest, NextRunLeavesTheEarlierTemporaryFilesAndNamesThem) {
  TempDir dir;
  const std::string path = dir.File("r.mif");
  const std::vector<std::string> present = {
      "r.partiel.mif",              // an earlier version's name
      "r.partiel.12-00000001.mif",  // an earlier run's
      "r.partiel.12-00000001.mid",  // another output's
      "r_vec.partiel.mif",          // another layer's
      "r.partiel.12-1.svg.mif",     // not one of ours
  };
  for (const std::string& name : present)
    WriteFileBytes(dir.File(name), name);
  OutputFile::StartRun();
  OutputFile file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(file.Leftovers(), (std::vector<std::string>{dir.File("r.partiel.12-00000001.mif"),
                                                        dir.File("r.partiel.mif")}));
  file.Stream() << "new";
  EXPECT_EQ(CommitOutputs({&file}), "");
  EXPECT_EQ(ReadFileBytes(path), "new");
  for (const std::string& name : present)
    EXPECT_EQ(ReadFileBytes(dir.File(name)), name);
}

// Records reach the file together at Flush, never one by one: a writer
// flushing between whole records never leaves half of one on disk.
TEST(OutputFileTest, WritesAreHeldUntilFlushOrTheAutomaticSize) {
  TempDir dir;
  OutputFile file;
  ASSERT_TRUE(file.Open(dir.File("r.mif")));
  file.Stream() << "POINT 1.00 2.00\r\n";
  file.Stream() << "\tSYMBOL (35, 0, 12)\r\n";
  // The first record is 17 bytes and the second 21, line ends included: 17 + 21 = 38.
  EXPECT_EQ(file.Pending(), 38u);
  EXPECT_EQ(ReadFileBytes(file.TemporaryPath()), "");
  ASSERT_TRUE(file.Flush());
  EXPECT_EQ(file.Pending(), 0u);
  EXPECT_EQ(ReadFileBytes(file.TemporaryPath()), "POINT 1.00 2.00\r\n\tSYMBOL (35, 0, 12)\r\n");

  // A writer that never flushes still has a bounded buffer.
  const std::string line(1000, 'x');
  // Starts from the 38 bytes already on disk, so that written stays equal to the expected size of
  // the whole file.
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
  // Skips the earlier bytes and checks the order: the oversized block must not overtake the text
  // held before it.
  EXPECT_EQ(bytes.substr(written), "held" + block + "after");
}

struct CapacityCase {
  std::string name;
  std::uintmax_t capacity;
  std::size_t writes;  // lines of 10 bytes
  // True when the capacity holds both files, that is 2 * 10 * writes bytes: 40 is enough for two
  // writes, 39 is not.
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
  // Declared before the two files, so it is destroyed after them; both keep using it through the
  // pointer given to Open.
  OutputCapacity capacity{c.capacity};
  OutputFile first;
  OutputFile second;
  ASSERT_TRUE(first.Open(dir.File("a.mif"), &capacity));
  ASSERT_TRUE(second.Open(dir.File("a.mid"), &capacity));
  for (std::size_t i = 0; i < c.writes; ++i) {
    first.Stream() << "123456789\n";
    (void)first.Flush();
    // Only the first file is flushed in the loop. The second still holds its text when the commit
    // starts, so the commit itself has to notice that the space runs out.
    second.Stream() << "abcdefghi\n";
  }
  const std::string failed = CommitOutputs({&first, &second});
  if (c.good) {
    EXPECT_EQ(failed, "");
    EXPECT_EQ(ReadFileBytes(dir.File("a.mif")).size(), 10 * c.writes);
    EXPECT_EQ(ReadFileBytes(dir.File("a.mid")).size(), 10 * c.writes);
    return;
  }
  // Only checked for not being empty, because the space can run out in either file: at capacity 0
  // the first has no room, at 15 it fits and the second gets 5 bytes.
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

struct CommitCase {
  std::string name;
  std::vector<std::size_t> failing;  // files whose disk fills
  std::size_t threads;
  std::size_t closed_first = 0;  // files closed (CloseOutputs) before the commit
};

class CommitOnThreadsTest : public ::testing::TestWithParam<CommitCase> {};

// Files closed side by side: the first that failed in the list's order is
// named, whichever thread saw it first, and nothing is renamed; without a
// failure every file takes its final name with all its bytes, also past
// the size at which the disk is asked to take them. Files closed before the
// commit answer there as they did.
TEST_P(CommitOnThreadsTest, FirstFailureInListOrderAndNothingRenamed) {
  const CommitCase& c = GetParam();
  constexpr std::size_t kFiles = 9;
  TempDir dir;
  std::vector<OutputCapacity> capacities(kFiles, OutputCapacity{~std::uintmax_t{0}});
  std::vector<OutputFile> files(kFiles);
  std::vector<OutputFile*> list;
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < kFiles; ++i) {
    const std::string path = dir.File("r" + std::to_string(i) + ".txt");
    WriteFileBytes(path, "old");
    const bool fails = std::find(c.failing.begin(), c.failing.end(), i) != c.failing.end();
    if (fails) capacities[i].remaining = 5;
    ASSERT_TRUE(files[i].Open(path, &capacities[i]));
    // One file longer than a few write-back steps, written in pieces.
    const std::size_t bytes = i == 0 ? std::size_t{20} << 20 : 1000 + i;
    texts.push_back(std::string(bytes, static_cast<char>('a' + i)));
    for (std::size_t at = 0; at < bytes; at += 3 << 20)
      files[i].Stream() << texts[i].substr(at, 3 << 20);
    list.push_back(&files[i]);
  }
  if (c.closed_first > 0) {
    std::string first_failed;
    for (std::size_t i = 0; i < c.closed_first && first_failed.empty(); ++i) {
      if (std::find(c.failing.begin(), c.failing.end(), i) != c.failing.end())
        first_failed = files[i].FinalPath();
    }
    const std::vector<OutputFile*> early(list.begin(), list.begin() + c.closed_first);
    EXPECT_EQ(CloseOutputs(early, c.threads), first_failed);
    for (std::size_t i = 0; i < kFiles; ++i)
      EXPECT_EQ(ReadFileBytes(files[i].FinalPath()), "old") << i;
  }
  const std::string failed = CommitOutputs(list, c.threads);
  if (c.failing.empty()) {
    EXPECT_EQ(failed, "");
    for (std::size_t i = 0; i < kFiles; ++i)
      EXPECT_EQ(ReadFileBytes(files[i].FinalPath()), texts[i]) << i;
    return;
  }
  EXPECT_EQ(failed, files[*std::min_element(c.failing.begin(), c.failing.end())].FinalPath());
  for (std::size_t i = 0; i < kFiles; ++i)
    EXPECT_EQ(ReadFileBytes(files[i].FinalPath()), "old") << i;
}

INSTANTIATE_TEST_SUITE_P(Threads, CommitOnThreadsTest,
                         ::testing::Values(CommitCase{"AllGoodOneThread", {}, 1},
                                           CommitCase{"AllGoodThreads", {}, 4},
                                           CommitCase{"LastFailsThreads", {8}, 4},
                                           CommitCase{"TwoFailThreads", {6, 2}, 8},
                                           CommitCase{"TwoFailOneThread", {6, 2}, 1},
                                           CommitCase{"FirstFailsMoreThreadsThanFiles", {0}, 32},
                                           CommitCase{"SomeClosedFirst", {}, 4, 5},
                                           CommitCase{"FailedAmongTheClosedFirst", {3, 7}, 4, 5},
                                           CommitCase{"FailedAfterTheClosedFirst", {7}, 4, 5}),
                         [](const ::testing::TestParamInfo<CommitCase>& param_info) {
                           return param_info.param.name;
                         });

TEST(OutputFileTest, FolderInTheWayOfEitherNameCannotBeOpened) {
  const PinnedRunTag tag;
  TempDir dir;
  std::filesystem::create_directory(dir.File("final.mif"));
  std::filesystem::create_directory(dir.File("temp.partiel.4242-0badf00d.mif"));
  OutputFile blocked_final;
  EXPECT_FALSE(blocked_final.Open(dir.File("final.mif")));
  OutputFile blocked_temporary;
  EXPECT_FALSE(blocked_temporary.Open(dir.File("temp.mif")));
  OutputFile missing_folder;
  EXPECT_FALSE(missing_folder.Open(dir.File("none/r.mif")));
}

struct PlantCase {
  std::string name;
  std::string planted;  // "link", "dangling", "file"
};

class PlantedTemporaryTest : public ::testing::TestWithParam<PlantCase> {};

// Whatever holds the temporary name before the run (a link to a file, a
// link to nowhere, a file), the run creates nothing through it and changes
// nothing it points to; the previous result stays.
TEST_P(PlantedTemporaryTest, NothingIsWrittenThroughAPlantedName) {
  const PinnedRunTag tag;
  TempDir dir;
  const std::string victim = dir.File("victim.txt");
  const std::string temporary = dir.File("r.partiel.4242-0badf00d.mif");
  WriteFileBytes(dir.File("r.mif"), "previous");
  if (GetParam().planted == "file") {
    WriteFileBytes(temporary, "planted");
  } else {
    if (GetParam().planted == "link") WriteFileBytes(victim, "victim");
    std::filesystem::create_symlink(victim, temporary);
  }
  OutputFile file;
  EXPECT_FALSE(file.Open(dir.File("r.mif")));
  file.Stream() << "VERSION 300\r\n";
  EXPECT_FALSE(file.Flush());
  EXPECT_EQ(CommitOutputs({&file}), dir.File("r.mif"));
  EXPECT_EQ(ReadFileBytes(dir.File("r.mif")), "previous");
  if (GetParam().planted == "file") {
    EXPECT_EQ(ReadFileBytes(temporary), "planted");
  } else {
    EXPECT_TRUE(std::filesystem::is_symlink(temporary));
    EXPECT_EQ(std::filesystem::exists(victim), GetParam().planted == "link");
    if (GetParam().planted == "link") {
      EXPECT_EQ(ReadFileBytes(victim), "victim");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Plants, PlantedTemporaryTest,
                         ::testing::Values(PlantCase{"LinkToAFile", "link"},
                                           PlantCase{"DanglingLink", "dangling"},
                                           PlantCase{"File", "file"}),
                         [](const ::testing::TestParamInfo<PlantCase>& param_info) {
                           return param_info.param.name;
                         });

// The final name is replaced by a rename, never opened: a link there is
// replaced, and the file it pointed to keeps its bytes.
TEST(OutputFileTest, LinkAtTheFinalNameIsReplacedNotWrittenThrough) {
  TempDir dir;
  WriteFileBytes(dir.File("victim.txt"), "victim");
  std::filesystem::create_symlink(dir.File("victim.txt"), dir.File("r.mif"));
  OutputFile file;
  ASSERT_TRUE(file.Open(dir.File("r.mif")));
  file.Stream() << "new";
  EXPECT_EQ(CommitOutputs({&file}), "");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("r.mif")));
  EXPECT_EQ(ReadFileBytes(dir.File("r.mif")), "new");
  EXPECT_EQ(ReadFileBytes(dir.File("victim.txt")), "victim");
}

TEST(ReplaceFileTest, ReplacesAnExistingFileAndNeedsASource) {
  TempDir dir;
  WriteFileBytes(dir.File("from"), "new");
  WriteFileBytes(dir.File("to"), "old");
  EXPECT_TRUE(ReplaceFile(dir.File("from"), dir.File("to")));
  EXPECT_EQ(ReadFileBytes(dir.File("to")), "new");
  EXPECT_FALSE(std::filesystem::exists(dir.File("from")));
  // The first call moved the source away, so this one has nothing to move; it must fail without
  // touching the target.
  EXPECT_FALSE(ReplaceFile(dir.File("from"), dir.File("to")));
  EXPECT_EQ(ReadFileBytes(dir.File("to")), "new");
}

}  // namespace
