// SPDX-License-Identifier: MIT
#include "mover/PairCopies.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MoverTestFeatures.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoMLine.h"

namespace {

using mover_test::Closed;
using mover_test::Shifted;
using mover_test::Square;

// Checks that a copied geometry answers for its vertices, parts, frame, closedness and containment
// as its source should, and that a cache over a flat list hands out such copies by pair number. In
// that list pair k takes entries 2k and 2k + 1, the before polygon first. Failures are covered
// too: a source that cannot load gives a null copy, and a pair that is not complete gives an entry
// marked as not loaded.
TEST(CopyGeometryTest, KeepsVerticesPartsFrameAndClosedness) {
  XGeoMPoly2D ring_and_hole;
  std::vector<XPt2D> points = Closed(Square(0, 0, 10));
  const std::vector<XPt2D> hole = Closed(Square(2, 2, 2));
  points.insert(points.end(), hole.begin(), hole.end());
  ring_and_hole.SetPoints(points);
  // Closed turns the four corners into five points, so the hole starts at index 5.
  ring_and_hole.SetParts({0, 5});
  // A frame as a file may give it, wider than the vertices.
  ring_and_hole.frame = XFrame(-1, -1, 11, 12);

  const std::unique_ptr<XGeoVector> copy = CopyGeometry(&ring_and_hole);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->NbPt(), points.size());
  for (uint32_t i = 0; i < copy->NbPt(); ++i)
    EXPECT_EQ(copy->Pt(i), points[i]) << i;
  ASSERT_EQ(copy->NbPart(), 2u);
  EXPECT_EQ(copy->Part(1), 5u);
  // The vertices reach only y = 10, so a frame worked out again from them would fail here.
  EXPECT_EQ(copy->Frame().ymax, 12.0);
  EXPECT_TRUE(copy->IsClosed());
  // Inside the ring, not in its hole.
  EXPECT_TRUE(copy->Contains(XPt2D(7, 7)));
  EXPECT_FALSE(copy->Contains(XPt2D(3, 3)));

  XGeoLine2D line;
  line.SetPoints(Square(0, 0, 10));
  const std::unique_ptr<XGeoVector> line_copy = CopyGeometry(&line);
  ASSERT_NE(line_copy, nullptr);
  EXPECT_FALSE(line_copy->IsClosed());
  EXPECT_FALSE(line_copy->Contains(XPt2D(5, 5)));
  EXPECT_EQ(line_copy->NbPart(), 1u);
}

TEST(CopyGeometryTest, AFeatureThatCannotBeLoadedGivesNoCopy) {
  XGeoPoly2D empty;  // in memory without vertices: not loaded, and cannot load
  EXPECT_EQ(CopyGeometry(&empty), nullptr);
}

TEST(PairCopyCacheTest, CopiesEachPairOnceAndGivesItsVertices) {
  mover_test::PairList list;
  list.Add(Square(0, 0, 10), Shifted(Square(0, 0, 10), 1, 2));
  list.Add(Square(20, 0, 10), Shifted(Square(20, 0, 10), 1, 2));
  // An unpaired last polygon belongs to no pair.
  std::vector<XGeoVector*> flat = list.Flat();
  XGeoPoly2D extra;
  extra.SetPoints(Square(40, 0, 5));
  flat.push_back(&extra);

  PairCopyCache cache(flat);
  const std::shared_ptr<const PairCopy> second = cache.Get(1);
  ASSERT_TRUE(second->loaded);
  // Comparing shared pointers compares addresses: the second call must return the same object, not
  // an equal copy.
  EXPECT_EQ(cache.Get(1), second);
  std::vector<XPt2D> before, after;
  ASSERT_TRUE(second->Vertices(before, after));
  ASSERT_EQ(before.size(), 4u);
  EXPECT_EQ(before[2], XPt2D(30, 10));
  EXPECT_EQ(after[2], XPt2D(31, 12));
  // Five entries make two pairs; pair 2 would need entries 4 and 5, and only 4 exists.
  EXPECT_FALSE(cache.Get(2)->loaded);
  // The vertices of pair 1 are still in here and would hide whether the failing call adds some.
  before.clear();
  EXPECT_FALSE(cache.Get(2)->Vertices(before, after));
  EXPECT_TRUE(before.empty());
}

}  // namespace
