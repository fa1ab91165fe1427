// SPDX-License-Identifier: MIT
#include "xgeo/core/XMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The one pi: the double nearest to it, which every module converts
// degrees with.
TEST(XMathTest, PiIsTheNearestDouble) {
  EXPECT_EQ(XGEO_PI, std::acos(-1.0));
  EXPECT_EQ(XGEO_PI, 3.141592653589793);
}

}  // namespace
