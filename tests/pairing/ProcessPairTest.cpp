#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pairing/PairingEngine.h"
#include "support/TestSupport.h"
#include "xgeo/core/XError.h"
#include "xgeo/core/XMath.h"
#include "xgeo/model/XGeoMLine.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;

constexpr int32_t kL93 = 6;

using Ring = std::vector<XPt2D>;

// In-memory multi-polygon with the given parts, as a reader would build it.
std::unique_ptr<XGeoMPoly2D> Poly(const std::vector<Ring>& parts) {
  auto f = std::make_unique<XGeoMPoly2D>();
  std::vector<XPt2D> points;
  std::vector<uint32_t> starts;
  for (const Ring& r : parts) {
    starts.push_back(static_cast<uint32_t>(points.size()));
    points.insert(points.end(), r.begin(), r.end());
  }
  f->SetPoints(points);
  f->SetParts(starts);
  return f;
}

Ring Shifted(const Ring& ring, double dx, double dy) {
  Ring out;
  for (const XPt2D& p : ring)
    out.emplace_back(p.x + dx, p.y + dy);
  return out;
}

Ring Reversed(Ring ring) {
  return Ring(ring.rbegin(), ring.rend());
}

// Closed regular polygon, counter-clockwise.
Ring Regular(std::size_t corners, double radius) {
  Ring out;
  for (std::size_t k = 0; k < corners; ++k) {
    const double a = 2 * XGEO_PI * static_cast<double>(k) / static_cast<double>(corners);
    out.emplace_back(radius * std::cos(a), radius * std::sin(a));
  }
  out.push_back(out.front());
  return out;
}

const Ring kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

// One engine writing into a temporary folder, with its log in memory.
class ProcessPairTest : public ::testing::Test {
 protected:
  // Runs ProcessPair once per (before, after, key) and puts the files under
  // their final names.
  void Run(const std::vector<std::tuple<XGeoVector*, XGeoVector*, std::string>>& pairs,
           bool polygons = true, bool with_sink = true) {
    PairingEngine engine(10, 10, 0.1);
    MifOutputOptions options;
    options.projection = kL93;
    ASSERT_TRUE(engine.OpenOutputs(Base(), polygons, options));
    if (with_sink) engine.SetSink(&sink_);
    for (const auto& [before, after, key] : pairs)
      EXPECT_TRUE(engine.ProcessPair(*before, *after, key));
    ASSERT_EQ(CommitOutputs(engine.OutputFiles()), "");
  }

  std::string Base() const { return dir_.File("r"); }
  std::string Body(const std::string& suffix) const {
    const std::string text = ReadFileBytes(Base() + suffix);
    const std::size_t data = text.find("DATA\r\n");
    return data == std::string::npos ? text : text.substr(data + 6);
  }

  TempDir dir_;
  std::ostringstream log_;
  AppError sink_{&log_};
};

TEST_F(ProcessPairTest, MovedSquareGivesFourVectorsAndTwoPolygons) {
  auto before = Poly({kSquare});
  auto after = Poly({Shifted(kSquare, 1, 2)});
  Run({{before.get(), after.get(), "A1"}});
  EXPECT_EQ(Body("_vec.mif"),
            "PLINE\r\n2\r\n0.00 0.00\r\n1.00 2.00\r\n"
            "PLINE\r\n2\r\n10.00 0.00\r\n11.00 2.00\r\n"
            "PLINE\r\n2\r\n10.00 10.00\r\n11.00 12.00\r\n"
            "PLINE\r\n2\r\n0.00 10.00\r\n1.00 12.00\r\n");
  EXPECT_EQ(ReadFileBytes(Base() + "_vec.mid"), "A1\t0\t0\r\nA1\t0\t1\r\nA1\t0\t2\r\nA1\t0\t3\r\n");
  EXPECT_EQ(
      Body("_poly.mif"),
      "REGION 1\r\n5\r\n0.00 0.00\r\n10.00 0.00\r\n10.00 10.00\r\n0.00 10.00\r\n0.00 0.00\r\n"
      "REGION 1\r\n5\r\n1.00 2.00\r\n11.00 2.00\r\n11.00 12.00\r\n1.00 12.00\r\n1.00 2.00\r\n");
  EXPECT_EQ(ReadFileBytes(Base() + "_poly.mid"), "A1\t0\t0\r\nA1\t0\t1\r\n");
  EXPECT_EQ(log_.str(), "");
  // Whoever loads unloads: the in-memory features lost their arrays.
  EXPECT_FALSE(before->IsLoaded());
  EXPECT_FALSE(after->IsLoaded());
}

TEST_F(ProcessPairTest, ReversedAfterRingKeepsTwoPairs) {
  auto before = Poly({kSquare});
  auto after = Poly({Reversed(Shifted(kSquare, 1, 2))});
  Run({{before.get(), after.get(), "R"}});
  EXPECT_EQ(Body("_vec.mif"),
            "PLINE\r\n2\r\n0.00 0.00\r\n1.00 2.00\r\n"
            "PLINE\r\n2\r\n10.00 10.00\r\n11.00 12.00\r\n");
  EXPECT_EQ(ReadFileBytes(Base() + "_vec.mid"), "R\t0\t0\r\nR\t0\t1\r\n");
  // The flat two-pair sequence turns both rings clockwise.
  EXPECT_EQ(
      Body("_poly.mif"),
      "REGION 1\r\n5\r\n0.00 0.00\r\n0.00 10.00\r\n10.00 10.00\r\n10.00 0.00\r\n0.00 0.00\r\n"
      "REGION 1\r\n5\r\n1.00 2.00\r\n1.00 12.00\r\n11.00 12.00\r\n11.00 2.00\r\n1.00 2.00\r\n");
  EXPECT_EQ(log_.str(), "");
}

TEST_F(ProcessPairTest, EachBeforePartTakesTheNearestAfterPart) {
  const Ring far = Shifted(kSquare, 100, 0);
  auto before = Poly({kSquare, far});
  // After parts in the other order, each moved by (0.5, 0).
  auto after = Poly({Shifted(far, 0.5, 0), Shifted(kSquare, 0.5, 0)});
  Run({{before.get(), after.get(), "M"}}, false);
  EXPECT_EQ(ReadFileBytes(Base() + "_vec.mid"),
            "M\t0\t0\r\nM\t0\t1\r\nM\t0\t2\r\nM\t0\t3\r\n"
            "M\t1\t0\r\nM\t1\t1\r\nM\t1\t2\r\nM\t1\t3\r\n");
  const std::string body = Body("_vec.mif");
  EXPECT_NE(body.find("100.00 0.00\r\n100.50 0.00\r\n"), std::string::npos) << body;
  EXPECT_NE(body.find("0.00 0.00\r\n0.50 0.00\r\n"), std::string::npos) << body;
}

TEST_F(ProcessPairTest, BeforeFeatureWithoutPartsWritesEmptyRegions) {
  XGeoMPoly2D empty;  // no vertex, no part
  auto after = Poly({kSquare});
  Run({{&empty, after.get(), "E"}});
  EXPECT_EQ(Body("_vec.mif"), "");
  EXPECT_EQ(Body("_poly.mif"), "REGION 0\r\nREGION 0\r\n");
  EXPECT_EQ(ReadFileBytes(Base() + "_poly.mid"), "E\t0\t0\r\nE\t0\t1\r\n");
  EXPECT_EQ(log_.str(), "");
}

TEST_F(ProcessPairTest, MessagesGoThroughTheSink) {
  XGeoMPoly2D no_parts;
  auto square = Poly({kSquare});
  auto square2 = Poly({kSquare});
  auto square3 = Poly({kSquare});
  // A zero-width before part: its fitted affinity is not finite.
  auto flat = Poly({{{0, 0}, {0, 5}, {0, 10}, {0, 0}}});
  // Vertices closer than 0.01 collapse into one.
  auto sliver = Poly({{{0, 0}, {0.005, 0}, {0, 0.005}, {0, 0}}});
  auto many = Poly({Regular(21, 100)});
  auto many_reversed = Poly({Reversed(Shifted(Regular(21, 100), 1, 2))});
  Run({{square.get(), &no_parts, "P1"},
       {sliver.get(), square2.get(), "P2"},
       {flat.get(), square3.get(), "P3"},
       {many.get(), many_reversed.get(), "P4"}});
  EXPECT_EQ(log_.str(),
            "Polygone incorrect pour P1\r\n"
            "Polygone incorrect pour P2\r\n"
            "Pas de points homologues pour P3\r\n"
            "Filtrage impossible pour P4\r\n");
  // Ten passes leave 11 of the 21 pairs, written as they stand.
  const std::string mid = ReadFileBytes(Base() + "_vec.mid");
  std::string want;
  for (int i = 0; i < 11; ++i)
    want += "P4\t0\t" + std::to_string(i) + "\r\n";
  EXPECT_EQ(mid, want);
}

TEST_F(ProcessPairTest, NullSinkChangesNothingButTheMessages) {
  XGeoMPoly2D no_parts;
  auto square = Poly({kSquare});
  auto before = Poly({kSquare});
  auto after = Poly({Shifted(kSquare, 1, 2)});
  Run({{square.get(), &no_parts, "N1"}, {before.get(), after.get(), "N2"}}, true, false);
  EXPECT_EQ(log_.str(), "");
  EXPECT_EQ(ReadFileBytes(Base() + "_vec.mid"), "N2\t0\t0\r\nN2\t0\t1\r\nN2\t0\t2\r\nN2\t0\t3\r\n");
  EXPECT_EQ(ReadFileBytes(Base() + "_poly.mid"),
            "N1\t0\t0\r\nN1\t0\t1\r\nN2\t0\t0\r\nN2\t0\t1\r\n");
}

}  // namespace
