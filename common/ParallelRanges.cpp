// SPDX-License-Identifier: MIT
#include "common/ParallelRanges.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// More threads than this is a typing mistake, not a machine.
constexpr long kMaxThreads = 1024;

}  // namespace

int ThreadCountOf(const std::string& answer) {
  // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one.
  if (answer.empty()) return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  char* end = nullptr;
  const long count = std::strtol(answer.c_str(), &end, 10);
  // Rejects text without digits, trailing characters as in "4x", and values out of range; strtol
  // clamps an overflow to the limits of long, which these bounds also refuse.
  if (end == answer.c_str() || *end != '\0' || count < 0 || count > kMaxThreads) return -1;
  if (count == 0) return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return static_cast<int>(count);
}

void RunInRanges(std::size_t threads, std::size_t count,
                 const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
  // Capping at count leaves no range empty, and 0 threads still gives one range.
  const std::size_t ranges = std::max<std::size_t>(1, std::min(threads, count));
  if (count == 0) return;
  // For 10 items in 4 ranges the bounds are 0, 2, 5, 7, 10: neighbours share a bound, so nothing
  // is skipped or done twice.
  const auto bound = [&](std::size_t r) { return count * r / ranges; };
  std::vector<std::thread> started;
  std::vector<std::size_t> refused;
  for (std::size_t r = 1; r < ranges; ++r) {
    try {
      started.emplace_back(work, bound(r), bound(r + 1), r);
    } catch (const std::system_error&) {
      refused.push_back(r);
    }
  }
  work(bound(0), bound(1), 0);
  // Refused ranges run here one after another, keeping their own index r.
  for (const std::size_t r : refused)
    work(bound(r), bound(r + 1), r);
  for (std::thread& thread : started)
    thread.join();
}
