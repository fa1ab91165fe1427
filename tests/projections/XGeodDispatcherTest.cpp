// SPDX-License-Identifier: MIT
#include "xgeo/projections/XGeodDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "projections/GeodTestSystems.h"
#include "xgeo/projections/XWebMercator.h"

namespace {

using geod_test::Systems;

constexpr double kMillimetre = 0.001;

// Distance in metres between two points of a system (radians for system 0).
double Distance(int32_t system, double x1, double y1, double x2, double y2) {
  // System 0 gives radians, so the longitude difference is shortened by the cosine of the
  // latitude, as meridians draw together towards the poles, before the earth radius turns the
  // result into metres. This is a flat approximation, good for the tiny gaps measured here.
  if (system == 0) {
    return std::hypot((x2 - x1) * std::cos(y1), y2 - y1) * geod_test::kEarthRadius;
  }
  return std::hypot(x2 - x1, y2 - y1);
}

// Tries every ordered pair of distinct test systems and compares acceptance with the expected
// routing table. The final total guards against that table and the dispatcher losing the same
// pair.
TEST(ConvertCoordinatesTest, AcceptsExactlyTheRoutedPairs) {
  int accepted = 0;
  for (const geod_test::System& f : Systems()) {
    for (const geod_test::System& t : Systems()) {
      // A system converted to itself follows its own rule, tested separately: mainland 5 to 5
      // copies the point, while overseas 54 to 54 is refused.
      if (f.index == t.index) continue;
      // The middle of the source system's own area keeps the input plausible, so a refusal is down
      // to the routing and not to the point.
      const double lon = (f.area.lon_min + f.area.lon_max) / 2.0;
      const double lat = (f.area.lat_min + f.area.lat_max) / 2.0;
      double x = 0.0;
      double y = 0.0;
      ASSERT_TRUE(geod_test::SourcePoint(f.index, lon, lat, x, y)) << f.name;
      double xo = 0.0;
      double yo = 0.0;
      // ExpectedFamily takes this as an output argument; only its yes or no answer is used here.
      geod_test::Family family = geod_test::Family::Mainland;
      const bool expected = geod_test::ExpectedFamily(f.index, t.index, family);
      EXPECT_EQ(ConvertCoordinates(f.index, t.index, x, y, xo, yo), expected)
          << f.name << " -> " << t.name;
      if (expected) ++accepted;
    }
  }
  // 420 mainland pairs, 56 overseas, 40 New Caledonia and 84 through Web
  // Mercator.
  EXPECT_EQ(accepted, 600);
}

struct RefusedCase {
  const char* name;
  int32_t from;
  int32_t to;
};

class RefusedPairTest : public ::testing::TestWithParam<RefusedCase> {};

// The same coordinates serve for every pair, even where they make no sense for the source system,
// because the refusal has to depend on the two indices alone.
TEST_P(RefusedPairTest, GivesFalse) {
  double xo = 0.0;
  double yo = 0.0;
  EXPECT_FALSE(ConvertCoordinates(GetParam().from, GetParam().to, 500000.0, 1600000.0, xo, yo));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, RefusedPairTest,
    ::testing::Values(
        RefusedCase{"IGN72ToNEA74", 110, 111}, RefusedCase{"NEA74ToIGN72", 111, 110},
        RefusedCase{"MartiniqueToGuadeloupe", 51, 52}, RefusedCase{"LocalToOtherRegion", 61, 55},
        RefusedCase{"MainlandToOverseas", 6, 54}, RefusedCase{"OverseasToMainland", 54, 6},
        RefusedCase{"OverseasToItself", 54, 54}, RefusedCase{"MainlandToNewCaledonia", 6, 112},
        RefusedCase{"UncataloguedTarget", 0, 21}, RefusedCase{"UncataloguedSource", 21, 0},
        RefusedCase{"OutsideCatalogue", 200, 100}, RefusedCase{"NegativeIndex", -1, 6},
        RefusedCase{"WebMercatorToNowhere", 100, 56}),
    [](const ::testing::TestParamInfo<RefusedCase>& param_info) {
      return std::string(param_info.param.name);
    });

// Threads converting at the same time, each through every routed pair in
// its own order (so that they keep changing the shared converters' pairs),
// get what one thread gets.
TEST(ConvertCoordinatesTest, ThreadsConvertingTogetherGetTheSameResults) {
  // The outputs xo and yo hold the single-threaded result that the threads are compared with.
  struct Job {
    int32_t from, to;
    double x, y;
    double xo = 0.0, yo = 0.0;
  };
  std::vector<Job> jobs;
  for (const geod_test::System& f : Systems()) {
    for (const geod_test::System& t : Systems()) {
      geod_test::Family family = geod_test::Family::Mainland;
      if (f.index == t.index || !geod_test::ExpectedFamily(f.index, t.index, family)) continue;
      Job job{f.index, t.index, 0.0, 0.0};
      ASSERT_TRUE(geod_test::SourcePoint(f.index, (f.area.lon_min + f.area.lon_max) / 2.0,
                                         (f.area.lat_min + f.area.lat_max) / 2.0, job.x, job.y));
      // The references are all computed before the first thread starts, so no concurrent call can
      // have influenced them.
      ASSERT_TRUE(ConvertCoordinates(job.from, job.to, job.x, job.y, job.xo, job.yo));
      jobs.push_back(job);
    }
  }
  // Guards against a nearly empty list, with which the threads would have little to disturb each
  // other with and the test would pass without proving much.
  ASSERT_GT(jobs.size(), 20u);
  constexpr std::size_t kThreads = 4;
  constexpr int kRounds = 20;
  // Each thread counts in its own element, which needs no lock because the vector is never resized
  // while they run.
  std::vector<std::size_t> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    // The index t is captured by value: by reference, a thread could see the loop's later values
    // and use another thread's slot and order. The other captured objects outlive the threads,
    // which are joined below.
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        for (std::size_t k = 0; k < jobs.size(); ++k) {
          // Each thread has its own start and stride, so they ask for different pairs at the same
          // moment: thread 0 takes 0, 1, 2, thread 1 takes 1, 4, 7 and thread 2 takes 2, 7, 12.
          const Job& job = jobs[(k * (2 * t + 1) + t) % jobs.size()];
          double xo = 0.0, yo = 0.0;
          const bool ok = ConvertCoordinates(job.from, job.to, job.x, job.y, xo, yo);
          // The comparison is exact on purpose, as the same arithmetic on the same input must give
          // the same bits. A conversion that returns false also counts as wrong.
          wrong[t] += ok && xo == job.xo && yo == job.yo ? 0 : 1;
        }
      }
    });
  }
  // The counts may only be read after every thread has been joined.
  for (std::thread& thread : threads)
    thread.join();
  for (std::size_t t = 0; t < kThreads; ++t)
    EXPECT_EQ(wrong[t], 0u) << "thread " << t;
}

// Puts a known pair into the shared New Caledonia converter first. If the dispatcher passed 110 ->
// 111 on to it, the pair in force could change; finding 0 -> 112 intact shows that the refusal
// came earlier.
TEST(ConvertCoordinatesTest, RefusesIgn72Nea74BeforeAskingNewCaledonia) {
  ASSERT_TRUE(NCConverter().SetSystems(0, 112));
  double xo = 0.0;
  double yo = 0.0;
  EXPECT_FALSE(ConvertCoordinates(110, 111, 500000.0, 7600000.0, xo, yo));
  EXPECT_FALSE(ConvertCoordinates(111, 110, 0.0, 0.0, xo, yo));
  EXPECT_EQ(NCConverter().FromSystem(), 0);
  EXPECT_EQ(NCConverter().ToSystem(), 112);
}

TEST(ConvertCoordinatesTest, SameSystemCopiesMainlandPoints) {
  double xo = 0.0;
  double yo = 0.0;
  // Exact equality shows that the point is copied, not projected to geographic coordinates and
  // back, which would leave rounding errors.
  ASSERT_TRUE(ConvertCoordinates(5, 5, 601234.5, 2412345.6, xo, yo));
  EXPECT_EQ(xo, 601234.5);
  EXPECT_EQ(yo, 2412345.6);
}

TEST(ConvertCoordinatesTest, WebMercatorChainsThroughGeographic) {
  double lambda = 0.0;
  double phi = 0.0;
  ASSERT_TRUE(ConvertCoordinates(6, 0, 652301.5648, 6861302.7259, lambda, phi));
  double x = 0.0;
  double y = 0.0;
  ASSERT_TRUE(ConvertCoordinates(6, 100, 652301.5648, 6861302.7259, x, y));
  // The direct route must equal the spherical Mercator formulas applied to the geographic result
  // in radians: x = R lambda and y = R ln tan(phi/2 + pi/4). EXPECT_DOUBLE_EQ allows only 4 units
  // in the last place, so both routes must go through the same intermediate point.
  EXPECT_DOUBLE_EQ(x, XWebMercator::kRadius * lambda);
  EXPECT_DOUBLE_EQ(y, XWebMercator::kRadius * std::log(std::tan(phi / 2.0 + XGEO_PI / 4.0)));
  double x6 = 0.0;
  double y6 = 0.0;
  ASSERT_TRUE(ConvertCoordinates(100, 6, x, y, x6, y6));
  EXPECT_NEAR(x6, 652301.5648, 1e-5);
  EXPECT_NEAR(y6, 6861302.7259, 1e-5);
}

// Round trips A -> B -> A over a grid of each pair's area. Without a datum
// change they close within a millimetre; with one, the 2-D interface drops the
// height the point takes on the other datum, which moves it by a little.
class RoundTripTest : public ::testing::TestWithParam<int32_t> {};

// Each instance takes one source system and goes through all the pairs that start from it, so a
// failure is reported under that system's name.
TEST_P(RoundTripTest, ReturnsToTheStart) {
  const int32_t from = GetParam();
  for (const auto& [f, t] : geod_test::ExpectedPairs()) {
    if (f != from) continue;
    double worst = 0.0;
    double allowance = kMillimetre;
    for (const auto& [lon, lat] : geod_test::Grid(geod_test::PairArea(f, t), 5)) {
      // The allowance is worked out again at each point because the datum shift can depend on the
      // latitude. It starts at one millimetre and grows with each datum step on the route; a pair
      // without any keeps the bare millimetre.
      double shift_allowance = kMillimetre;
      for (const geod_test::DatumStep& step : geod_test::PairShifts(f, t, lat)) {
        shift_allowance += geod_test::DroppedHeightAllowance(step.shift);
      }
      // The largest allowance and the worst distance serve only for the printed summary; each
      // point is judged against its own allowance.
      allowance = std::max(allowance, shift_allowance);
      double x = 0.0;
      double y = 0.0;
      ASSERT_TRUE(geod_test::SourcePoint(f, lon, lat, x, y));
      double u = 0.0;
      double v = 0.0;
      double x2 = 0.0;
      double y2 = 0.0;
      ASSERT_TRUE(ConvertCoordinates(f, t, x, y, u, v)) << f << " -> " << t;
      ASSERT_TRUE(ConvertCoordinates(t, f, u, v, x2, y2)) << t << " -> " << f;
      // The gap is measured in the source system, where the trip began and ended, so it is in
      // metres even when that system is geographic.
      const double d = Distance(f, x, y, x2, y2);
      EXPECT_LE(d, shift_allowance) << geod_test::SystemName(f) << " -> "
                                    << geod_test::SystemName(t) << " at " << lon << ", " << lat;
      worst = std::max(worst, d);
    }
    std::printf("round trip %s -> %s -> %s: %.3f mm (allowed %.3f mm)\n",
                geod_test::SystemName(f).c_str(), geod_test::SystemName(t).c_str(),
                geod_test::SystemName(f).c_str(), worst * 1000.0, allowance * 1000.0);
  }
}

std::vector<int32_t> SystemIndices() {
  std::vector<int32_t> indices;
  for (const geod_test::System& s : Systems())
    indices.push_back(s.index);
  return indices;
}

INSTANTIATE_TEST_SUITE_P(Systems, RoundTripTest, ::testing::ValuesIn(SystemIndices()),
                         [](const ::testing::TestParamInfo<int32_t>& param_info) {
                           // GoogleTest requires these names to be unique and made of letters,
                           // digits and underscores, which the names of the test systems therefore
                           // have to respect.
                           return geod_test::SystemName(param_info.param);
                         });

}  // namespace
