// SPDX-License-Identifier: MIT
// The run's summary: the median displacement is the lower middle of every
// vertex's, selected in place, so that the console and the summary file,
// which both ask for it, say the same figure.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "mover/MoverSummary.h"

namespace {

struct MedianCase {
  const char* name;
  std::vector<double> displacements;  // in the order the vertices move
  const char* median;                 // as the console prints it
};

class MoverSummaryMedianTest : public ::testing::TestWithParam<MedianCase> {};

TEST_P(MoverSummaryMedianTest, LowerMiddleSaidTheSameEachTime) {
  MoverSummary summary;
  uint32_t feature = 0;
  for (const double d : GetParam().displacements)
    summary.AddVertex(feature++, XPt2D(100.0, 200.0), XPt2D(100.0 + d, 200.0),
                      VertexMove::kParcelInterpolated);
  std::ostringstream first, second;
  WriteMoverSummary(summary, first);
  WriteMoverSummary(summary, second);
  const std::string said = std::string("median ") + GetParam().median + ", max";
  EXPECT_NE(first.str().find(said), std::string::npos) << first.str();
  EXPECT_EQ(first.str(), second.str());
  EXPECT_EQ(summary.displacements.size(), GetParam().displacements.size());
}

INSTANTIATE_TEST_SUITE_P(
    Counts, MoverSummaryMedianTest,
    ::testing::Values(MedianCase{"One", {2.5}, "2.500"},
                      MedianCase{"OddShuffled", {3.0, 1.0, 5.0, 2.0, 4.0}, "3.000"},
                      // Of two middles, the lower one, never their mean.
                      MedianCase{"EvenLowerMiddle", {4.0, 1.0, 3.0, 2.0}, "2.000"},
                      MedianCase{"Repeated", {0.25, 0.25, 7.0, 0.25, 7.0, 7.0}, "0.250"},
                      // Past a block of the storage, in descending order.
                      MedianCase{"ManyDescending",
                                 [] {
                                   std::vector<double> d;
                                   for (int i = 1000; i >= 1; --i)
                                     d.push_back(i * 0.001);
                                   return d;
                                 }(),
                                 "0.500"}),
    [](const ::testing::TestParamInfo<MedianCase>& param) {
      return std::string(param.param.name);
    });

TEST(MoverSummaryTest, NoVertexNoDisplacementLine) {
  MoverSummary summary;
  summary.read = 3;
  std::ostringstream out;
  WriteMoverSummary(summary, out);
  EXPECT_EQ(out.str(), "Bilan :\n  objets lus : 3, objets ecrits : 0\n");
}

}  // namespace
