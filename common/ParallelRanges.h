// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Work cut into contiguous ranges run at the same time, one per thread. Each
// range's results go to its own slots, so that the outcome never depends on
// the threads' timing: a run on several threads gives the bytes of a run on
// one.

// The thread count of a "--threads" answer: empty or 0, every core of the
// machine; otherwise the number given. -1 when the answer is not a count.
int ThreadCountOf(const std::string& answer);

// Calls work(begin, end, range) for ranges covering [0, count) in order, as
// equal as possible, at most `threads` of them (and none empty); range 0 runs
// on the calling thread. Returns when every range is done. A thread the system
// refuses leaves its range to the calling thread.
void RunInRanges(
    std::size_t threads, std::size_t count,
    const std::function<void(std::size_t begin, std::size_t end, std::size_t range)>& work);
