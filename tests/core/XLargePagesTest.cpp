// SPDX-License-Identifier: MIT
#include "xgeo/core/XLargePages.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The flags of the mapping that holds address, from /proc/self/smaps; empty
// when it is not found.
std::string VmFlagsAt(const void* address) {
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t low = 0, high = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> low >> dash >> high && dash == '-') {
      inside = low <= at && at < high;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line + " ";
    }
  }
  return std::string();
}

TEST(XLargePagesTest, OnlyTheWholeLargePagesOfARangeAreAsked) {
  const std::size_t page = XLargePageSize();
  if (page == 0) {
    // Nothing to ask for: the calls change nothing.
    std::vector<double> v;
    XReserveLargePages(v, 1000);
    EXPECT_GE(v.capacity(), 1000u);
    return;
  }
  void* bytes = nullptr;
  ASSERT_EQ(::posix_memalign(&bytes, page, 4 * page), 0);
  char* block = static_cast<char*>(bytes);
  // From just after the first page's start to just past the third page.
  XAdviseLargePages(block + 100, 3 * page);
  const std::string first = VmFlagsAt(block);
  const std::string second = VmFlagsAt(block + page);
  const std::string third = VmFlagsAt(block + 3 * page - 1);
  const std::string fourth = VmFlagsAt(block + 3 * page);
  std::free(bytes);
  ASSERT_FALSE(second.empty()) << "no /proc/self/smaps";
  EXPECT_EQ(first.find(" hg "), std::string::npos) << first;
  EXPECT_NE(second.find(" hg "), std::string::npos) << second;
  EXPECT_NE(third.find(" hg "), std::string::npos) << third;
  EXPECT_EQ(fourth.find(" hg "), std::string::npos) << fourth;
}

// Blocks the main thread allocates next come from the prepared heap (a
// block may also fill a hole the test program's own allocations left).
TEST(XLargePagesTest, PreparedHeapGivesLargePages) {
  if (!XUseLargePagesForHeap(std::size_t{64} * 1024 * 1024)) return;  // not this C library
  std::vector<void*> blocks;
  std::string flags;
  for (int i = 0; i < 8; ++i) {
    blocks.push_back(std::malloc(std::size_t{4} * 1024 * 1024));
    ASSERT_NE(blocks.back(), nullptr);
    flags += VmFlagsAt(blocks.back()) + "\n";
  }
  for (void* block : blocks)
    std::free(block);
  EXPECT_NE(flags.find(" hg "), std::string::npos) << flags;
}

// Threads started later, running alongside each other, allocate from the
// prepared thread heaps.
TEST(XLargePagesTest, PreparedThreadHeapsGiveLargePages) {
  constexpr std::size_t kThreads = 2;
  if (!XUseLargePagesForHeap(0, kThreads)) return;  // not this C library
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t allocated = 0;
  std::vector<std::string> flags(kThreads);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<void*> blocks;
      for (int i = 0; i < 4; ++i) {
        blocks.push_back(std::malloc(std::size_t{4} * 1024 * 1024));
        if (blocks.back() != nullptr) flags[t] += VmFlagsAt(blocks.back()) + "\n";
      }
      // Alive until every thread has its heap: none takes another's.
      std::unique_lock<std::mutex> lock(mutex);
      ++allocated;
      changed.notify_all();
      changed.wait(lock, [&] { return allocated == kThreads; });
      for (void* block : blocks)
        std::free(block);
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  for (const std::string& seen : flags)
    EXPECT_NE(seen.find(" hg "), std::string::npos) << seen;
}

TEST(XLargePagesTest, ReservedVectorIsInLargePagesAndUsable) {
  std::vector<double> v;
  const std::size_t count = 3 * 1024 * 1024;  // 24 MiB
  XReserveLargePages(v, count);
  ASSERT_GE(v.capacity(), count);
  if (XLargePageSize() > 0) {
    const char* middle = reinterpret_cast<const char*>(v.data()) + count * sizeof(double) / 2;
    EXPECT_NE(VmFlagsAt(middle).find(" hg "), std::string::npos);
  }
  v.assign(count, 1.5);
  EXPECT_EQ(v[count - 1], 1.5);
}

}  // namespace
