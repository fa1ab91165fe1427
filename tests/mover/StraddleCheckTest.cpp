// SPDX-License-Identifier: MIT
#include "mover/StraddleCheck.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using VM = VertexMove;

// Lines as the pairing's check layer writes them, and lines it does not.
const char kLayer[] =
    "{\n\"type\": \"FeatureCollection\",\n\"features\": [\n"
    "{\"type\": \"Feature\", \"geometry\": {\"type\": \"LineString\", \"coordinates\": [[0.00, "
    "0.00], [10.00, 0.00], [10.00, 5.00], [0.00, 5.00], [0.00, 0.00]]}, \"properties\": "
    "{\"objet\": \"parcelle\", \"cle\": \"A\", \"statut\": \"sans correspondance\"}},\n"
    // A damaged parcel: its ground is left out too.
    "{\"type\": \"Feature\", \"geometry\": {\"type\": \"LineString\", \"coordinates\": [[100, "
    "100], [120, 130]]}, \"properties\": {\"objet\": \"parcelle\", \"cle\": \"B\", \"statut\": "
    "\"endommagee\"}},\n"
    // A vector of a paired parcel, and a paired parcel: no ground left out.
    "{\"type\": \"Feature\", \"geometry\": {\"type\": \"LineString\", \"coordinates\": [[50, 50], "
    "[60, 60]]}, \"properties\": {\"objet\": \"vecteur\", \"cle\": \"C\", \"statut\": "
    "\"appariee\"}},\n"
    "{\"type\": \"Feature\", \"geometry\": {\"type\": \"LineString\", \"coordinates\": [[70, 70], "
    "[80, 80]]}, \"properties\": {\"objet\": \"parcelle\", \"cle\": \"D\", \"statut\": "
    "\"appariee\"}},\n"
    // Broken lines: one number, an odd count, no coordinates, a non-finite value.
    "{\"geometry\": {\"coordinates\": [[5]]}, \"properties\": {\"objet\": \"parcelle\"}},\n"
    "{\"geometry\": {\"coordinates\": [[5, 6], [7]]}, \"properties\": {\"objet\": \"parcelle\"}},\n"
    "{\"properties\": {\"objet\": \"parcelle\"}},\n"
    "{\"geometry\": {\"coordinates\": [[1e999, 6], [7, 8]]}, \"properties\": {\"objet\": "
    "\"parcelle\"}},\n"
    "]}\n";

// Two of the layer's lines are kept, parcels A and B, whose status is something other than
// "appariee". The broken lines have no status at all, but that alone does not exclude a line (the
// next test keeps one without it), so it is their coordinates that drop them.
TEST(UnpairedGroundTest, ReadsTheFramesOfTheParcelsLeftOutAndNothingElse) {
  std::istringstream in(kLayer);
  UnpairedGround ground;
  ASSERT_TRUE(ground.Read(in));
  EXPECT_EQ(ground.Count(), 2u);
  EXPECT_TRUE(ground.Holds(XPt2D(5, 2)));
  // The corner (10, 5) itself is held, so the borders of a frame belong to the ground.
  EXPECT_TRUE(ground.Holds(XPt2D(10, 5)));  // on the frame
  // B has only the points (100, 100) and (120, 130). At x = 110 the line between them passes at y
  // = 115, so holding (110, 120) shows that the frame is tested and not the line.
  EXPECT_TRUE(ground.Holds(XPt2D(110, 120)));
  // One centimetre beyond A's right side at x = 10: the frame is not widened by any tolerance of
  // that size.
  EXPECT_FALSE(ground.Holds(XPt2D(10.01, 2)));
  // The middles of C, a vector, and of D, a paired parcel. Either would be held if the frame of
  // its line had been kept.
  EXPECT_FALSE(ground.Holds(XPt2D(55, 55)));
  EXPECT_FALSE(ground.Holds(XPt2D(75, 75)));
}

TEST(UnpairedGroundTest, ALineLongerThanAParcelsIsReadNoFurther) {
  // A parcel line beyond 4096 bytes loses its coordinates: nothing is kept,
  // and the next line is read whole.
  std::string long_line = "{\"properties\": {\"objet\": \"parcelle\"}, " + std::string(5000, ' ') +
                          "\"coordinates\": [[0, 0], [1, 1]]}\n";
  // The parcel marker stands at the start of the long line and the coordinates after 5000 spaces,
  // so the cut falls between the two. The second line has no newline at its end and must still be
  // read.
  std::istringstream in(long_line +
                        "{\"geometry\": {\"coordinates\": [[2, 2], [3, 3]]}, "
                        "\"properties\": {\"objet\": \"parcelle\"}}");
  UnpairedGround ground;
  ASSERT_TRUE(ground.Read(in));
  EXPECT_EQ(ground.Count(), 1u);
  // The middle of [0, 1] x [0, 1], the frame that the coordinates after the cut would have given.
  EXPECT_FALSE(ground.Holds(XPt2D(0.5, 0.5)));
  EXPECT_TRUE(ground.Holds(XPt2D(2.5, 2.5)));
}

// The extension is dropped, then a final "_poly" is replaced by "_controle.geojson", with the
// folder kept. A name without that ending has no check layer, and the answer is an empty path.
TEST(UnpairedGroundTest, TheCheckLayerBesideThePairFile) {
  EXPECT_EQ(UnpairedGround::CheckLayerOf("out/res_poly.mif"), "out/res_controle.geojson");
  EXPECT_EQ(UnpairedGround::CheckLayerOf("res_poly.gpkg"), "res_controle.geojson");
  // The only dot is in the folder's name and must not be taken for the start of an extension.
  EXPECT_EQ(UnpairedGround::CheckLayerOf("a.b/res_poly"), "a.b/res_controle.geojson");
  EXPECT_EQ(UnpairedGround::CheckLayerOf("out/parcelles.mif"), "");
  EXPECT_EQ(UnpairedGround::CheckLayerOf(""), "");
}

// One feature: points and how run in parallel, how[k] telling the way points[k] was moved, so both
// lists need the same length.
struct StraddleCase {
  // Becomes the end of the test's name, so it must be unique in the suite and made of letters and
  // digits.
  const char* name;
  std::vector<XPt2D> points;
  std::vector<VM> how;
  bool straddles;
};

class StraddleTest : public ::testing::TestWithParam<StraddleCase> {};

// Ground left out: the frame [0, 10] x [0, 5].
TEST_P(StraddleTest, SaysAFeatureHalfInAPairedParcelHalfInOneLeftOut) {
  const StraddleCase& c = GetParam();
  std::istringstream in(kLayer);
  UnpairedGround ground;
  ASSERT_TRUE(ground.Read(in));
  // The new positions are left at their default: the expected answers follow from the points
  // before the move and from the kind of each move.
  std::vector<MovedVertex> moved;
  for (const VM how : c.how)
    moved.push_back({XPt2D(), how});
  // A feature straddles when one vertex was moved by a paired parcel (interpolated, or on its
  // corner) and another lies in the ground left out and was moved by something other than a
  // parcel: triangulated, unmoved in its sheet or snapped to a field vertex.
  EXPECT_EQ(StraddleCount::Straddles(c.points, moved, ground), c.straddles);
}

// In most cases (12, 2) is just outside A's frame, which ends at x = 10, and (8, 2) is inside it.
// The points then stay the same and the kinds of move alone decide the answer.
INSTANTIATE_TEST_SUITE_P(
    Features, StraddleTest,
    ::testing::Values(StraddleCase{"InterpolatedAndTriangulatedInTheGround",
                                   {XPt2D(12, 2), XPt2D(8, 2)},
                                   {VM::kParcelInterpolated, VM::kTriangulated},
                                   true},
                      StraddleCase{"OnACornerAndUnmovedInTheGround",
                                   {XPt2D(12, 2), XPt2D(8, 2)},
                                   {VM::kParcelVertex, VM::kUnmovedInSheet},
                                   true},
                      StraddleCase{"SnappedToAKnownVertexInTheGround",
                                   {XPt2D(12, 2), XPt2D(8, 2)},
                                   {VM::kParcelInterpolated, VM::kFieldVertex},
                                   true},
                      // Off the ground: a street between paired parcels.
                      StraddleCase{"TriangulatedElsewhere",
                                   {XPt2D(12, 2), XPt2D(30, 2)},
                                   {VM::kParcelInterpolated, VM::kTriangulated},
                                   false},
                      // In the ground's frame but moved by a paired parcel there.
                      StraddleCase{"PairedInTheFrame",
                                   {XPt2D(12, 2), XPt2D(8, 2)},
                                   {VM::kParcelInterpolated, VM::kParcelInterpolated},
                                   false},
                      StraddleCase{"WhollyInTheGround",
                                   {XPt2D(2, 2), XPt2D(8, 2)},
                                   {VM::kTriangulated, VM::kTriangulated},
                                   false},
                      // Outside the sheets: left where it is, never in the ground.
                      StraddleCase{"OutsideTheSheets",
                                   {XPt2D(12, 2), XPt2D(8, 2)},
                                   {VM::kParcelInterpolated, VM::kOutsideSheets},
                                   false},
                      StraddleCase{"SnappedToASheetCorner",
                                   {XPt2D(12, 2), XPt2D(8, 2)},
                                   {VM::kParcelInterpolated, VM::kSheetVertex},
                                   false}),
    [](const ::testing::TestParamInfo<StraddleCase>& param) {
      return std::string(param.param.name);
    });

// Without any feature the warning writes nothing at all. With seven, the total counts them all,
// while the list stops after five and ends with "...".
TEST(StraddleCountTest, TheWarningNamesTheFirstFiveFeatures) {
  StraddleCount count;
  std::ostringstream none;
  count.Warn("bati.mif", "res_controle.geojson", none);
  EXPECT_EQ(none.str(), "");
  // Adds 0, 10, ... 60. The steps of ten show that the warning prints the numbers given to Add and
  // not a running rank; 50 and 60 are counted but not named.
  for (uint32_t k = 0; k < 7; ++k)
    count.Add(10 * k);
  std::ostringstream err;
  count.Warn("bati.mif", "res_controle.geojson", err);
  EXPECT_EQ(err.str(),
            "Attention : 7 objets de bati.mif (objet 0, 10, 20, 30, 40 ...) ont des sommets dans "
            "des parcelles appariees et d'autres dans des parcelles que l'appariement a "
            "laissees de cote (sans correspondance ou ecartees, d'apres res_controle.geojson) : "
            "leurs parties suivent des deformations differentes ; la couche de controle les "
            "montre (statut \"a cheval\").\n");
}

}  // namespace
