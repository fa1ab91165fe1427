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
  // The length is given because the text holds a zero byte: 5 + 1 + 7 + 2 = 15.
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
  // With a live memory map, reading past the new end could fault and the rewrite could show
  // through. The bytes still match because they were taken when the file was mapped.
  std::filesystem::resize_file(dir.File("a.shp"), 10);
  WriteFileBytes(dir.File("a.shp"), "shorter");
  EXPECT_EQ(std::string(held.Data(), held.Size()), bytes);
}

// Files up to the limit are held, larger ones never (they are read through
// a bounded buffer); the default limit is 256 MiB, which a sparse file shows
// at no cost on disk.
TEST(XFileMappingTest, OnlyFilesUpToTheLimitAreHeld) {
  TempDir dir;
  const std::string path = dir.File("large.shp");
  WriteFileBytes(path, "0123456789");
  XFileMapping held;
  EXPECT_TRUE(held.Map(path, 10));
  EXPECT_FALSE(held.Map(path, 9));
  EXPECT_FALSE(held.IsMapped());
  EXPECT_FALSE(held.Map(path, 0));
  EXPECT_EQ(XFileMapping::kCopyLimit, std::size_t{256} * 1024 * 1024);
  std::filesystem::resize_file(path, XFileMapping::kCopyLimit + 1);
  EXPECT_FALSE(held.Map(path));
  std::filesystem::resize_file(path, 4096);
  ASSERT_TRUE(held.Map(path));
  EXPECT_EQ(held.Size(), 4096u);
  EXPECT_EQ(std::string(held.Data(), 10), "0123456789");
  EXPECT_TRUE(held.Identity().regular);
  EXPECT_EQ(held.Identity().size, 4096u);
}

// What tells a file's versions apart.
TEST(XFileMappingTest, IdentityChangesWithTheFile) {
  TempDir dir;
  const std::string path = dir.File("a.shp");
  WriteFileBytes(path, "first version");
  XFileIdentity first;
  ASSERT_TRUE(XFileIdentity::Of(path, first));
  XFileIdentity again;
  ASSERT_TRUE(XFileIdentity::Of(path, again));
  EXPECT_EQ(first, again);
  std::filesystem::resize_file(path, 5);
  XFileIdentity shorter;
  ASSERT_TRUE(XFileIdentity::Of(path, shorter));
  EXPECT_NE(shorter, first);
  // Another file renamed over it, of the same size.
  WriteFileBytes(dir.File("b.shp"), "fifth");
  std::filesystem::rename(dir.File("b.shp"), path);
  XFileIdentity replaced;
  ASSERT_TRUE(XFileIdentity::Of(path, replaced));
  EXPECT_NE(replaced, shorter);
  XFileIdentity missing;
  EXPECT_FALSE(XFileIdentity::Of(dir.File("missing.shp"), missing));
}

struct Unmappable {
  const char* name;
  std::string path;  // under the test folder when relative
};

TEST(XFileMappingTest, WhatCannotBeMappedFails) {
  TempDir dir;
  WriteFileBytes(dir.File("empty.shp"), "");
  // Each case must fail without leaving a partial state: not mapped, and size zero.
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
  // The result is kept and the switch restored before anything is checked, so later tests find
  // mapping allowed whatever the outcome.
  const bool mapped = mapping.Map(dir.File("a.shp"));
  XFileMapping::SetAllowed(true);
  EXPECT_FALSE(mapped);
  EXPECT_TRUE(XFileMapping::Allowed());
  // An object whose earlier attempt failed can still be mapped.
  EXPECT_TRUE(mapping.Map(dir.File("a.shp")));
}

}  // namespace
