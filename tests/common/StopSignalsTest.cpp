// SPDX-License-Identifier: MIT
#include "common/StopSignals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t g_test_handler_calls = 0;

void CountSignal(int /*signal_number*/) {
  g_test_handler_calls = g_test_handler_calls + 1;
}

TEST(StopSignalsTest, SignalsAreNotedWhileAliveAndTheFormerHandlersComeBack) {
  const auto previous_interrupt = std::signal(SIGINT, CountSignal);
  const auto previous_terminate = std::signal(SIGTERM, CountSignal);
  g_test_handler_calls = 0;
  {
    const StopSignals stop;
    EXPECT_EQ(StopSignals::Received(), 0);
    // Noted, not fatal: the test goes on.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(StopSignals::Received(), SIGTERM);
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_EQ(StopSignals::Received(), SIGINT);
    EXPECT_EQ(g_test_handler_calls, 0);
  }
  // The handlers in place before are back.
  ASSERT_EQ(std::raise(SIGINT), 0);
  ASSERT_EQ(std::raise(SIGTERM), 0);
  EXPECT_EQ(g_test_handler_calls, 2);
  {
    // A new guard starts with nothing received.
    const StopSignals stop;
    EXPECT_EQ(StopSignals::Received(), 0);
  }
  std::signal(SIGINT, previous_interrupt);
  std::signal(SIGTERM, previous_terminate);
}

}  // namespace
