// SPDX-License-Identifier: MIT
#include "xgeo/core/XWait.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Compares the exact characters XWaitConsole writes to a stream, then checks the position, range
// and cancel flag of a plain XWait.
struct StepCase {
  int max;
  int steps;
  const char* printed;
};

class XWaitConsoleTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(XWaitConsoleTest, PrintsChangedPercentagesOnly) {
  const StepCase& c = GetParam();
  std::ostringstream out;
  XWaitConsole wait(out);
  wait.SetRange(0, c.max);
  for (int i = 0; i < c.steps; ++i)
    wait.StepIt();
  EXPECT_EQ(out.str(), c.printed);
  EXPECT_EQ(wait.Pos(), 1 + c.steps);
}

// The percentage counts steps, not Pos(), which starts at 1: one step of 3 prints 33 with Pos() at
// 2. One step of 200 is 0.5, cut to 0 and not printed; the second prints 1. A maximum of 0 prints
// nothing, yet steps still count.
INSTANTIATE_TEST_SUITE_P(Cases, XWaitConsoleTest,
                         ::testing::Values(StepCase{3, 3, "\r33%\r66%\r100%"}, StepCase{200, 1, ""},
                                           StepCase{200, 2, "\r1%"}, StepCase{0, 2, ""}),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST(XWaitTest, BaseKeepsNumbersAndCancelFlag) {
  XWait wait;
  EXPECT_EQ(wait.Min(), 0);
  EXPECT_EQ(wait.Max(), 100);
  EXPECT_EQ(wait.Pos(), 1);
  wait.StepIt();
  EXPECT_EQ(wait.Pos(), 2);
  wait.SetPos(10);
  EXPECT_EQ(wait.Pos(), 10);
  EXPECT_FALSE(wait.IsCancelled());
  wait.Cancel();
  EXPECT_TRUE(wait.IsCancelled());
}

}  // namespace
