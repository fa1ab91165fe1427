// SPDX-License-Identifier: MIT
#include "xgeo/core/XLargePages.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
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

#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE) && \
    !defined(XGEO_OWN_ALLOCATOR)
#define XGEO_GLIBC_HEAP 1

namespace {

// Below the C library's largest mapping threshold, so that blocks come from
// the heap; four of them fit in the 64 MiB heap of a thread.
constexpr std::size_t kHeapBlock = std::size_t{15} * 1024 * 1024;
constexpr int kMappingThreshold = 32 * 1024 * 1024;
constexpr std::size_t kThreadHeapBlocks = 4;
// Room between two blocks allocated one after the other: the chunk header.
constexpr std::uintptr_t kAdjacentGap = 64;

// Takes `count` blocks of the calling thread's heap, asks for large pages
// under them and frees them: the heap keeps the room, in large pages. Blocks
// that follow each other are advised as one range, so that the large pages
// across their boundaries count too. Returns the blocks taken.
std::size_t AdviseHeapRoom(std::size_t count) {
  std::vector<char*> blocks;
  blocks.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    char* block = static_cast<char*>(std::malloc(kHeapBlock));
    if (block == nullptr) break;
    blocks.push_back(block);
  }
  const auto address = [&](std::size_t i) { return reinterpret_cast<std::uintptr_t>(blocks[i]); };
  std::size_t run = 0;  // first block of the range being advised
  for (std::size_t i = 1; i <= blocks.size(); ++i) {
    const std::uintptr_t end = address(i - 1) + kHeapBlock;
    if (i < blocks.size() && address(i) >= end && address(i) <= end + kAdjacentGap) continue;
    XAdviseLargePages(blocks[run], static_cast<std::size_t>(end - address(run)));
    run = i;
  }
  for (char* block : blocks)
    std::free(block);
  return blocks.size();
}

// Starts `count` threads that live at the same time, so that each has a heap
// of its own, and prepares each heap. A thread that ends leaves its heap to
// the next thread started. Returns the heaps prepared.
std::size_t AdviseThreadHeaps(std::size_t count) {
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t prepared = 0;
  std::size_t started = count;  // lowered if the system refuses a thread
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < count; ++t) {
    try {
      threads.emplace_back([&] {
        (void)AdviseHeapRoom(kThreadHeapBlocks);
        std::unique_lock<std::mutex> lock(mutex);
        ++prepared;
        changed.notify_all();
        changed.wait(lock, [&] { return prepared == started; });
      });
    } catch (const std::system_error&) {
      // Fewer heaps prepared; the others grow as usual.
      const std::lock_guard<std::mutex> lock(mutex);
      started = threads.size();
      changed.notify_all();
      break;
    }
  }
  for (std::thread& thread : threads)
    thread.join();
  return threads.size();
}

}  // namespace
#endif

bool XUseLargePagesForHeap(std::size_t bytes, std::size_t thread_heaps) {
#if defined(XGEO_GLIBC_HEAP)
  if (mallopt(M_MMAP_THRESHOLD, kMappingThreshold) == 0) return false;
  // Not given back when freed: a thread heap would be given back to the
  // system down to what it holds.
  const std::size_t kept = std::max(2 * bytes, kThreadHeapBlocks * kHeapBlock);
  (void)mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(kept, 1u << 30)));
  const std::size_t blocks = AdviseHeapRoom(bytes / kHeapBlock);
  const std::size_t heaps = AdviseThreadHeaps(thread_heaps);
  return blocks > 0 || heaps > 0;
#else
  (void)bytes;
  (void)thread_heaps;
  return false;
#endif
}
