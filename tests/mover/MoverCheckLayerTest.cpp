// SPDX-License-Identifier: MIT
// The mover's check layer: one line per moved feature, from the vertex that
// moved most to where it went, with how its vertices were placed.

#include "mover/MoverCheckLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "formats/OgrOracle.h"
#include "mover/MoverApp.h"
#include "support/PictureSupport.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::FixturePath;
using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;
using VM = VertexMove;

// One row of the table below: the way each vertex was placed, and the status text MoveStatus must
// give for them. The label becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct StatusCase {
  const char* label;
  std::vector<VertexMove> how;
  const char* status;
  // Last and defaulted, so that only the rows about straddling need to give it.
  bool straddles = false;
};

class MoveStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(MoveStatusTest, SaysWhetherEveryVertexWasPlaced) {
  // Compares the characters; a plain equality on C strings would compare their addresses.
  EXPECT_STREQ(MoveStatus(GetParam().how, GetParam().straddles), GetParam().status);
}

// The rows fix the precedence. Vertices that are all outside give "hors feuilles", but a single
// one left in place among placed ones gives "incomplet", which also wins over "a cheval". An empty
// list gives "deplace", although "all outside" would hold for it too.
INSTANTIATE_TEST_SUITE_P(
    Features, MoveStatusTest,
    ::testing::Values(
        StatusCase{
            "AllPlaced", {VM::kSheetVertex, VM::kParcelInterpolated, VM::kTriangulated}, "deplace"},
        StatusCase{"AllOutside", {VM::kOutsideSheets, VM::kOutsideSheets}, "hors feuilles"},
        StatusCase{"SomeOutside", {VM::kParcelVertex, VM::kOutsideSheets}, "incomplet"},
        StatusCase{"UnmovedInSheet", {VM::kUnmovedInSheet}, "incomplet"},
        StatusCase{"NoVertex", {}, "deplace"},
        // Half in a parcel the pairing left out: placed, but said.
        StatusCase{"Straddling", {VM::kParcelInterpolated, VM::kTriangulated}, "a cheval", true},
        // Some left in place says more.
        StatusCase{"StraddlingAndUnmoved",
                   {VM::kParcelInterpolated, VM::kUnmovedInSheet},
                   "incomplet",
                   true}),
    [](const ::testing::TestParamInfo<StatusCase>& param_info) { return param_info.param.label; });

// Keeps the lines that begin with the feature prefix, spacing included, which drops the
// collection's own header and footer. getline removes only the line feed, so each line still ends
// with its carriage return, and with the comma if another feature follows.
std::vector<std::string> FeatureLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("{\"type\": \"Feature\"", 0) == 0) lines.push_back(line);
  }
  return lines;
}

TEST(MoverCheckLayerTest, LineOfTheLargestShiftAndCountsPerWay) {
  const TempDir dir;
  MoverCheckLayer check;
  const std::string path = dir.File("objets_controle.geojson");
  ASSERT_TRUE(check.Open(dir.File("objets"), FindProjection("L93"), XFrame(0, 0, 10, 10), nullptr));
  // The three shifts are hypot(0.3, 0.4) = 0.5, then 1, then 0. The second vertex therefore gives
  // the line from (10, 0) to (11, 0) and a maximum of 1.000, while the third, outside the sheets,
  // makes the status "incomplet".
  check.Add(4, {{0, 0}, {10, 0}, {10, 10}}, {{0.3, 0.4}, {11, 0}, {10, 10}},
            {VM::kParcelVertex, VM::kTriangulated, VM::kOutsideSheets}, {3}, false);
  check.Add(5, {}, {}, {}, {}, false);
  ASSERT_TRUE(check.Finish());
  // After Finish the results are still at their temporary names, so both files are read from
  // there.
  const std::vector<std::string> lines =
      FeatureLines(ReadFileBytes(OutputFile::TemporaryPathOf(path)));
  // The incomplete line in orange, with its two shifts.
  const std::string svg =
      ReadFileBytes(OutputFile::TemporaryPathOf(dir.File("objets_deformation.svg")));
  EXPECT_NE(svg.find("<path class=\"i\" d=\"M"), std::string::npos) << svg;
  // SVG's y grows downwards, so the vertex at the frame's low corner (0, 0) is drawn with a small
  // x and a large y.
  EXPECT_NE(svg.find("<path class=\"v\" d=\"M20.0 1580.0 l"), std::string::npos) << svg;
  // Stops here on a wrong count, since both lines are indexed below.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "{\"type\": \"Feature\", \"geometry\": {\"type\": \"LineString\", \"coordinates\": "
            "[[10.00, 0.00], [11.00, 0.00]]}, \"properties\": {\"objet\": 4, \"statut\": "
            "\"incomplet\", \"sommets\": 3, \"deplacement_max\": 1.000, \"accroches_feuille\": 0, "
            "\"accroches_parcelle\": 1, \"accroches_connus\": 0, \"interpoles_parcelle\": 0, "
            "\"interpoles_triangles\": 1, \"hors_feuilles\": 1, \"non_deplaces\": 0}},\r");
  // A feature without vertices has no line and no shift.
  EXPECT_NE(lines[1].find("\"geometry\": null, \"properties\": {\"objet\": 5, \"statut\": "
                          "\"deplace\", \"sommets\": 0, \"deplacement_max\": null"),
            std::string::npos)
      << lines[1];
}

// The sample moved: one feature per object written, and the largest shift
// of each is that of its vertices between the input and the moved layer.
TEST(MoverCheckLayerTest, SampleRunAgreesWithTheMovedLayer) {
  XGEO_REQUIRE_TOOL("ogrinfo");
  const TempDir out;
  const std::string input = FixturePath("mover/data/objets.mif");
  ASSERT_TRUE(xgeo_test::DataFilePresent(input));
  const xgeo_test::RunResult r =
      xgeo_test::RunProgram(RunMover, "TarvoMover",
                            {"--p", FixturePath("mover/data/parcelles_poly.mif"), "--f",
                             FixturePath("mover/data/feuilles_poly.mif"), "--i", input, "--o",
                             out.Path().string(), "--proj", "L93"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto before = xgeo_test::OgrInfoFeatures(input);
  const auto after = xgeo_test::OgrInfoFeatures(out.File("objets.mif"));
  const auto check = xgeo_test::OgrInfoFeatures(out.File("objets_controle.geojson"));
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(check.size(), after.size());
  std::size_t compared = 0;
  for (const auto& [fid, feature] : check) {
    ASSERT_GE(feature.fields.size(), 4u);
    // Fields are read by position, so a change in the order of the layer's properties must fail
    // here rather than compare another value.
    ASSERT_EQ(feature.fields[3].name, "deplacement_max");
    // Objects are counted from 0, in file order (GDAL numbers MIF features from 1).
    const auto object = static_cast<std::size_t>(std::stol(feature.fields[0].value));
    ASSERT_LT(object, after.size());
    // std::next counts positions in the map and ignores its keys, so the numbering of the features
    // does not matter.
    const auto in = xgeo_test::WktPairs(std::next(before.begin(), object)->second.wkt);
    const auto moved = xgeo_test::WktPairs(std::next(after.begin(), object)->second.wkt);
    // With different vertex counts, index i no longer means the same vertex on both sides.
    if (in.size() != moved.size()) continue;  // rings regrouped by GDAL
    // Recomputed from coordinates rounded to 0.01: at most 0.005 off on each axis, about 0.007 in
    // distance, which stays within the tolerance of 0.01 below.
    double largest = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
      largest = std::max(largest,
                         std::hypot(moved[i].first - in[i].first, moved[i].second - in[i].second));
    }
    // The moved layer holds centimetres.
    EXPECT_NEAR(std::stod(feature.fields[3].value), largest, 0.01) << "object " << object;
    ++compared;
  }
  // Keeps the skipped objects from emptying the test: with 9 features, at least 4 must have been
  // compared.
  EXPECT_GE(compared, check.size() / 2);
}

TEST(MoverCheckLayerTest, SamplePictureRendersNotBlank) {
  XGEO_REQUIRE_TOOL("rsvg-convert");
  const TempDir out;
  const xgeo_test::RunResult r = xgeo_test::RunProgram(
      RunMover, "TarvoMover",
      {"--p", FixturePath("mover/data/parcelles_poly.mif"), "--f",
       FixturePath("mover/data/feuilles_poly.mif"), "--i", FixturePath("mover/data/objets.mif"),
       "--o", out.Path().string(), "--proj", "L93"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(xgeo_test::RenderSvg(out.File("objets_deformation.svg"), out.File("o.png"), 400));
  // A picture with nothing drawn would also render without error, so the inked pixels are counted.
  EXPECT_GT(xgeo_test::InkedPixels(out.File("o.png")), 200);
}

}  // namespace
