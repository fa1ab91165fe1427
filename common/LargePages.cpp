// SPDX-License-Identifier: MIT
#include "common/LargePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Rounds a memory range inwards to whole 2 MiB pages and asks Linux to back them with large pages;
// elsewhere the size is 0 and the advice does nothing.
std::size_t LargePageSize() {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  return std::size_t{2} * 1024 * 1024;
#else
  return 0;
#endif
}

void AdviseLargePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const std::uintptr_t page = LargePageSize();
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
  // 6 MiB from address 3 MiB give 4 to 8 MiB.
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t end = (begin + bytes) / page * page;
  if (data == nullptr || end <= first) return;
  (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}
