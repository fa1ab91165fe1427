// SPDX-License-Identifier: MIT
// Both programs on layers GDAL reads (GeoPackage, GeoJSON, FlatGeobuf,
// MapInfo TAB, EDIGEO, a WGS84 GeoJSON reprojected on the way in) give what
// they give on the same data as shapefiles: the same features in the same
// order, coordinates to the bit, the same values.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OgrRunSupport.h"
#include "support/TestSupport.h"

namespace {

using ogr_test::Mover;
using ogr_test::Pairing;
using ogr_test::Quoted;
using ogr_test::SameLayers;
using ogr_test::Shell;
using xgeo_test::TempDir;

// The layers of a run: parcels before and after, sheets, the layer to move.
const char* const kLayers[] = {"parcelles_avant", "parcelles_apres", "feuilles", "objets"};

struct FormatCase {
  const char* name;
  const char* driver;      // for ogr2ogr
  const char* extension;   // of the input files
  const char* output;      // extension of what the programs write by default for it
  const char* ref_format;  // --format that writes the same from shapefiles
  const char* options;     // of ogr2ogr
};

struct RunCase {
  const char* set;  // "exemple": examples/; "genere": bench/make_scale_data.py
  FormatCase format;
};

std::string CaseName(const ::testing::TestParamInfo<RunCase>& info) {
  return std::string(info.param.set) + "_" + info.param.format.name;
}

class OgrFormatRunTest : public ::testing::TestWithParam<RunCase> {
 protected:
  std::string In(const std::string& folder, const std::string& name) const {
    return dir.File(folder + "/" + name);
  }

  // The set in set/: MIF/MID or shapefiles, each layer named as kLayers.
  ::testing::AssertionResult MakeSet(const std::string& set, std::string& extension_of_objets,
                                     std::string& extension) {
    std::filesystem::create_directories(dir.File("set"));
    if (set == "exemple") {
      for (const char* layer : kLayers) {
        for (const char* ext : {".mif", ".mid"})
          std::filesystem::copy_file(std::string(XGEO_SOURCE_DIR) + "/examples/" + layer + ext,
                                     In("set", std::string(layer) + ext));
      }
      extension = ".mif";
      extension_of_objets = ".mif";
      return ::testing::AssertionSuccess();
    }
    extension = ".shp";
    extension_of_objets = ".mif";
    return Shell("python3 " + Quoted(std::string(XGEO_SOURCE_DIR) + "/bench/make_scale_data.py") +
                 " " + Quoted(dir.File("set")) + " 400");
  }

  TempDir dir;
};

TEST_P(OgrFormatRunTest, BothProgramsGiveTheShapefileRun) {
  XGEO_REQUIRE_TOOL("ogr2ogr");
  XGEO_REQUIRE_TOOL("python3");
  const RunCase& c = GetParam();
  const FormatCase& f = c.format;
  std::string set_ext;
  std::string objets_ext;
  ASSERT_TRUE(MakeSet(c.set, objets_ext, set_ext));
  std::filesystem::create_directories(dir.File("fmt"));
  std::filesystem::create_directories(dir.File("ref"));
  // Each layer in the format, then its shapefile copy: both hold the same
  // coordinates (a TAB's grid included). The layer to move keeps its
  // polygons, which one shapefile holds. The generated shapefiles have no
  // .prj: they are declared in Lambert 93 (a GeoJSON that says nothing is
  // in WGS84).
  for (const std::string layer : kLayers) {
    const bool objets = layer == "objets";
    const std::string source = In("set", layer + (objets ? objets_ext : set_ext));
    const std::string in_format = In("fmt", layer + f.extension);
    ASSERT_TRUE(Shell("ogr2ogr -f " + Quoted(f.driver) + " " + f.options + " " + Quoted(in_format) +
                      " " + Quoted(source) + " -a_srs EPSG:2154 -nln " + layer +
                      (objets ? " -where \"OGR_GEOMETRY IN ('POLYGON','MULTIPOLYGON')\"" : "")));
    ASSERT_TRUE(Shell("ogr2ogr -f 'ESRI Shapefile' -lco ENCODING=UTF-8 " +
                      Quoted(In("ref", layer + ".shp")) + " " + Quoted(in_format) + " -nln " +
                      layer));
  }

  const auto pairing_args = [&](const std::string& folder, const std::string& ext) {
    return std::vector<std::string>{"--i", In(folder, "parcelles_avant" + ext),
                                    "--o", In(folder, "parcelles_apres" + ext),
                                    "--r", In(folder, "res"),
                                    "--a", "IDU",
                                    "--b", "IDU",
                                    "--w", "o"};
  };
  const xgeo_test::RunResult run = Pairing(pairing_args("fmt", f.extension));
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> ref_args = pairing_args("ref", ".shp");
  ref_args.insert(ref_args.end(), {"--format", f.ref_format});
  const xgeo_test::RunResult ref = Pairing(ref_args);
  ASSERT_EQ(ref.status, 0) << ref.err;
  for (const std::string output : {"res_vec", "res_poly"})
    EXPECT_TRUE(SameLayers(In("fmt", output + f.output), In("ref", output + f.output)));

  // The mover reads the pairing's polygons back in the format.
  const xgeo_test::RunResult moved =
      Mover({"--p", In("fmt", std::string("res_poly") + f.output), "--f",
             In("fmt", std::string("feuilles") + f.extension), "--i",
             In("fmt", std::string("objets") + f.extension), "--o", In("fmt", "out")});
  ASSERT_EQ(moved.status, 0) << moved.err;
  const xgeo_test::RunResult ref_moved =
      Mover({"--p", In("ref", std::string("res_poly") + f.output), "--f", In("ref", "feuilles.shp"),
             "--i", In("ref", "objets.shp"), "--o", In("ref", "out"), "--format", f.ref_format});
  ASSERT_EQ(ref_moved.status, 0) << ref_moved.err;
  EXPECT_TRUE(SameLayers(In("fmt", std::string("out/objets") + f.output),
                         In("ref", std::string("out/objets") + f.output)));
}

const FormatCase kFormats[] = {
    {"GeoPackage", "GPKG", ".gpkg", ".gpkg", "GPKG", ""},
    {"GeoJSON", "GeoJSON", ".geojson", ".geojson", "GeoJSON", ""},
    // Its spatial index would reorder the pairs of the pair files.
    {"FlatGeobuf", "FlatGeobuf", ".fgb", ".fgb", "FlatGeobuf", "-lco SPATIAL_INDEX=NO"},
    // A MapInfo TAB comes back as MIF/MID, its own family.
    {"TAB", "MapInfo File", ".tab", ".mif", "MIF", ""},
};

std::vector<RunCase> RunCases() {
  std::vector<RunCase> cases;
  for (const char* set : {"exemple", "genere"})
    for (const FormatCase& f : kFormats)
      cases.push_back({set, f});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Formats, OgrFormatRunTest, ::testing::ValuesIn(RunCases()), CaseName);

// A sheet pair around a frame, as a MIF/MID the test writes: the mover
// needs the sheets, which neither source holds.
void WriteSheetPair(const std::string& path, const OGREnvelope& e) {
  const double margin = 50;
  std::ofstream mif(path, std::ios::binary);
  mif << "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\n"
      << "CoordSys Earth Projection 3, 33, \"m\", 3, 46.5, 44, 49, 700000, 6600000\r\n"
      << "Columns 1\r\n  FEUILLE Char(10)\r\nData\r\n";
  for (int k = 0; k < 2; ++k) {
    const double x0 = e.MinX - margin;
    const double y0 = e.MinY - margin;
    const double x1 = e.MaxX + margin;
    const double y1 = e.MaxY + margin;
    mif << std::fixed << "Region 1\r\n5\r\n"
        << x0 << " " << y0 << "\r\n"
        << x0 << " " << y1 << "\r\n"
        << x1 << " " << y1 << "\r\n"
        << x1 << " " << y0 << "\r\n"
        << x0 << " " << y0 << "\r\n";
  }
  std::ofstream(path.substr(0, path.size() - 4) + ".mid", std::ios::binary)
      << "\"F1\"\r\n\"F1\"\r\n";
}

OGREnvelope LayerExtent(const std::string& path) {
  GDALAllRegister();
  OGREnvelope e;
  GDALDatasetUniquePtr dataset(
      GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  if (dataset == nullptr || dataset->GetLayerCount() == 0 ||
      dataset->GetLayer(0)->GetExtent(&e) != OGRERR_NONE)
    ADD_FAILURE() << "no extent for " << path;
  return e;
}

// One exchange of the DGFiP, read as it comes (its parcels and buildings
// named as layers of the .THF), moves as its shapefile copy does.
TEST(OgrEdigeoRunTest, SheetMovesAsItsShapefileCopy) {
  XGEO_REQUIRE_TOOL("ogr2ogr");
  XGEO_REQUIRE_TOOL("bzip2");
  const std::string archive =
      xgeo_test::RealDataPath("dgfip-edigeo-luxiol-cornillon/edigeo-25354000ZB01.tar.bz2");
  ASSERT_TRUE(xgeo_test::DataFilePresent(archive));
  TempDir dir;
  ASSERT_TRUE(Shell("tar -xjf " + Quoted(archive) + " -C " + Quoted(dir.Path().string())));
  std::string thf;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    if (entry.path().extension() == ".THF") thf = entry.path().string();
  ASSERT_FALSE(thf.empty());
  const std::string parcels = thf + "|layername=PARCELLE_id";
  const std::string buildings = thf + "|layername=BATIMENT_id";
  // The shapefile copies, and the after survey: the parcels shifted.
  ASSERT_TRUE(Shell("ogr2ogr -f 'ESRI Shapefile' " + Quoted(dir.File("parcelles.shp")) + " " +
                    Quoted(thf) + " PARCELLE_id -nln parcelles"));
  ASSERT_TRUE(Shell("ogr2ogr -f 'ESRI Shapefile' " + Quoted(dir.File("batiments.shp")) + " " +
                    Quoted(thf) + " BATIMENT_id -nln batiments"));
  ASSERT_TRUE(Shell("ogr2ogr -f 'ESRI Shapefile' " + Quoted(dir.File("apres.shp")) + " " +
                    Quoted(dir.File("parcelles.shp")) +
                    " -s_srs EPSG:2154 -t_srs EPSG:2154 -ct '+proj=affine +xoff=0.4 +yoff=-0.3'"));
  WriteSheetPair(dir.File("feuilles.mif"), LayerExtent(dir.File("parcelles.shp")));

  for (const auto& [name, before] : {std::pair<std::string, std::string>{"edigeo", parcels},
                                     {"shp", dir.File("parcelles.shp")}}) {
    const xgeo_test::RunResult run =
        Pairing({"--i", before, "--o", dir.File("apres.shp"), "--r", dir.File(name), "--a", "IDU",
                 "--b", "IDU", "--w", "o", "--format", "GPKG"});
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
  }
  EXPECT_TRUE(SameLayers(dir.File("edigeo_vec.gpkg"), dir.File("shp_vec.gpkg")));
  EXPECT_TRUE(SameLayers(dir.File("edigeo_poly.gpkg"), dir.File("shp_poly.gpkg")));
  for (const auto& [name, layer] : {std::pair<std::string, std::string>{"edigeo", buildings},
                                    {"shp", dir.File("batiments.shp")}}) {
    const xgeo_test::RunResult run =
        Mover({"--p", dir.File(name + "_poly.gpkg"), "--f", dir.File("feuilles.mif"), "--i", layer,
               "--o", dir.File(name + "_out"), "--format", "GPKG"});
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
  }
  EXPECT_TRUE(
      SameLayers(dir.File("edigeo_out/BATIMENT_id.gpkg"), dir.File("shp_out/batiments.gpkg")));
}

// The Etalab cadastre as published, GeoJSON in WGS84, reprojected into
// Lambert 93 on the way in, gives the same moved buildings as its Lambert 93
// shapefile copy (made by GDAL from the same file).
TEST(OgrReprojectionRunTest, EtalabGeoJsonGivesTheLambert93Run) {
  XGEO_REQUIRE_TOOL("ogr2ogr");
  const std::string folder = "etalab-cadastre-91216-2022/";
  const std::string geojson = xgeo_test::RealDataPath(folder + "cadastre-91216-parcelles.json");
  const std::string shapefile = xgeo_test::RealDataPath(folder + "parcelles_91216_l93.shp");
  ASSERT_TRUE(xgeo_test::DataFilePresent(geojson));
  ASSERT_TRUE(xgeo_test::DataFilePresent(shapefile));
  TempDir dir;
  ASSERT_TRUE(Shell("ogr2ogr -f 'ESRI Shapefile' " + Quoted(dir.File("apres.shp")) + " " +
                    Quoted(shapefile) +
                    " -s_srs EPSG:2154 -t_srs EPSG:2154 -ct '+proj=affine +xoff=0.35 +yoff=-0.25'"
                    " -nln apres"));
  // A building in every parcel: a square around a point inside it.
  ASSERT_TRUE(Shell("ogr2ogr -f GPKG " + Quoted(dir.File("batiments.gpkg")) + " " +
                    Quoted(shapefile) +
                    " -dialect SQLite -sql 'SELECT id, ST_Buffer(ST_PointOnSurface(geometry), 3, 1)"
                    " AS geometry FROM parcelles_91216_l93' -nln batiments"));
  WriteSheetPair(dir.File("feuilles.mif"), LayerExtent(shapefile));

  // Without the option the WGS84 input stops the run, as any other system.
  const xgeo_test::RunResult refused =
      Pairing({"--i", geojson, "--o", dir.File("apres.shp"), "--r", dir.File("refus"), "--a", "id",
               "--b", "id", "--w", "o"});
  EXPECT_EQ(refused.status, -1);
  EXPECT_NE(refused.err.find("Systemes de coordonnees differents"), std::string::npos)
      << refused.err;
  // The option that reads it is named.
  EXPECT_NE(refused.err.find("(--reprojeter o les reprojette a la lecture)"), std::string::npos)
      << refused.err;

  const xgeo_test::RunResult wgs =
      Pairing({"--i", geojson, "--o", dir.File("apres.shp"), "--r", dir.File("wgs"), "--a", "id",
               "--b", "id", "--w", "o", "--reprojeter", "o", "--format", "GPKG"});
  ASSERT_EQ(wgs.status, 0) << wgs.err;
  EXPECT_NE(wgs.out.find("Reprojection de " + geojson), std::string::npos) << wgs.out;
  EXPECT_NE(wgs.out.find("en L93 (EPSG:2154)"), std::string::npos) << wgs.out;
  const xgeo_test::RunResult l93 =
      Pairing({"--i", shapefile, "--o", dir.File("apres.shp"), "--r", dir.File("l93"), "--a", "id",
               "--b", "id", "--w", "o", "--format", "GPKG"});
  ASSERT_EQ(l93.status, 0) << l93.err;
  EXPECT_TRUE(SameLayers(dir.File("wgs_poly.gpkg"), dir.File("l93_poly.gpkg")));
  for (const std::string name : {"wgs", "l93"}) {
    const xgeo_test::RunResult run =
        Mover({"--p", dir.File(name + "_poly.gpkg"), "--f", dir.File("feuilles.mif"), "--i",
               dir.File("batiments.gpkg"), "--o", dir.File(name + "_out")});
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
  }
  EXPECT_TRUE(SameLayers(dir.File("wgs_out/batiments.gpkg"), dir.File("l93_out/batiments.gpkg")));
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> extra;  // appended to the sample's mover run
  const char* input;               // the layer to move, in the test folder ("" : the sample's)
  const char* message;             // the start of the error (@: the input, %: the output folder)
};

class OgrRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// What cannot be read or written is said, and nothing is written.
TEST_P(OgrRefusalTest, RunStopsAndSaysWhy) {
  XGEO_REQUIRE_TOOL("ogr2ogr");
  const RefusalCase& c = GetParam();
  TempDir dir;
  const std::string examples = std::string(XGEO_SOURCE_DIR) + "/examples/";
  std::ofstream(dir.File("objets.xyz")) << "ceci n'est pas une couche\n";
  // Layers of several geometry kinds, which no shapefile holds.
  const std::string header =
      "Version 300\r\nCharset \"WindowsLatin1\"\r\nColumns 1\r\n  N Integer\r\nData\r\n";
  std::ofstream(dir.File("mixte.mif"))
      << header << "Point 5 5\r\nPline 2\r\n5 5\r\n25 5\r\n"
      << "Region 1\r\n4\r\n4 4\r\n6 4\r\n6 6\r\n4 4\r\nMultipoint 2\r\n5 5\r\n6 6\r\n";
  std::ofstream(dir.File("mixte.mid")) << "1\r\n2\r\n3\r\n4\r\n";
  std::ofstream(dir.File("puits.mif")) << header << "Point 5 5\r\nMultipoint 2\r\n5 5\r\n6 6\r\n";
  std::ofstream(dir.File("puits.mid")) << "1\r\n2\r\n";
  // Lambert 93 coordinates in a GeoJSON without "crs", which GDAL takes
  // for WGS 84.
  std::ofstream(dir.File("l93.geojson"))
      << "{\"type\": \"FeatureCollection\", \"features\": [{\"type\": \"Feature\", "
         "\"properties\": {\"N\": 1}, \"geometry\": {\"type\": \"Polygon\", \"coordinates\": "
         "[[[650000, 6860000], [650010, 6860000], [650010, 6860010], [650000, 6860000]]]}}]}\n";
  ASSERT_TRUE(Shell("ogr2ogr -f GPKG " + Quoted(dir.File("deux.gpkg")) + " " +
                    Quoted(examples + "objets.mif") + " -nln a"));
  ASSERT_TRUE(Shell("ogr2ogr -update -f GPKG " + Quoted(dir.File("deux.gpkg")) + " " +
                    Quoted(examples + "objets.mif") + " -nln b"));
  // The pair files of the mover's own tests.
  const std::string data = xgeo_test::FixturePath("mover/data/");
  std::vector<std::string> args = {
      "--p", data + "parcelles_poly.mif",
      "--f", data + "feuilles_poly.mif",
      "--i", std::string(c.input).empty() ? data + "objets.mif" : dir.File(c.input),
      "--o", dir.File("out")};
  args.insert(args.end(), c.extra.begin(), c.extra.end());
  const xgeo_test::RunResult run = Mover(args);
  EXPECT_EQ(run.status, -1);
  const std::string input = std::string(c.input).empty() ? "" : dir.File(c.input);
  std::string expected = c.message;
  for (std::size_t at = expected.find('@'); at != std::string::npos;
       at = expected.find('@', at + input.size()))
    expected.replace(at, 1, input);
  const std::size_t out_at = expected.find("%");
  if (out_at != std::string::npos) expected.replace(out_at, 1, dir.File("out"));
  EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
  // Refused before anything is written: not even the folder.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OgrRefusalTest,
    ::testing::Values(
        RefusalCase{"UnknownFormatOfAnExistingFile",
                    {},
                    "objets.xyz",
                    "Ouverture impossible de @ : format non lu (formats lus : shapefile, MIF/MID, "
                    "et tout format vecteur de GDAL : GeoPackage, GeoJSON, FlatGeobuf, TAB, "
                    "EDIGEO, PostGIS ...)"},
        RefusalCase{"SeveralLayersNoneNamed",
                    {},
                    "deux.gpkg",
                    "Ouverture impossible de @ : plusieurs couches ou aucune, nommez-en une"},
        RefusalCase{"NoSuchLayer",
                    {},
                    "deux.gpkg|layername=c",
                    "Ouverture impossible de @ : pas de couche c"},
        RefusalCase{
            "UnknownOutputFormat", {"--format", "DXF"}, "", "Format de sortie inconnu : DXF"},
        RefusalCase{"OtherFormatUnderCompat",
                    {"--format", "GPKG", "--compat", "o"},
                    "",
                    "Le format de sortie GPKG n'existe pas sous --compat o"},
        RefusalCase{"ShapefileOfSeveralKinds",
                    {"--format", "ESRI Shapefile"},
                    "mixte.mif",
                    "Un shapefile ne tient qu'une sorte de geometrie, et @ melange points, "
                    "lignes, polygones et multi-points : %/mixte.shp n'est pas ecrit ; choisissez "
                    "--format GPKG (GeoPackage), qui les garde ensemble, ou MIF\n"},
        RefusalCase{"ShapefileOfPointsAndMultiPoints",
                    {"--format", "shp"},
                    "puits.mif",
                    "Un shapefile ne tient qu'une sorte de geometrie, et @ melange points et "
                    "multi-points"},
        RefusalCase{"ProjectedCoordinatesTakenForDegrees",
                    {},
                    "l93.geojson",
                    "Ouverture impossible de @ : la couche se dit en degres (WGS 84) mais ses "
                    "coordonnees vont jusqu'a 650010.000, 6860010.000 : ce sont des coordonnees "
                    "projetees sans leur systeme (un GeoJSON sans membre \"crs\" est en WGS 84 par "
                    "definition). Declarez le systeme de la couche, par exemple pour du Lambert "
                    "93 : ogr2ogr -a_srs EPSG:2154 couche_l93.gpkg @\n"},
        RefusalCase{"ProjectedCoordinatesTakenForDegreesNotReprojected",
                    {"--reprojeter", "o"},
                    "l93.geojson",
                    "Ouverture impossible de @ : la couche se dit en degres (WGS 84) mais ses "
                    "coordonnees vont jusqu'a 650010.000, 6860010.000"},
        RefusalCase{"DatabaseWithoutBase",
                    {"--format", "PostgreSQL"},
                    "",
                    "Le format PostgreSQL demande la base du resultat"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param_info) { return param_info.param.name; });

}  // namespace
