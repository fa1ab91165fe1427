// SPDX-License-Identifier: MIT
#include "xgeo/core/XAffinity2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Checks the fit and the use of a plane transformation given by six coefficients: x' = Tx + R11 x
// + R12 y and y' = Ty + R21 x + R22 y. Both estimates take the target points first and the source
// points second, paired by index. The plain one answers whether it could fit, the robust one how
// many pairs it kept. A successful answer does not promise finite coefficients, so IsFinite has to
// be asked as well.
constexpr double kEps = 1e-9;

::testing::AssertionResult CoefficientsAre(const XAffinity2D& a, double tx, double ty, double r11,
                                           double r12, double r21, double r22) {
  const double got[6] = {a.Tx, a.Ty, a.R11, a.R12, a.R21, a.R22};
  const double want[6] = {tx, ty, r11, r12, r21, r22};
  const char* names[6] = {"Tx", "Ty", "R11", "R12", "R21", "R22"};
  for (int i = 0; i < 6; ++i) {
    // Written as a negated comparison so that a NaN coefficient fails too.
    if (!(std::fabs(got[i] - want[i]) <= kEps)) {
      return ::testing::AssertionFailure()
             << names[i] << " is " << got[i] << ", expected " << want[i];
    }
  }
  return ::testing::AssertionSuccess();
}

const std::vector<XPt2D> kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
// Each corner is 5 + 2 times the one at the same index in kSquare.
const std::vector<XPt2D> kSquareImage = {{5, 5}, {5, 25}, {25, 25}, {25, 5}};

TEST(XAffinity2DTest, NewTransformationIsAllZeros) {
  const XAffinity2D a;
  // A new object is not the identity: it sends every point to the origin until it is filled.
  EXPECT_TRUE(CoefficientsAre(a, 0, 0, 0, 0, 0, 0));
  const XPt2D p = a.Apply(XPt2D(12.5, -3.0));
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, 0.0);
}

TEST(XAffinity2DTest, ApplyUsesTheSixCoefficients) {
  XAffinity2D a;
  a.Tx = 1;
  a.Ty = -2;
  a.R11 = 2;
  a.R12 = 3;
  a.R21 = -1;
  a.R22 = 0.5;
  const XPt2D p = a.Apply(XPt2D(4, 6));
  // 1 + 2 * 4 + 3 * 6 = 27; swapping R12 and R21 would show here.
  EXPECT_DOUBLE_EQ(p.x, 1 + 8 + 18);
  EXPECT_DOUBLE_EQ(p.y, -2 - 4 + 3);
}

TEST(XAffinity2DTest, SquareScaledAndShifted) {
  XAffinity2D a;
  ASSERT_TRUE(a.Estimate(kSquareImage, kSquare));
  EXPECT_TRUE(CoefficientsAre(a, 5, 5, 2, 0, 0, 2));
  XAffinity2D robust;
  EXPECT_EQ(robust.EstimateRobust(kSquareImage, kSquare, 3.0), 4u);
  EXPECT_TRUE(CoefficientsAre(robust, 5, 5, 2, 0, 0, 2));
}

TEST(XAffinity2DTest, RotationIsRecovered) {
  // 90 degrees counter-clockwise then shifted by (3, 4).
  const std::vector<XPt2D> source = {{0, 0}, {1, 0}, {0, 1}, {2, 3}};
  std::vector<XPt2D> target;
  for (const XPt2D& p : source)
    target.emplace_back(3 - p.y, 4 + p.x);
  XAffinity2D a;
  ASSERT_TRUE(a.Estimate(target, source));
  EXPECT_TRUE(CoefficientsAre(a, 3, 4, 0, -1, 1, 0));
}

TEST(XAffinity2DTest, TooFewOrMismatchedPointsLeaveCoefficients) {
  XAffinity2D a;
  // Marks that a refused fit must leave alone, checked at the end.
  a.Tx = 7;
  a.R22 = 9;
  const std::vector<XPt2D> two = {{0, 0}, {1, 1}};
  EXPECT_FALSE(a.Estimate(two, two));
  EXPECT_FALSE(a.Estimate(kSquareImage, std::vector<XPt2D>(kSquare.begin(), kSquare.end() - 1)));
  EXPECT_EQ(a.EstimateRobust(two, two, 3.0), 0u);
  EXPECT_TRUE(CoefficientsAre(a, 7, 0, 0, 0, 0, 9));
}

TEST(XAffinity2DTest, RobustFitDropsTheOutlierOfAGrid) {
  std::vector<XPt2D> source, target;
  for (double x : {0.0, 5.0, 10.0}) {
    for (double y : {0.0, 5.0, 10.0}) {
      source.emplace_back(x, y);
      // Only the centre is wrong, by 100 along x. It is the mean of the grid, so a fit on all nine
      // shifts Tx by 100 / 9 = 11.1 and leaves the slopes alone. The centre is then 88.9 off and
      // the others 11.1, which is 4.5 times the mean residual of 19.8.
      target.emplace_back(5 + 2 * x + (x == 5 && y == 5 ? 100.0 : 0.0), 5 + 2 * y);
    }
  }
  const std::vector<XPt2D> source_copy = source, target_copy = target;
  XAffinity2D a;
  EXPECT_EQ(a.EstimateRobust(target, source, 3.0), 8u);
  EXPECT_TRUE(CoefficientsAre(a, 5, 5, 2, 0, 0, 2));
  // The caller's lists are untouched.
  ASSERT_EQ(source.size(), 9u);
  // Index 4 is the centre, the pair the fit dropped.
  EXPECT_EQ(source[4], source_copy[4]);
  EXPECT_EQ(target[4], target_copy[4]);
}

TEST(XAffinity2DTest, RobustFitKeepsASpreadError) {
  std::vector<XPt2D> source = kSquare, target = kSquareImage;
  source.emplace_back(5, 5);
  // The exact image would be (15, 15). With five pairs the same error of 100 shifts Tx by 20, and
  // 80 is only 2.5 times the mean residual of 32, so the pair stays.
  target.emplace_back(115, 15);
  XAffinity2D a;
  EXPECT_EQ(a.EstimateRobust(target, source, 3.0), 5u);
  // The least-squares fit carries the outlier: the residuals are 20 at the
  // corners and 80 at the centre.
  const XPt2D centre = a.Apply(XPt2D(5, 5));
  EXPECT_NEAR(std::hypot(centre.x - 115, centre.y - 15), 80.0, 1e-9);
  const XPt2D corner = a.Apply(XPt2D(0, 0));
  EXPECT_NEAR(std::hypot(corner.x - 5, corner.y - 5), 20.0, 1e-9);
}

TEST(XAffinity2DTest, DegenerateRectangleGivesNonFiniteFit) {
  // Zero-width rectangle: every source on one vertical line.
  const std::vector<XPt2D> source = {{3, 0}, {3, 5}, {3, 5}, {3, 0}};
  XAffinity2D a;
  // True although no slope along x can be found from a single x value; only IsFinite tells.
  EXPECT_TRUE(a.Estimate(kSquareImage, source));
  EXPECT_FALSE(a.IsFinite());
  XAffinity2D robust;
  EXPECT_EQ(robust.EstimateRobust(kSquareImage, source, 3.0), 4u);
  EXPECT_FALSE(robust.IsFinite());
}

}  // namespace
