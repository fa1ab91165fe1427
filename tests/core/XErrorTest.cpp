// SPDX-License-Identifier: MIT
#include "xgeo/core/XError.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Checks that the base sink counts errors and alerts until it is reset, while AppError counts
// nothing and writes to a log stream when it has been given one.
TEST(XErrorTest, BaseCountsErrorsAndAlerts) {
  XError sink;
  sink.Error("a", 0);
  sink.Error("b", 0);
  sink.Alert("c", 0);
  sink.Info("d", 0);
  EXPECT_EQ(sink.ErrorCount(), 2);
  EXPECT_EQ(sink.AlertCount(), 1);
  EXPECT_EQ(sink.GetLog(), nullptr);
  sink.Reset();
  EXPECT_EQ(sink.ErrorCount(), 0);
  EXPECT_EQ(sink.AlertCount(), 0);
}

TEST(XErrorTest, AppErrorWritesOneCrLfLinePerMessageAndDoesNotCount) {
  std::ostringstream log;
  AppError sink;
  sink.SetLog(&log);
  // Called through the base, so the messages reach the log only if the methods are virtual.
  XError* base = &sink;
  base->Error("erreur", 0);
  // The second argument, 7 here, does not appear in the log.
  base->Alert("alerte", 7);
  base->Info("info", 0);
  EXPECT_EQ(log.str(), "erreur\r\nalerte\r\ninfo\r\n");
  EXPECT_EQ(sink.ErrorCount(), 0);
  EXPECT_EQ(sink.AlertCount(), 0);
  EXPECT_EQ(sink.GetLog(), &log);
}

TEST(XErrorTest, AppErrorWithoutStreamDropsMessages) {
  AppError sink;
  sink.Error("lost", 0);
  EXPECT_EQ(sink.GetLog(), nullptr);
  EXPECT_EQ(sink.ErrorCount(), 0);
}

}  // namespace
