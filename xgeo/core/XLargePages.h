// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

// Large pages (2 MiB) for large arrays, where the system gives them on
// request (Linux with transparent huge pages in "madvise" mode). Memory is
// given page by page as it is first written; on a virtual machine each 4 KiB
// page costs several microseconds, so an array of tens of MiB filled once
// spends more time being given than being filled.

// The large page size where the system has them on request, else 0.
std::size_t XLargePageSize();

// Asks for large pages under the whole large pages of [data, data + bytes).
// To be called before the memory is first written; a hint only: elsewhere,
// or refused, nothing changes.
void XAdviseLargePages(void* data, std::size_t bytes);

// Makes the first bytes of the heap that the main thread allocates from
// large pages, before the program allocates anything else: the main
// thread's allocations then cost a fault per 2 MiB. Does the same for the
// first 60 MiB of thread_heaps heaps that threads started later take (the C
// library gives threads running alongside each other heaps of their own,
// and a thread that ends leaves its heap to the next one). The heaps are
// kept when freed rather than given back. Only with the GNU C library, and
// not under a sanitizer, which allocates by its own rules: false when
// nothing was done.
bool XUseLargePagesForHeap(std::size_t bytes, std::size_t thread_heaps = 0);

// Reserves room for count elements in an empty vector, in large pages.
template <typename T>
void XReserveLargePages(std::vector<T>& v, std::size_t count) {
  v.reserve(count);
  XAdviseLargePages(v.data(), v.capacity() * sizeof(T));
}
