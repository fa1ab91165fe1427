#include "xgeo/core/XLargePages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define XGEO_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define XGEO_OWN_ALLOCATOR 1
#endif
#endif

std::size_t XLargePageSize() {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  return std::size_t{2} * 1024 * 1024;
#else
  return 0;
#endif
}

void XAdviseLargePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const std::uintptr_t page = XLargePageSize();
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t end = (begin + bytes) / page * page;
  if (data == nullptr || end <= first) return;
  (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

bool XUseLargePagesForHeap(std::size_t bytes) {
#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE) && \
    !defined(XGEO_OWN_ALLOCATOR)
  // Blocks below the mapping threshold come from the heap, one after the
  // other; freed, they stay there as room for what follows.
  constexpr std::size_t kBlock = std::size_t{16} * 1024 * 1024;
  constexpr int kMappingThreshold = 32 * 1024 * 1024;  // the largest the library takes
  if (mallopt(M_MMAP_THRESHOLD, kMappingThreshold) == 0) return false;
  (void)mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(2 * bytes, 1u << 30)));
  std::vector<void*> blocks;
  blocks.reserve(bytes / kBlock);
  for (std::size_t taken = 0; taken + kBlock <= bytes; taken += kBlock) {
    void* block = std::malloc(kBlock);
    if (block == nullptr) break;
    XAdviseLargePages(block, kBlock);
    blocks.push_back(block);
  }
  for (void* block : blocks)
    std::free(block);
  return !blocks.empty();
#else
  (void)bytes;
  return false;
#endif
}
