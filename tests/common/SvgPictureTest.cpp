// SPDX-License-Identifier: MIT
// The run's picture: the exaggeration factor and scale bar, the thinning of
// the vectors, and the picture drawn by a real renderer.

#include "common/SvgPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/PictureSupport.h"
#include "support/TestSupport.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;

// Checks the picture from its arithmetic to the written file. Value tests pin the rounding of the
// vector magnification and of the scale bar, then vector samples are filled to their limit and
// past it, and last whole pictures are drawn and read back as text or rendered to pixels. The
// drawing tests share Draw, which opens a picture, begins it, adds shapes and vectors, finishes it
// and commits the file before it hands back the path. Expected coordinates follow from its 200 by
// 100 extent, so a change there moves them too.
struct FactorCase {
  double median;
  double pixels_per_metre;
  double factor;
};

class ExaggerationFactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(ExaggerationFactorTest, IsRoundAndAtLeastOne) {
  const FactorCase& c = GetParam();
  // The expected factors bring the median vector to about 40 px: 1 m at 8 px/m is 8 px long, and
  // 40 / 8 gives 5.
  EXPECT_EQ(SvgPicture::ExaggerationFactor(c.median, c.pixels_per_metre, 40.0), c.factor)
      << c.median << " m at " << c.pixels_per_metre << " px/m";
}

// The quotient goes up or down to a step of 1, 2 or 5 times a power of ten: 40 / (0.5 * 0.02) =
// 4000 gives 5000, while 40 / 13 = 3.08 gives 2. A vector already longer than 40 px stays at 1,
// and so does a zero median or a zero scale, which would otherwise divide by zero.
INSTANTIATE_TEST_SUITE_P(Lengths, ExaggerationFactorTest,
                         ::testing::Values(FactorCase{1.0, 8.0, 5.0}, FactorCase{0.87, 8.2, 5.0},
                                           FactorCase{0.5, 0.02, 5000.0},
                                           FactorCase{0.87, 9.75, 5.0}, FactorCase{1.0, 13.0, 2.0},
                                           FactorCase{0.01, 0.02, 200000.0},
                                           FactorCase{100.0, 1.0, 1.0}, FactorCase{0.0, 8.0, 1.0},
                                           FactorCase{1.0, 0.0, 1.0}));

TEST(ScaleBarTest, RoundLengthNotAboveTheRoom) {
  EXPECT_EQ(SvgPicture::ScaleBarLength(317.0), 200.0);
  EXPECT_EQ(SvgPicture::ScaleBarLength(1000.0), 1000.0);
  EXPECT_EQ(SvgPicture::ScaleBarLength(0.7), 0.5);
  EXPECT_EQ(SvgPicture::ScaleBarLength(55.0), 50.0);
  // No room at all still gives a usable length, not zero.
  EXPECT_EQ(SvgPicture::ScaleBarLength(0.0), 1.0);
}

TEST(VectorSampleTest, KeepsAllUpToTheLimit) {
  VectorSample sample(XFrame(0, 0, 100, 100), 10);
  for (int i = 0; i < 10; ++i)
    sample.Add({i * 10.0, 5.0}, {i * 10.0 + 1, 5.0});
  // The limit is inclusive: the tenth vector of ten does not start the thinning.
  EXPECT_FALSE(sample.Thinned());
  EXPECT_EQ(sample.Kept().size(), 10u);
  EXPECT_EQ(sample.Total(), 10u);
}

TEST(VectorSampleTest, AboveTheLimitKeepsTheLongestOfEachCell) {
  constexpr std::size_t kLimit = 100;
  VectorSample sample(XFrame(0, 0, 100, 100), kLimit);
  // A dense grid of short vectors, one long vector in the middle.
  for (int x = 0; x < 100; ++x) {
    for (int y = 0; y < 100; ++y)
      sample.Add({x + 0.5, y + 0.5}, {x + 0.6, y + 0.5});
  }
  // Its length is 5 (3 across, 4 up) against 0.1 for its neighbours, so it must win its cell
  // although it comes last.
  sample.Add({50.2, 50.2}, {53.2, 54.2});
  ASSERT_TRUE(sample.Thinned());
  // The total also counts the vectors dropped: 100 * 100 short ones and the long one.
  EXPECT_EQ(sample.Total(), 10001u);
  const std::vector<VectorSample::Vector> kept = sample.Kept();
  EXPECT_LE(kept.size(), kLimit);
  // The lower bound catches cells so coarse that far more would be lost than the limit asks.
  EXPECT_GE(kept.size(), kLimit / 2);
  std::size_t long_ones = 0;
  for (const VectorSample::Vector& v : kept)
    long_ones += std::fabs(v.length - 5.0) < 1e-9 ? 1 : 0;
  EXPECT_EQ(long_ones, 1u);
}

// Shapes reduced apart (as the mover's threads do), then added in order,
// leave what adding each vector leaves: the same cells, the same vector of
// each (the first of equal lengths), the same count; points that did not
// move, or moved to no number, give no vector.
TEST(VectorSampleTest, ShapesReducedApartLeaveWhatEachVectorAddedLeaves) {
  constexpr std::size_t kLimit = 40;
  const XFrame extent(0, 0, 100, 100);
  VectorSample each(extent, kLimit);
  VectorSample reduced(extent, kLimit);
  std::mt19937 random(36);
  // Starts lie up to 5 outside the extent, and the offsets below carry points further out, so such
  // vectors are compared too.
  std::uniform_real_distribution<double> where(-5.0, 105.0);
  std::uniform_int_distribution<int> shift(0, 3);  // few lengths: many equals
  std::uniform_int_distribution<int> size(1, 12);
  // One buffer serves every shape, so Reduce must leave nothing in it from the shape before.
  VectorSample::Reduced made;
  for (int shape = 0; shape < 400; ++shape) {
    std::vector<XPt2D> from, to;
    const XPt2D start(where(random), where(random));
    for (int i = size(random); i > 0; --i) {
      from.emplace_back(start.x + i % 4 * 9.0, start.y + i / 4 * 9.0);
      const int s = shift(random);
      // Shift 0 does not move the point, 1 and 2 move it 0.5 and 1.0 along x, and 3 moves it by
      // (1.5, 1.0), about 1.80 long.
      to.emplace_back(from.back().x + s * 0.5, from.back().y + (s == 3 ? 1.0 : 0.0));
      // The last point of shapes 7, 57, ... 357 goes to NaN. NaN differs from every number, so the
      // test for movement below lets it through and Add itself has to leave it out.
      if (shape % 50 == 7 && i == 1) to.back().x = std::nan("");
    }
    for (std::size_t i = 0; i < from.size(); ++i) {
      if (to[i].x != from[i].x || to[i].y != from[i].y) each.Add(from[i], to[i]);
    }
    reduced.Reduce(from, to, made);
    // On false the shape's vectors are added one by one instead. Both samples thus see the shapes
    // in the same order, which decides between equal lengths.
    if (!reduced.AddReduced(made)) {
      for (std::size_t i = 0; i < from.size(); ++i) {
        if (to[i].x != from[i].x || to[i].y != from[i].y) reduced.Add(from[i], to[i]);
      }
    }
  }
  // Without thinning, the comparison below would say nothing about the choice made in each cell.
  ASSERT_TRUE(each.Thinned());
  EXPECT_EQ(reduced.Total(), each.Total());
  const std::vector<VectorSample::Vector> a = each.Kept();
  const std::vector<VectorSample::Vector> b = reduced.Kept();
  ASSERT_EQ(b.size(), a.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    // Compared by index, so the order of the kept vectors must agree as well.
    EXPECT_EQ(b[k].from, a[k].from) << k;
    EXPECT_EQ(b[k].to, a[k].to) << k;
  }
}

class SvgPictureTest : public ::testing::Test {
 protected:
  // A small picture: two parcels, one damaged, and their corner vectors.
  std::string Draw(std::size_t extra_vectors = 0) {
    const std::string path = dir_.File("r_deformation.svg");
    SvgPicture picture;
    EXPECT_TRUE(picture.Open(path));
    picture.Begin(XFrame(0, 0, 200, 100), "Deformation de r & <s>");
    picture.AddShape({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, {5}, true, SvgShape::kPlain);
    picture.AddShape({{100, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 0}}, {5}, true,
                     SvgShape::kDamaged);
    picture.AddPoint({150, 50}, SvgShape::kIncomplete);
    // Each corner moves by (0.6, 0.8), exactly 1 m, which makes the median length 1 when no extra
    // vectors are asked for.
    for (const XPt2D& p : std::vector<XPt2D>{{0, 0}, {100, 0}, {100, 100}, {0, 100}})
      picture.AddVector(p, {p.x + 0.6, p.y + 0.8});
    for (std::size_t i = 0; i < extra_vectors; ++i) {
      const double x = static_cast<double>(i % 200);
      // The extra vectors are 0.5 long and repeat their 200 starting points along the middle line,
      // so they crowd into few places.
      picture.AddVector({x, 50.0}, {x + 0.3, 50.4});
    }
    EXPECT_TRUE(picture.Finish({"Legende d'essai"}));
    std::vector<OutputFile*> files;
    picture.AddFileTo(files);
    EXPECT_EQ(CommitOutputs(files), "");
    return path;
  }
  TempDir dir_;
};

TEST_F(SvgPictureTest, StatesTheFactorTheScaleAndTheLegend) {
  const std::string svg = ReadFileBytes(Draw());
  // Searching backwards from position 0 can only match at the very start of the file.
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<svg ", 0), 0u);
  EXPECT_NE(svg.find("<title>Deformation de r &amp; &lt;s&gt;</title>"), std::string::npos);
  // 1560 px for 200 m: 7.8 px/m, a 1 m vector wants a factor of about 5.
  EXPECT_NE(svg.find(">Vecteurs (en bleu) exageres x 5</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">20 m</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">Legende d'essai</text>"), std::string::npos);
  // The damaged parcel starts at (100, 0): x is 20 + 100 * 7.8 = 800, and y is 800 because SVG
  // counts downwards from the top. Its upper side, 100 m higher, lies at 800 - 780 = 20.
  EXPECT_NE(svg.find("<path class=\"d\" d=\"M800.0 800.0 L1580.0 800.0 L1580.0 20.0"),
            std::string::npos)
      << svg;
  // The offset is 0.6 * 7.8 * 5 = 23.4 across and 0.8 * 7.8 * 5 = 31.2 up, hence the minus sign.
  EXPECT_NE(svg.find("<path class=\"v\" d=\"M20.0 800.0 l23.4 -31.2"), std::string::npos) << svg;
  // Four vectors are within the limit, so the note on thinning must be absent.
  EXPECT_EQ(svg.find("dessines sur"), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 8), "</svg>\r\n");
}

TEST_F(SvgPictureTest, ManyVectorsAreThinnedAndSaidSo) {
  const std::string svg = ReadFileBytes(Draw(SvgPicture::kVectorLimit));
  // The four corner vectors come on top of the extra ones and take the count past the limit.
  const std::string total = std::to_string(SvgPicture::kVectorLimit + 4);
  EXPECT_NE(svg.find(" dessines sur " + total + " (le plus long de chaque case)"),
            std::string::npos);
}

TEST_F(SvgPictureTest, RendersToAPictureThatIsNotBlank) {
  XGEO_REQUIRE_TOOL("rsvg-convert");
  const std::string path = Draw();
  const std::string png = dir_.File("r.png");
  ASSERT_TRUE(xgeo_test::RenderSvg(path, png, 400));
  EXPECT_GT(xgeo_test::InkedPixels(png), 500);
}

}  // namespace
