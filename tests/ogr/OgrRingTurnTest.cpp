// SPDX-License-Identifier: MIT
// A polygon read through GDAL has its rings turned as in a shapefile (outer
// clockwise, holes the other way) by their signed area, so that its vertex
// k is the vertex k of the source wherever the source already turns that
// way. GDAL's own test (the turn at the lowest vertex) reads a ring with a
// spike there backwards: a GeoPackage building with such a spike came out
// of the mover with its vertices in the reverse order of its shapefile copy.

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/OpenGeoFile.h"
#include "support/TestSupport.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

namespace {

using Ring = std::vector<XPt2D>;

// A 10 m square of Lambert 93, clockwise, with a spike 5 m down from its
// bottom edge whose tip turns counterclockwise.
Ring SpikedClockwise() {
  const double x = 652000;
  const double y = 6862000;
  return {{x, y},     {x, y + 10},    {x + 10, y + 10}, {x + 10, y},
          {x + 5, y}, {x + 5, y - 5}, {x + 5.1, y},     {x, y}};
}

Ring Reversed(const Ring& ring) {
  return Ring(ring.rbegin(), ring.rend());
}

Ring Square(double x, double y, double side) {
  return {{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}, {x, y}};
}

struct TurnCase {
  const char* name;
  std::vector<Ring> rings;  // as written in the GeoJSON: outer, then holes
  std::vector<Ring> read;   // as the model must hold them
};

std::string CaseName(const ::testing::TestParamInfo<TurnCase>& info) {
  return info.param.name;
}

std::string RingText(const Ring& ring) {
  std::ostringstream text;
  text.precision(17);
  text << "[";
  for (std::size_t i = 0; i < ring.size(); ++i)
    text << (i > 0 ? "," : "") << "[" << ring[i].x << "," << ring[i].y << "]";
  return text.str() + "]";
}

void WriteLayer(const std::string& path, const std::vector<Ring>& rings) {
  std::ofstream out(path);
  out << "{\"type\":\"FeatureCollection\",\"crs\":{\"type\":\"name\",\"properties\":"
         "{\"name\":\"urn:ogc:def:crs:EPSG::2154\"}},\"features\":[{\"type\":\"Feature\","
         "\"properties\":{\"num\":1},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[";
  for (std::size_t i = 0; i < rings.size(); ++i)
    out << (i > 0 ? "," : "") << RingText(rings[i]);
  out << "]}}]}\n";
}

class OgrRingTurnTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(OgrRingTurnTest, RingsTurnByTheirArea) {
  xgeo_test::TempDir dir;
  const std::string path = dir.File("couche.geojson");
  WriteLayer(path, GetParam().rings);
  XGeoBase base;
  std::ostringstream out;
  const OpenedInput input = OpenGeoInput(base, path, -1, out);
  ASSERT_NE(input.cls, nullptr) << input.message;
  ASSERT_EQ(input.cls->Features().size(), 1u);
  XGeoVector* feature = input.cls->Features()[0];
  ASSERT_TRUE(feature->LoadGeom());
  const std::vector<Ring>& expected = GetParam().read;
  ASSERT_EQ(feature->NbPart(), expected.size());
  uint32_t k = 0;
  for (std::size_t r = 0; r < expected.size(); ++r) {
    EXPECT_EQ(feature->Part(static_cast<uint32_t>(r)), k);
    for (const XPt2D& p : expected[r]) {
      ASSERT_LT(k, feature->NbPt());
      EXPECT_EQ(feature->Pt(k).x, p.x) << "ring " << r << ", vertex " << k;
      EXPECT_EQ(feature->Pt(k).y, p.y) << "ring " << r << ", vertex " << k;
      ++k;
    }
  }
  EXPECT_EQ(k, feature->NbPt());
}

INSTANTIATE_TEST_SUITE_P(
    Rings, OgrRingTurnTest,
    ::testing::Values(
        TurnCase{"SpikedClockwiseKept", {SpikedClockwise()}, {SpikedClockwise()}},
        TurnCase{
            "SpikedCounterclockwiseTurned", {Reversed(SpikedClockwise())}, {SpikedClockwise()}},
        TurnCase{"CounterclockwiseTurned",
                 {Reversed(Square(652000, 6862000, 10))},
                 {Square(652000, 6862000, 10)}},
        TurnCase{"ClockwiseHoleTurned",
                 {Square(652000, 6862000, 10), Square(652002, 6862002, 2)},
                 {Square(652000, 6862000, 10), Reversed(Square(652002, 6862002, 2))}}),
    CaseName);

// The fixture shows the fault: GDAL's test reads the spiked ring backwards.
TEST(OgrRingTurnFixtureTest, GdalReadsTheSpikedRingCounterclockwise) {
  OGRLinearRing ring;
  for (const XPt2D& p : SpikedClockwise())
    ring.addPoint(p.x, p.y);
  EXPECT_FALSE(ring.isClockwise());
}

}  // namespace
