// SPDX-License-Identifier: MIT
#include "mover/MoverLog.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "MoverTestFeatures.h"
#include "support/TestSupport.h"
#include "xgeo/model/XGeoMLine.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;

// Pins the text of the mover's CSV log: the header rows, the entering and leaving lines, and one
// "Doublon" line for a vertex too close to the one before it. The file tests open a log in a
// temporary folder, write through its stream and commit it before reading the bytes back. The
// duplicate tests go through this helper, which runs ReportDuplicates on a string stream with a
// tolerance of 0.01 and three fixed decimals. It also expects a true result, so a feature that is
// not loaded has to call ReportDuplicates directly.
std::string Report(XGeoVector* feature, const std::vector<XPt2D>* points = nullptr) {
  std::ostringstream log;
  log << std::fixed << std::setprecision(3);
  EXPECT_TRUE(ReportDuplicates(feature, log, 0.01, points));
  return log.str();
}

TEST(MoverLogTest, OpenWritesTheColumnHeaderThenTheVersionRow) {
  TempDir dir;
  OutputFile log;
  ASSERT_TRUE(OpenMoverLog(log, MoverLogPath(dir.Path().string())));
  WriteFeatureEntering(log.Stream(), 0);
  // The largest 32-bit unsigned value has to print as such, not as -1.
  WriteFeatureLeaving(log.Stream(), 4294967295u);
  ASSERT_EQ(CommitOutputs({&log}), "");
  EXPECT_EQ(ReadFileBytes(dir.File("TavroMover_log.csv")),
            "X,Y,Message\r\n0, 0, TarvoMover version 1.3\r\n0, 0, Objet entrant 0\r\n"
            "0, 0, Objet sortant 4294967295\r\n");
}

TEST(MoverLogTest, EarlierHeaderStartsWithTheVersion) {
  TempDir dir;
  OutputFile log;
  // The last argument, false, puts a bare version row above the column names.
  ASSERT_TRUE(OpenMoverLog(log, MoverLogPath(dir.Path().string()), nullptr, false));
  WriteFeatureEntering(log.Stream(), 0);
  ASSERT_EQ(CommitOutputs({&log}), "");
  EXPECT_EQ(ReadFileBytes(dir.File("TavroMover_log.csv")),
            "1.3\r\nX,Y,Message\r\n0, 0, Objet entrant 0\r\n");
}

TEST(MoverLogTest, OpenFailsInAMissingFolder) {
  TempDir dir;
  OutputFile log;
  EXPECT_FALSE(OpenMoverLog(log, MoverLogPath(dir.File("none"))));
}

TEST(MoverLogTest, ThreeVerticesAtOnePlaceGiveTwoLines) {
  XGeoLine2D line;
  // The third vertex is at distance 0 from the second, and the fourth at about 0.0064 from the
  // third (0.005 across, 0.004 up), both below 0.01. Each line gives the later vertex of its pair.
  line.SetPoints({XPt2D(0, 0), XPt2D(2.5, 1), XPt2D(2.5, 1), XPt2D(2.505, 1.004), XPt2D(9, 9)});
  EXPECT_EQ(Report(&line), "2.500,1.000,Doublon\r\n2.505,1.004,Doublon\r\n");
}

TEST(MoverLogTest, ComparisonIsWithTheImmediatePredecessor) {
  // Each step is below the tolerance although the chain drifts beyond it.
  XGeoLine2D line;
  line.SetPoints({XPt2D(0, 0), XPt2D(0.008, 0), XPt2D(0.016, 0), XPt2D(0.024, 0)});
  EXPECT_EQ(Report(&line), "0.008,0.000,Doublon\r\n0.016,0.000,Doublon\r\n0.024,0.000,Doublon\r\n");
}

TEST(MoverLogTest, ClosedRingGivesNoLineForItsClosingVertex) {
  // The closing vertex is compared with (0, 10), 10 away, and not with the equal first vertex.
  auto poly = mover_test::MakePolygon(
      mover_test::Closed({XPt2D(0, 0), XPt2D(10, 0), XPt2D(10, 10), XPt2D(0, 10)}));
  EXPECT_EQ(Report(poly.get()), "");
}

TEST(MoverLogTest, PartsAreCheckedSeparately) {
  // The first vertex of the second part equals the last of the first part:
  // not a duplicate, they are in different parts.
  XGeoMLine2D line;
  line.SetPoints({XPt2D(0, 0), XPt2D(1, 1), XPt2D(1, 1), XPt2D(4, 4), XPt2D(4, 4)});
  // Parts start at vertices 0 and 2, so the two (1, 1) vertices fall on either side of the
  // boundary.
  line.SetParts({0, 2});
  EXPECT_EQ(Report(&line), "4.000,4.000,Doublon\r\n");
}

TEST(MoverLogTest, MovedPointsReplaceTheVertices) {
  XGeoLine2D line;
  line.SetPoints({XPt2D(0, 0), XPt2D(1, 1), XPt2D(2, 2)});
  const std::vector<XPt2D> moved = {XPt2D(5, 5), XPt2D(5, 5), XPt2D(7, 7)};
  // The line's own vertices hold no duplicate, so this line can only come from the moved points.
  EXPECT_EQ(Report(&line, &moved), "5.000,5.000,Doublon\r\n");
}

TEST(MoverLogTest, UnloadedFeatureIsNotReported) {
  XGeoLine2D line;  // no vertices set: not loaded
  std::ostringstream log;
  EXPECT_FALSE(ReportDuplicates(&line, log, 0.01, nullptr));
  EXPECT_EQ(log.str(), "");
}

}  // namespace
