// SPDX-License-Identifier: MIT
#include "xgeo/core/XFileMapping.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TestSupport.h"

namespace {

using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

TEST(XFileMappingTest, MapsTheWholeFileAndUnmaps) {
  TempDir dir;
  const std::string bytes("shape\0records\r\n", 15);
  WriteFileBytes(dir.File("a.shp"), bytes);
  XFileMapping mapping;
  ASSERT_TRUE(mapping.Map(dir.File("a.shp")));
  ASSERT_TRUE(mapping.IsMapped());
  EXPECT_EQ(std::string(mapping.Data(), mapping.Size()), bytes);
  // Another file replaces the first mapping.
  WriteFileBytes(dir.File("b.shp"), "xy");
  ASSERT_TRUE(mapping.Map(dir.File("b.shp")));
  EXPECT_EQ(std::string(mapping.Data(), mapping.Size()), "xy");
  mapping.Unmap();
  EXPECT_FALSE(mapping.IsMapped());
  EXPECT_EQ(mapping.Data(), nullptr);
  EXPECT_EQ(mapping.Size(), 0u);
}

// Another program may shorten or rewrite an input during a run: what was
// read is what the run goes on with, and reading it never faults.
TEST(XFileMappingTest, FileShortenedAfterItIsHeldKeepsItsBytes) {
  TempDir dir;
  const std::string bytes(100000, 'r');
  WriteFileBytes(dir.File("a.shp"), bytes);
  XFileMapping held;
  ASSERT_TRUE(held.Map(dir.File("a.shp")));
  std::filesystem::resize_file(dir.File("a.shp"), 10);
  WriteFileBytes(dir.File("a.shp"), "shorter");
  EXPECT_EQ(std::string(held.Data(), held.Size()), bytes);
}

// Past the copy limit the file is mapped, where the system maps: a sparse
// file costs no disk.
TEST(XFileMappingTest, FileLargerThanTheCopyLimitIsMapped) {
  TempDir dir;
  const std::string path = dir.File("large.shp");
  WriteFileBytes(path, "head");
  std::filesystem::resize_file(path, XFileMapping::kCopyLimit + 1);
  {
    std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>(XFileMapping::kCopyLimit));
    out.put('z');
  }
  XFileMapping held;
#if defined(__unix__) || defined(__APPLE__)
  ASSERT_TRUE(held.Map(path));
  EXPECT_EQ(held.Size(), XFileMapping::kCopyLimit + 1);
  EXPECT_EQ(std::string(held.Data(), 4), "head");
  EXPECT_EQ(held.Data()[XFileMapping::kCopyLimit], 'z');
#else
  EXPECT_FALSE(held.Map(path));
#endif
}

struct Unmappable {
  const char* name;
  std::string path;  // under the test folder when relative
};

TEST(XFileMappingTest, WhatCannotBeMappedFails) {
  TempDir dir;
  WriteFileBytes(dir.File("empty.shp"), "");
  const Unmappable cases[] = {{"missing file", dir.File("missing.shp")},
                              {"empty file", dir.File("empty.shp")},
                              {"folder", dir.Path().string()},
                              {"device", "/dev/null"}};
  for (const Unmappable& c : cases) {
    SCOPED_TRACE(c.name);
    XFileMapping mapping;
    EXPECT_FALSE(mapping.Map(c.path));
    EXPECT_FALSE(mapping.IsMapped());
    EXPECT_EQ(mapping.Size(), 0u);
  }
}

TEST(XFileMappingTest, SwitchedOffNothingMaps) {
  TempDir dir;
  WriteFileBytes(dir.File("a.shp"), "abc");
  XFileMapping::SetAllowed(false);
  XFileMapping mapping;
  const bool mapped = mapping.Map(dir.File("a.shp"));
  XFileMapping::SetAllowed(true);
  EXPECT_FALSE(mapped);
  EXPECT_TRUE(XFileMapping::Allowed());
  EXPECT_TRUE(mapping.Map(dir.File("a.shp")));
}

}  // namespace
