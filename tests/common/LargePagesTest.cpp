// SPDX-License-Identifier: MIT
#include "common/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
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
    // A mapping starts with a line of the form "low-high" in hexadecimal. An attribute line such
    // as "Size:" fails this parse, so inside keeps its value until the next mapping.
    if (range >> std::hex >> low >> dash >> high && dash == '-') {
      inside = low <= at && at < high;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      // The added space lets a search for " hg " match a flag that ends the line.
      return line + " ";
    }
  }
  return std::string();
}

TEST(LargePagesTest, OnlyTheWholeLargePagesOfARangeAreAsked) {
  const std::size_t page = LargePageSize();
  if (page == 0) {
    // Nothing to ask for: the calls change nothing.
    std::vector<double> v;
    ReserveLargePages(v, 1000);
    EXPECT_GE(v.capacity(), 1000u);
    return;
  }
  void* bytes = nullptr;
  // Alignment puts each large page boundary at a multiple of page from block. The advised range
  // runs from 100 to 3 * page + 100, so only the second and third pages lie wholly inside it.
  ASSERT_EQ(::posix_memalign(&bytes, page, 4 * page), 0);
  char* block = static_cast<char*>(bytes);
  // From just after the first page's start to just past the third page.
  AdviseLargePages(block + 100, 3 * page);
  // The flags are read before the free, which may remove the mapping.
  const std::string first = VmFlagsAt(block);
  const std::string second = VmFlagsAt(block + page);
  const std::string third = VmFlagsAt(block + 3 * page - 1);
  const std::string fourth = VmFlagsAt(block + 3 * page);
  std::free(bytes);
  // Without this check, empty flags would let the two "not found" expectations pass for nothing.
  ASSERT_FALSE(second.empty()) << "no /proc/self/smaps";
  EXPECT_EQ(first.find(" hg "), std::string::npos) << first;
  EXPECT_NE(second.find(" hg "), std::string::npos) << second;
  EXPECT_NE(third.find(" hg "), std::string::npos) << third;
  EXPECT_EQ(fourth.find(" hg "), std::string::npos) << fourth;
}

TEST(LargePagesTest, ReservedVectorIsInLargePagesAndUsable) {
  std::vector<double> v;
  const std::size_t count = 3 * 1024 * 1024;  // 24 MiB
  ReserveLargePages(v, count);
  ASSERT_GE(v.capacity(), count);
  if (LargePageSize() > 0) {
    // The ends of the storage may lie in partly covered large pages, so the middle is examined.
    const char* middle = reinterpret_cast<const char*>(v.data()) + count * sizeof(double) / 2;
    EXPECT_NE(VmFlagsAt(middle).find(" hg "), std::string::npos);
  }
  v.assign(count, 1.5);
  EXPECT_EQ(v[count - 1], 1.5);
}

}  // namespace
