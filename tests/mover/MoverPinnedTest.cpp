// SPDX-License-Identifier: MIT
// The mover's tolerances as a run applies them, each from both sides: the
// duplicate vertices the log reports (closer than 1 cm) and the parcel
// interpolation's edge (a point within 1 cm of a parcel edge takes the
// displacement interpolated along it).

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "MoverSample.h"
#include "mover/MoverDriver.h"
#include "mover/MoverProfile.h"
#include "mover/MoverSettings.h"
#include "support/TestSupport.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

// Two-vertex lines, the second vertex dy above the first, in the sample's
// parcel B (before 20..30 x 0..10, its corner (30, 10) moved 2 m east).
std::string Lines(const std::vector<std::pair<double, double>>& starts_and_dy) {
  std::string mif =
      "Version 300\r\nCharset \"WindowsLatin1\"\r\nColumns 1\r\n  N Integer\r\nData\r\n";
  for (const auto& [x, dy] : starts_and_dy) {
    std::ostringstream line;
    line.precision(10);
    line << "Pline 2\r\n" << x << " 5\r\n" << x << " " << 5 + dy << "\r\n";
    mif += line.str();
  }
  return mif;
}

// The lines of the log that report a duplicate vertex (entering and
// leaving), for the lines given.
std::vector<std::string> DuplicateLines(const std::vector<std::pair<double, double>>& lines) {
  const TempDir dir;
  const int32_t saved = XGeoPref::Projection;
  XGeoPref::Projection = FindProjection("L93");
  WriteFileBytes(dir.File("o.mif"), Lines(lines));
  std::string mid;
  for (std::size_t i = 0; i < lines.size(); ++i)
    mid += std::to_string(i + 1) + "\r\n";
  WriteFileBytes(dir.File("o.mid"), mid);
  MoverSettings settings;
  settings.parcel_file = mover_test::Data("parcelles_poly.mif");
  settings.sheet_file = mover_test::Data("feuilles_poly.mif");
  settings.input_file = dir.File("o.mif");
  settings.output_directory = dir.File("out");
  std::ostringstream out, err;
  MoverDriver driver(settings, MoverProfile(), out, err);
  EXPECT_EQ(driver.Run(), MOVER_EXIT_OK) << err.str();
  XGeoPref::Projection = saved;
  std::vector<std::string> found;
  std::istringstream log(ReadFileBytes(dir.File("out/TavroMover_log.csv")));
  for (std::string line; std::getline(log, line);) {
    if (line.find("Doublon") != std::string::npos) found.push_back(line);
  }
  return found;
}

TEST(MoverPinnedTest, DuplicateVerticesAreCloserThanOneCentimetre) {
  EXPECT_EQ(DuplicateLines({{25, 0.0099}}),
            (std::vector<std::string>{"25.000,5.010,Doublon\r", "25.501,5.010,Doublon\r"}));
  EXPECT_TRUE(DuplicateLines({{25, 0.0101}}).empty());
}

// Both vertices of each line lie 9.9 mm or 10.1 mm inside the parcel's
// right edge, which moves 1 m east at mid-height: on the edge the line's
// vertices take exactly that, 0.8 mm less inside (the log's millimetres
// tell them apart).
TEST(MoverPinnedTest, PointsWithinOneCentimetreOfAParcelEdgeAreOnIt) {
  const std::vector<std::string> within = DuplicateLines({{29.9901, 0.001}});
  ASSERT_EQ(within.size(), 2u);
  EXPECT_EQ(within[1], "30.990,5.001,Doublon\r");
  const std::vector<std::string> beyond = DuplicateLines({{29.9899, 0.001}});
  ASSERT_EQ(beyond.size(), 2u);
  EXPECT_EQ(beyond[1], "30.989,5.001,Doublon\r");
}

}  // namespace
