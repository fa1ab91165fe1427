// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/OutputFile.h"
#include "pairing/CapturedLines.h"
#include "pairing/EarlierProfile.h"
#include "pairing/PairingOutputs.h"
#include "pairing/PairingProfile.h"
#include "pairing/ParcelResults.h"
#include "support/TestSupport.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;

constexpr int32_t kL93 = 6;

PairedParcel Square(const std::string& key, double dx, double dy) {
  const std::vector<XPt2D> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  std::vector<XPt2D> moved;
  for (const XPt2D& p : square)
    moved.push_back({p.x + dx, p.y + dy});
  PairedParcel parcel;
  parcel.key = key;
  parcel.parts.push_back({0, square, moved});
  parcel.polygon_sizes = {4};
  parcel.polygons_before = square;
  parcel.polygons_after = moved;
  return parcel;
}

// A paired parcel, one whose polygon pair holds a non-finite point (a line
// for the log), one that paired nothing.
std::vector<PairedParcel> Parcels() {
  std::vector<PairedParcel> parcels = {Square("A", 1, 2), Square("B", 1, 2), PairedParcel()};
  parcels[1].polygons_after[2].y = std::numeric_limits<double>::quiet_NaN();
  parcels[2].key = "C";
  parcels[2].failures = "Polygone incorrect";
  return parcels;
}

std::size_t CountOf(const std::string& text, const std::string& word) {
  std::size_t count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    ++count;
  return count;
}

// What a run of the results gave: the files, the lines for the log (told
// with the parcels, or by the lanes as they came) and the parcels told (key,
// status, vectors written).
struct Given {
  std::string bytes;
  std::vector<std::string> lines;
  std::vector<std::string> parcels;
};

enum class Kind { kWritten, kDeferred, kChecked };

PairingProfile ProfileOf(Kind kind) {
  PairingProfile profile = kind == Kind::kChecked ? PairingProfile() : EarlierProfile();
  profile.deferred_output = kind == Kind::kDeferred;
  return profile;
}

// The parcels added directly on one thread, or through two lanes (the first
// two parcels in one, the third in the other) and written on three threads.
Given RunResults(Kind kind, bool lanes, const std::string& base) {
  PairingOutputs outputs;
  MifOutputOptions options;
  options.projection = kL93;
  EXPECT_TRUE(outputs.Open(base, true, options, 0.1));
  Given given;
  const ParcelResults::Done done = [&given](WrittenParcel& written) {
    for (const std::string& line : written.lines)
      given.lines.push_back(line);
    given.parcels.push_back(written.outcome.key + " " +
                            std::to_string(static_cast<int>(written.outcome.status)) + " " +
                            std::to_string(written.vectors.size()));
  };
  std::unique_ptr<ParcelResults> results =
      MakeParcelResults(ProfileOf(kind), lanes ? 3 : 1, outputs, done);
  std::vector<PairedParcel> parcels = Parcels();
  if (lanes) {
    CapturedLines first_lines, second_lines;
    std::unique_ptr<ParcelResults::Lane> first = results->MakeLane(&first_lines);
    std::unique_ptr<ParcelResults::Lane> second = results->MakeLane(&second_lines);
    first->Add(std::move(parcels[0]));
    first->Add(std::move(parcels[1]));
    second->Add(std::move(parcels[2]));
    results->Take(*first);
    results->Take(*second);
    for (const CapturedLines* lines : {&first_lines, &second_lines}) {
      for (const CapturedLines::Line& line : lines->lines)
        given.lines.push_back(line.text);
    }
  } else {
    for (PairedParcel& parcel : parcels)
      results->Add(std::move(parcel));
  }
  EXPECT_TRUE(results->Finish().empty());
  EXPECT_EQ(CommitOutputs(outputs.Files()), "");
  for (const char* suffix : {"_vec.mif", "_vec.mid", "_poly.mif", "_poly.mid"})
    given.bytes += ReadFileBytes(base + suffix);
  return given;
}

class ParcelResultsTest : public ::testing::TestWithParam<Kind> {};

// Parcels handed over through lanes, from other threads, give the files and
// the sequence of a run on one thread.
TEST_P(ParcelResultsTest, LanesGiveWhatAddingInOrderGives) {
  TempDir dir;
  const Given direct = RunResults(GetParam(), false, dir.File("direct"));
  const Given through_lanes = RunResults(GetParam(), true, dir.File("lanes"));
  EXPECT_EQ(through_lanes.bytes, direct.bytes);
  EXPECT_EQ(through_lanes.lines, direct.lines);
  EXPECT_EQ(through_lanes.parcels, direct.parcels);
  EXPECT_EQ(direct.lines,
            std::vector<std::string>{"Coordonnees non finies, polygones ecrits vides pour B"});
  EXPECT_EQ(direct.parcels, (std::vector<std::string>{"A 0 4", "B 0 4", "C 2 0"}));
  EXPECT_EQ(CountOf(direct.bytes, "REGION 0\r\n"), 4u) << "B's pair and C's, empty";
}

std::string NameOf(const ::testing::TestParamInfo<Kind>& param_info) {
  switch (param_info.param) {
    case Kind::kWritten:
      return "Written";
    case Kind::kDeferred:
      return "Deferred";
    case Kind::kChecked:
      return "Checked";
  }
  return "";
}

INSTANTIATE_TEST_SUITE_P(Results, ParcelResultsTest,
                         ::testing::Values(Kind::kWritten, Kind::kDeferred, Kind::kChecked),
                         NameOf);

}  // namespace
