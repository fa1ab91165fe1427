// SPDX-License-Identifier: MIT
#include "common/ParallelRanges.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct CountCase {
  const char* answer;
  int expected;  // 0: the machine's cores
};

TEST(ParallelRangesTest, ThreadCountOfAnAnswer) {
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // An empty answer or 0 asks for the cores. 1024 is the highest count accepted; -1 marks a
  // refusal, also for trailing characters as in "2x".
  const CountCase cases[] = {{"", 0},      {"0", 0},   {"1", 1},     {"3", 3},   {"1024", 1024},
                             {"1025", -1}, {"-2", -1}, {"deux", -1}, {"2x", -1}, {" ", -1}};
  for (const CountCase& c : cases) {
    SCOPED_TRACE(std::string("answer \"") + c.answer + "\"");
    EXPECT_EQ(ThreadCountOf(c.answer), c.expected == 0 ? cores : c.expected);
  }
}

struct RangeCase {
  std::size_t threads;
  std::size_t count;
  // The smaller of threads and count, with 0 threads taken as one: 4 threads for 3 items give 3
  // ranges.
  std::size_t ranges;  // expected number of ranges
};

// Each range is seen once, in its own slot; together they cover [0, count)
// in order, without gap or overlap, and are as equal as possible.
TEST(ParallelRangesTest, RangesCoverTheWorkInOrder) {
  const RangeCase cases[] = {{1, 10, 1}, {2, 10, 2}, {3, 10, 3},  {4, 3, 3},
                             {2, 1, 1},  {0, 5, 1},  {8, 1000, 8}};
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.count) + " items");
    // A slot that is never filled stays {0, 0} and fails the check that end is above begin.
    std::vector<std::pair<std::size_t, std::size_t>> seen(c.ranges, {0, 0});
    std::vector<int> visits(c.count, 0);
    std::mutex guard;
    std::set<std::thread::id> threads;
    RunInRanges(c.threads, c.count, [&](std::size_t begin, std::size_t end, std::size_t range) {
      for (std::size_t i = begin; i < end; ++i)
        ++visits[i];  // ranges never overlap: no two threads share a slot
      // The set and the list of ranges are shared by the threads, unlike the visit slots.
      const std::lock_guard<std::mutex> lock(guard);
      ASSERT_LT(range, seen.size());
      seen[range] = {begin, end};
      threads.insert(std::this_thread::get_id());
    });
    std::size_t next = 0;
    for (const auto& [begin, end] : seen) {
      EXPECT_EQ(begin, next);
      EXPECT_GT(end, begin);
      // For 10 items in 3 ranges the bound is 10 / 3 + 1 = 4.
      EXPECT_LE(end - begin, c.count / c.ranges + 1);
      next = end;
    }
    EXPECT_EQ(next, c.count);
    EXPECT_EQ(visits, std::vector<int>(c.count, 1));
    // Each range must have run on a thread of its own.
    EXPECT_EQ(threads.size(), c.ranges);
  }
}

TEST(ParallelRangesTest, NothingToDoCallsNothing) {
  int calls = 0;
  RunInRanges(4, 0, [&](std::size_t, std::size_t, std::size_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
