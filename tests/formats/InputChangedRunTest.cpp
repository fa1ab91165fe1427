// SPDX-License-Identifier: MIT
// An input that another program shortens while a run reads it: read through
// the bounded buffer (the hold limit lowered, as for a file over 256 MiB),
// the run stops with -1 naming the file and leaves no result; held whole
// (the default limit for a small file), the change no longer reaches it.
// A .mid is read on demand, never held, and so is the mover's layer to move,
// read once in file order: their change is said either way.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "mover/MoverDriver.h"
#include "pairing/PairingDriver.h"
#include "support/TestSupport.h"
#include "testsupport/TinyLayers.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::FixturePath;
using xgeo_test::Ring;
using xgeo_test::TempDir;
using xgeo_test::TinyFeature;

// Enough features for their file to span many refills of the buffer.
constexpr int kFeatures = 3000;

Ring Square(double x, double y, double side) {
  return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
}

// Small squares on a grid from (x, y).
std::vector<TinyFeature> Squares(double x, double y, double step) {
  std::vector<TinyFeature> features;
  for (int i = 0; i < kFeatures; ++i)
    features.push_back(
        {std::to_string(i + 1), {Square(x + (i % 100) * step, y + (i / 100) * step, step / 2)}});
  return features;
}

bool WriteLayer(const std::string& path, const std::vector<TinyFeature>& features) {
  return std::filesystem::path(path).extension() == ".shp"
             ? xgeo_test::WriteTinyShapefile(path, "ID", features)
             : xgeo_test::WriteTinyMifMid(path, "ID", features);
}

// Cut to a third, as a copy that starts over would leave it.
void ShortenToAThird(const std::string& path) {
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 3);
}

struct ChangeCase {
  const char* name;
  bool pairing;         // the after file of a pairing, else the mover's layer to move
  const char* layer;    // file name of the input
  const char* changed;  // the file of it shortened during the run
  bool never_held;      // a .mid, the layer to move: said whatever the hold limit
};

class InputChangedRunTest : public ::testing::TestWithParam<ChangeCase> {
 protected:
  void SetUp() override {
    saved_projection_ = XGeoPref::Projection;
    XGeoPref::Projection = FindProjection("L93");
  }
  void TearDown() override { XGeoPref::Projection = saved_projection_; }

  // Runs with the file shortened after the first feature; returns the
  // status, err in err_.
  int Run(std::size_t hold_limit) {
    const ChangeCase& c = GetParam();
    const std::string input = in_.File(c.layer);
    const std::string changed = in_.File(c.changed);
    std::ostringstream out;
    err_.str("");
    const auto shorten = [&](std::size_t index) {
      if (index == 1) ShortenToAThird(changed);
    };
    if (c.pairing) {
      const std::string before = in_.File(std::string("avant") + c.layer);
      EXPECT_TRUE(WriteLayer(before, Squares(700000, 6600000, 20)));
      EXPECT_TRUE(WriteLayer(input, Squares(700000.2, 6600000.1, 20)));
      PairingSettings s;
      s.before_file = before;
      s.after_file = input;
      s.result_name = out_.File("res");
      s.before_link = "ID";
      s.after_link = "ID";
      s.reading.hold_limit = hold_limit;
      s.after_parcel = shorten;
      return RunPairingDriver(s, out, err_);
    }
    EXPECT_TRUE(WriteLayer(input, Squares(-40, -40, 1)));
    MoverSettings s;
    s.parcel_file = FixturePath("mover/data/parcelles_poly.mif");
    s.sheet_file = FixturePath("mover/data/feuilles_poly.mif");
    s.input_file = input;
    s.output_directory = out_.Path().string();
    s.reading.hold_limit = hold_limit;
    s.after_feature = [&](uint32_t index) { shorten(index); };
    MoverDriver driver(s, out, err_);
    return driver.Run();
  }

  // The results a complete run leaves under their final names.
  std::vector<std::string> Results() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out_.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.find(".partiel") == std::string::npos) names.push_back(name);
    }
    return names;
  }

  TempDir in_;
  TempDir out_;
  std::ostringstream err_;

 private:
  int32_t saved_projection_ = 0;
};

TEST_P(InputChangedRunTest, ReadThroughTheBufferTheRunStopsNamingTheFile) {
  EXPECT_EQ(Run(0), -1);
  const std::string said = "Le fichier " + in_.File(GetParam().changed) +
                           " a change pendant la lecture (raccourci, reecrit ou remplace par un "
                           "autre programme) : traitement arrete, relancez-le sur un fichier qui "
                           "ne change plus\n";
  EXPECT_EQ(err_.str().substr(0, said.size()), said) << err_.str();
  EXPECT_EQ(err_.str().find("Chargement impossible"), std::string::npos) << err_.str();
  EXPECT_EQ(Results(), std::vector<std::string>());
}

TEST_P(InputChangedRunTest, HeldWholeTheChangeDoesNotReachTheRun) {
  if (GetParam().never_held) {
    EXPECT_EQ(Run(XFileMapping::kCopyLimit), -1);
    EXPECT_NE(err_.str().find(in_.File(GetParam().changed) + " a change pendant la lecture"),
              std::string::npos)
        << err_.str();
    EXPECT_EQ(Results(), std::vector<std::string>());
    return;
  }
  EXPECT_EQ(Run(XFileMapping::kCopyLimit), 0) << err_.str();
  EXPECT_EQ(err_.str().find("a change pendant la lecture"), std::string::npos) << err_.str();
  EXPECT_FALSE(Results().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, InputChangedRunTest,
    ::testing::Values(ChangeCase{"MoverShp", false, "objets.shp", "objets.shp", true},
                      ChangeCase{"MoverDbf", false, "objets.shp", "objets.dbf", true},
                      ChangeCase{"MoverMif", false, "objets.mif", "objets.mif", true},
                      ChangeCase{"MoverMid", false, "objets.mif", "objets.mid", true},
                      ChangeCase{"PairingShp", true, "apres.shp", "apres.shp", false},
                      ChangeCase{"PairingMif", true, "apres.mif", "apres.mif", false},
                      ChangeCase{"PairingMid", true, "apres.mif", "apres.mid", true}),
    [](const ::testing::TestParamInfo<ChangeCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
