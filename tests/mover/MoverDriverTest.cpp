// SPDX-License-Identifier: MIT
#include "mover/MoverDriver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "MoverSample.h"
#include "formats/OgrOracle.h"
#include "mover/MoverProfile.h"
#include "support/RunTagSupport.h"
#include "support/TestSupport.h"
#include "testsupport/DbaseBytes.h"
#include "testsupport/ShapefileBytes.h"
#include "xgeo/projections/XGeoPref.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

using xgeo_test::ReadFileBytes;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

using mover_test::Data;
using mover_test::Expected;

const char* const kOutputs[] = {"objets.mif", "objets.mid", "TavroMover_log.csv"};

// Runs the driver on the sample with settings a test adjusts; the
// projection in force is process-wide and restored after each test.
class MoverDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_projection_ = XGeoPref::Projection;
    XGeoPref::Projection = FindProjection("L93");
    settings.parcel_file = Data("parcelles_poly.mif");
    settings.sheet_file = Data("feuilles_poly.mif");
    settings.input_file = Data("objets.mif");
    settings.output_directory = dir.Path().string();
  }
  void TearDown() override { XGeoPref::Projection = saved_projection_; }

  int Run() {
    out.str("");
    err.str("");
    MoverDriver driver(settings, out, err);
    return driver.Run();
  }
  // The outputs of an earlier run, which a failed run must leave whole.
  void WritePreviousResults() {
    for (const char* name : kOutputs)
      WriteFileBytes(dir.File(name), std::string("earlier run: ") + name);
  }
  ::testing::AssertionResult PreviousResultsWhole() const {
    for (const char* name : kOutputs) {
      if (ReadFileBytes(dir.File(name)) != std::string("earlier run: ") + name)
        return ::testing::AssertionFailure() << name << " changed";
    }
    return ::testing::AssertionSuccess();
  }
  std::string Partial(const std::string& name) const {
    return dir.File(OutputFile::TemporaryPathOf(name));
  }

  TempDir dir;
  MoverSettings settings;
  std::ostringstream out;
  std::ostringstream err;

 private:
  int32_t saved_projection_ = 0;
};

TEST_F(MoverDriverTest, CompleteRunReplacesThePreviousResultsAndLeavesNoPartialFile) {
  // The expected files are those of the earlier moving rules.
  settings.compat_answer = "o";
  WritePreviousResults();
  ASSERT_EQ(Run(), MOVER_EXIT_OK) << err.str();
  EXPECT_EQ(err.str(), "");
  for (const char* name : kOutputs) {
    EXPECT_EQ(ReadFileBytes(dir.File(name)), Expected(name)) << name;
    EXPECT_FALSE(std::filesystem::exists(Partial(name))) << name;
  }
}

struct StopCase {
  std::string name;
  bool limited;  // the outputs get a capacity
  std::uintmax_t capacity;
  std::string message;  // the output named on the first line of standard error
};

class MoverStopTest : public MoverDriverTest, public ::testing::WithParamInterface<StopCase> {};

// A run that stops leaves the previous results whole, says where its own
// partial files are, and those hold the beginning of a complete run's.
TEST_P(MoverStopTest, PreviousResultsSurviveAndPartialFilesArePrefixes) {
  const StopCase& c = GetParam();
  // The partial files are compared with the files of the earlier moving rules.
  settings.compat_answer = "o";
  WritePreviousResults();
  OutputCapacity capacity{c.capacity};
  if (c.limited) settings.output_capacity = &capacity;
  EXPECT_EQ(Run(), MOVER_EXIT_FAILURE);
  const std::string message = err.str();
  const std::string first_line = message.substr(0, message.find('\n'));
  EXPECT_EQ(first_line, "Ecriture impossible de " + dir.File(c.message));
  EXPECT_NE(message.find("\nFichiers incomplets conserves : " + Partial("objets.mif") + ", " +
                         Partial("objets.mid") + ", " + Partial("TavroMover_log.csv") + "\n"),
            std::string::npos)
      << message;
  EXPECT_TRUE(PreviousResultsWhole());
  for (const char* name : kOutputs) {
    const std::string partial = ReadFileBytes(Partial(name));
    EXPECT_EQ(Expected(name).substr(0, partial.size()), partial) << name;
  }
  if (c.limited) {
    std::uintmax_t written = 0;
    for (const char* name : kOutputs)
      written += ReadFileBytes(Partial(name)).size();
    EXPECT_EQ(written, c.capacity);
  }
}

// The log's two header lines take 17 bytes, the MIF header 230.
INSTANTIATE_TEST_SUITE_P(
    Stops, MoverStopTest,
    ::testing::Values(StopCase{"DiskFullAtOnce", true, 0, "TavroMover_log.csv"},
                      StopCase{"DiskFullInTheMifHeader", true, 40, "objets.mif"},
                      StopCase{"DiskFullAfterSomeFeatures", true, 600, "objets.mif"}),
    [](const ::testing::TestParamInfo<StopCase>& param_info) { return param_info.param.name; });

// A sheet file whose rings do not pair is refused before any output exists.
TEST_F(MoverDriverTest, BrokenSheetFileStopsBeforeAnyOutput) {
  WritePreviousResults();
  // The second sheet's ring has one vertex fewer than the first one's.
  WriteFileBytes(dir.File("f.mif"),
                 "Version 300\r\nColumns 1\r\n  N Integer\r\nData\r\n"
                 "Region 1\r\n4\r\n0 0\r\n9 0\r\n9 9\r\n0 9\r\n"
                 "Region 1\r\n3\r\n0 0\r\n9 0\r\n9 9\r\n");
  settings.sheet_file = dir.File("f.mif");
  EXPECT_EQ(Run(), MOVER_EXIT_FAILURE);
  EXPECT_EQ(err.str().rfind("Le fichier de feuilles " + dir.File("f.mif") +
                                " ne contient pas des paires de feuilles avant/apres",
                            0),
            0u)
      << err.str();
  EXPECT_TRUE(PreviousResultsWhole());
  for (const char* name : kOutputs)
    EXPECT_FALSE(std::filesystem::exists(Partial(name))) << name;
}

TEST_F(MoverDriverTest, FolderAtATemporaryNameStopsBeforeAnyWork) {
  const xgeo_test::PinnedRunTag tag;
  WritePreviousResults();
  // A folder at the temporary name of the log: it cannot even be created.
  std::filesystem::create_directory(Partial("TavroMover_log.csv"));
  EXPECT_EQ(Run(), MOVER_EXIT_FAILURE);
  EXPECT_EQ(err.str(), "Creation impossible de " + dir.File("TavroMover_log.csv") + "\n");
  EXPECT_TRUE(PreviousResultsWhole());
}

struct PlantCase {
  std::string name;
  std::string output;  // final name whose temporary name is taken
  bool dangling;       // a link to nowhere instead of one to a file
};

class MoverPlantTest : public MoverDriverTest, public ::testing::WithParamInterface<PlantCase> {};

// A link planted at a temporary name of the run stops it before any work:
// nothing written through it, nothing created where it points.
TEST_P(MoverPlantTest, LinkAtATemporaryNameIsNeverWrittenThrough) {
  const PlantCase& c = GetParam();
  const xgeo_test::PinnedRunTag tag;
  WritePreviousResults();
  const std::string victim = dir.File("victim.txt");
  if (!c.dangling) WriteFileBytes(victim, "victim");
  std::filesystem::create_symlink(victim, Partial(c.output));
  EXPECT_EQ(Run(), MOVER_EXIT_FAILURE);
  EXPECT_EQ(err.str().rfind("Creation impossible de " + dir.File(c.output) + "\n", 0), 0u)
      << err.str();
  EXPECT_TRUE(PreviousResultsWhole());
  EXPECT_TRUE(std::filesystem::is_symlink(Partial(c.output)));
  EXPECT_EQ(std::filesystem::exists(victim), !c.dangling);
  if (!c.dangling) {
    EXPECT_EQ(ReadFileBytes(victim), "victim");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Plants, MoverPlantTest,
    ::testing::Values(PlantCase{"Mif", "objets.mif", false}, PlantCase{"Mid", "objets.mid", false},
                      PlantCase{"Log", "TavroMover_log.csv", false},
                      PlantCase{"CheckLayer", "objets_controle.geojson", false},
                      PlantCase{"Picture", "objets_deformation.svg", false},
                      PlantCase{"DanglingAtTheMid", "objets.mid", true},
                      PlantCase{"DanglingAtTheLog", "TavroMover_log.csv", true}),
    [](const ::testing::TestParamInfo<PlantCase>& param_info) { return param_info.param.name; });

// A parcel file named as an earlier version named the moved layer's
// temporary file, in the output folder: an input, never touched nor named
// for removal.
TEST_F(MoverDriverTest, InputNamedLikeATemporaryFileIsLeftAlone) {
  for (const char* ext : {".mif", ".mid"}) {
    std::filesystem::copy_file(Data(std::string("parcelles_poly") + ext),
                               dir.File(std::string("objets.partiel") + ext));
  }
  const std::string bytes = ReadFileBytes(dir.File("objets.partiel.mid"));
  settings.parcel_file = dir.File("objets.partiel.mif");
  settings.compat_answer = "o";
  EXPECT_EQ(Run(), MOVER_EXIT_OK) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(ReadFileBytes(dir.File("objets.partiel.mid")), bytes);
  EXPECT_EQ(ReadFileBytes(dir.File("objets.mid")), Expected("objets.mid"));
}

// A second run into the folder while the first is moving stops at once,
// creating nothing; the first ends as if alone.
TEST_F(MoverDriverTest, SecondRunIntoTheSameFolderStopsAtOnce) {
  settings.compat_answer = "o";
  MoverSettings second_settings = settings;
  int second_status = 0;
  std::ostringstream second_out;
  std::ostringstream second_err;
  std::vector<std::string> seen;
  std::vector<std::string> expected_seen;
  settings.after_feature = [&](uint32_t index) {
    if (index != 2) return;
    expected_seen = {OutputFile::TemporaryPathOf("TavroMover_log.csv"), "TarvoMover.verrou",
                     OutputFile::TemporaryPathOf("objets.mid"),
                     OutputFile::TemporaryPathOf("objets.mif")};
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      seen.push_back(entry.path().filename().string());
    MoverDriver second(second_settings, second_out, second_err);
    second_status = second.Run();
  };
  ASSERT_EQ(Run(), MOVER_EXIT_OK) << err.str();
  EXPECT_EQ(second_status, MOVER_EXIT_FAILURE);
  const std::string lock = dir.File("TarvoMover.verrou");
  EXPECT_EQ(second_err.str(), "Une autre execution (processus " + std::to_string(getpid()) +
                                  ") ecrit deja ces fichiers de sortie (verrou " + lock +
                                  ") : attendez sa fin ou choisissez une autre sortie\n");
  EXPECT_EQ(err.str(), "");
  for (const char* name : kOutputs)
    EXPECT_EQ(ReadFileBytes(dir.File(name)), Expected(name)) << name;
  // Only the first run's files, then its results alone, the lock gone.
  // While it ran: its three temporary files and the lock.
  std::sort(seen.begin(), seen.end());
  std::sort(expected_seen.begin(), expected_seen.end());
  EXPECT_EQ(seen, expected_seen);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    EXPECT_EQ(entry.path().filename().string().find(".partiel"), std::string::npos);
    ++files;
  }
  EXPECT_EQ(files, 3u);
  EXPECT_FALSE(std::filesystem::exists(lock));
}

struct TextCase {
  std::string name;
  std::string field;  // dBASE field name
  std::string value;  // the value of the first record
  bool compat;
  std::string column;  // as declared in the MIF
  std::string row;     // the first MID line
  std::string gdal;    // the value GDAL reads back
  std::string warnings;
};

class MoverTextTest : public MoverDriverTest, public ::testing::WithParamInterface<TextCase> {};

// Attribute text never breaks the MID rows nor the MIF header: GDAL reads
// every feature with its value.
TEST_P(MoverTextTest, ValuesAndNamesReachTheOutputWhole) {
  const TextCase& c = GetParam();
  xgeo_test::ShpBuilder shp(1);
  shp.AddRecord(xgeo_test::PointContent(1, 10, 10));
  shp.AddRecord(xgeo_test::PointContent(1, 20, 20));
  WriteFileBytes(dir.File("puits.shp"), shp.Bytes());
  WriteFileBytes(
      dir.File("puits.dbf"),
      xgeo_test::BuildDbf({{c.field, 'C', 12, 0}, {"N", 'N', 2, 0}},
                          {xgeo_test::Pad(c.value, 12) + " 1", xgeo_test::Pad("b", 12) + " 2"}));
  settings.input_file = dir.File("puits.shp");
  settings.compat_answer = c.compat ? "o" : "";
  ASSERT_EQ(Run(), MOVER_EXIT_OK) << err.str();
  const std::string mif = ReadFileBytes(dir.File("puits.mif"));
  // A dBASE N of no decimals is an integer column, except in the earlier
  // files.
  const std::string n_type = c.compat ? "decimal (2,0)" : "integer";
  EXPECT_NE(mif.find("\r\nCOLUMNS 2\r\n" + c.column + " char (12)\r\nN " + n_type + "\r\nDATA\r\n"),
            std::string::npos)
      << mif;
  const std::string mid = ReadFileBytes(dir.File("puits.mid"));
  EXPECT_EQ(mid.substr(0, mid.find("\t1\r\n")), c.row);
  const std::string console = out.str();
  const std::size_t after_count = console.find("objets ecrits\n") + 14;
  EXPECT_EQ(console.substr(after_count, console.find("Bilan :") - after_count), c.warnings);
  if (c.compat) return;
  XGEO_REQUIRE_TOOL("ogrinfo");
  const auto features = xgeo_test::OgrInfoFeatures(dir.File("puits.mif"));
  ASSERT_EQ(features.size(), 2u);
  ASSERT_EQ(features.begin()->second.fields.size(), 2u);
  EXPECT_EQ(features.begin()->second.fields[0].name, c.column);
  EXPECT_EQ(features.begin()->second.fields[0].value, c.gdal);
  EXPECT_EQ(features.rbegin()->second.fields[0].value, "b");
}

const char kOneValue[] =
    "Attention : 1 valeur(s) avec tabulation ou fin de ligne, remplacee(s) par un espace\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, MoverTextTest,
    ::testing::Values(TextCase{"Plain", "NOM", "puits", false, "NOM", "puits", "puits", ""},
                      TextCase{"Quote", "NOM", "q\"uote", false, "NOM", "\"q\"\"uote\"", "q\"uote",
                               ""},
                      TextCase{"Tab", "NOM", "a\tb", false, "NOM", "a b", "a b", kOneValue},
                      TextCase{"CrLf", "NOM", "a\r\nb", false, "NOM", "a  b", "a  b", kOneValue},
                      TextCase{"NameWithSpace", "MON NOM", "x", false, "MON_NOM", "x", "x",
                               "Attention : colonne renommee MON NOM -> MON_NOM\n"},
                      TextCase{"TabUnderCompat", "NOM", "a\tb", true, "NOM", "a\tb", "", ""}),
    [](const ::testing::TestParamInfo<TextCase>& param_info) { return param_info.param.name; });

// The summary counts the vertices by the rule that placed them; vertices in
// the parcels' frame but outside every sheet, when they are most, are said.
TEST_F(MoverDriverTest, SummarySaysHowVerticesWerePlacedAndWarnsOfMissingSheets) {
  settings.compat_answer = "o";
  ASSERT_EQ(Run(), MOVER_EXIT_OK) << err.str();
  const std::string console = out.str();
  const std::size_t at = console.find("  sommets places : ");
  ASSERT_NE(at, std::string::npos) << console;
  EXPECT_NE(console.find(" interpoles ", at), std::string::npos) << console;
  EXPECT_EQ(err.str(), "");

  // One small sheet pair in a corner: most vertices stay where they were.
  WriteFileBytes(dir.File("f.mif"),
                 "Version 300\r\nColumns 1\r\n  N Integer\r\nData\r\n"
                 "Region 1\r\n4\r\n-50 -50\r\n-40 -50\r\n-40 -40\r\n-50 -40\r\n"
                 "Region 1\r\n4\r\n-50 -50\r\n-40 -50\r\n-40 -40\r\n-50 -40\r\n");
  WriteFileBytes(dir.File("f.mid"), "1\r\n1\r\n");
  settings.sheet_file = dir.File("f.mif");
  ASSERT_EQ(Run(), MOVER_EXIT_OK) << err.str();
  EXPECT_NE(out.str().find(" hors des feuilles (non deplaces)"), std::string::npos) << out.str();
  EXPECT_EQ(err.str().rfind("Attention : ", 0), 0u) << err.str();
  EXPECT_NE(err.str().find(" sommets situes dans l'emprise des parcelles sont hors de toute "
                           "feuille de " +
                           dir.File("f.mif")),
            std::string::npos)
      << err.str();
}

// A shapefile without its table moves, and the user is told that the
// output has no attribute.
TEST_F(MoverDriverTest, ShapefileWithoutTableIsSaid) {
  xgeo_test::ShpBuilder shp(1);
  shp.AddRecord(xgeo_test::PointContent(1, 5, 5));
  WriteFileBytes(dir.File("puits.shp"), shp.Bytes());
  settings.input_file = dir.File("puits.shp");
  ASSERT_EQ(Run(), MOVER_EXIT_OK) << err.str();
  EXPECT_EQ(err.str(), "Attention : " + dir.File("puits.shp") +
                           " n'a pas de table attributaire (.dbf) : les objets deplaces seront "
                           "ecrits sans attribut\n");
  EXPECT_NE(ReadFileBytes(dir.File("puits.mif")).find("COLUMNS 0\r\n"), std::string::npos);
}

TEST_F(MoverDriverTest, ElevationsAndMeasuresTheOutputCannotHoldAreSaid) {
  struct Case {
    uint32_t type;
    double m;          // NaN: the record holds no measure
    const char* said;  // empty: nothing
  };
  const double none = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c :
       {Case{11, 3.0, "altitudes (Z) et mesures (M)"}, Case{11, none, "altitudes (Z)"},
        Case{21, 3.0, "mesures (M)"}, Case{21, -1e39, ""}, Case{1, none, ""}}) {
    xgeo_test::ShpBuilder shp(c.type);
    std::string record = xgeo_test::PointContent(c.type, 5, 5, 112.5, c.m);
    if (std::isnan(c.m) && c.type != 1) record.resize(record.size() - 8);
    shp.AddRecord(record);
    WriteFileBytes(dir.File("puits.shp"), shp.Bytes());
    WriteFileBytes(dir.File("puits.dbf"), xgeo_test::BuildDbf({{"NOM", 'C', 4, 0}}, {"a   "}));
    settings.input_file = dir.File("puits.shp");
    ASSERT_EQ(Run(), MOVER_EXIT_OK) << err.str();
    const std::string said = std::string(c.said).empty()
                                 ? std::string()
                                 : "Attention : les " + std::string(c.said) + " de " +
                                       dir.File("puits.shp") +
                                       " ne sont pas ecrites : le fichier MIF de sortie ne garde "
                                       "que x et y, deplaces\n";
    EXPECT_EQ(err.str(), said) << c.type;
  }
}

// Records without geometry are kept, without geometry, and said with their
// first positions; with the profile's geometryless_kept alone off they make
// no feature, and so no row of the moved layer, which is said; with
// geometryless_said alone off nothing is said.
TEST_F(MoverDriverTest, RecordsWithoutGeometryAreSaid) {
  struct Case {
    std::vector<bool> nulls;  // per record: a null shape
    std::string kept;         // after the path, by default
    std::string lost;         // after the path, geometryless_kept off
  };
  const Case cases[] = {
      {{false, true, false},
       " a 1 enregistrement sans geometrie (position 2) : il est garde dans la couche "
       "deplacee, sans geometrie, avec ses attributs\n",
       " a 1 enregistrement sans geometrie (position 2) : il n'est pas dans "
       "la couche deplacee, ni ses attributs\n"},
      {{false, true, false, true, true, true, false},
       " a 4 enregistrements sans geometrie (positions 2, 4, 5 ...) : ils sont gardes dans la "
       "couche deplacee, sans geometrie, avec leurs attributs\n",
       " a 4 enregistrements sans geometrie (positions 2, 4, 5 ...) : ils ne sont pas dans la "
       "couche deplacee, ni leurs attributs\n"},
      {{true, false},
       " a 1 enregistrement sans geometrie (position 1) : il est garde dans la couche "
       "deplacee, sans geometrie, avec ses attributs\n",
       " a 1 enregistrement sans geometrie (position 1) : il n'est pas dans la "
       "couche deplacee, ni ses attributs\n"},
      {{false, false}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    xgeo_test::ShpBuilder shp(1);
    std::vector<std::string> rows;
    for (const bool null : c.nulls) {
      if (null) {
        shp.AddNull();
      } else {
        shp.AddRecord(xgeo_test::PointContent(1, 5, 5));
      }
      rows.push_back("a   ");
    }
    WriteFileBytes(dir.File("puits.shp"), shp.Bytes());
    WriteFileBytes(dir.File("puits.dbf"), xgeo_test::BuildDbf({{"NOM", 'C', 4, 0}}, rows));
    settings.input_file = dir.File("puits.shp");
    ASSERT_EQ(Run(), MOVER_EXIT_OK) << err.str();
    const std::string prefix = "Attention : " + dir.File("puits.shp");
    EXPECT_EQ(err.str(), c.kept.empty() ? "" : prefix + c.kept);
    const auto run = [&](const MoverProfile& profile) {
      std::ostringstream flipped_out, flipped_err;
      MoverDriver driver(settings, profile, flipped_out, flipped_err);
      EXPECT_EQ(driver.Run(), MOVER_EXIT_OK) << flipped_err.str();
      return flipped_err.str();
    };
    MoverProfile lost;
    lost.geometryless_kept = false;
    EXPECT_EQ(run(lost), c.lost.empty() ? "" : prefix + c.lost);
    MoverProfile quiet;
    quiet.geometryless_said = false;
    EXPECT_EQ(run(quiet), "");
  }
}

// A pair whose before member is empty is left out whole: every later pair
// keeps its partner and the run moves as on the file without it.
TEST_F(MoverDriverTest, PairWithAnEmptyMemberShiftsNoOtherPair) {
  ASSERT_EQ(Run(), MOVER_EXIT_OK) << err.str();
  const std::string reference = ReadFileBytes(dir.File("objets.mif"));
  std::string mif = ReadFileBytes(Data("parcelles_poly.mif"));
  const std::size_t data = mif.find("DATA\r\n") + 6;
  mif.insert(data,
             "REGION 0\r\nREGION 1\r\n5\r\n500 500\r\n510 500\r\n510 510\r\n"
             "500 510\r\n500 500\r\n");
  WriteFileBytes(dir.File("p.mif"), mif);
  WriteFileBytes(dir.File("p.mid"),
                 "Z\t0\t0\r\nZ\t0\t1\r\n" + ReadFileBytes(Data("parcelles_poly.mid")));
  settings.parcel_file = dir.File("p.mif");
  ASSERT_EQ(Run(), MOVER_EXIT_OK) << err.str();
  EXPECT_EQ(ReadFileBytes(dir.File("objets.mif")), reference);
}

// A point the reader cannot give finite coordinates is named and left out;
// no "nan" ever reaches the output, whatever the compatibility option.
TEST_F(MoverDriverTest, NonFiniteCoordinatesAreNeverWritten) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  xgeo_test::ShpBuilder shp(1);
  shp.AddRecord(xgeo_test::PointContent(1, 100, 100));
  shp.AddRecord(xgeo_test::PointContent(1, nan, nan));
  shp.AddRecord(xgeo_test::PointContent(1, 5, 5));
  WriteFileBytes(dir.File("puits.shp"), shp.Bytes());
  WriteFileBytes(dir.File("puits.dbf"),
                 xgeo_test::BuildDbf({{"N", 'N', 2, 0}}, {" 1", " 2", " 3"}));
  settings.input_file = dir.File("puits.shp");
  for (const bool compat : {false, true}) {
    settings.compat_answer = compat ? "o" : "";
    // The second run writes beside the first one's puits.mif, which is no
    // input of a shapefile run.
    ASSERT_EQ(Run(), MOVER_EXIT_OK) << err.str();
    // The point that cannot be placed keeps its row as NONE; earlier
    // versions left both out.
    EXPECT_EQ(err.str(), compat ? std::string("Chargement impossible de l'objet 1 : objet non "
                                              "traite\n")
                                : "Chargement impossible de l'objet 1 de " + settings.input_file +
                                      " : objet ecrit vide\n");
    const std::string mif = ReadFileBytes(dir.File("puits.mif"));
    EXPECT_NE(mif.find(std::string("DATA\r\nPOINT 100.00 100.00\r\n\tSYMBOL (0, 16647165, 2)\r\n") +
                       (compat ? "" : "NONE\r\n") + "POINT 6.00 7.00\r\n"),
              std::string::npos)
        << mif;
    EXPECT_EQ(mif.find("nan"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(dir.File("puits.mid")), compat ? "1\r\n3\r\n" : "1\r\n2\r\n3\r\n");
  }
}

}  // namespace
