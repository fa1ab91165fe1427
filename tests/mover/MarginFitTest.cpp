// SPDX-License-Identifier: MIT
#include "mover/MarginFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MoverTestFeatures.h"
#include "mover/ChainChecks.h"
#include "mover/MovePoint.h"
#include "mover/SmoothFit.h"
#include "mover/XTrigField.h"
#include "xgeo/core/XMath.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

namespace {

using mover_test::Closed;
using mover_test::PairList;

// The re-survey of the chain bench: a few metres of shift, rotation and
// scale of 1e-4, waves of a metre over 2.4 to 3.1 km.
XPt2D Smooth(const XPt2D& p) {
  const double u = p.x, v = p.y;
  return XPt2D(p.x + 2.5 + 1e-4 * u - 1.2e-4 * v + std::sin(2 * XGEO_PI * v / 2400.0) +
                   0.4 * std::sin(2 * XGEO_PI * (u + v) / 3100.0),
               p.y - 1.8 + 1.1e-4 * v + 1e-4 * u + 0.9 * std::cos(2 * XGEO_PI * u / 2700.0));
}

// With 2 cm of noise drawn from the position: a corner shared by parcels
// moves once.
XPt2D Surveyed(const XPt2D& p) {
  const XPt2D s = Smooth(p);
  return XPt2D(s.x + 0.02 * std::sin(p.x * 12.9898 + p.y * 78.233),
               s.y + 0.02 * std::cos(p.x * 39.346 + p.y * 11.135));
}

std::vector<XPt2D> Mapped(const std::vector<XPt2D>& pts, XPt2D (*f)(const XPt2D&)) {
  std::vector<XPt2D> out;
  for (const XPt2D& p : pts)
    out.push_back(f(p));
  return out;
}

double Miss(const XPt2D& moved, const XPt2D& q) {
  const XPt2D truth = Smooth(q);
  return std::hypot(moved.x - truth.x, moved.y - truth.y);
}

struct FitCase {
  const char* name;
  std::vector<XPt2D> at;
  bool fits;
};

std::vector<XPt2D> Scattered(int count, double spread) {
  std::vector<XPt2D> out;
  for (int k = 0; k < count; ++k)
    out.emplace_back(650000.0 + spread * std::sin(k * 2.3), 6840000.0 + spread * std::cos(k * 1.7));
  return out;
}

class SmoothFitTest : public ::testing::TestWithParam<FitCase> {};

// Any quadratic displacement is the fit's own, whatever the smoothing:
// the spline adds nothing to it.
TEST_P(SmoothFitTest, FollowsAQuadraticOrRefuses) {
  const FitCase& c = GetParam();
  const auto quadratic = [](const XPt2D& p) {
    const double x = (p.x - 650000.0) / 100.0, y = (p.y - 6840000.0) / 100.0;
    return XPt2D(1.0 + 0.1 * x - 0.02 * y + 0.003 * x * x, -2.0 + 0.004 * x * y - 0.001 * y * y);
  };
  std::vector<XPt2D> moves;
  for (const XPt2D& p : c.at)
    moves.push_back(quadratic(p));
  SmoothFit fit;
  ASSERT_EQ(fit.Fit(c.at, moves), c.fits);
  EXPECT_EQ(fit.Fitted(), c.fits);
  if (!c.fits) {
    EXPECT_EQ(fit.At(XPt2D(650010.0, 6840020.0)), XPt2D(0.0, 0.0));
    return;
  }
  for (const XPt2D& q : {XPt2D(650010.0, 6840020.0), XPt2D(649700.0, 6840400.0)}) {
    const XPt2D got = fit.At(q);
    const XPt2D want = quadratic(q);
    EXPECT_NEAR(got.x, want.x, 1e-6);
    EXPECT_NEAR(got.y, want.y, 1e-6);
  }
}

std::vector<XPt2D> OnOneLine() {
  std::vector<XPt2D> out;
  for (int k = 0; k < 30; ++k)
    out.emplace_back(650000.0 + 10.0 * k, 6840000.0 + 5.0 * k);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, SmoothFitTest,
                         ::testing::Values(FitCase{"Scattered", Scattered(40, 300.0), true},
                                           FitCase{"JustEnough", Scattered(12, 300.0), true},
                                           FitCase{"TooFew", Scattered(11, 300.0), false},
                                           FitCase{"OnOneLine", OnOneLine(), false}),
                         [](const ::testing::TestParamInfo<FitCase>& param) {
                           return std::string(param.param.name);
                         });

// Vertices every 20 m over a kilometre square but for a hole of 400 m in
// its middle, each with the survey's displacement.
PairList SurveyedGrid() {
  PairList pairs;
  for (int i = 0; i < 50; ++i) {
    for (int j = 0; j < 50; ++j) {
      if (i > 15 && i < 35 && j > 15 && j < 35) continue;
      const std::vector<XPt2D> corner = {XPt2D(20.0 * i, 20.0 * j),
                                         XPt2D(20.0 * i + 1.0, 20.0 * j)};
      pairs.Add(corner, Mapped(corner, Smooth));
    }
  }
  return pairs;
}

TEST(MarginFitTest, AStrayVectorCountsForNothingAndKnownGroundIsLeftToTheTriangles) {
  const XPt2D gap(510.0, 490.0);  // in the hole, 190 m from its vectors
  const XPt2D on_grid(110.0, 130.0);
  PairList clean = SurveyedGrid();
  PairList stray = SurveyedGrid();
  // A vector 5 m off among the twelve of a cell by the hole.
  stray.Add({XPt2D(280.5, 500.5)}, {XPt2D(285.5, 500.5)});
  MarginFit a({gap, on_grid}, kMarginClearance);
  a.Gather(clean.Flat());
  MarginFit b({gap, on_grid}, kMarginClearance);
  b.Gather(stray.Flat());
  const std::vector<MarginFit::Answer> x = a.Solve();
  const std::vector<MarginFit::Answer> y = b.Solve();
  ASSERT_TRUE(x[0].given);
  ASSERT_TRUE(y[0].given);
  EXPECT_LT(std::hypot(x[0].move.x - y[0].move.x, x[0].move.y - y[0].move.y), 0.005);
  // The fit follows the waves across the hole.
  EXPECT_LT(Miss(XPt2D(gap.x + x[0].move.x, gap.y + x[0].move.y), gap), 0.01);
  EXPECT_FALSE(x[1].given);
  EXPECT_FALSE(y[1].given);
  // Without clearance every point is answered; without vectors, none.
  MarginFit all({on_grid}, 0.0);
  all.Gather(clean.Flat());
  EXPECT_TRUE(all.Solve()[0].given);
  MarginFit none({gap}, kMarginClearance);
  EXPECT_FALSE(none.Solve()[0].given);
}

constexpr double kPitch = 40.0;
constexpr double kParcel = 32.0;
constexpr int kParcels = 12;

// The block without its north-east corner of notch x notch parcels.
PairList SurveyedBlock(int notch = 0) {
  PairList parcels;
  for (int i = 0; i < kParcels; ++i) {
    for (int j = 0; j < kParcels; ++j) {
      if (i >= kParcels - notch && j >= kParcels - notch) continue;
      const std::vector<XPt2D> ring = Closed(mover_test::Square(kPitch * i, kPitch * j, kParcel));
      parcels.Add(ring, Mapped(ring, Surveyed));
    }
  }
  return parcels;
}

// Vectors over 300 m only, bending fast (a tenth of a millimetre per square
// metre): 80 m beyond them the fit carries the bend on; 900 m off, where it
// would give 144 m against their 9 m at most, it is dropped as a fit the
// vectors do not hold.
TEST(MarginFitTest, AFitBeyondWhatItsVectorsHoldIsDropped) {
  PairList bend;
  for (int i = 0; i <= 15; ++i) {
    for (int j = 0; j <= 15; ++j) {
      const XPt2D p(20.0 * i, 20.0 * j);
      bend.Add({p}, {XPt2D(p.x + 1e-4 * p.x * p.x, p.y + 1e-4 * p.x * p.y)});
    }
  }
  const XPt2D near(380.0, 150.0), far(1200.0, 150.0);
  MarginFit fit({near, far}, kMarginClearance);
  fit.Gather(bend.Flat());
  const std::vector<MarginFit::Answer> answers = fit.Solve();
  ASSERT_TRUE(answers[0].given);
  EXPECT_NEAR(answers[0].move.x, 1e-4 * near.x * near.x, 0.05);
  EXPECT_FALSE(answers[1].given);
}

// Four strips of 300 m framing a field of 400 m that the pairing left out,
// in a sheet 30 m around them: the field's ground gets vertices (every
// 100 m, 50 m from its corners at least), the strips' none.
TEST(MarginFitTest, AGapBetweenParcelsGetsVerticesAndAParcelNone) {
  const double h = 200.0, w = 300.0;
  PairList strips;
  for (const std::vector<XPt2D>& ring :
       {std::vector<XPt2D>{{-h - w, -h}, {-h - w, h}, {-h, h}, {-h, -h}},
        std::vector<XPt2D>{{h, -h}, {h, h}, {h + w, h}, {h + w, -h}},
        std::vector<XPt2D>{{-h - w, -h - w}, {-h - w, -h}, {h + w, -h}, {h + w, -h - w}},
        std::vector<XPt2D>{{-h - w, h}, {-h - w, h + w}, {h + w, h + w}, {h + w, h}}}) {
    strips.Add(Closed(ring), Mapped(Closed(ring), Surveyed));
  }
  const double s = h + w + 30.0;
  PairList sheet;
  std::vector<XPt2D> ring;
  for (int k = 0; k < 11; ++k)
    ring.emplace_back(-s, -s + 2 * s * k / 11);
  for (int k = 0; k < 11; ++k)
    ring.emplace_back(-s + 2 * s * k / 11, s);
  for (int k = 0; k < 11; ++k)
    ring.emplace_back(s, s - 2 * s * k / 11);
  for (int k = 0; k < 11; ++k)
    ring.emplace_back(s - 2 * s * k / 11, -s);
  sheet.Add(Closed(ring), Mapped(Closed(ring), Surveyed));
  MarginVertices margin;
  margin.Build(strips.Flat(), sheet.Flat());
  EXPECT_EQ(margin.VertexCount(), 16u);
  ASSERT_EQ(margin.Pairs().size(), 2u);
  const XGeoVector* before = margin.Pairs()[0];
  const XGeoVector* after = margin.Pairs()[1];
  for (uint32_t i = 0; i < before->NbPt(); ++i) {
    const XPt2D p = before->Pt(i);
    EXPECT_LT(std::fabs(p.x), h) << p.x << " " << p.y;
    EXPECT_LT(std::fabs(p.y), h) << p.x << " " << p.y;
    EXPECT_LT(Miss(after->Pt(i), p), 0.03) << p.x << " " << p.y;
  }
}

// Without a sheet file, the parcels' hull pushed out by 100 m is the sheet:
// its ring's vertices, every 100 m at most, follow the deformation's slope
// beyond the parcels with the fit; moved as the hull's corners they come
// from, they miss it by decimetres.
TEST(MarginFitTest, TheHullSheetsRingFollowsTheSlopeBeyondTheParcels) {
  PairList parcels = SurveyedBlock();
  for (const bool fitted : {true, false}) {
    ParcelHullSheet sheet;
    ASSERT_TRUE(sheet.Build(parcels.Flat(), kHullSheetMargin, fitted));
    const std::vector<XGeoVector*>& rings = sheet.Class()->Features();
    ASSERT_EQ(rings.size(), 4u);  // the hull and the ring, before and after
    XGeoVector* before = rings[2];
    XGeoVector* after = rings[3];
    ASSERT_EQ(before->NbPt(), after->NbPt());
    double largest = 0.0;
    double longest = 0.0;
    for (uint32_t i = 0; i < before->NbPt(); ++i) {
      largest = std::max(largest, Miss(after->Pt(i), before->Pt(i)));
      if (i > 0) {
        const XPt2D a = before->Pt(i - 1), b = before->Pt(i);
        longest = std::max(longest, std::hypot(b.x - a.x, b.y - a.y));
      }
    }
    if (fitted) {
      EXPECT_LE(longest, kMarginSpacing + 1e-9);
      EXPECT_LT(largest, 0.05);
    } else {
      EXPECT_GT(longest, 400.0);  // the block's side
      EXPECT_GT(largest, 0.2);
    }
  }
}

// A block of 12 x 12 parcels of 32 m with roads of 8 m between them, in a
// sheet whose east edge lies width metres beyond the block. The roads
// (points in no parcel, moved by the triangles of the corners around them)
// give the interior's accuracy; the margin is the band beyond the block,
// and the bay of notch x notch parcels taken out of its north-east corner
// (half of it inside the parcels' hull).
struct MarginCase {
  const char* name;
  double width;
  // Without the margin's vertices the band is beyond that accuracy.
  bool unfilled_worse;
  int notch;
  // The margin's RMS within this many times the roads' (a bay is fitted
  // from its three sides only: 1.6 times).
  double within;
};

class MarginFixtureTest : public ::testing::TestWithParam<MarginCase> {};

struct Misses {
  double rms = 0.0;
  double max = 0.0;
  void Add(double miss) {
    rms += miss * miss;
    max = std::max(max, miss);
    ++count;
  }
  double Rms() const { return std::sqrt(rms / count); }
  int count = 0;
};

TEST_P(MarginFixtureTest, TheMarginIsWithinTheInteriorsAccuracy) {
  const MarginCase& c = GetParam();
  PairList parcels = SurveyedBlock(c.notch);
  const double block = kPitch * kParcels;
  const double bay = kPitch * (kParcels - c.notch);
  // The sheet: 30 m around the block but on the east, a vertex every 100 m.
  std::vector<XPt2D> sheet;
  const double x0 = -30.0, y0 = -30.0, x1 = block + c.width, y1 = block + 30.0;
  const auto side = [&sheet](XPt2D a, XPt2D b) {
    const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 100)));
    for (int k = 0; k < n; ++k)
      sheet.emplace_back(a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n);
  };
  side({x0, y0}, {x0, y1});
  side({x0, y1}, {x1, y1});
  side({x1, y1}, {x1, y0});
  side({x1, y0}, {x0, y0});
  sheet.push_back(sheet.front());
  PairList sheets;
  sheets.Add(sheet, Mapped(sheet, Surveyed));

  MarginVertices margin;
  margin.Build(parcels.Flat(), sheets.Flat());
  EXPECT_GT(margin.VertexCount(), 0u);
  std::vector<XGeoVector*> known = parcels.Flat();
  known.insert(known.end(), sheets.Flat().begin(), sheets.Flat().end());
  const auto field_of = [&](bool filled) {
    auto field = std::make_unique<XTrigField>();
    field->Features() = known;
    field->SetParcelPairCount(parcels.Flat().size() / 2);
    if (filled) field->AddPairs(margin.Pairs());
    field->SetLinearInTriangles(true);
    field->SetGrowing(true);
    return field;
  };
  std::unique_ptr<XTrigField> filled = field_of(true);
  std::unique_ptr<XTrigField> unfilled = field_of(false);

  Misses roads, band, band_unfilled;
  for (int i = 0; i + 1 < kParcels - c.notch; ++i) {
    for (double y = 3.0; y < block - kPitch; y += 13.0) {
      const XPt2D q(kPitch * i + kParcel + 4.0, y);
      roads.Add(Miss(filled->Move(q, kFieldMargin, true), q));
    }
  }
  for (double x = bay; x < x1 - 10.0; x += 23.0) {
    for (double y = x < block ? bay : 5.0; y < block; y += 23.0) {
      const XPt2D q(x, y);
      FieldMove how = FieldMove::kNone;
      band.Add(Miss(filled->Move(q, kFieldMargin, true, &how), q));
      EXPECT_NE(how, FieldMove::kNone) << q.x << " " << q.y;
      band_unfilled.Add(Miss(unfilled->Move(q, kFieldMargin, true), q));
    }
  }
  // The interior's accuracy is that of the corners' 2 cm of noise.
  EXPECT_LT(roads.Rms(), 0.025);
  EXPECT_LT(band.Rms(), c.within * roads.Rms())
      << band.Rms() << " " << roads.Rms() << " " << band_unfilled.Rms();
  EXPECT_LT(band.max, 0.05) << band.Rms() << " " << roads.Rms() << " " << band_unfilled.Rms();
  if (c.unfilled_worse) {
    EXPECT_GT(band_unfilled.Rms(), 2.0 * roads.Rms()) << band_unfilled.Rms();
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, MarginFixtureTest,
                         ::testing::Values(MarginCase{"Band150", 150.0, false, 0, 1.0},
                                           MarginCase{"Band400", 400.0, true, 0, 1.0},
                                           MarginCase{"Band1000", 1000.0, true, 0, 1.0},
                                           MarginCase{"Band400AndBay", 400.0, true, 6, 1.75}),
                         [](const ::testing::TestParamInfo<MarginCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
