// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

// Large pages (2 MiB) for the programs' large arrays, where the system gives
// them on request (Linux with transparent huge pages in "madvise" mode).
// Memory is given page by page as it is first written; on a virtual machine
// each 4 KiB page costs several microseconds, so an array of tens of MiB
// filled once spends more time being given than being filled. Each call
// concerns the memory it is given only: nothing here changes how the
// process allocates. For the whole heap, the C library has its own setting
// (GLIBC_TUNABLES=glibc.malloc.hugetlb=1 in the environment).

// The large page size where the system has them on request, else 0.
std::size_t LargePageSize();

// Asks for large pages under the whole large pages of [data, data + bytes).
// To be called before the memory is first written; a hint only: elsewhere,
// or refused, nothing changes.
void AdviseLargePages(void* data, std::size_t bytes);

// Reserves room for count elements in an empty vector, in large pages.
template <typename T>
void ReserveLargePages(std::vector<T>& v, std::size_t count) {
  v.reserve(count);
  AdviseLargePages(v.data(), v.capacity() * sizeof(T));
}
