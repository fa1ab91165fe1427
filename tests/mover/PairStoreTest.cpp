// SPDX-License-Identifier: MIT
#include "mover/PairStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MoverTestFeatures.h"
#include "mover/XPolygonInterpolator.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoMLine.h"

namespace {

using mover_test::Closed;
using mover_test::Shifted;
using mover_test::Square;

// A ring with a hole, its frame as a file may give it (wider than the
// vertices), then a line: what the mover meets in a pair file.
struct Fixture {
  XGeoMPoly2D ring_and_hole;
  XGeoMPoly2D moved;
  XGeoLine2D line;
  XGeoLine2D line_moved;
  std::vector<XPt2D> points;
  std::vector<XGeoVector*> list;

  Fixture() {
    points = Closed(Square(0, 0, 10));
    const std::vector<XPt2D> hole = Closed(Square(2, 2, 2));
    points.insert(points.end(), hole.begin(), hole.end());
    ring_and_hole.SetPoints(points);
    ring_and_hole.SetParts({0, 5});
    ring_and_hole.frame = XFrame(-1, -1, 11, 12);
    moved.SetPoints(Shifted(points, 1, 2));
    moved.SetParts({0, 5});
    line.SetPoints(Square(20, 0, 10));
    line_moved.SetPoints(Shifted(Square(20, 0, 10), 1, 2));
    list = {&ring_and_hole, &moved, &line, &line_moved};
  }
};

TEST(PairStoreTest, KeepsVerticesPartsFrameAndClosedness) {
  Fixture f;
  const PairStore store(f.list);
  ASSERT_EQ(store.PairCount(), 2u);
  ASSERT_TRUE(store.PairLoaded(0));
  ASSERT_TRUE(store.PairLoaded(1));
  StoredPolygon view;
  view.Bind(store, 0);
  ASSERT_EQ(view.NbPt(), f.points.size());
  for (uint32_t i = 0; i < view.NbPt(); ++i)
    EXPECT_EQ(view.Pt(i), f.points[i]) << i;
  EXPECT_EQ(view.Pt(view.NbPt()), NullPoint());
  ASSERT_EQ(view.NbPart(), 2u);
  EXPECT_EQ(view.Part(1), 5u);
  EXPECT_EQ(view.Part(2), 0u);
  EXPECT_EQ(view.Frame().ymax, 12.0);
  EXPECT_TRUE(view.IsClosed());
  EXPECT_TRUE(view.IsLoaded());
  // Inside the ring, not in its hole; no query unloads a view.
  EXPECT_TRUE(view.Contains(XPt2D(7, 7)));
  EXPECT_FALSE(view.Contains(XPt2D(3, 3)));
  view.Unload();
  EXPECT_EQ(view.Pt(6), f.points[6]);

  // Bound again, to the line: not closed, one part, nothing inside.
  view.Bind(store, 2);
  EXPECT_FALSE(view.IsClosed());
  EXPECT_FALSE(view.Contains(XPt2D(25, 5)));
  EXPECT_EQ(view.NbPart(), 1u);
  EXPECT_EQ(view.NbPt(), 4u);
  // The features read are left unloaded as they were found: in memory here.
  EXPECT_TRUE(f.line.IsLoaded());
}

// Every query the mover makes on a selected parcel gives the answer of the
// feature itself.
TEST(PairStoreTest, ViewsAnswerTheMoversQueriesAsTheirFeatures) {
  Fixture f;
  const PairStore store(f.list);
  StoredPolygon view;
  view.Bind(store, 0);
  XPolygonInterpolator by_view(0.01);
  XPolygonInterpolator by_feature(0.01);
  const std::vector<XPt2D> probes = {XPt2D(0, 0),     XPt2D(5, 0),   XPt2D(7, 7),
                                     XPt2D(3, 3),     XPt2D(2, 2),   XPt2D(10.0005, 10),
                                     XPt2D(-0.5, 11), XPt2D(50, 50), XPt2D(9.9, 0.1)};
  for (const XPt2D& q : probes) {
    const std::string at = std::to_string(q.x) + " " + std::to_string(q.y);
    uint32_t vi = 99;
    uint32_t fi = 99;
    EXPECT_EQ(view.FindPoint(q, vi, 0.001), f.ring_and_hole.FindPoint(q, fi, 0.001)) << at;
    EXPECT_EQ(vi, fi) << at;
    EXPECT_EQ(view.Contains(q), f.ring_and_hole.Contains(q)) << at;
    const XPt2D dv = by_view.InterpolateInRing(view, f.moved.Pts(), q);
    const XPt2D df = by_feature.InterpolateInRing(f.ring_and_hole, f.moved.Pts(), q);
    EXPECT_EQ(dv, df) << at;
  }
}

TEST(PairStoreTest, GivesThePairVerticesOfTheField) {
  Fixture f;
  const PairStore store(f.list);
  std::vector<XPt2D> before, after;
  ASSERT_TRUE(store.Vertices(1, before, after));
  ASSERT_EQ(before.size(), 4u);
  EXPECT_EQ(before[2], XPt2D(30, 10));
  EXPECT_EQ(after[2], XPt2D(31, 12));
}

TEST(PairStoreTest, PairsThatCannotBeReadOrLieBeyondTheListAreNotLoaded) {
  mover_test::PairList list;
  list.Add(Square(0, 0, 10), Shifted(Square(0, 0, 10), 1, 2));
  std::vector<XGeoVector*> flat = list.Flat();
  XGeoPoly2D empty;  // in memory without vertices: not loaded, and cannot load
  XGeoPoly2D partner;
  partner.SetPoints(Square(40, 0, 5));
  flat.push_back(&partner);
  flat.push_back(&empty);
  // An unpaired last polygon belongs to no pair.
  XGeoPoly2D extra;
  extra.SetPoints(Square(60, 0, 5));
  flat.push_back(&extra);

  const PairStore store(flat);
  EXPECT_EQ(store.PairCount(), 2u);
  EXPECT_TRUE(store.PairLoaded(0));
  EXPECT_FALSE(store.PairLoaded(1));
  EXPECT_FALSE(store.PairLoaded(2));
  std::vector<XPt2D> before, after;
  EXPECT_FALSE(store.Vertices(1, before, after));
  EXPECT_FALSE(store.Vertices(2, before, after));
  EXPECT_TRUE(before.empty());
  EXPECT_TRUE(after.empty());
}

// Read in two steps (the parcels while the other inputs open, the sheets
// later), a store holds what one reading of the whole list holds; a polygon
// with a vertex that is not finite is loaded but cannot be read whole, as one
// that cannot be loaded.
TEST(PairStoreTest, AddedInStepsAsReadAtOnceAndSaysWhatCannotBeReadWhole) {
  Fixture f;
  XGeoPoly2D not_finite;
  std::vector<XPt2D> points = Square(0, 0, 3);
  points[2].y = std::nan("");
  not_finite.SetPoints(points);
  XGeoPoly2D empty;
  std::vector<XGeoVector*> list = f.list;
  list.push_back(&not_finite);
  list.push_back(&empty);
  const PairStore whole(list);
  for (const std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{2}, list.size()}) {
    SCOPED_TRACE(split);
    PairStore store;
    store.Add(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(split));
    store.Add(list.begin() + static_cast<std::ptrdiff_t>(split), list.end());
    ASSERT_EQ(store.PolygonCount(), list.size());
    EXPECT_EQ(store.PairCount(), 3u);
    for (std::size_t k = 0; k < list.size(); ++k) {
      ASSERT_EQ(store.NbPt(k), whole.NbPt(k)) << k;
      ASSERT_EQ(store.NbPart(k), whole.NbPart(k)) << k;
      for (uint32_t i = 0; i < 2 * store.NbPt(k); ++i) {
        if (!std::isnan(whole.Pts(k)[i])) {
          EXPECT_EQ(store.Pts(k)[i], whole.Pts(k)[i]) << k;
        }
      }
      for (uint32_t i = 0; i < store.NbPart(k); ++i)
        EXPECT_EQ(store.Parts(k)[i], whole.Parts(k)[i]) << k;
      EXPECT_EQ(store.Frame(k), whole.Frame(k)) << k;
      EXPECT_EQ(store.Closed(k), whole.Closed(k)) << k;
      EXPECT_EQ(store.Readable(k), k < 4) << k;
    }
    EXPECT_TRUE(store.PairLoaded(1));
    EXPECT_FALSE(store.PairLoaded(2));
  }
}

}  // namespace
