// SPDX-License-Identifier: MIT
// A vertex that is not a finite number (NaN, an infinity) in one object of
// an input, in every format read (shapefile, MIF/MID, GeoJSON, GeoPackage)
// and in every input of both programs: the pairing's before and after
// parcels and the mover's parcel and sheet pairs stop the run, naming the
// file and the object, before any output; the layer to move keeps the
// object's row as an empty object, named. Nothing not finite is written.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "mover/MoverApp.h"
#include "pairing/PairingApp.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"
#include "testsupport/TinyLayers.h"
#include "xgeo/projections/XGeoPref.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::Ring;
using xgeo_test::RunProgram;
using xgeo_test::RunResult;
using xgeo_test::TempDir;
using xgeo_test::TinyFeature;
using xgeo_test::WriteFileBytes;

// The object of every case whose vertex is not finite.
constexpr std::size_t kDamaged = 2;

// Gives a closed ring of five points, the last repeating the first, turned clockwise as a
// shapefile wants its outer rings. Square(0, 0, 10) goes (0,0), (0,10), (10,10), (10,0), (0,0).
// Point 1 is a corner that appears only once, which Layer relies on.
Ring Square(double x, double y, double side) {
  return {{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}, {x, y}};
}

// NaN and Infinity are not numbers in standard JSON; they are written as bare words for the reader
// under test to meet. Streaming the double directly would give spellings such as "nan" or "inf"
// instead.
std::string JsonNumber(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  std::ostringstream out;
  // Seventeen significant digits are enough for any double to read back as the same value, so the
  // finite coordinates lose nothing on the way through text.
  out.precision(17);
  out << v;
  return out.str();
}

// In Lambert 93, declared: without "crs" a GeoJSON is in WGS 84.
std::string GeoJson(const std::vector<TinyFeature>& features) {
  std::string text =
      "{\"type\":\"FeatureCollection\",\"crs\":{\"type\":\"name\",\"properties\":"
      "{\"name\":\"urn:ogc:def:crs:EPSG::2154\"}},\"features\":[\n";
  for (std::size_t k = 0; k < features.size(); ++k) {
    text += std::string(k == 0 ? "" : ",\n") + "{\"type\":\"Feature\",\"properties\":{\"ID\":\"" +
            features[k].key + "\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[";
    for (std::size_t r = 0; r < features[k].parts.size(); ++r) {
      text += r == 0 ? "[" : ",[";
      const Ring& ring = features[k].parts[r];
      for (std::size_t i = 0; i < ring.size(); ++i)
        text += std::string(i == 0 ? "" : ",") + "[" + JsonNumber(ring[i].x) + "," +
                JsonNumber(ring[i].y) + "]";
      text += "]";
    }
    text += "]}}";
  }
  return text + "\n]}\n";
}

enum class Format { kShp, kMif, kGeoJson, kGpkg };
// The first two roles belong to the pairing program and the other three to the mover; the test
// picks the program to run from this split.
enum class Role { kBefore, kAfter, kParcels, kSheets, kMoved };

// Writes the layer at dir/name.<format>; returns its path, empty when it
// cannot be made.
std::string WriteLayer(const TempDir& dir, const std::string& name, Format format,
                       const std::vector<TinyFeature>& features) {
  switch (format) {
    case Format::kShp:
      return xgeo_test::WriteTinyShapefile(dir.File(name + ".shp"), "ID", features)
                 ? dir.File(name + ".shp")
                 : std::string();
    case Format::kMif:
      return xgeo_test::WriteTinyMifMid(dir.File(name + ".mif"), "ID", features)
                 ? dir.File(name + ".mif")
                 : std::string();
    case Format::kGeoJson:
      return WriteFileBytes(dir.File(name + ".geojson"), GeoJson(features))
                 ? dir.File(name + ".geojson")
                 : std::string();
    case Format::kGpkg: {
      // The intermediate GeoJSON has its own suffix, so it cannot be taken for a layer written by
      // the kGeoJson branch.
      const std::string json = dir.File(name + "_source.geojson");
      const std::string gpkg = dir.File(name + ".gpkg");
      if (!WriteFileBytes(json, GeoJson(features))) return std::string();
      xgeo_test::RunCommand(
          "ogr2ogr -f GPKG -nln " + name + " '" + gpkg + "' '" + json + "' 2>/dev/null", nullptr);
      // Success is judged by the file being there, and an empty path tells the caller that the
      // conversion gave nothing.
      return std::filesystem::exists(gpkg) ? gpkg : std::string();
    }
  }
  return std::string();
}

// The name is a bare pointer, so the text behind it must outlive the case; Cases keeps it in a
// static vector.
struct NonFiniteCase {
  const char* name;
  Format format;
  Role role;
  double bad;  // the value given to one x of the damaged object
};

// Parcels of 10 m in a row from (x, y), keyed 1, 2, ...
std::vector<TinyFeature> Parcels(double x, double y, int count) {
  // The step is 20 for a width of 10, which leaves gaps of 10 between neighbours: with x = 0 and
  // count = 4, the parcels cover 0 to 10, 20 to 30, 40 to 50 and 60 to 70.
  std::vector<TinyFeature> parcels;
  for (int i = 0; i < count; ++i)
    parcels.push_back({std::to_string(i + 1), {Square(x + 20 * i, y, 10)}});
  return parcels;
}

// The features are taken by value, so the caller's list stays as it was and can serve as the
// "before" state. Just the first ring of each feature is moved, which is enough for the single
// squares used here; a hole would stay behind.
std::vector<TinyFeature> Shifted(std::vector<TinyFeature> features, double dx, double dy) {
  for (TinyFeature& f : features) {
    for (XPt2D& p : f.parts.front())
      p = XPt2D(p.x + dx, p.y + dy);
  }
  return features;
}

// Before and after polygons of each pair, one after the other.
std::vector<TinyFeature> Pairs(const std::vector<TinyFeature>& before, double dx, double dy) {
  const std::vector<TinyFeature> after = Shifted(before, dx, dy);
  std::vector<TinyFeature> pairs;
  // Pair k lands at indices 2k and 2k + 1, both with the same key. The damaged index 2 is
  // therefore the "before" polygon of the second pair, keyed 2.
  for (std::size_t k = 0; k < before.size(); ++k) {
    pairs.push_back(before[k]);
    pairs.push_back(after[k]);
  }
  return pairs;
}

class NonFiniteInputTest : public ::testing::TestWithParam<NonFiniteCase> {
 protected:
  // The projection is global state that a run with --proj may change, so it is set to the same
  // value before and after each case.
  void SetUp() override { XGeoPref::Projection = 5; }
  void TearDown() override { XGeoPref::Projection = 5; }

  // The layer of the case's role, its damaged object given the bad value.
  std::string Layer(Role role, const std::string& name, std::vector<TinyFeature> features) {
    const NonFiniteCase& c = GetParam();
    // Changing point 1 leaves the first and last points equal, so the ring still closes and the
    // bad number is its one defect. The index counts from 0, so at least three features are
    // needed.
    if (role == c.role) features[kDamaged].parts.front()[1].x = c.bad;
    // The layers of the other roles are plain shapefiles, so a failure can be put down to the one
    // format and role of the case.
    const std::string path =
        WriteLayer(in_, name, role == c.role ? c.format : Format::kShp, features);
    // Stays empty if the layer could not be written, which the test checks before it runs the
    // program.
    if (role == c.role) damaged_path_ = path;
    return path;
  }

  // Inputs and outputs have separate folders, so that an empty out_ proves that the run wrote
  // nothing.
  TempDir in_;
  TempDir out_;
  std::string damaged_path_;
};

TEST_P(NonFiniteInputTest, NamedAndNeverWritten) {
  const NonFiniteCase& c = GetParam();
  if (c.format == Format::kGpkg && !xgeo_test::ToolAvailable("ogr2ogr")) {
    // Where the tools are required, this records a failure before the skip; elsewhere the case is
    // skipped without one.
    EXPECT_FALSE(xgeo_test::OraclesRequired()) << "ogr2ogr is required";
    GTEST_SKIP() << "ogr2ogr missing";
  }
  RunResult r;
  const bool pairing = c.role == Role::kBefore || c.role == Role::kAfter;
  if (pairing) {
    const std::vector<TinyFeature> before = Parcels(700000, 6600000, 6);
    const std::string before_path = Layer(Role::kBefore, "avant", before);
    const std::string after_path = Layer(Role::kAfter, "apres", Shifted(before, 0.3, 0.2));
    ASSERT_FALSE(damaged_path_.empty());
    r = RunProgram(RunPairing, "TarvoPairing",
                   {"--i", before_path, "--o", after_path, "--r", out_.File("res"), "--a", "ID",
                    "--b", "ID", "--w", "o", "--proj", "L93", "--format", "MIF", "--force", "o"});
  } else {
    const std::string parcels =
        Layer(Role::kParcels, "parcelles", Pairs(Parcels(0, 0, 4), 0.3, 0.2));
    // Two sheets give four polygons, so index 2 exists here too: it is the "before" polygon of
    // sheet 2. Sheet 1 runs from -50 to 150 in x and y and holds the parcels and the objects to
    // move.
    const std::string sheets =
        Layer(Role::kSheets, "feuilles",
              Pairs({{"1", {Square(-50, -50, 200)}}, {"2", {Square(200, -50, 200)}}}, 0.3, 0.2));
    std::vector<TinyFeature> moved;
    for (int i = 0; i < 5; ++i)
      moved.push_back({std::to_string(i + 1), {Square(2 + 20 * i, 2, 3)}});
    const std::string input = Layer(Role::kMoved, "objets", moved);
    ASSERT_FALSE(damaged_path_.empty());
    r = RunProgram(RunMover, "TarvoMover",
                   {"--p", parcels, "--f", sheets, "--i", input, "--o", out_.Path().string(),
                    "--proj", "L93", "--format", "MIF", "--force", "o"});
  }
  if (c.role != Role::kMoved) {
    EXPECT_EQ(r.status, -1);
    // The object number in the message counts from 0, like the index in the vector: for parcels,
    // object 2 is the third polygon of the file.
    const std::string said = "L'objet " + std::to_string(kDamaged) + " de " + damaged_path_ +
                             " ne peut etre lu (coordonnee non finie : nan, inf, ou objet "
                             "endommage) : ";
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(out_.Path()));
    return;
  }
  // For the layer to move, the same damage is not fatal: the run succeeds and reports the object
  // on the error stream.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Chargement impossible de l'objet " + std::to_string(kDamaged) + " de " +
                       damaged_path_ + " : objet ecrit vide\n"),
            std::string::npos)
      << r.err;
  const std::string mif = ReadFileBytes(out_.File("objets.mif"));
  const std::string mid = ReadFileBytes(out_.File("objets.mid"));
  // One line per object, the damaged one included: its attributes are kept even though its
  // geometry is not.
  EXPECT_EQ(std::count(mid.begin(), mid.end(), '\n'), 5);
  std::size_t nones = 0;
  // The leading line break makes the search match NONE as a whole line. Exactly one is expected,
  // so the four sound objects must keep their geometry.
  for (std::size_t at = mif.find("\nNONE\r\n"); at != std::string::npos;
       at = mif.find("\nNONE\r\n", at + 1))
    ++nones;
  EXPECT_EQ(nones, 1u);
  // The whole text is scanned, header included, so a column name containing one of these words
  // would make the check fail.
  for (const char* word : {"nan", "inf", "NaN", "Inf"})
    EXPECT_EQ(mif.find(word), std::string::npos) << word;
}

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::vector<NonFiniteCase> Cases() {
  const std::pair<const char*, Format> formats[] = {{"Shp", Format::kShp},
                                                    {"Mif", Format::kMif},
                                                    {"GeoJson", Format::kGeoJson},
                                                    {"Gpkg", Format::kGpkg}};
  const std::pair<const char*, Role> roles[] = {{"Before", Role::kBefore},
                                                {"After", Role::kAfter},
                                                {"Parcels", Role::kParcels},
                                                {"Sheets", Role::kSheets},
                                                {"Moved", Role::kMoved}};
  // Static, because the cases returned hold pointers into these strings and are used after this
  // function ends.
  static std::vector<std::string> names;
  std::vector<NonFiniteCase> cases;
  // Room for all 4 x 5 names is taken first: if the vector grew, its strings would move and
  // pointers already handed out could dangle. Adding a format or a role means raising this number.
  names.reserve(20);
  // Runs across both loops without a reset. As 5 roles is not a multiple of 3, a role meets
  // different values from format to format: Before gets NaN in Shp (k = 0), minus infinity in Mif
  // (k = 5) and plus infinity in GeoJson (k = 10).
  int k = 0;
  for (const auto& [fname, format] : formats) {
    for (const auto& [rname, role] : roles) {
      names.push_back(std::string(rname) + fname);
      // NaN, and infinities of both signs, in turn.
      const double bad = k % 3 == 0 ? kNan : (k % 3 == 1 ? kInf : -kInf);
      cases.push_back({names.back().c_str(), format, role, bad});
      ++k;
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Inputs, NonFiniteInputTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<NonFiniteCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
