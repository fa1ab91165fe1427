// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pairing/EarlierProfile.h"
#include "pairing/PairingEngine.h"
#include "support/TestSupport.h"
#include "xgeo/core/XError.h"
#include "xgeo/core/XMath.h"
#include "xgeo/core/XText.h"
#include "xgeo/model/XGeoMLine.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;

std::size_t CountLines(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text)
    count += c == '\n' ? 1 : 0;
  return count;
}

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
  using Pairs = std::vector<std::tuple<XGeoVector*, XGeoVector*, std::string>>;

  // Runs ProcessPair once per (before, after, key), puts the files under
  // their final names and returns the outcomes.
  std::vector<ParcelOutcome> Run(const Pairs& pairs, bool polygons = true, bool with_sink = true,
                                 bool checks = false) {
    return RunWith(checks ? checked_ : EarlierProfile(), pairs, polygons, with_sink);
  }
  std::vector<ParcelOutcome> RunWith(const PairingProfile& profile, const Pairs& pairs,
                                     bool polygons = true, bool with_sink = true) {
    PairingEngine engine(PairingThresholds(), profile);
    MifOutputOptions options;
    options.projection = kL93;
    EXPECT_TRUE(engine.OpenOutputs(Base(), polygons, options));
    if (with_sink) engine.SetSink(&sink_);
    for (const auto& [before, after, key] : pairs)
      engine.ProcessPair(*before, *after, key);
    engine.FinishRun();
    EXPECT_EQ(CommitOutputs(engine.Outputs().Files()), "");
    return engine.Outcomes();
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
  PairingProfile checked_;  // the profile of Run with the checks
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

// A 6 x 6 grid of 20 m parcels sharing their corners, and its after version
// under a smooth deformation (shift, waves of a metre over hundreds of
// metres) with 2 cm of noise, the same at a shared corner.
class DamageCheckTest : public ProcessPairTest {
 protected:
  static constexpr int kSide = 6;
  static constexpr double kCell = 20.0;

  static XPt2D Deformed(const XPt2D& p) {
    // Noise from the position, so that a corner shared by parcels moves once.
    const double noise_x = 0.02 * std::sin(p.x * 12.9898 + p.y * 78.233);
    const double noise_y = 0.02 * std::cos(p.x * 39.346 + p.y * 11.135);
    return XPt2D(p.x + 0.8 + std::sin(p.x / 300.0) + noise_x,
                 p.y - 0.5 + 0.7 * std::cos(p.y / 250.0) + noise_y);
  }
  static Ring Deformed(const Ring& ring) {
    Ring out;
    for (const XPt2D& p : ring)
      out.push_back(Deformed(p));
    return out;
  }
  static Ring Cell(int i, int j) {
    const double x = 700000 + i * kCell, y = 6600000 + j * kCell;
    return {{x, y}, {x, y + kCell}, {x + kCell, y + kCell}, {x + kCell, y}, {x, y}};
  }
  static std::string Key(int i, int j) { return std::to_string(i * kSide + j); }

  // The clean grid; replace entries of before_/after_ to damage pairs.
  void SetUp() override {
    ProcessPairTest::SetUp();
    for (int i = 0; i < kSide; ++i) {
      for (int j = 0; j < kSide; ++j) {
        before_.push_back({Cell(i, j)});
        after_.push_back({Deformed(Cell(i, j))});
      }
    }
  }
  // Fresh features: ProcessPair unloads, which empties in-memory ones.
  Pairs AllPairs() {
    features_.clear();
    Pairs pairs;
    for (int k = 0; k < kSide * kSide; ++k) {
      features_.push_back(Poly(before_[k]));
      features_.push_back(Poly(after_[k]));
      pairs.emplace_back(features_[2 * k].get(), features_[2 * k + 1].get(),
                         Key(k / kSide, k % kSide));
    }
    return pairs;
  }
  // The MID lines of one key.
  std::string MidLinesOf(const std::string& suffix, const std::string& key) {
    std::istringstream lines(ReadFileBytes(Base() + suffix));
    std::string kept;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(key + "\t", 0) == 0) kept += line + "\n";
    return kept;
  }

  std::vector<std::vector<Ring>> before_;
  std::vector<std::vector<Ring>> after_;
  std::vector<std::unique_ptr<XGeoMPoly2D>> features_;
};

TEST_F(DamageCheckTest, CleanParcelsAreNeverDamagedAndWriteTheSameBytes) {
  const std::vector<ParcelOutcome> outcomes = Run(AllPairs(), true, true, true);
  ASSERT_EQ(outcomes.size(), static_cast<std::size_t>(kSide * kSide));
  for (const ParcelOutcome& o : outcomes) {
    EXPECT_EQ(o.status, ParcelStatus::kPaired) << o.key << ": " << o.reason;
    EXPECT_EQ(o.vector_lengths.size(), 4u) << o.key;
  }
  EXPECT_EQ(log_.str(), "");
  std::string checked;
  for (const char* suffix : {"_vec.mif", "_vec.mid", "_poly.mif", "_poly.mid"})
    checked += ReadFileBytes(Base() + suffix);
  Run(AllPairs(), true, true, false);
  std::string unchecked;
  for (const char* suffix : {"_vec.mif", "_vec.mid", "_poly.mif", "_poly.mid"})
    unchecked += ReadFileBytes(Base() + suffix);
  EXPECT_EQ(checked, unchecked);
}

TEST_F(DamageCheckTest, TwoPartParcelWhoseAfterRingLacksACorner) {
  // Parcel 14 gains a second part, a 10 m house shape whose ridge corner is
  // missing from the after ring: that corner would pair with a point of the
  // after eave 3 m away.
  const int k = 2 * kSide + 2;
  const double x = 701000, y = 6601000;
  const Ring house = {{x, y}, {x, y + 10}, {x + 5, y + 13}, {x + 10, y + 10}, {x + 10, y}, {x, y}};
  Ring flat = house;
  flat.erase(flat.begin() + 2);
  before_[k] = {Cell(2, 2), house};
  after_[k] = {Deformed(Cell(2, 2)), Deformed(flat)};
  const std::vector<ParcelOutcome> outcomes = Run(AllPairs(), true, true, true);

  const ParcelOutcome& damaged = outcomes[k];
  EXPECT_EQ(damaged.status, ParcelStatus::kDamaged);
  EXPECT_GT(damaged.largest_miss, 2.0);
  EXPECT_LT(damaged.largest_miss, 4.0);
  EXPECT_EQ(log_.str(), "Polygones homologues ecartes de " +
                            TextFormat("%.2f", damaged.largest_miss) + " m pour 14\r\n");
  // Its vectors are right and stay: four of the cell and the two eave
  // corners of the house (its other corners turn another way after).
  EXPECT_EQ(damaged.vector_lengths.size(), 6u);
  EXPECT_EQ(MidLinesOf("_vec.mid", "14"),
            "14\t0\t0\r\n14\t0\t1\r\n14\t0\t2\r\n14\t0\t3\r\n14\t1\t0\r\n14\t1\t1\r\n");
  // Its polygon pair is two empty regions.
  const std::string poly = Body("_poly.mif");
  EXPECT_NE(poly.find("REGION 0\r\nREGION 0\r\n"), std::string::npos);
  EXPECT_EQ(MidLinesOf("_poly.mid", "14"), "14\t0\t0\r\n14\t0\t1\r\n");
  for (std::size_t other = 0; other < outcomes.size(); ++other) {
    if (other == static_cast<std::size_t>(k)) continue;
    EXPECT_EQ(outcomes[other].status, ParcelStatus::kPaired) << outcomes[other].key;
  }
}

TEST_F(DamageCheckTest, WrongPartnerIsLeftOutOfTheVectors) {
  // Parcel 21's number was reused 600 m away for an unrelated parcel.
  const int k = 3 * kSide + 3;
  const Ring elsewhere = {{700600, 6600600},
                          {700600, 6600625},
                          {700618, 6600625},
                          {700618, 6600600},
                          {700600, 6600600}};
  after_[k] = {elsewhere};
  const std::vector<ParcelOutcome> outcomes = Run(AllPairs(), true, true, true);

  const ParcelOutcome& damaged = outcomes[k];
  EXPECT_EQ(damaged.status, ParcelStatus::kDamaged);
  EXPECT_GT(damaged.largest_miss, 500.0);
  EXPECT_TRUE(damaged.vector_lengths.empty());
  EXPECT_EQ(log_.str(), "Vecteurs en desaccord de " + TextFormat("%.2f", damaged.largest_miss) +
                            " m avec leurs voisins pour 21\r\n");
  EXPECT_EQ(MidLinesOf("_vec.mid", "21"), "");
  EXPECT_EQ(MidLinesOf("_poly.mid", "21"), "21\t0\t0\r\n21\t0\t1\r\n");
  // Every other parcel, its neighbours included, keeps its four vectors.
  for (std::size_t other = 0; other < outcomes.size(); ++other) {
    if (other == static_cast<std::size_t>(k)) continue;
    EXPECT_EQ(outcomes[other].status, ParcelStatus::kPaired) << outcomes[other].key;
    EXPECT_EQ(outcomes[other].vector_lengths.size(), 4u) << outcomes[other].key;
  }
  EXPECT_EQ(CountLines(ReadFileBytes(Base() + "_vec.mid")), 4u * (kSide * kSide - 1));
}

// The damage checks alone off, every other field as by default: the wrong
// partner's vectors and polygons are written, and nothing is said.
TEST_F(DamageCheckTest, WithoutTheDamageChecksTheWrongPartnerIsWritten) {
  const int k = 3 * kSide + 3;
  after_[k] = {Shifted(Cell(3, 3), 600, 600)};
  PairingProfile profile;
  profile.damage_checks = false;
  const std::vector<ParcelOutcome> outcomes = RunWith(profile, AllPairs());
  EXPECT_EQ(outcomes[k].status, ParcelStatus::kPaired);
  EXPECT_EQ(MidLinesOf("_vec.mid", "21"), "21\t0\t0\r\n21\t0\t1\r\n21\t0\t2\r\n21\t0\t3\r\n");
  EXPECT_EQ(Body("_poly.mif").find("REGION 0"), std::string::npos);
  EXPECT_EQ(log_.str(), "");
}

TEST_F(DamageCheckTest, RingStartAndDirectionOfALongStripChangeNothing) {
  // A road strip 4 m wide along the bottom of the grid, a vertex at every
  // parcel corner and a bend between: its after ring starts at another
  // vertex, and runs the other way round.
  Ring strip;
  for (int i = 0; i <= kSide; ++i) {
    strip.emplace_back(700000 + i * kCell, 6600000);
    if (i < kSide) strip.emplace_back(700000 + (i + 0.5) * kCell, 6600000 - 1.5);
  }
  for (int i = kSide; i >= 0; --i)
    strip.emplace_back(700000 + i * kCell, 6600000 - 4 - (i % 2) * 1.0);
  strip.push_back(strip.front());
  Ring moved = Deformed(strip);
  before_.push_back({strip});
  after_.push_back({moved});
  const auto run = [&](const Ring& after_ring) {
    after_.back() = {after_ring};
    Pairs pairs = AllPairs();
    features_.push_back(Poly(before_.back()));
    features_.push_back(Poly(after_.back()));
    pairs.emplace_back(features_[features_.size() - 2].get(), features_.back().get(), "ROUTE");
    log_.str("");
    const std::vector<ParcelOutcome> outcomes = Run(pairs, true, true, true);
    std::string bytes;
    for (const char* suffix : {"_vec.mif", "_vec.mid", "_poly.mif", "_poly.mid"})
      bytes += ReadFileBytes(Base() + suffix);
    EXPECT_EQ(log_.str(), "");
    EXPECT_EQ(outcomes.back().status, ParcelStatus::kPaired) << outcomes.back().reason;
    return std::make_pair(bytes, outcomes.back().vector_lengths.size());
  };
  const auto as_given = run(moved);
  EXPECT_GE(as_given.second, 2u * kSide);
  Ring rotated(moved.begin() + 5, moved.end() - 1);
  rotated.insert(rotated.end(), moved.begin(), moved.begin() + 5);
  rotated.push_back(rotated.front());
  EXPECT_EQ(run(rotated).first, as_given.first);
  EXPECT_EQ(run(Reversed(rotated)).first, as_given.first);
}

// A sale between parcels 14 and 20 (cells (2, 2) and (3, 2)): the corners
// of their shared boundary moved 1.5 m along x, in those two only. Both are
// damaged, and the boundary is named; without the groups, only the parcels.
TEST_F(DamageCheckTest, ASaleNamesTheBoundaryAndBothParcels) {
  const double x = 700000 + 3 * kCell;
  for (const int k : {2 * kSide + 2, 3 * kSide + 2}) {
    Ring ring = Cell(k / kSide, k % kSide);
    for (XPt2D& p : ring)
      if (p.x == x) p.x += 1.5;
    after_[k] = {Deformed(ring)};
  }
  for (const bool groups : {true, false}) {
    SCOPED_TRACE(groups);
    log_.str("");
    checked_.disagreement_groups = groups;
    const std::vector<ParcelOutcome> outcomes = Run(AllPairs(), true, true, true);
    for (std::size_t k = 0; k < outcomes.size(); ++k) {
      const bool sold = k == 2 * kSide + 2 || k == 3 * kSide + 2;
      EXPECT_EQ(outcomes[k].status, sold ? ParcelStatus::kDamaged : ParcelStatus::kPaired) << k;
    }
    const std::size_t at = log_.str().find("Limite entre 14 et 20 deplacee de 1.");
    EXPECT_EQ(at != std::string::npos, groups) << log_.str();
  }
}

// A patch of 3 x 3 cells re-surveyed, every point in it 0.9 m off: with the
// groups a zone, followed (no parcel damaged); without, its parcels set
// aside one by one.
TEST_F(DamageCheckTest, AReSurveyedPatchIsFollowedAsAZone) {
  const auto shifted = [](Ring ring) {
    for (XPt2D& p : ring) {
      const bool inside = p.x > 700000 + 1.5 * kCell && p.x < 700000 + 4.5 * kCell &&
                          p.y > 6600000 + 1.5 * kCell && p.y < 6600000 + 4.5 * kCell;
      p = Deformed(p);
      if (inside) p.x += 0.9;
    }
    return ring;
  };
  for (int k = 0; k < kSide * kSide; ++k)
    after_[k] = {shifted(Cell(k / kSide, k % kSide))};
  const std::vector<ParcelOutcome> zoned = Run(AllPairs(), true, true, true);
  std::size_t damaged = 0;
  for (const ParcelOutcome& o : zoned)
    damaged += o.status == ParcelStatus::kDamaged ? 1 : 0;
  EXPECT_EQ(damaged, 0u) << log_.str();
  EXPECT_NE(log_.str().find("zone de "), std::string::npos) << log_.str();
  EXPECT_NE(log_.str().find(" parcelles decalee de 0."), std::string::npos) << log_.str();
  log_.str("");
  checked_.disagreement_groups = false;
  damaged = 0;
  for (const ParcelOutcome& o : Run(AllPairs(), true, true, true))
    damaged += o.status == ParcelStatus::kDamaged ? 1 : 0;
  EXPECT_GE(damaged, 3u) << log_.str();
  EXPECT_EQ(log_.str().find("zone de "), std::string::npos);
}

// The patch's edge halfway along the cells' sides, each side with a vertex
// at its middle, and the patch 1.2 m off: the cells over the edge have two
// corners of each survey and middles of the old one, so their stretches
// miss the similarity of their ends by 0.6 m, beyond --ecart. They are the
// zone's, followed; a corner of one of them 4 m off besides (beyond the
// zone's step) is still damage.
TEST_F(DamageCheckTest, StretchesBentByAZonesEdgeAreTheZones) {
  const auto middled = [](const Ring& corners) {
    Ring ring;
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
      ring.push_back(corners[i]);
      ring.push_back(
          XPt2D(0.5 * (corners[i].x + corners[i + 1].x), 0.5 * (corners[i].y + corners[i + 1].y)));
    }
    ring.push_back(ring.front());
    return ring;
  };
  const auto shifted = [](Ring ring, const XPt2D& spike) {
    for (XPt2D& p : ring) {
      const bool inside = p.x > 700000 + 1.5 * kCell && p.x < 700000 + 4.5 * kCell &&
                          p.y > 6600000 + 1.5 * kCell && p.y < 6600000 + 4.5 * kCell;
      const bool spiked = p.x == spike.x && p.y == spike.y;
      p = Deformed(p);
      if (inside) p.x += 1.2;
      if (spiked) p.y += 3.0;
    }
    return ring;
  };
  // The lower left corner of cell (1, 2), over the patch's edge, off in
  // that cell's after ring only.
  const std::size_t spiked = 1 * kSide + 2;
  const auto run = [&](const XPt2D& spike) {
    for (std::size_t k = 0; k < kSide * kSide; ++k) {
      const int cell = static_cast<int>(k);
      before_[k] = {middled(Cell(cell / kSide, cell % kSide))};
      after_[k] = {shifted(before_[k][0], k == spiked ? spike : XPt2D())};
    }
    log_.str("");
    return Run(AllPairs(), true, true, true);
  };
  std::vector<ParcelOutcome> outcomes = run(XPt2D());
  for (std::size_t k = 0; k < outcomes.size(); ++k)
    EXPECT_EQ(outcomes[k].status, ParcelStatus::kPaired) << k << ": " << outcomes[k].reason;
  EXPECT_NE(log_.str().find("zone de "), std::string::npos) << log_.str();
  outcomes = run(XPt2D(700000 + 1 * kCell, 6600000 + 2 * kCell));
  EXPECT_EQ(outcomes[spiked].status, ParcelStatus::kDamaged) << log_.str();
  // Its wrong vector is left out, though the zone holds the parcel.
  EXPECT_NE(outcomes[spiked].reason.find("Vecteurs en desaccord de "), std::string::npos)
      << outcomes[spiked].reason;
}

TEST_F(DamageCheckTest, ChecksOffWriteTheWrongPartnerAsBefore) {
  const int k = 3 * kSide + 3;
  after_[k] = {Shifted(Cell(3, 3), 600, 600)};
  const std::vector<ParcelOutcome> outcomes = Run(AllPairs(), true, true, false);
  EXPECT_EQ(outcomes[k].status, ParcelStatus::kPaired);
  EXPECT_EQ(MidLinesOf("_vec.mid", "21"), "21\t0\t0\r\n21\t0\t1\r\n21\t0\t2\r\n21\t0\t3\r\n");
  EXPECT_EQ(log_.str(), "");
}

// The polygon check judges a stretch by its length: kilometre-size sheets
// (a vertex every 100 m, corners only where sheets meet) under a smooth
// re-survey deformation pair cleanly, while a corner removed from a 30 m
// parcel or a spike on it is still found.
struct StretchCase {
  const char* label;
  std::vector<std::vector<Ring>> before;  // one entry per parcel
  std::vector<std::vector<Ring>> after;
  std::size_t damaged;  // parcels the checks name
};

// A re-survey: 3 m of shift, 1e-4 of rotation and scale, waves of a metre
// over kilometres, 2 cm of noise drawn from the position.
XPt2D Resurveyed(const XPt2D& p) {
  const double x = p.x - 650000, y = p.y - 6840000;
  const double noise_x = 0.02 * std::sin(p.x * 12.9898 + p.y * 78.233);
  const double noise_y = 0.02 * std::cos(p.x * 39.346 + p.y * 11.135);
  return XPt2D(p.x + 3.0 + 1e-4 * x - 1e-4 * y + std::sin(2 * XGEO_PI * y / 2500.0) + noise_x,
               p.y - 2.0 + 1e-4 * y + 1e-4 * x + std::cos(2 * XGEO_PI * x / 3000.0) + noise_y);
}

Ring Resurveyed(const Ring& ring) {
  Ring out;
  for (const XPt2D& p : ring)
    out.push_back(Resurveyed(p));
  return out;
}

// Sheet (i, j) of a grid of w x h m sheets: its sides run through a vertex
// every 100 m, a metre or two off the straight line (the same on both
// sheets of a side), so that only the grid corners are corners.
Ring Sheet(int i, int j, double w, double h) {
  const auto side = [](XPt2D a, XPt2D b, Ring& out) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const int steps = static_cast<int>(length / 100.0);
    for (int k = 0; k < steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      const XPt2D p(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
      // Off the line by a function of the position: shared sides agree.
      const double off = k == 0 ? 0.0 : 1.5 * std::sin(p.x * 0.37 + p.y * 0.23);
      out.emplace_back(p.x + off * (a.y - b.y) / length, p.y + off * (b.x - a.x) / length);
    }
  };
  const double x = 650000 + i * w, y = 6840000 + j * h;
  Ring ring;
  side({x, y}, {x, y + h}, ring);
  side({x, y + h}, {x + w, y + h}, ring);
  side({x + w, y + h}, {x + w, y}, ring);
  side({x + w, y}, {x, y}, ring);
  ring.push_back(ring.front());
  return ring;
}

StretchCase KilometreSheets() {
  StretchCase c{"KilometreSheets", {}, {}, 0};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 2; ++j) {
      const Ring sheet = Sheet(i, j, 1000.0 + 500.0 * i, 1800.0 + 1200.0 * j);
      c.before.push_back({sheet});
      c.after.push_back({Resurveyed(sheet)});
    }
  }
  return c;
}

// A 30 m parcel with a corner at (15, 34), and its after version.
const Ring kGable = {{650000, 6840000}, {650000, 6840030}, {650015, 6840034},
                     {650030, 6840030}, {650030, 6840000}, {650000, 6840000}};

StretchCase SmallParcel(const char* label, const Ring& after) {
  return {label, {{kGable}}, {{Resurveyed(after)}}, 1};
}

Ring WithoutGable() {
  Ring ring = kGable;
  ring.erase(ring.begin() + 2);
  return ring;
}

Ring WithSpike() {
  Ring ring = kGable;
  const std::vector<XPt2D> spike = {{650014.8, 6840000}, {650015, 6839998.5}, {650015.2, 6840000}};
  ring.insert(ring.begin() + 5, spike.rbegin(), spike.rend());
  return ring;
}

class StretchCheckTest : public ProcessPairTest, public ::testing::WithParamInterface<StretchCase> {
 protected:
  std::size_t DamagedCount() {
    const StretchCase& c = GetParam();
    std::vector<std::unique_ptr<XGeoMPoly2D>> features;
    Pairs pairs;
    for (std::size_t k = 0; k < c.before.size(); ++k) {
      features.push_back(Poly(c.before[k]));
      features.push_back(Poly(c.after[k]));
      pairs.emplace_back(features[2 * k].get(), features[2 * k + 1].get(), "F" + std::to_string(k));
    }
    std::size_t damaged = 0;
    for (const ParcelOutcome& o : Run(pairs, true, true, true)) {
      EXPECT_NE(o.status, ParcelStatus::kFailed) << o.key << ": " << o.reason;
      damaged += o.status == ParcelStatus::kDamaged ? 1 : 0;
    }
    return damaged;
  }
};

TEST_P(StretchCheckTest, ToleranceGrowsWithTheStretch) {
  EXPECT_EQ(DamagedCount(), GetParam().damaged) << log_.str();
}

TEST_P(StretchCheckTest, AFixedToleranceEmptiesTheSheets) {
  // The rule of earlier versions: every stretch against the same 0.5 m.
  checked_.polygon_bend = 0.0;
  const std::size_t damaged = DamagedCount();
  if (GetParam().damaged == 0) {
    EXPECT_GT(damaged, GetParam().before.size() / 2) << log_.str();
  } else {
    EXPECT_EQ(damaged, GetParam().damaged);
  }
}

INSTANTIATE_TEST_SUITE_P(Stretches, StretchCheckTest,
                         ::testing::Values(KilometreSheets(),
                                           SmallParcel("CornerRemoved", WithoutGable()),
                                           SmallParcel("Spike", WithSpike())),
                         [](const ::testing::TestParamInfo<StretchCase>& param_info) {
                           return std::string(param_info.param.label);
                         });

}  // namespace

namespace {

// A counter-clockwise 30 x 20 m parcel whose lowest vertex is the tip of a
// 1 m spike; the foot of the spike at left_foot_x.
Ring SpikeParcel(double left_foot_x) {
  return {{0, 0}, {left_foot_x, 0}, {15, -1}, {15.0087, 0}, {30, 0}, {30, 20}, {0, 20}, {0, 0}};
}

// The orientation rule alone flipped. Before, one foot of the spike moved
// 2 cm across the other: the earlier rule reads that counter-clockwise ring
// as clockwise, and the after one (clean) as counter-clockwise, so the
// polygon pairing walks the two rings against each other.
TEST_F(ProcessPairTest, OrientationRuleChoosesHowTheSpikeParcelIsWalked) {
  std::map<OrientationRule, std::string> regions;
  for (const OrientationRule rule :
       {OrientationRule::kLowestVertex, OrientationRule::kSignedArea}) {
    PairingProfile profile = EarlierProfile();
    profile.orientation = rule;
    auto before = Poly({SpikeParcel(15.0113)});
    auto after = Poly({Shifted(SpikeParcel(14.9913), 1, 2)});
    RunWith(profile, {{before.get(), after.get(), "S"}});
    regions[rule] = Body("_poly.mif");
  }
  // By the signed area: corner for corner.
  EXPECT_EQ(regions[OrientationRule::kSignedArea],
            "REGION 1\r\n8\r\n0.00 0.00\r\n15.01 0.00\r\n15.00 -1.00\r\n15.01 0.00\r\n"
            "30.00 0.00\r\n30.00 20.00\r\n0.00 20.00\r\n0.00 0.00\r\n"
            "REGION 1\r\n8\r\n1.00 2.00\r\n15.99 2.00\r\n16.00 1.00\r\n16.01 2.00\r\n"
            "31.00 2.00\r\n31.00 22.00\r\n1.00 22.00\r\n1.00 2.00\r\n");
  // By the lowest vertex: the after ring, walked against the before one, is
  // gone round again for every stretch, 43 points where 8 are.
  EXPECT_EQ(regions[OrientationRule::kLowestVertex].rfind("REGION 1\r\n43\r\n0.00 0.00\r\n", 0), 0u)
      << regions[OrientationRule::kLowestVertex];
}

// Deferred output alone, on the earlier profile: nothing is written nor told
// before FinishRun, then the same bytes as written as they came.
TEST_F(ProcessPairTest, DeferredOutputHoldsTheRecordsUntilTheEnd) {
  std::map<bool, std::string> bytes;
  for (const bool deferred : {false, true}) {
    PairingProfile profile = EarlierProfile();
    profile.deferred_output = deferred;
    PairingEngine engine(PairingThresholds(), profile);
    MifOutputOptions options;
    options.projection = kL93;
    ASSERT_TRUE(engine.OpenOutputs(Base(), true, options));
    auto before = Poly({kSquare});
    auto after = Poly({Shifted(kSquare, 1, 2)});
    engine.ProcessPair(*before, *after, "A1");
    EXPECT_EQ(engine.Outcomes().size(), deferred ? 0u : 1u);
    engine.FinishRun();
    EXPECT_EQ(engine.Outcomes().size(), 1u);
    EXPECT_EQ(CommitOutputs(engine.Outputs().Files()), "");
    for (const char* suffix : {"_vec.mif", "_vec.mid", "_poly.mif", "_poly.mid"})
      bytes[deferred] += ReadFileBytes(Base() + suffix);
  }
  EXPECT_EQ(bytes[true], bytes[false]);
}

struct MergeCase {
  const char* name;
  double offset;           // metres the after ring's mid-edge vertex lies further along
  const char* before_mid;  // the two vertices the stretch's mid-points give
  const char* after_mid;
};

class PolygonSnapTest : public ProcessPairTest, public ::testing::WithParamInterface<MergeCase> {};

// Along a stretch, each polygon takes its own vertex for a relative position
// within 0.001 of it, otherwise a point on its edge: vertices 9.9 mm apart
// along a 10 m edge are taken twice by both polygons, 10.1 mm apart each
// polygon has both positions.
TEST_P(PolygonSnapTest, PositionsWithinAThousandthOfTheStretchTakeTheVertex) {
  const Ring before_ring = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const Ring after_ring = {{0, 0}, {5 + GetParam().offset, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  auto before = Poly({before_ring});
  auto after = Poly({Shifted(after_ring, 1, 2)});
  Run({{before.get(), after.get(), "M"}});
  const std::string regions = Body("_poly.mif");
  EXPECT_EQ(regions.rfind(std::string("REGION 1\r\n7\r\n0.00 0.00\r\n") + GetParam().before_mid, 0),
            0u)
      << regions;
  EXPECT_NE(regions.find(std::string("REGION 1\r\n7\r\n1.00 2.00\r\n") + GetParam().after_mid),
            std::string::npos)
      << regions;
}

INSTANTIATE_TEST_SUITE_P(Offsets, PolygonSnapTest,
                         ::testing::Values(MergeCase{"Within", 0.0099, "5.00 0.00\r\n5.00 0.00\r\n",
                                                     "6.01 2.00\r\n6.01 2.00\r\n"},
                                           MergeCase{"Beyond", 0.0101, "5.00 0.00\r\n5.01 0.00\r\n",
                                                     "6.00 2.00\r\n6.01 2.00\r\n"}),
                         [](const ::testing::TestParamInfo<MergeCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
