// SPDX-License-Identifier: MIT
#include "mover/XTrigField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "MoverTestFeatures.h"
#include "xgeo/core/XMath.h"
#include "xgeo/model/XGeoClass.h"

namespace {

using mover_test::PairList;
using mover_test::Shifted;
using mover_test::Square;

XPt2D MoveWith(PairList& pairs, const XPt2D& q, double margin = 25.0) {
  XTrigField field;
  field.Features() = pairs.Flat();
  return field.Move(q, margin);
}

// A wavy ring of kVertices around (652000, 6862000), 500 m across, and its
// ring after a shift, vertices to the millimetre.
constexpr int kVertices = 10500;
void AddWavyRing(PairList& pairs, std::vector<XPt2D>& before) {
  std::mt19937 rng(20);
  std::uniform_real_distribution<double> noise(-0.01, 0.01);
  const auto mm = [](double v) { return std::round(v * 1000.0) / 1000.0; };
  std::vector<XPt2D> after;
  for (int k = 0; k < kVertices; ++k) {
    const double a = 2 * XGEO_PI * k / kVertices;
    const double r = 500.0 * (1.0 + 0.1 * std::sin(7 * a));
    before.emplace_back(mm(652000.0 + r * std::cos(a) + noise(rng)),
                        mm(6862000.0 + r * std::sin(a) + noise(rng)));
    after.emplace_back(mm(before.back().x + 0.3 + noise(rng)),
                       mm(before.back().y - 0.2 + noise(rng)));
  }
  pairs.Add(before, after);
}

// A parcel with more vertices than are triangulated in increasing x: the
// field triangulates it by rounds, and moves points around it as the direct
// scan does, bit for bit.
TEST(XTrigFieldTest, LargeParcelMovesAsTheDirectScan) {
  PairList pairs;
  std::vector<XPt2D> before;
  AddWavyRing(pairs, before);
  XTrigField field;
  XTrigField direct;
  field.Features() = pairs.Flat();
  direct.Features() = pairs.Flat();
  // The centre, a point in a bay between two waves, one near the ring.
  const double bay = 3 * XGEO_PI / 14;
  for (const XPt2D& q : {XPt2D(652000.0, 6862000.0),
                         XPt2D(652000.0 + 470 * std::cos(bay), 6862000.0 + 470 * std::sin(bay)),
                         XPt2D(before[77].x + 0.21, before[77].y - 0.13)}) {
    FieldMove how = FieldMove::kNone;
    const XPt2D a = field.Move(q, 25.0, false, &how);
    const XPt2D b = direct.MoveDirect(q, 25.0);
    EXPECT_EQ(how, FieldMove::kTriangle);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_NE(a, q);
  }
}

// The pairs of a list, read as the moving threads read the store.
class ListSource : public XTrigField::PairSource {
 public:
  explicit ListSource(const std::vector<XGeoVector*>& list) : list_(list) {}
  bool Read(uint32_t pair, std::vector<XPt2D>& before, std::vector<XPt2D>& after) override {
    for (uint32_t i = 0; i < list_[2 * pair]->NbPt(); ++i) {
      before.push_back(list_[2 * pair]->Pt(i));
      after.push_back(list_[2 * pair + 1]->Pt(i));
    }
    return true;
  }

 private:
  const std::vector<XGeoVector*>& list_;
};

// The large ring's patch is made once and read by the fields of every
// thread sharing the grid (the first to need it makes it while the others
// wait): each point moves as the direct scan moves it, whichever thread
// asks first.
TEST(XTrigFieldTest, LargePatchSharedByTheThreadsMovesAsOneFieldAlone) {
  PairList pairs;
  std::vector<XPt2D> before;
  AddWavyRing(pairs, before);
  XTrigField prepared;
  prepared.Features() = pairs.Flat();
  prepared.Prepare(25.0);
  // 47 points (a prime: every stride below walks them all), a few against
  // the direct scan, all against one field alone.
  XTrigField alone;
  alone.Features() = pairs.Flat();
  XTrigField direct;
  direct.Features() = pairs.Flat();
  std::vector<XPt2D> points, expected;
  for (int k = 0; k < 47; ++k) {
    const double a = 0.37 * k, r = 10.0 * k;
    points.emplace_back(652000.0 + r * std::cos(a), 6862000.0 + r * std::sin(a));
    expected.push_back(alone.Move(points.back(), 25.0));
  }
  for (const std::size_t k : {3u, 30u}) {
    const XPt2D d = direct.MoveDirect(points[k], 25.0);
    EXPECT_EQ(expected[k].x, d.x);
    EXPECT_EQ(expected[k].y, d.y);
  }
  constexpr int kThreads = 4;
  std::vector<std::vector<XPt2D>> moved(kThreads, std::vector<XPt2D>(points.size()));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ListSource source(pairs.Flat());
      XTrigField field;
      field.ShareGrid(prepared, &source);
      // Each thread in its own order, so that any of them may come first.
      for (std::size_t i = 0; i < points.size(); ++i) {
        const std::size_t k = (i * (2 * t + 1) + 5 * t) % points.size();
        moved[t][k] = field.Move(points[k], 25.0);
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (std::size_t k = 0; k < points.size(); ++k) {
      EXPECT_EQ(moved[t][k].x, expected[k].x) << "thread " << t << ", point " << k;
      EXPECT_EQ(moved[t][k].y, expected[k].y) << "thread " << t << ", point " << k;
    }
  }
  EXPECT_NE(expected[3], points[3]);
}

// The pairs of a list, counting how often each is read.
class CountingSource : public ListSource {
 public:
  explicit CountingSource(const std::vector<XGeoVector*>& list) : ListSource(list) {}
  bool Read(uint32_t pair, std::vector<XPt2D>& before, std::vector<XPt2D>& after) override {
    ++reads[pair];
    return ListSource::Read(pair, before, after);
  }
  std::map<uint32_t, int> reads;
};

// The pairs read lately are kept by the bytes their vertices take, not by
// their number: after a few rings of 3,000 vertices, the first pair, a
// square, is read again, where a store of thousands of pairs would keep
// them all (and a sheet of 100,000 vertices as many times).
TEST(XTrigFieldTest, PairsReadLatelyKeptByTheirBytes) {
  PairList pairs;
  pairs.Add(Square(652000.0, 6862000.0, 10.0),
            Shifted(Square(652000.0, 6862000.0, 10.0), 0.2, -0.1));
  constexpr int kRings = 18;  // more than the patches kept, 1.7 MB of vertices
  constexpr int kRingVertices = 3000;
  for (int r = 1; r <= kRings; ++r) {
    std::vector<XPt2D> ring;
    for (int k = 0; k < kRingVertices; ++k) {
      const double a = 2 * XGEO_PI * k / kRingVertices;
      ring.emplace_back(652000.0 + 500.0 * r + 50.0 * std::cos(a), 6862000.0 + 50.0 * std::sin(a));
    }
    pairs.Add(ring, Shifted(ring, 0.3, 0.1));
  }
  XTrigField prepared;
  prepared.Features() = pairs.Flat();
  prepared.Prepare(25.0);
  CountingSource source(pairs.Flat());
  XTrigField field;
  field.ShareGrid(prepared, &source);
  const XPt2D in_square(652004.0, 6862003.0);
  (void)field.Move(in_square, 25.0);
  (void)field.Move(in_square, 25.0);
  EXPECT_EQ(source.reads[0], 1);
  for (int r = 1; r <= kRings; ++r)
    (void)field.Move(XPt2D(652000.0 + 500.0 * r + 3.0, 6862000.0 + 2.0), 25.0);
  (void)field.Move(in_square, 25.0);
  EXPECT_EQ(source.reads[0], 2);
  for (int r = 1; r <= kRings; ++r)
    EXPECT_EQ(source.reads[static_cast<uint32_t>(r)], 1) << "ring " << r;
}

TEST(XTrigFieldTest, FewerThanTwoFeaturesLeavesThePoint) {
  XTrigField field;
  const XPt2D r = field.Move(XPt2D(3, 4), 25);
  EXPECT_EQ(r, XPt2D(3, 4));
}

TEST(XTrigFieldTest, TranslatedPairMovesInsidePointsByTheTranslation) {
  PairList pairs;
  pairs.Add(Square(0, 0, 10), Shifted(Square(0, 0, 10), 1, 2));
  const XPt2D r = MoveWith(pairs, XPt2D(3, 2));
  EXPECT_DOUBLE_EQ(r.x, 4.0);
  EXPECT_DOUBLE_EQ(r.y, 4.0);
}

TEST(XTrigFieldTest, PointAtAKnownVertexSnapsToItsAfterPosition) {
  PairList pairs;
  pairs.Add(Square(0, 0, 10), {XPt2D(0, 0), XPt2D(10, 0), XPt2D(13, 14), XPt2D(0, 10)});
  const XPt2D r = MoveWith(pairs, XPt2D(10.005, 9.996));
  EXPECT_EQ(r, XPt2D(13, 14));
}

TEST(XTrigFieldTest, EquidistantCornersGiveThePlainMean) {
  // Corners on the unit circle around q, at 90, 210 and 330 degrees.
  const double c = std::sqrt(3.0) / 2.0;
  const std::vector<XPt2D> before = {XPt2D(5, 6), XPt2D(5 - c, 4.5), XPt2D(5 + c, 4.5)};
  const std::vector<XPt2D> after = {XPt2D(5 + 3, 6), XPt2D(5 - c, 4.5 + 0.6),
                                    XPt2D(5 + c, 4.5 - 0.3)};
  PairList pairs;
  pairs.Add(before, after);
  const XPt2D r = MoveWith(pairs, XPt2D(5, 5));
  EXPECT_NEAR(r.x, 5 + 1.0, 1e-9);
  EXPECT_NEAR(r.y, 5 + 0.1, 1e-9);
}

// The margin between the outermost parcels and the sheet edge: a long thin
// triangle of a sheet vertex 200 m out and two parcel corners 30 m apart,
// under an affine deformation (shift, rotation and scale of 1e-3). Linear
// weights give the affine move exactly; the inverse distances of the
// corners bend it by centimetres to decimetres.
TEST(XTrigFieldTest, LongThinTriangleFollowsAnAffineDeformationWithLinearWeights) {
  const auto affine = [](const XPt2D& p) {
    return XPt2D(p.x + 2.0 + 1e-3 * p.x - 2e-3 * p.y, p.y - 1.5 + 1e-3 * p.y + 2e-3 * p.x);
  };
  const std::vector<XPt2D> before = {XPt2D(0, 0), XPt2D(0, 30), XPt2D(200, 15)};
  std::vector<XPt2D> after;
  for (const XPt2D& p : before)
    after.push_back(affine(p));
  PairList pairs;
  pairs.Add(before, after);
  for (const XPt2D& q : {XPt2D(150, 15), XPt2D(20, 10), XPt2D(100, 20)}) {
    XTrigField field;
    field.Features() = pairs.Flat();
    field.SetLinearInTriangles(true);
    const XPt2D linear = field.Move(q, 250.0);
    EXPECT_NEAR(linear.x, affine(q).x, 1e-9) << q.x;
    EXPECT_NEAR(linear.y, affine(q).y, 1e-9) << q.x;
    field.SetLinearInTriangles(false);
    const XPt2D earlier = field.Move(q, 250.0);
    EXPECT_GT(std::hypot(earlier.x - affine(q).x, earlier.y - affine(q).y), 0.01) << q.x;
  }
}

// A hole about w across (a damaged field: no pair of its own) framed by four
// paired strips, inside one sheet with corners 3 km out, under a quadratic
// deformation. With the growing margin a point in the hole is moved by the
// hole's corners, as a field of the strips alone moves it; at 25 m only, or
// beyond the growth's limit of 1600 m (a hole of 4 km), the sheet's corners
// decide, as they do beyond the strips' hull.
struct HoleCase {
  const char* name;
  double side;
  bool grow;
  bool bridged;
};

class GrowingMarginTest : public ::testing::TestWithParam<HoleCase> {};

TEST_P(GrowingMarginTest, AHoleIsBridgedByItsOwnCornersWithinTheLimit) {
  const HoleCase& c = GetParam();
  const auto deformed = [](const XPt2D& p) {
    return XPt2D(p.x + 1.0 + 1e-7 * p.x * p.x, p.y - 0.5 + 1e-7 * p.x * p.y);
  };
  const auto pair = [&](PairList& pairs, const std::vector<XPt2D>& before) {
    std::vector<XPt2D> after;
    for (const XPt2D& p : before)
      after.push_back(deformed(p));
    pairs.Add(before, after);
  };
  // The hole's corners A, B, C, D (C pushed out, so that no four are on a
  // circle), each strip sharing two of them.
  const double h = c.side / 2;
  const XPt2D a(-h, -h), b(-h, h), cc(1.1 * h, h), d(h, -h);
  constexpr double kStrip = 100.0;
  const auto add_strips = [&](PairList& pairs) {
    pair(pairs, {XPt2D(a.x - kStrip, a.y), XPt2D(b.x - kStrip, b.y), b, a});
    pair(pairs, {d, cc, XPt2D(cc.x + kStrip, cc.y), XPt2D(d.x + kStrip, d.y)});
    pair(pairs, {XPt2D(a.x, a.y - kStrip), a, d, XPt2D(d.x, d.y - kStrip)});
    pair(pairs, {b, XPt2D(b.x, b.y + kStrip), XPt2D(cc.x, cc.y + kStrip), cc});
  };
  PairList strips;
  add_strips(strips);
  PairList with_sheet;
  add_strips(with_sheet);
  const double s = h + 3000.0;
  pair(with_sheet, {XPt2D(-s, -s), XPt2D(-s, s), XPt2D(s, s), XPt2D(s, -s)});

  XTrigField alone;  // the strips with a margin that takes all of them
  alone.Features() = strips.Flat();
  alone.SetLinearInTriangles(true);
  XTrigField field;
  field.Features() = with_sheet.Flat();
  field.SetParcelPairCount(strips.Flat().size() / 2);
  field.SetLinearInTriangles(true);
  field.SetGrowing(c.grow);
  XTrigField direct;
  direct.Features() = with_sheet.Flat();
  direct.SetParcelPairCount(strips.Flat().size() / 2);
  direct.SetLinearInTriangles(true);
  direct.SetGrowing(c.grow);
  // Points near the middle: 4 km across, no strip is within 1600 m of them.
  for (const XPt2D& q :
       {XPt2D(0.03 * c.side, 0.04 * c.side), XPt2D(-0.04 * c.side, -0.02 * c.side)}) {
    FieldMove how = FieldMove::kNone;
    const XPt2D moved = field.Move(q, 25.0, true, &how);
    EXPECT_EQ(how, FieldMove::kTriangle);
    const XPt2D same = direct.MoveDirect(q, 25.0, true);
    EXPECT_EQ(moved.x, same.x);
    EXPECT_EQ(moved.y, same.y);
    const XPt2D by_hole = alone.Move(q, 1e5, true);
    const double apart = std::hypot(moved.x - by_hole.x, moved.y - by_hole.y);
    if (c.bridged) {
      EXPECT_LT(apart, 1e-6) << q.x;
    } else {
      EXPECT_GT(apart, 0.05) << q.x;
    }
  }
  // Beyond the strips' hull, in the sheet's margin, the margin never grows:
  // the sheet's corners are the nearest there are.
  XTrigField fixed;
  fixed.Features() = with_sheet.Flat();
  fixed.SetLinearInTriangles(true);
  const XPt2D beyond(cc.x + kStrip + 300.0, 0.2 * h);
  const XPt2D grown = field.Move(beyond, 25.0, true);
  const XPt2D kept = fixed.Move(beyond, 25.0, true);
  EXPECT_EQ(grown.x, kept.x);
  EXPECT_EQ(grown.y, kept.y);
  const XPt2D grown_direct = direct.MoveDirect(beyond, 25.0, true);
  EXPECT_EQ(grown_direct.x, kept.x);
  EXPECT_EQ(grown_direct.y, kept.y);
  EXPECT_NE(grown, beyond);
}

INSTANTIATE_TEST_SUITE_P(Holes, GrowingMarginTest,
                         ::testing::Values(HoleCase{"Field400", 400.0, true, true},
                                           HoleCase{"Field400FixedMargin", 400.0, false, false},
                                           HoleCase{"Fields2000", 2000.0, true, true},
                                           HoleCase{"BeyondTheLimit4000", 4000.0, true, false}),
                         [](const ::testing::TestParamInfo<HoleCase>& param) {
                           return std::string(param.param.name);
                         });

// A flat rhombus moved by (1, 1), but for its top corner, moved by (1, 4):
// the short diagonal (x = 5) is an edge of the triangulation, shared by the
// triangles on either side.
struct EdgeCase {
  const char* name;
  XPt2D q;
  bool edges_hold;
  FieldMove how;
};

class TriangulationEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(TriangulationEdgeTest, PointOnAnEdgeIsInterpolatedWhenEdgesHold) {
  const EdgeCase& c = GetParam();
  const std::vector<XPt2D> before = {XPt2D(0, 0), XPt2D(5, -3), XPt2D(10, 0), XPt2D(5, 3)};
  const std::vector<XPt2D> after = {XPt2D(1, 1), XPt2D(6, -2), XPt2D(11, 1), XPt2D(6, 7)};
  PairList pairs;
  pairs.Add(before, after);
  for (const bool direct : {false, true}) {
    XTrigField field;
    field.Features() = pairs.Flat();
    FieldMove how = FieldMove::kKnownVertex;
    const XPt2D r = direct ? field.MoveDirect(c.q, 25.0, c.edges_hold, &how)
                           : field.Move(c.q, 25.0, c.edges_hold, &how);
    EXPECT_EQ(how, c.how) << direct;
    if (c.how == FieldMove::kNone) {
      EXPECT_EQ(r, c.q);
      continue;
    }
    // Either triangle has (5, -3) and (5, 3) as corners, and its third corner
    // 5 away from the diagonal: every one of these points is at distance d
    // from the top corner, e from the bottom one, 5 from the third (both
    // thirds move by (1, 1)).
    const double wt = 1.0 / std::hypot(c.q.x - 5, c.q.y - 3);
    const double wb = 1.0 / std::hypot(c.q.x - 5, c.q.y + 3);
    const double w3 = 1.0 / std::hypot(std::fabs(c.q.x - 5) - 5, c.q.y);
    EXPECT_NEAR(r.x, c.q.x + 1.0, 1e-12) << direct;
    EXPECT_NEAR(r.y, c.q.y + (4 * wt + wb + w3) / (wt + wb + w3), 1e-12) << direct;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriangulationEdgeTest,
    ::testing::Values(EdgeCase{"OnTheEdge", XPt2D(5, 1), true, FieldMove::kTriangle},
                      EdgeCase{"OnTheEdgeWithoutChecks", XPt2D(5, 1), false, FieldMove::kNone},
                      EdgeCase{"OnTheOuterEdge", XPt2D(2.5, -1.5), true, FieldMove::kTriangle},
                      EdgeCase{"OffTheEdge", XPt2D(5.5, 1), false, FieldMove::kTriangle}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(XTrigFieldTest, SharedBeforeVertexKeepsTheFirstPairsDisplacement) {
  PairList pairs;
  // First pair: no displacement at all.
  const std::vector<XPt2D> t1 = {XPt2D(0, 0), XPt2D(10, 0), XPt2D(0, 10)};
  pairs.Add(t1, t1);
  // Second pair shares the before vertex (0, 0) but moves it.
  pairs.Add({XPt2D(0, 0), XPt2D(-10, 0), XPt2D(0, -10)},
            {XPt2D(2, 2), XPt2D(-10, 0), XPt2D(0, -10)});
  EXPECT_EQ(MoveWith(pairs, XPt2D(2, 2)), XPt2D(2, 2));

  // In the other order the moved vertex wins and the point moves.
  PairList reversed;
  reversed.Add({XPt2D(0, 0), XPt2D(-10, 0), XPt2D(0, -10)},
               {XPt2D(2, 2), XPt2D(-10, 0), XPt2D(0, -10)});
  reversed.Add(t1, t1);
  const XPt2D r = MoveWith(reversed, XPt2D(2, 2));
  EXPECT_GT(r.x, 2.0);
}

TEST(XTrigFieldTest, PairsFarFromThePointOrWithDifferentCountsAreIgnored) {
  PairList pairs;
  // Far away (beyond the margin): would move the point by (5, 5).
  pairs.Add(Square(1000, 1000, 10), Shifted(Square(1000, 1000, 10), 5, 5));
  // Different vertex counts: ignored too.
  pairs.Add(Square(0, 0, 10), {XPt2D(0, 0), XPt2D(10, 0), XPt2D(10, 10)});
  EXPECT_EQ(MoveWith(pairs, XPt2D(3, 2)), XPt2D(3, 2));
  // With a margin that reaches it, the far pair counts; the point is outside
  // its triangles, so it still stays put.
  EXPECT_EQ(MoveWith(pairs, XPt2D(3, 2), 2000), XPt2D(3, 2));
}

TEST(XTrigFieldTest, LoadedStateIsLeftAsFound) {
  PairList pairs;
  pairs.Add(Square(0, 0, 10), Shifted(Square(0, 0, 10), 1, 2));
  (void)MoveWith(pairs, XPt2D(3, 2));
  for (XGeoVector* f : pairs.Flat())
    EXPECT_TRUE(f->IsLoaded());
}

TEST(XTrigFieldTest, AddClassesTakesEachClassAsAPairList) {
  XGeoClass parcels;
  XGeoClass sheets;
  auto big = mover_test::MakePolygon(Square(0, 0, 10));
  auto line = std::make_unique<XGeoLine2D>();
  line->SetPoints({XPt2D(0, 0), XPt2D(1, 1)});
  auto sheet = mover_test::MakePolygon(Square(0, 0, 100));
  parcels.AddFeature(big.get());
  parcels.AddFeature(line.get());
  sheets.AddFeature(sheet.get());
  // The pair (big, line) has a member of 2 vertices: left out whole.
  XTrigField field;
  field.AddClasses(&parcels, &sheets);
  ASSERT_EQ(field.Features().size(), 1u);
  EXPECT_EQ(field.Features()[0], sheet.get());
  // The earlier rule drops the line alone, and big pairs with the sheet.
  XTrigField earlier;
  earlier.AddClasses(&parcels, &sheets, PairRule::kAfterDroppingShortFeatures);
  ASSERT_EQ(earlier.Features().size(), 2u);
  EXPECT_EQ(earlier.Features()[0], big.get());
  EXPECT_EQ(earlier.Features()[1], sheet.get());
}

}  // namespace

namespace {

TEST(XTrigFieldLoadTest, PairWhoseBeforePolygonCannotLoadIsIgnored) {
  // A polygon that knows its vertex count but has no file to load from.
  XGeoPoly2D unloadable;
  unloadable.nb_pt = 4;
  unloadable.frame = XFrame(0, 0, 10, 10);
  auto after = mover_test::MakePolygon(Shifted(Square(0, 0, 10), 7, 7));
  XTrigField field;
  field.Features() = {&unloadable, after.get()};
  EXPECT_EQ(field.Move(XPt2D(3, 2), 25), XPt2D(3, 2));
  EXPECT_FALSE(unloadable.IsLoaded());
  EXPECT_TRUE(after->IsLoaded());

  // With a usable pair behind it, only that pair counts.
  auto before2 = mover_test::MakePolygon(Square(0, 0, 10));
  auto after2 = mover_test::MakePolygon(Shifted(Square(0, 0, 10), 1, 2));
  field.Features().push_back(before2.get());
  field.Features().push_back(after2.get());
  const XPt2D r = field.Move(XPt2D(3, 2), 25);
  EXPECT_DOUBLE_EQ(r.x, 4.0);
  EXPECT_DOUBLE_EQ(r.y, 4.0);
}

}  // namespace
