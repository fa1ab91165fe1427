// SPDX-License-Identifier: MIT
// The loading discipline across the whole feature interface: every query
// gives the same answer on a loaded and on an unloaded feature, leaves a
// loaded feature loaded, unloads what it loaded, and gives its negative
// result when the feature cannot be loaded.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "xgeo/model/XGeoLine.h"

namespace {

using model_test::FileFeature;

using Ring = FileFeature<XGeoPoly3D>;

// Each case computes its result before reading its output arguments: the
// operands of + are evaluated in no fixed order.
struct QueryCase {
  const char* name;
  // Turns the return value and the output arguments into one string, so queries with different
  // signatures can be compared alike.
  std::function<std::string(Ring&)> run;  // the result as text
  // The text expected after a failed load. It also records whether output arguments are left alone
  // or reset.
  const char* when_not_loadable;
};

std::string Text(bool b) {
  return b ? "true" : "false";
}
// Uses the stream's default of six significant digits, so smaller differences between two runs do
// not show.
std::string Text(double d) {
  std::ostringstream out;
  out << d;
  return out.str();
}
std::string Text(const XPt2D& p) {
  return Text(p.x) + " " + Text(p.y);
}

// At y = 5 the ring covers only x from 1000 to 1004, so a true inner point differs from the frame
// centre. That matters because InnerPoint and InnerPointFast fall back to 1005 5 when the load
// fails. The varied elevations serve the height queries in the same way.
std::unique_ptr<Ring> MakeRing() {
  // An L-shaped ring, whose frame centre (1005, 5) lies outside it, with one
  // doubled vertex.
  auto ring = std::make_unique<Ring>(std::vector<XPt3D>{{1000, 0, 10},
                                                        {1000, 10, 12},
                                                        {1004, 10, 15},
                                                        {1004, 10, 15},
                                                        {1004, 4, 13},
                                                        {1010, 4, 11},
                                                        {1010, 0, 11},
                                                        {1000, 0, 10}});
  ring->attributes = std::vector<std::string>{"SOURCE", "GPS"};
  return ring;
}

// The point lies in the upright arm of the L, and the box fits in the ring with its corner
// touching the inner corner at 1004, 4.
const XPt2D kInside(1002, 6);
const XFrame kBox(1002, 2, 1004, 4);

// The failure text depends on the query: false, 0, the null value -1e+38 or, for the inner points,
// the frame centre. A new entry needs arguments for which the ring gives some other answer.
const QueryCase kQueries[] = {
    {"Contains", [](Ring& r) { return Text(r.Contains(kInside)); }, "false"},
    {"FindPoint",
     [](Ring& r) {
       // 99 is no index of this ring, so finding it again after a failed load shows that the
       // argument was not touched.
       uint32_t i = 99;
       const bool found = r.FindPoint(XPt2D(1004, 10), i, 0.0);
       return Text(found) + " " + std::to_string(i);
     },
     "false 99"},
    {"IsEndPoint", [](Ring& r) { return Text(r.IsEndPoint(XPt2D(1000, 0))); }, "false"},
    {"IsNear", [](Ring& r) { return Text(r.IsNear(kInside, 1.0)); }, "false"},
    {"ContainsFrame", [](Ring& r) { return Text(r.ContainsFrame(kBox)); }, "false"},
    {"CrossesSegment", [](Ring& r) { return Text(r.CrossesSegment(kInside, XPt2D(1020, 6))); },
     "false"},
    {"ContainsDisc", [](Ring& r) { return Text(r.ContainsDisc(XPt2D(1002, 5), 1.0)); }, "false"},
    {"SegmentRelation",
     [](Ring& r) {
       // The segment is exactly the first edge of the ring, so a loaded ring reports a relation
       // other than 0.
       return std::to_string(r.SegmentRelation(XPt2D(1000, 0), XPt2D(1000, 10), 0.1));
     },
     "0"},
    {"Intersects", [](Ring& r) { return Text(r.Intersects(XFrame(1001, 1, 1002, 2))); }, "false"},
    {"FindRepeatedVertex",
     [](Ring& r) {
       XPt2D where;
       return Text(r.FindRepeatedVertex(where, true));
     },
     "false"},
    {"FindDoubleVertex",
     [](Ring& r) {
       XPt2D where;
       return Text(r.FindDoubleVertex(where));
     },
     "false"},
    {"SegmentLengths",
     [](Ring& r) {
       double s = 0;
       double l = 0;
       const double total = r.SegmentLengths(s, l);
       return Text(total) + " " + Text(s) + " " + Text(l);
     },
     "0 0 0"},
    {"Length", [](Ring& r) { return Text(r.Length()); }, "0"},
    {"Length3D", [](Ring& r) { return Text(r.Length3D()); }, "0"},
    {"Area", [](Ring& r) { return Text(r.Area()); }, "0"},
    {"CheckZSpikes",
     [](Ring& r) {
       XPt3D where;
       return Text(r.CheckZSpikes(where, 0.0));
     },
     "false"},
    {"CheckZNotNull",
     [](Ring& r) {
       std::string source;
       const bool ok = r.CheckZNotNull(source);
       return Text(ok) + source;
     },
     "false"},
    {"Slope",
     [](Ring& r) {
       // The starting value of 7 shows up in the failure text, which proves that Slope leaves both
       // arguments alone when it cannot load.
       double a = 7;
       double b = 7;
       const double slope = r.Slope(a, b);
       return Text(slope) + " " + Text(a) + " " + Text(b);
     },
     "0 7 7"},
    {"SlopeStats",
     [](Ring& r) {
       double a = 7;
       double b = 7;
       const double slope = r.SlopeStats(a, b);
       return Text(slope) + " " + Text(a) + " " + Text(b);
     },
     "0 7 7"},
    {"Climb",
     [](Ring& r) {
       // Starts from 7 as Slope does, but here the failure text has zeros: Climb resets its output
       // arguments even when the load fails.
       double up = 7;
       double down = 7;
       const double climb = r.Climb(up, down);
       return Text(climb) + " " + Text(up) + " " + Text(down);
     },
     "0 0 0"},
    {"ZInFrame",
     [](Ring& r) {
       double a = 0;
       double b = 0;
       double c = 0;
       // The strip from 999 to 1001 takes in just the vertices at x = 1000. Of the three output
       // values only the last enters the text.
       const uint32_t count = r.ZInFrame(XFrame(999, -1, 1001, 11), a, b, c);
       return std::to_string(count) + " " + Text(c);
     },
     "0 -1e+38"},
    {"ZMean", [](Ring& r) { return Text(r.ZMean()); }, "-1e+38"},
    {"IsNear3D",
     [](Ring& r) {
       return Text(r.IsNear3D(XPt2D(0, 0), 0.5, XFrame(1000, 0, 1010, 10), nullptr, 0.0,
                              XPt3D(1, 0, 0), XPt3D(0, 1, 0), 0.0));
     },
     "false"},
    {"LabelPoint",
     [](Ring& r) {
       // Starting from -1 shows that a failed load still sets the angle to 0.
       int16_t angle = -1;
       const XPt2D p = r.LabelPoint(&angle);
       return Text(p) + " " + std::to_string(angle);
     },
     "-1e+38 -1e+38 0"},
    {"Centroid", [](Ring& r) { return Text(r.Centroid()); }, "-1e+38 -1e+38"},
    {"MeanPoint", [](Ring& r) { return Text(r.MeanPoint(1.0)); }, "-1e+38 -1e+38"},
    {"InnerPoint", [](Ring& r) { return Text(r.InnerPoint(1.0)); }, "1005 5"},
    {"InnerPointFast", [](Ring& r) { return Text(r.InnerPointFast()); }, "1005 5"},
    {"Densify",
     [](Ring& r) {
       std::vector<XPt3D> out;
       const bool ok = r.Densify(out, 4.0);
       // Only the number of points is compared, not their positions.
       return Text(ok) + " " + std::to_string(out.size());
     },
     "false 0"},
    {"Simplify",
     [](Ring& r) {
       std::vector<XPt2D> out;
       const bool ok = r.Simplify(out, 0.1);
       return Text(ok) + " " + std::to_string(out.size());
     },
     "false 0"},
    {"SimplifyByArea",
     [](Ring& r) {
       std::vector<XPt2D> out;
       const bool ok = r.SimplifyByArea(out, 3);
       return Text(ok) + " " + std::to_string(out.size());
     },
     "false 0"},
    {"WriteGeoJson",
     [](Ring& r) {
       std::ostringstream out;
       const bool ok = r.WriteGeoJson(&out, nullptr);
       return Text(ok) + " " + std::to_string(out.str().size());
     },
     "false 0"},
};

class LoadingDisciplineTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(LoadingDisciplineTest, SameAnswerLoadedOrNot) {
  auto unloaded = MakeRing();
  const std::string from_unloaded = GetParam().run(*unloaded);
  EXPECT_FALSE(unloaded->IsLoaded());
  // Full and 2-D loads are counted apart but share one unload counter. Equal totals mean that each
  // load made by the query was paired with a release.
  EXPECT_EQ(unloaded->loads + unloaded->loads_2d, unloaded->unloads);

  // A second ring, so that the counters start from zero and the first run cannot influence this
  // one.
  auto loaded = MakeRing();
  ASSERT_TRUE(loaded->LoadGeom());
  const std::string from_loaded = GetParam().run(*loaded);
  EXPECT_TRUE(loaded->IsLoaded());
  EXPECT_EQ(loaded->unloads, 0);
  EXPECT_EQ(loaded->loads, 1) << "no reload of a loaded feature";
  EXPECT_EQ(from_loaded, from_unloaded);
  // If the real answer equalled the failure text, a query that gave up without loading would pass
  // the comparison above.
  EXPECT_NE(from_loaded, GetParam().when_not_loadable) << "the case must tell the two apart";
}

TEST_P(LoadingDisciplineTest, NegativeResultWhenTheLoadFails) {
  auto broken = MakeRing();
  broken->fail_load = true;
  EXPECT_EQ(GetParam().run(*broken), GetParam().when_not_loadable);
  EXPECT_FALSE(broken->IsLoaded());
  // A failed load leaves nothing to release, so the query must not unload either.
  EXPECT_EQ(broken->unloads, 0);
}

INSTANTIATE_TEST_SUITE_P(Queries, LoadingDisciplineTest, ::testing::ValuesIn(kQueries),
                         model_test::ParamName());

}  // namespace
