// SPDX-License-Identifier: MIT
// The triangulation's ties and fallbacks, kept as data (tests/mover/data/ties,
// described in its README): every file through every method of XDelaunay.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "DelaunayChecks.h"
#include "MoverSample.h"
#include "common/XDelaunay.h"
#include "common/XTrigVector.h"

namespace {

using Corners = std::array<int32_t, 3>;

// One data file as read: the points in the order of the file, and the expected triangles as
// positions in that list, counted from 0.
struct TieFile {
  std::vector<XPt2D> points;
  // Whether TriangulateInRounds is expected to finish by its rounds; false when it must give way
  // to Triangulate.
  bool rounds = false;
  std::vector<Corners> triangles;
};

::testing::AssertionResult ReadTieFile(const std::string& name, TieFile& file) {
  // Reads line by line. A header line opens a section, and the lines after it are data of that
  // section until the next header; blank lines and lines starting with # are skipped.
  std::istringstream in(xgeo_test::ReadFileBytes(mover_test::Data("ties/" + name)));
  std::string section;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "points" || word == "triangles") {
      section = word;
    } else if (word == "rounds") {
      fields >> word;
      file.rounds = word == "yes";
      // The value of "rounds" is on its own line, so no section stays open: a data line straight
      // after it is reported as unexpected.
      section.clear();
    } else if (section == "points") {
      // Parsed again from the start of the line, because the first number has already been taken
      // from fields as word.
      std::istringstream xy(line);
      double x = 0, y = 0;
      if (!(xy >> x >> y)) return ::testing::AssertionFailure() << name << ": " << line;
      file.points.emplace_back(x, y);
    } else if (section == "triangles") {
      std::istringstream abc(line);
      Corners t{};
      if (!(abc >> t[0] >> t[1] >> t[2]))
        return ::testing::AssertionFailure() << name << ": " << line;
      file.triangles.push_back(t);
    } else {
      return ::testing::AssertionFailure() << name << ": unexpected line " << line;
    }
  }
  // An empty text passes through the loop without an error and is caught here. Missing triangles
  // are left to the test to refuse.
  if (file.points.empty()) return ::testing::AssertionFailure() << name << ": no point";
  return ::testing::AssertionSuccess();
}

enum class Method { kInX, kInRounds, kDirect };

// What one method gave, copied out so that it outlives the XDelaunay that made it.
struct MethodRun {
  bool ok = false;
  bool rounds = false;
  std::vector<Corners> triangles;  // by the file's point numbers
  bool delaunay = false;
};

// The triangles of one method, numbered as the file numbers the points
// (the triangulation numbers them in its own sorted order).
MethodRun Triangulate(const TieFile& file, Method method) {
  // Sized once and not grown afterwards: the items point into this vector, and number() below
  // relies on its elements being contiguous.
  std::vector<XTrigVector> vectors(file.points.size());
  XDelaunay d;
  for (std::size_t k = 0; k < file.points.size(); ++k) {
    vectors[k].Set(file.points[k], file.points[k]);
    d.Items().push_back(&vectors[k]);
  }
  MethodRun run;
  run.ok = method == Method::kInX        ? d.Triangulate()
           : method == Method::kInRounds ? d.TriangulateInRounds()
                                         : d.TriangulateDirect();
  run.rounds = d.MadeInRounds();
  // From a slot in the sorted items back to the file's number, by the item's distance from the
  // start of vectors. If the fourth point was sorted into slot 0, number(0) is 3.
  const auto number = [&](int32_t slot) {
    const XGeoVector* item = d.Items()[static_cast<std::size_t>(slot)];
    return static_cast<int32_t>(static_cast<const XTrigVector*>(item) - vectors.data());
  };
  // Slots and corners are copied in the order they come, so that the test can compare the order
  // too.
  for (int32_t t = 0; t < d.TriangleCount(); ++t) {
    const XDelaunay::Triangle& tri = d.Triangles()[t];
    run.triangles.push_back({number(tri.a), number(tri.b), number(tri.c)});
  }
  run.delaunay = mover_test::EmptyCircumcircles(d);
  return run;
}

// One line per triangle, such as "0 2 1", so that a failed comparison shows which triangles
// differ.
std::string Listed(const std::vector<Corners>& triangles) {
  std::string text;
  for (const Corners& t : triangles)
    text += std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]) + "\n";
  return text;
}

class TriangulationTiesTest : public ::testing::TestWithParam<const char*> {};

// Triangulate and TriangulateDirect must give the file's triangles in the same slots with the same
// corner order. The rounds may fill the slots in another order when they run to the end.
TEST_P(TriangulationTiesTest, EveryMethodGivesTheTrianglesOfTheFile) {
  TieFile file;
  ASSERT_TRUE(ReadTieFile(GetParam(), file));
  ASSERT_FALSE(file.triangles.empty()) << GetParam();

  const MethodRun in_x = Triangulate(file, Method::kInX);
  ASSERT_TRUE(in_x.ok);
  EXPECT_TRUE(in_x.delaunay);
  EXPECT_EQ(Listed(in_x.triangles), Listed(file.triangles)) << "Triangulate";

  const MethodRun direct = Triangulate(file, Method::kDirect);
  ASSERT_TRUE(direct.ok);
  EXPECT_EQ(Listed(direct.triangles), Listed(file.triangles)) << "TriangulateDirect";

  const MethodRun in_rounds = Triangulate(file, Method::kInRounds);
  ASSERT_TRUE(in_rounds.ok);
  EXPECT_EQ(in_rounds.rounds, file.rounds);
  // Only the list is sorted, not the corners within a triangle: 0 1 2 and 1 2 0 still count as
  // different.
  std::vector<Corners> sorted_rounds = in_rounds.triangles;
  std::vector<Corners> sorted_file = file.triangles;
  std::sort(sorted_rounds.begin(), sorted_rounds.end());
  std::sort(sorted_file.begin(), sorted_file.end());
  EXPECT_EQ(Listed(sorted_rounds), Listed(sorted_file)) << "TriangulateInRounds";
  // Given way, the rounds are Triangulate itself, slot for slot.
  if (!file.rounds) {
    EXPECT_EQ(Listed(in_rounds.triangles), Listed(file.triangles));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, TriangulationTiesTest,
                         ::testing::Values("four_on_circle.txt", "five_on_circle.txt",
                                           "enclosing_corners.txt", "grid.txt",
                                           "repeated_point.txt"),
                         [](const ::testing::TestParamInfo<const char*>& param_info) {
                           std::string name = param_info.param;
                           // Cuts the extension, since a test name cannot hold a dot: "grid.txt"
                           // gives "grid".
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
