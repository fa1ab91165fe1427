// SPDX-License-Identifier: MIT
#include "pairing/PolygonPairing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

::testing::AssertionResult PointsAre(const std::vector<XPt2D>& got, const std::vector<XPt2D>& want,
                                     double eps = 1e-9) {
  if (got.size() != want.size()) {
    return ::testing::AssertionFailure() << got.size() << " points, expected " << want.size();
  }
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (!(std::fabs(got[i].x - want[i].x) <= eps && std::fabs(got[i].y - want[i].y) <= eps)) {
      return ::testing::AssertionFailure()
             << "point " << i << " is (" << got[i].x << ", " << got[i].y << "), expected ("
             << want[i].x << ", " << want[i].y << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

const std::vector<XPt2D> kSquareCcw = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
const std::vector<XPt2D> kMovedCcw = {{1, 2}, {11, 2}, {11, 12}, {1, 12}, {1, 2}};

// A counter-clockwise 30 x 20 m parcel whose lowest vertex is the tip of a
// 1 m spike with a 1 degree opening; in the noisy copy one foot of the spike
// moved 2 cm across the other, which once sufficed to read the ring as
// clockwise.
std::vector<XPt2D> SpikeParcel(double left_foot_x) {
  return {{0, 0}, {left_foot_x, 0}, {15, -1}, {15.0087, 0}, {30, 0}, {30, 20}, {0, 20}, {0, 0}};
}
const std::vector<XPt2D> kSpike = SpikeParcel(14.9913);
const std::vector<XPt2D> kNoisySpike = SpikeParcel(15.0113);

struct OrientationCase {
  std::string name;
  std::vector<XPt2D> ring;
  bool ccw;
  bool lowest_vertex_wrong = false;  // the earlier rule gives the other answer
};

class RingOrientationTest : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(RingOrientationTest, Direction) {
  const OrientationCase& c = GetParam();
  EXPECT_EQ(RingOrientation(c.ring), c.ccw);
  EXPECT_EQ(LowestVertexOrientation(c.ring), c.ccw != c.lowest_vertex_wrong);
}

INSTANTIATE_TEST_SUITE_P(
    Rings, RingOrientationTest,
    ::testing::Values(
        OrientationCase{"ClosedSquareCcw", kSquareCcw, true},
        OrientationCase{"ClosedSquareCw", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, false},
        OrientationCase{"OpenTriangleCcw", {{0, 0}, {4, 0}, {2, 3}}, true},
        OrientationCase{"OpenTriangleCw", {{0, 0}, {2, 3}, {4, 0}}, false},
        // Lowest point not at position 0, two points on the lowest line.
        OrientationCase{"LowestInsideCcw", {{5, 5}, {0, 0}, {5, 0}, {5, 5}}, true},
        OrientationCase{"LowestInsideCw", {{5, 5}, {5, 0}, {0, 0}, {5, 5}}, false},
        // The two lowest y differ by less than 1e-6: the leftmost wins.
        OrientationCase{"NearlyFlatBottom", {{3, 3}, {4, 0}, {0, 1e-7}, {3, 3}}, false},
        OrientationCase{"TwoPointsOnly", {{0, 0}, {1, 1}}, false},
        OrientationCase{"SpikeAtLowestVertex", kSpike, true},
        OrientationCase{"NoisySpikeAtLowestVertex", kNoisySpike, true, true},
        OrientationCase{"CollinearPoints", {{0, 0}, {1, 1}, {3, 3}, {0, 0}}, false},
        OrientationCase{"Empty", {}, false}),
    [](const ::testing::TestParamInfo<OrientationCase>& param_info) {
      return param_info.param.name;
    });

TEST(ArcParametersTest, RelativePositionsAndLength) {
  std::vector<double> params;
  EXPECT_DOUBLE_EQ(ArcParameters({{0, 0}, {3, 4}, {3, 9}}, params), 10.0);
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(params[0], 0.0);
  EXPECT_DOUBLE_EQ(params[1], 0.5);
  EXPECT_EQ(params[2], 1.0);
}

TEST(ArcParametersTest, ShortLineLeavesListAndZeroLengthGivesZeros) {
  std::vector<double> params = {7.0};
  EXPECT_EQ(ArcParameters({{1, 1}}, params), 0.0);
  ASSERT_EQ(params.size(), 1u);
  EXPECT_EQ(params[0], 7.0);
  EXPECT_EQ(ArcParameters({{1, 1}, {1, 1}, {1, 1}}, params), 0.0);
  EXPECT_EQ(params, std::vector<double>({0.0, 0.0, 0.0}));
}

TEST(ResampleTest, InsertsPointsAtParametersAndKeepsVertices) {
  std::vector<XPt2D> result;
  EXPECT_TRUE(Resample(0.001, {{0, 0}, {10, 0}}, result, {0.0, 0.5, 1.0}));
  EXPECT_TRUE(PointsAre(result, {{0, 0}, {5, 0}, {10, 0}}));
  result.clear();
  EXPECT_TRUE(Resample(0.001, {{1, 2}, {6, 2}, {11, 2}}, result, {0.0, 0.5, 1.0}));
  EXPECT_TRUE(PointsAre(result, {{1, 2}, {6, 2}, {11, 2}}));
}

TEST(ResampleTest, ParameterWithinToleranceOfZeroIsSkipped) {
  std::vector<XPt2D> result;
  EXPECT_TRUE(Resample(0.001, {{0, 0}, {10, 0}}, result, {0.0, 0.0005, 1.0}));
  EXPECT_TRUE(PointsAre(result, {{0, 0}, {10, 0}}));
}

TEST(ResampleTest, ParameterPastTheEndStops) {
  std::vector<XPt2D> result;
  EXPECT_FALSE(Resample(0.001, {{0, 0}, {10, 0}}, result, {0.5, 1.5, 1.0}));
  EXPECT_TRUE(PointsAre(result, {{0, 0}, {5, 0}}));
}

TEST(ResampleTest, CoincidingPointsStopAtFirstParameter) {
  std::vector<XPt2D> result;
  EXPECT_FALSE(Resample(0.001, {{2, 2}, {2, 2}}, result, {0.0, 0.5, 1.0}));
  EXPECT_TRUE(PointsAre(result, {{2, 2}}));
}

TEST(PairPolygonsTest, MovedSquare) {
  std::vector<XPt2D> before = kSquareCcw, after = kMovedCcw, pb, pa;
  EXPECT_TRUE(PairPolygons(0.001, before, after, kSquareCcw, kMovedCcw, pb, pa));
  EXPECT_TRUE(PointsAre(pb, kSquareCcw));
  EXPECT_TRUE(PointsAre(pa, kMovedCcw));
}

TEST(PairPolygonsTest, StretchResamplingAddsTheMissingVertex) {
  // The after bottom edge has a middle vertex: the before one gains (5, 0).
  std::vector<XPt2D> before = kSquareCcw;
  std::vector<XPt2D> after = {{1, 2}, {6, 2}, {11, 2}, {11, 12}, {1, 12}, {1, 2}};
  std::vector<XPt2D> pb, pa;
  EXPECT_TRUE(PairPolygons(0.001, before, after, kSquareCcw, kMovedCcw, pb, pa));
  EXPECT_TRUE(PointsAre(pb, {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  EXPECT_TRUE(PointsAre(pa, {{1, 2}, {6, 2}, {11, 2}, {11, 12}, {1, 12}, {1, 2}}));
}

TEST(PairPolygonsTest, ReversedAfterRingIsTurnedRound) {
  std::vector<XPt2D> before = kSquareCcw;
  std::vector<XPt2D> after = {{1, 2}, {1, 12}, {11, 12}, {11, 2}, {1, 2}};
  std::vector<XPt2D> pb, pa;
  EXPECT_TRUE(PairPolygons(0.001, before, after, kSquareCcw, kMovedCcw, pb, pa));
  EXPECT_TRUE(PointsAre(after, kMovedCcw));
  EXPECT_TRUE(PointsAre(pb, kSquareCcw));
  EXPECT_TRUE(PointsAre(pa, kMovedCcw));
}

TEST(PairPolygonsTest, TwoPairsGiveAFlatSequenceThatTurnsTheRings) {
  // A closed sequence of two pairs has no area: it reads as clockwise, so
  // both counter-clockwise rings are reversed before being cut.
  std::vector<XPt2D> before = kSquareCcw, after = kMovedCcw, pb, pa;
  EXPECT_TRUE(PairPolygons(0.001, before, after, {{0, 0}, {10, 10}, {0, 0}},
                           {{1, 2}, {11, 12}, {1, 2}}, pb, pa));
  EXPECT_TRUE(PointsAre(pb, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}));
  EXPECT_TRUE(PointsAre(pa, {{1, 2}, {1, 12}, {11, 12}, {11, 2}, {1, 2}}));
}

TEST(PairPolygonsTest, NoisySpikeKeepsBothRingsInTheSameDirection) {
  // The after ring is the noisy spike parcel moved by (2, 3); its four main
  // corners are homologous. Cut in opposite directions, vertex k of one
  // polygon would lie metres from vertex k of the other.
  std::vector<XPt2D> before = kSpike, after, pb, pa;
  for (const XPt2D& p : kNoisySpike)
    after.emplace_back(p.x + 2, p.y + 3);
  const std::vector<XPt2D> hb = {{0, 0}, {30, 0}, {30, 20}, {0, 20}, {0, 0}};
  std::vector<XPt2D> ha;
  for (const XPt2D& p : hb)
    ha.emplace_back(p.x + 2, p.y + 3);
  EXPECT_TRUE(PairPolygons(0.001, before, after, hb, ha, pb, pa));
  ASSERT_EQ(pb.size(), pa.size());
  for (std::size_t k = 0; k < pb.size(); ++k) {
    EXPECT_NEAR(pa[k].x - pb[k].x, 2.0, 0.05) << "vertex " << k;
    EXPECT_NEAR(pa[k].y - pb[k].y, 3.0, 0.05) << "vertex " << k;
  }
}

TEST(PairPolygonsTest, ZeroLengthStretchAddsNothing) {
  // (10, 0) is repeated on the before side: the stretch between the two
  // copies has zero length, while its after counterpart runs from (11, 2) to
  // (11, 7). The counts differ and that stretch is left out, (11, 7) with it.
  std::vector<XPt2D> before = {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  std::vector<XPt2D> after = {{1, 2}, {11, 2}, {11, 7}, {11, 12}, {1, 12}, {1, 2}};
  std::vector<XPt2D> pb, pa;
  EXPECT_TRUE(PairPolygons(0.001, before, after, {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 0}},
                           {{1, 2}, {11, 2}, {11, 7}, {11, 12}, {1, 2}}, pb, pa));
  EXPECT_TRUE(PointsAre(pb, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  EXPECT_TRUE(PointsAre(pa, {{1, 2}, {11, 2}, {11, 12}, {1, 12}, {1, 2}}));
}

TEST(PairPolygonsTest, BothStretchesOfZeroLengthKeepTheirStart) {
  // Clockwise rings, as the flat sequence reads: nothing is reversed.
  std::vector<XPt2D> before = {{0, 0}, {0, 0}, {0, 10}, {10, 0}, {0, 0}};
  std::vector<XPt2D> after = {{1, 2}, {1, 2}, {1, 12}, {11, 2}, {1, 2}};
  std::vector<XPt2D> pb, pa;
  // One stretch from (0, 0) to its own copy: U is 0 alone.
  EXPECT_TRUE(PairPolygons(0.001, before, after, {{0, 0}, {0, 0}}, {{1, 2}, {1, 2}}, pb, pa));
  EXPECT_TRUE(PointsAre(pb, {{0, 0}}));
  EXPECT_TRUE(PointsAre(pa, {{1, 2}}));
}

TEST(PairPolygonsTest, HomologousPointAbsentFromRingAddsNothing) {
  std::vector<XPt2D> before = kSquareCcw, after = kMovedCcw, pb, pa;
  EXPECT_TRUE(PairPolygons(0.001, before, after, {{0, 0}, {5, 5}, {0, 0}},
                           {{1, 2}, {11, 12}, {1, 2}}, pb, pa));
  EXPECT_TRUE(pb.empty());
  EXPECT_TRUE(pa.empty());
}

}  // namespace
