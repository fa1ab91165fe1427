// SPDX-License-Identifier: MIT
// The indexed mover (grids over the pairs, reused triangulations) against the
// direct scans on seeded random inputs (SeededMoverInputs.h): every output
// file and the console text must be the same bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "MoverTestFeatures.h"
#include "SeededMoverInputs.h"
#include "mover/MoverApp.h"
#include "mover/MoverDriver.h"
#include "mover/XTrigField.h"
#include "support/TestSupport.h"
#include "xgeo/core/XPt2D.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

using mover_test::Box;
using mover_test::Draw;
using mover_test::Moved;
using mover_test::MoverRun;
using mover_test::Near;
using mover_test::Ring;
using mover_test::RunSeededMover;
using mover_test::Scenario;
using mover_test::Scenarios;

MoverRun RunMoverOn(const TempDir& dir, const std::string& out_name, bool direct, bool compat) {
  return RunSeededMover(dir.Path().string(), out_name, {}, [&](MoverSettings& settings) {
    settings.direct = direct;
    settings.compat_answer = compat ? "o" : "";
  });
}

class IndexedMoverTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(IndexedMoverTest, WritesTheBytesOfTheDirectRun) {
  const Scenario& s = GetParam();
  TempDir dir;
  const std::string p = dir.Path().string();
  mover_test::WriteScenario(p, s);

  // Both algorithms follow the same rules, with the checks on and off.
  std::string mif_by_mode[2];
  for (const bool compat : {false, true}) {
    SCOPED_TRACE(compat ? "compat" : "checks");
    const std::string mode = compat ? "_compat" : "_checks";
    const MoverRun direct = RunMoverOn(dir, "direct" + mode, true, compat);
    const MoverRun indexed = RunMoverOn(dir, "indexed" + mode, false, compat);
    ASSERT_EQ(direct.status, 0) << direct.err;
    EXPECT_EQ(indexed.status, direct.status);
    EXPECT_EQ(indexed.out, direct.out);
    EXPECT_EQ(indexed.err, direct.err);
    EXPECT_EQ(indexed.log, direct.log);
    EXPECT_EQ(indexed.mid, direct.mid);
    EXPECT_EQ(indexed.mif, direct.mif);
    // The run moved something: the written coordinates are not all the input's.
    EXPECT_NE(direct.mif.find("PLINE"), std::string::npos);
    EXPECT_NE(direct.mif, ReadFileBytes(p + "/objets.mif"));
    mif_by_mode[compat ? 1 : 0] = direct.mif;
  }
  // Points on lattice lines lie on triangulation edges: the checks move them.
  EXPECT_NE(mif_by_mode[0], mif_by_mode[1]);
}

INSTANTIATE_TEST_SUITE_P(RandomInputs, IndexedMoverTest, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& param) {
                           return std::string(param.param.name);
                         });

// The field alone, point by point: the indexed Move against MoveDirect on one
// field each, with points walking along lines (so that triangulations are
// reused) and jumping about, many of them on the integer lattice where the
// triangles' edges and corners lie.
class IndexedFieldTest : public ::testing::TestWithParam<uint32_t> {};

::testing::AssertionResult SameBits(const XPt2D& q, const XPt2D& a, const XPt2D& b) {
  if (std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0)
    return ::testing::AssertionSuccess();
  char buffer[200];
  std::snprintf(buffer, sizeof buffer,
                "at (%.17g, %.17g): indexed (%.17g, %.17g), direct (%.17g, %.17g)", q.x, q.y, a.x,
                a.y, b.x, b.y);
  return ::testing::AssertionFailure() << buffer;
}

TEST_P(IndexedFieldTest, MovesEveryPointLikeTheDirectScan) {
  Draw draw(GetParam());
  mover_test::PairList pairs;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      if (draw.Chance(50)) {
        const Ring ring = Box(10.0 * i, 10.0 * j, 10.0, 10.0, false);
        pairs.Add(ring, Moved(ring, draw));
      }
  for (int k = draw.Int(2, 8); k > 0; --k) {
    const Ring ring = Box(draw.Lattice(0, 55, 1), draw.Lattice(0, 55, 1), draw.Lattice(1, 8, 1),
                          draw.Lattice(1, 8, 1), false);
    pairs.Add(ring, Moved(ring, draw));
  }
  // A sheet around everything, with a vertex every 10 m.
  Ring sheet;
  for (int k = 0; k < 6; ++k)
    sheet.emplace_back(0.0, 10.0 * k);
  for (int k = 0; k < 6; ++k)
    sheet.emplace_back(10.0 * k, 60.0);
  for (int k = 0; k < 6; ++k)
    sheet.emplace_back(60.0, 60.0 - 10.0 * k);
  for (int k = 0; k < 6; ++k)
    sheet.emplace_back(60.0 - 10.0 * k, 0.0);
  pairs.Add(sheet, Moved(sheet, draw));

  XTrigField indexed;
  XTrigField direct;
  indexed.Features() = pairs.Flat();
  direct.Features() = pairs.Flat();
  int moved = 0;
  XPt2D q(draw.Lattice(0, 60, 0.5), draw.Lattice(0, 60, 0.5));
  for (int n = 0; n < 1500; ++n) {
    if (draw.Chance(20)) {
      q = XPt2D(draw.Lattice(-5, 65, 0.5), draw.Lattice(-5, 65, 0.5));
    } else {
      q = XPt2D(q.x + 0.5 * draw.Int(-2, 2), q.y + 0.5 * draw.Int(-2, 2));
    }
    const XPt2D at = draw.Chance(10) ? Near(q, draw) : q;
    const XPt2D a = indexed.Move(at, 25.0);
    const XPt2D b = direct.MoveDirect(at, 25.0);
    ASSERT_TRUE(SameBits(at, a, b));
    if (!(b == at)) ++moved;
  }
  // Most points are moved by a triangle, not left on an edge.
  EXPECT_GT(moved, 500);
}

INSTANTIATE_TEST_SUITE_P(RandomFields, IndexedFieldTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u),
                         [](const ::testing::TestParamInfo<uint32_t>& param) {
                           return "seed" + std::to_string(param.param);
                         });

}  // namespace
