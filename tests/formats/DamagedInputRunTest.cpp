// SPDX-License-Identifier: MIT
// Damaged and unusual inputs through both programs, run in process: the exit
// status, what is said on the console, and which features reach the output,
// compared with what GDAL reads of the same input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/OgrOracle.h"
#include "mover/MoverApp.h"
#include "pairing/PairingApp.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"
#include "testsupport/DbaseBytes.h"
#include "testsupport/ShapefileBytes.h"
#include "testsupport/TinyLayers.h"
#include "xgeo/projections/XGeoPref.h"

namespace {

using xgeo_test::FixturePath;
using xgeo_test::ReadFileBytes;
using xgeo_test::RunProgram;
using xgeo_test::RunResult;
using xgeo_test::TempDir;
using xgeo_test::WriteFileBytes;

// Spoils sample layers in one precise way each, runs the mover or the pairing on them in process,
// and checks the messages and outputs, often against a run on the untouched layer. Most case rows
// hold a function that writes the layer into a temporary folder and returns the path to run on, so
// a new kind of damage takes one writer and one row. Text edits go through Replaced, which changes
// the first match only and fails the test when the sought text is absent. The fixtures reset the
// static XGeoPref::Projection around every test, because the runs share one process.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Ends every line with a lone CR: the CR of a CR LF pair is dropped and its LF becomes the CR, so
// "a\r\nb" gives "a\rb" and no line end is doubled. A CR without LF after it is kept.
std::string CrOnly(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i] == '\n' ? '\r' : text[i]);
  }
  return out;
}

// Objects of an output MIF (every writer starts each with its keyword).
int MifObjects(const std::string& mif) {
  int count = 0;
  std::istringstream in(mif);
  std::string line;
  while (std::getline(in, line)) {
    // The cast matters: tolower is undefined for the negative values a plain char can take with
    // accented bytes.
    for (char& ch : line)
      ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // rfind(k, 0) can match only at the start of the line, so "pline 4" counts once, under
    // "pline", and not under "line ". That keyword has no trailing space, so it is also found when
    // nothing follows it on the line. NONE objects are not counted.
    for (const char* k : {"point ", "line ", "pline", "region ", "multipoint "}) {
      if (line.rfind(k, 0) == 0) ++count;
    }
  }
  return count;
}

std::string MoverData(const std::string& name) {
  return ReadFileBytes(FixturePath("mover/data/" + name));
}

// The layer to move, written into the input folder; returns its path.
struct MoverCase {
  const char* name;
  // The path it returns also sets what the test expects: the outputs are looked for under its
  // stem, and a .shp without a .dbf beside it must give a warning.
  std::string (*write)(const TempDir& dir);
  // Objects that reach the output with a geometry. Added to the number of unloadable ones it gives
  // the total read: 11 + 1 = 12 for NanVertex.
  int written;
  // Numbers count from 0, as the message does: the second and third records of NanPoints are 1 and
  // 2.
  std::vector<int> unloadable;  // objects said not loaded, in order
  bool as_sample;               // outputs identical to those of the untouched sample
};

std::string WriteSample(const TempDir& dir, const std::string& mif, const std::string& mid) {
  WriteFileBytes(dir.File("objets.mif"), mif);
  WriteFileBytes(dir.File("objets.mid"), mid);
  return dir.File("objets.mif");
}

// The leading \n ties the match to the start of a line, so a vertex such as 12.00 3.00 cannot be
// hit by mistake.
std::string NanVertex(const TempDir& dir) {
  return WriteSample(dir, Replaced(MoverData("objets.mif"), "\n2.00 3.00", "\nnan 3.00"),
                     MoverData("objets.mid"));
}
// 1e400 is beyond the largest double, about 1.8e308, so it has no finite value to load, though it
// is written like an ordinary number.
std::string OutOfRangeVertex(const TempDir& dir) {
  return WriteSample(dir, Replaced(MoverData("objets.mif"), "\n1.00 1.00", "\n1e400 1.00"),
                     MoverData("objets.mid"));
}
// 1e-320 is a denormal double: greater than zero, yet 0 once cut to an integer. A check for a
// positive count made on the double alone would let a pline of no sections through.
std::string DenormalSectionCount(const TempDir& dir) {
  return WriteSample(dir,
                     Replaced(MoverData("objets.mif"), "Pline Multiple 2", "Pline Multiple 1e-320"),
                     MoverData("objets.mid"));
}
// The x stands where the number should begin, so no coordinate can be read from there. This is the
// first object of the layer, number 0.
std::string GarbagePoint(const TempDir& dir) {
  return WriteSample(dir, Replaced(MoverData("objets.mif"), "Point 5.0000", "Point x5.0000"),
                     MoverData("objets.mid"));
}
std::string CrOnlyMid(const TempDir& dir) {
  return WriteSample(dir, MoverData("objets.mif"), CrOnly(MoverData("objets.mid")));
}
// With the .mif in lone CR as well, the header and the geometry depend on that line end too, not
// just the attribute rows.
std::string CrOnlyMifAndMid(const TempDir& dir) {
  return WriteSample(dir, CrOnly(MoverData("objets.mif")), CrOnly(MoverData("objets.mid")));
}
// On a case-sensitive file system .MID and .mid are different files, so the table is found only if
// the upper-case extension is tried.
std::string UpperCaseMid(const TempDir& dir) {
  WriteFileBytes(dir.File("OBJETS.MIF"), MoverData("objets.mif"));
  WriteFileBytes(dir.File("OBJETS.MID"), MoverData("objets.mid"));
  return dir.File("OBJETS.MIF");
}
std::string RealFile(const TempDir& dir, const char* name) {
  const std::string from = xgeo_test::RealDataPath(std::string("gdal-autotest-shp/") + name);
  for (const char* ext : {".shp", ".shx", ".dbf"}) {
    const std::string source = from + ext;
    // A missing .shx or .dbf is passed over, since its absence can be part of the case; the check
    // after the loop demands only the .shp.
    if (std::filesystem::exists(source))
      std::filesystem::copy_file(source, dir.File(std::string("objets") + ext));
  }
  EXPECT_TRUE(std::filesystem::exists(from + ".shp")) << from;
  return dir.File("objets.shp");
}
std::string MixedTypes(const TempDir& dir) {
  return RealFile(dir, "mixed_shape_type_non_conformant");
}
std::string CountsDoNotFit(const TempDir& dir) {
  return RealFile(dir, "buggymultipoly");
}
// Writes no .shx. The table has a row for each of the four records, so the rows of the two bad
// points must come through as well.
std::string NanPoints(const TempDir& dir) {
  xgeo_test::ShpBuilder shp(1);
  shp.AddRecord(xgeo_test::PointContent(1, 5, 5));
  shp.AddRecord(xgeo_test::PointContent(1, std::nan(""), std::nan("")));
  // One ordinate is enough to spoil a point: 25 is a fair x, but HUGE_VAL is infinity.
  shp.AddRecord(xgeo_test::PointContent(1, 25, HUGE_VAL));
  shp.AddRecord(xgeo_test::PointContent(1, 30, 5));
  WriteFileBytes(dir.File("objets.shp"), shp.Bytes());
  WriteFileBytes(dir.File("objets.dbf"),
                 xgeo_test::BuildDbf({{"NUM", 'N', 2, 0}}, {" 1", " 2", " 3", " 4"}));
  return dir.File("objets.shp");
}

class MoverDamagedInputTest : public ::testing::TestWithParam<MoverCase> {
 protected:
  // The static outlives a run made in this process, so each test starts from 5 and leaves 5 for
  // the next one.
  void SetUp() override { XGeoPref::Projection = 5; }
  void TearDown() override { XGeoPref::Projection = 5; }

  static RunResult Move(const std::string& input, const TempDir& out) {
    return RunProgram(RunMover, "TarvoMover",
                      {"--p", FixturePath("mover/data/parcelles_poly.mif"), "--f",
                       FixturePath("mover/data/feuilles_poly.mif"), "--i", input, "--o",
                       out.Path().string(), "--proj", "L93"});
  }
};

TEST_P(MoverDamagedInputTest, DamagedObjectsAreSaidAndTheOthersWritten) {
  const MoverCase& c = GetParam();
  TempDir in;
  TempDir out;
  const std::string input = c.write(in);
  const RunResult r = Move(input, out);
  EXPECT_EQ(r.status, 0) << r.err;
  // Collects everything the run may say on the error stream. It is compared whole, so an extra
  // message, a missing one or another order fails the test.
  std::string said;
  // A shapefile that comes without its table (GDAL's buggymultipoly) is said.
  const std::filesystem::path path(input);
  // The extension is replaced in a copy of the path, because replace_extension changes the object
  // it is called on.
  if (path.extension() == ".shp" &&
      !std::filesystem::exists(std::filesystem::path(path).replace_extension(".dbf")))
    said = "Attention : " + input +
           " n'a pas de table attributaire (.dbf) : les objets deplaces seront ecrits sans "
           "attribut\n";
  // A feature that cannot be loaded keeps its row, as an object without
  // geometry.
  for (const int k : c.unloadable)
    said += "Chargement impossible de l'objet " + std::to_string(k) + " de " + input +
            " : objet ecrit vide\n";
  EXPECT_EQ(r.err, said);
  // An object that cannot be loaded is still written, empty, so the number read and the number
  // written are the same: 2 + 2 = 4 for NanPoints.
  const int read = static_cast<int>(c.unloadable.size()) + c.written;
  EXPECT_NE(r.out.find("Traitement termine de " + std::to_string(read) +
                       " objets : " + std::to_string(read) + " objets ecrits\n"),
            std::string::npos)
      << r.out;
  const std::string stem = std::filesystem::path(input).stem().string();
  const std::string mif = ReadFileBytes(out.File(stem + ".mif"));
  const std::string mid = ReadFileBytes(out.File(stem + ".mid"));
  EXPECT_EQ(MifObjects(mif), c.written);
  std::size_t nones = 0;
  // The search restarts one character on, not after the whole match, because neighbouring objects
  // share a line feed. In "\nNONE\r\nNONE\r\n" the matches start at 0 and 6, and a jump of the
  // full 7 characters would miss the second. NanPoints has two such objects in a row.
  for (std::size_t at = mif.find("\nNONE\r\n"); at != std::string::npos;
       at = mif.find("\nNONE\r\n", at + 1))
    ++nones;
  EXPECT_EQ(nones, c.unloadable.size());
  if (!mid.empty()) {  // a layer without a table has no rows
    // Empty objects keep their row, so the line count is that of all the objects read, not just
    // those with a geometry.
    EXPECT_EQ(std::count(mid.begin(), mid.end(), '\n'), read);
  }
  // These are the usual printed forms of non-finite doubles. The search covers the whole .mif,
  // header included, so a column name holding either word would fail it too.
  EXPECT_EQ(mif.find("nan"), std::string::npos);
  EXPECT_EQ(mif.find("inf"), std::string::npos);
  // Line ends and the case of file names must leave no trace, so the outputs are compared byte for
  // byte with those of the sample.
  if (c.as_sample) {
    TempDir sample_out;
    ASSERT_EQ(Move(FixturePath("mover/data/objets.mif"), sample_out).status, 0);
    EXPECT_EQ(mif, ReadFileBytes(sample_out.File("objets.mif")));
    EXPECT_EQ(mid, ReadFileBytes(sample_out.File("objets.mid")));
  }
  if (!xgeo_test::ToolAvailable("ogrinfo")) {
    EXPECT_FALSE(xgeo_test::OraclesRequired()) << "ogrinfo is required";
    return;
  }
  // Every feature GDAL reads of the input is either written or said.
  const auto gdal = xgeo_test::OgrInfoFeatures(input, "--config SHAPE_RESTORE_SHX YES");
  // SHAPE_RESTORE_SHX has GDAL rebuild a missing index; without it the layer of NanPoints, which
  // has no .shx, could not be relied on to open.
  EXPECT_EQ(gdal.size(), static_cast<std::size_t>(read));
}

// The sample has 12 objects, so one damaged object leaves 11 to write, and the cases that only
// change line ends or file names keep all 12. CountsDoNotFit holds a single feature, which is
// lost: 0 written and 1 said.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoverDamagedInputTest,
    ::testing::Values(MoverCase{"NanVertex", NanVertex, 11, {7}, false},
                      MoverCase{"OutOfRangeVertex", OutOfRangeVertex, 11, {8}, false},
                      MoverCase{"DenormalSectionCount", DenormalSectionCount, 11, {8}, false},
                      MoverCase{"GarbagePoint", GarbagePoint, 11, {0}, false},
                      MoverCase{"CrOnlyMid", CrOnlyMid, 12, {}, true},
                      MoverCase{"CrOnlyMifAndMid", CrOnlyMifAndMid, 12, {}, true},
                      MoverCase{"UpperCaseMid", UpperCaseMid, 12, {}, true},
                      MoverCase{"MixedTypes", MixedTypes, 6, {}, false},
                      MoverCase{"CountsDoNotFit", CountsDoNotFit, 0, {0}, false},
                      MoverCase{"NanPoints", NanPoints, 2, {1, 2}, false}),
    [](const ::testing::TestParamInfo<MoverCase>& param_info) {
      return std::string(param_info.param.name);
    });

// One damaged object or one quoted line feed never moves the rows that
// follow: the file is refused naming the place, or read as GDAL reads it.
TEST_F(MoverDamagedInputTest, RowsStayWithTheirObjects) {
  TempDir in;
  TempDir out;
  // The second vertex line of the pline, object 8, replaced by a keyword.
  const std::string damaged =
      WriteSample(in, Replaced(MoverData("objets.mif"), "\n15.00 4.00", "\nPoint 15.00 4.00"),
                  MoverData("objets.mid"));
  // The stray keyword makes an object out of a vertex line, which gives 13 objects for 12 rows.
  // Nothing tells which row belongs to which object from there on, so the run stops instead of
  // pairing them by position.
  RunResult r = Move(damaged, out);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.err, "Le fichier " + in.File("objets.mid") + " a 12 lignes pour 13 objets dans " +
                       damaged +
                       " : les attributs ne suivent plus les objets a partir du 8e objet\n"
                       "Ouverture impossible de " +
                       damaged + "\n");

  // A line feed inside the quoted value of object 5.
  TempDir in2;
  TempDir out2;
  // The line feed falls between the quotes, so it belongs to the value and does not end the row:
  // the table still has 12 rows, on 13 physical lines.
  const std::string quoted =
      WriteSample(in2, MoverData("objets.mif"),
                  Replaced(MoverData("objets.mid"), "\"borne\"\t5", "\"bor\nne\"\t5"));
  r = Move(quoted, out2);
  EXPECT_EQ(r.status, 0) << r.err;
  TempDir sample_out;
  // The untouched sample gives the expected rows. Outputs carry no quotes, so the row to adapt
  // starts with borne and a tab, just after the line feed of the row before.
  ASSERT_EQ(Move(FixturePath("mover/data/objets.mif"), sample_out).status, 0);
  // The writer gives the line feed as a space; every other row as it was.
  EXPECT_EQ(ReadFileBytes(out2.File("objets.mid")),
            Replaced(ReadFileBytes(sample_out.File("objets.mid")), "\nborne\t5", "\nbor ne\t5"));
  if (!xgeo_test::ToolAvailable("ogrinfo")) {
    EXPECT_FALSE(xgeo_test::OraclesRequired()) << "ogrinfo is required";
    return;
  }
  std::string gdal;
  xgeo_test::RunCommand("ogrinfo -ro -al -q '" + quoted + "' 2>/dev/null", &gdal);
  EXPECT_NE(gdal.find("= bor\nne\n"), std::string::npos) << gdal;
  // The rows after it stay in step for GDAL too.
  const auto features = xgeo_test::OgrInfoFeatures(quoted);
  ASSERT_EQ(features.size(), 12u);
  // The last feature is the telling one: had the split value been taken for two rows, every later
  // row would have slipped by one and bati would no longer be here.
  EXPECT_EQ(features.rbegin()->second.fields.front().value, "bati");
}

// A .shp cut short, its table announcing more: without --tronque the run
// stops before any output, saying how many records are missing; with it,
// what is there is read and the count said. For both programs (the layer to
// move; the pairing's before file).
struct ShortCase {
  const char* name;
  bool pairing;
  bool read_short;
};

class ShortShapefileRunTest : public ::testing::TestWithParam<ShortCase> {
 protected:
  void SetUp() override { XGeoPref::Projection = 5; }
  void TearDown() override { XGeoPref::Projection = 5; }
};

TEST_P(ShortShapefileRunTest, RefusedUnlessAskedThenReadAsFarAsItGoes) {
  const ShortCase& c = GetParam();
  TempDir in;
  TempDir out;
  // The short file is the layer to move for the mover and the before layer for the pairing, so its
  // name and its coordinates depend on the program.
  const std::string shp = in.File(c.pairing ? "avant.shp" : "objets.shp");
  std::vector<xgeo_test::TinyFeature> features;
  for (int i = 0; i < 9; ++i) {
    // The squares never touch: 10 wide every 20 for the pairing, 0.5 wide every 1 for the mover.
    // The pairing's start at 700000 6600000, the origin of Lambert 93.
    const double x = c.pairing ? 700000 + 20 * i : 5 + i;
    const double y = c.pairing ? 6600000 : 5;
    const double side = c.pairing ? 10 : 0.5;
    features.push_back({std::to_string(i + 1),
                        {{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}}}});
  }
  // A ring of five points takes 4 + 32 + 4 + 4 + 4 + 80 = 128 bytes of content. The cut below, at
  // 100 + 3 * 136 = 508 bytes, relies on this to fall exactly between the third and fourth
  // records. Other shapes would need another length. The .dbf is left alone and still announces 9.
  ASSERT_TRUE(xgeo_test::WriteTinyShapefile(shp, "ID", features));
  if (c.pairing) {
    // The after layer stays whole, so the before file is the only one that can be refused.
    ASSERT_TRUE(xgeo_test::WriteTinyShapefile(in.File("apres.shp"), "ID", features));
  }
  // The header and three polygon records of 8 + 128 bytes.
  std::filesystem::resize_file(shp, 100 + 3 * 136);
  std::vector<std::string> args =
      c.pairing ? std::vector<std::string>{"--i",    shp,
                                           "--o",    in.File("apres.shp"),
                                           "--r",    out.File("res"),
                                           "--a",    "ID",
                                           "--b",    "ID",
                                           "--proj", "L93"}
                : std::vector<std::string>{"--p",    FixturePath("mover/data/parcelles_poly.mif"),
                                           "--f",    FixturePath("mover/data/feuilles_poly.mif"),
                                           "--i",    shp,
                                           "--o",    out.Path().string(),
                                           "--proj", "L93"};
  if (c.read_short) {
    args.push_back("--tronque");
    args.push_back("o");
  }
  const RunResult r = c.pairing ? RunProgram(RunPairing, "TarvoPairing", args)
                                : RunProgram(RunMover, "TarvoMover", args);
  // Both outcomes begin with this sentence; only its ending tells a refusal from a warning.
  const std::string counts =
      "Le fichier " + shp + " ne contient que 3 enregistrements, sa table .dbf 9 : ";
  if (!c.read_short) {
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.err, counts + "fichier tronque\nOuverture impossible de " + shp + "\n");
    // The refusal has to come before any output file is created, not merely before it is filled.
    EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
    return;
  }
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string warning =
      counts + "6 enregistrements manquants, seuls les 3 presents sont lus\n";
  // Only the start of the error text is compared, so other messages may follow the warning.
  EXPECT_EQ(r.err.substr(0, warning.size()), warning) << r.err;
  if (c.pairing) {
    EXPECT_NE(r.out.find("Traitement termine de 3 objets"), std::string::npos) << r.out;
  } else {
    EXPECT_NE(r.out.find("Traitement termine de 3 objets : 3 objets ecrits"), std::string::npos)
        << r.out;
    // Reads the result back as well, so the count of 3 does not rest on the program's own report
    // alone.
    EXPECT_EQ(MifObjects(ReadFileBytes(out.File("objets.mif"))), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortShapefileRunTest,
                         ::testing::Values(ShortCase{"MoverRefused", false, false},
                                           ShortCase{"MoverRead", false, true},
                                           ShortCase{"PairingRefused", true, false},
                                           ShortCase{"PairingRead", true, true}),
                         [](const ::testing::TestParamInfo<ShortCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

std::string Example(const std::string& name) {
  return ReadFileBytes(FixturePath("../examples/" + name));
}

// The after layer of the example, written into the folder; returns its path.
struct PairingCase {
  const char* name;
  std::string (*write)(const TempDir& dir);
  // Also chooses the mode of the test: with a key the runs use --compat o, and with "" they do
  // not.
  const char* lost_key;  // the parcel whose after polygon cannot be read, or ""
};

std::string WriteAfter(const TempDir& dir, const std::string& mif, const std::string& mid,
                       const std::string& stem = "parcelles_apres") {
  WriteFileBytes(dir.File(stem + ".mif"), mif);
  WriteFileBytes(dir.File(stem + ".mid"), mid);
  return dir.File(stem + ".mif");
}

// The first vertex of the third after parcel, 000AB10.
std::string AfterNanVertex(const TempDir& dir) {
  return WriteAfter(
      dir, Replaced(Example("parcelles_apres.mif"), "\n652040.97 6862059.70", "\nnan 6862059.70"),
      Example("parcelles_apres.mid"));
}
// Spoils the same vertex as the nan case, this time with a number too large for a double, so the
// same parcel is lost.
std::string AfterOutOfRangeVertex(const TempDir& dir) {
  return WriteAfter(
      dir, Replaced(Example("parcelles_apres.mif"), "\n652040.97 6862059.70", "\n1e400 6862059.70"),
      Example("parcelles_apres.mid"));
}
std::string AfterCrOnlyMid(const TempDir& dir) {
  return WriteAfter(dir, Example("parcelles_apres.mif"), CrOnly(Example("parcelles_apres.mid")));
}
std::string AfterCrOnlyMifAndMid(const TempDir& dir) {
  return WriteAfter(dir, CrOnly(Example("parcelles_apres.mif")),
                    CrOnly(Example("parcelles_apres.mid")));
}
std::string AfterUpperCase(const TempDir& dir) {
  WriteFileBytes(dir.File("PARCELLES_APRES.MIF"), Example("parcelles_apres.mif"));
  WriteFileBytes(dir.File("PARCELLES_APRES.MID"), Example("parcelles_apres.mid"));
  return dir.File("PARCELLES_APRES.MIF");
}

// Lines of a text written with CR LF, without those of the given key.
std::vector<std::string> LinesWithout(const std::string& text, const std::string& key) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // The test for an empty key is needed: find("") returns 0 on any line, so without it every
    // line would be dropped and two different files would compare equal. The lines keep their CR,
    // since getline cuts at the LF.
    if (key.empty() || line.find(key) == std::string::npos) lines.push_back(line);
  }
  return lines;
}

class PairingDamagedInputTest : public ::testing::TestWithParam<PairingCase> {
 protected:
  void SetUp() override { XGeoPref::Projection = 5; }
  void TearDown() override { XGeoPref::Projection = 5; }

  // The result is a path prefix, not a folder: "res" gives res.log, res_vec.mif, res_vec.mid,
  // res_poly.mif and res_poly.mid.
  static RunResult Pair(const std::string& after, const std::string& result, bool compat) {
    std::vector<std::string> args = {"--i",    FixturePath("../examples/parcelles_avant.mif"),
                                     "--o",    after,
                                     "--r",    result,
                                     "--a",    "IDU",
                                     "--b",    "IDU",
                                     "--w",    "o",
                                     "--proj", "L93"};
    if (compat) args.insert(args.end(), {"--compat", "o"});
    return RunProgram(RunPairing, "TarvoPairing", args);
  }
};

// A damaged after parcel stops the run, named, before any output; under
// --compat o it costs that parcel only: every other one pairs as with the
// untouched file, and nothing is " sans correspondance".
TEST_P(PairingDamagedInputTest, OnlyTheDamagedParcelIsLost) {
  const PairingCase& c = GetParam();
  TempDir in;
  TempDir out;
  const std::string key = c.lost_key;
  const bool compat = !key.empty();
  const std::string after = c.write(in);
  if (compat) {
    // Without --compat o the same file must be refused. Object 2 is the third parcel, as the
    // message counts from 0.
    const RunResult refused = Pair(after, out.File("refuse"), false);
    EXPECT_EQ(refused.status, -1);
    EXPECT_EQ(refused.err, "L'objet 2 de " + after +
                               " ne peut etre lu (coordonnee non finie : nan, inf, ou objet "
                               "endommage) : chaque parcelle avant et apres doit se lire "
                               "entiere. Rien n'a ete apparie.\n");
    // Has to be checked here, before the reference run below writes its own files into the same
    // folder.
    EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
  }
  // The reference uses the same compat setting as the run under test, so the damage is the only
  // difference between the two sets of outputs.
  const RunResult clean =
      Pair(FixturePath("../examples/parcelles_apres.mif"), out.File("ref"), compat);
  ASSERT_EQ(clean.status, 0) << clean.err;
  const RunResult r = Pair(after, out.File("res"), compat);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string log = ReadFileBytes(out.File("res.log"));
  EXPECT_EQ(log.find("sans correspondance"), std::string::npos) << log;
  if (!key.empty()) {
    EXPECT_NE(log.find("Polygone incorrect pour " + key), std::string::npos) << log;
  }
  // The damaged parcel gives no vector; every other parcel gives its own.
  const std::string vectors = ReadFileBytes(out.File("res") + "_vec.mid");
  if (!key.empty()) {
    // Each vector row carries the key of its parcel, so the key must be absent from the whole
    // table.
    EXPECT_EQ(vectors.find(key), std::string::npos);
  }
  for (const char* name : {"_vec.mid", "_poly.mid"}) {
    // Rows naming the lost parcel are left out on both sides, as the reference has them and the
    // damaged run may not. All the others must agree, in the same order.
    EXPECT_EQ(LinesWithout(ReadFileBytes(out.File("res") + name), key),
              LinesWithout(ReadFileBytes(out.File("ref") + name), key))
        << name;
  }
  if (key.empty()) {
    // The geometry is compared only when no parcel is lost: coordinate lines carry no key, so
    // those of a lost parcel could not be left out of the reference.
    for (const char* name : {"_vec.mif", "_poly.mif"})
      EXPECT_EQ(ReadFileBytes(out.File("res") + name), ReadFileBytes(out.File("ref") + name));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PairingDamagedInputTest,
                         ::testing::Values(PairingCase{"NanVertex", AfterNanVertex, "000AB10"},
                                           PairingCase{"OutOfRangeVertex", AfterOutOfRangeVertex,
                                                       "000AB10"},
                                           PairingCase{"CrOnlyMid", AfterCrOnlyMid, ""},
                                           PairingCase{"CrOnlyMifAndMid", AfterCrOnlyMifAndMid, ""},
                                           PairingCase{"UpperCase", AfterUpperCase, ""}),
                         [](const ::testing::TestParamInfo<PairingCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
