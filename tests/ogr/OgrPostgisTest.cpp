// SPDX-License-Identifier: MIT
// Both programs from PostGIS tables to PostGIS tables, on a real server
// started for the test (PostgreSQL 15 with PostGIS, on a Unix socket in a
// temporary folder; as root the server runs as nobody) and stopped by it:
// the tables hold what the shapefile run writes.

#include <gtest/gtest.h>
#include <unistd.h>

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

const std::string kBin = "/usr/lib/postgresql/15/bin/";
constexpr const char* kPort = "54334";

// A server in folder: made, started, stopped at the end of the scope.
class PostgisServer {
 public:
  explicit PostgisServer(const std::string& folder) : folder_(folder) {
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    const std::string as = geteuid() == 0 ? "runuser -u nobody -- " : "";
    stop_ = as + kBin + "pg_ctl -D " + Quoted(folder + "/data") + " -m fast -w stop";
    started_ =
        Shell(as + kBin + "initdb -D " + Quoted(folder + "/data") + " -A trust -U postgres") &&
        Shell(as + kBin + "pg_ctl -D " + Quoted(folder + "/data") + " -o \"-k " + folder +
              " -c listen_addresses='' -c timezone=UTC -p " + kPort + "\" -l " +
              Quoted(folder + "/log") + " -w start");
  }
  ~PostgisServer() {
    if (started_) (void)Shell(stop_);
  }
  PostgisServer(const PostgisServer&) = delete;
  PostgisServer& operator=(const PostgisServer&) = delete;

  bool Started() const { return started_; }
  std::string Psql(const std::string& database, const std::string& sql) const {
    return "psql -h " + folder_ + " -p " + kPort + " -U postgres -d " + database + " -c " +
           Quoted(sql);
  }
  std::string Source(const std::string& database) const {
    return "PG:host=" + folder_ + " port=" + kPort + " user=postgres dbname=" + database;
  }

 private:
  std::string folder_;
  std::string stop_;
  bool started_ = false;
};

TEST(OgrPostgisTest, TablesInTableOutAsTheShapefileRun) {
  if (!std::filesystem::exists(kBin + "initdb") || !xgeo_test::ToolAvailable("psql")) {
    if (xgeo_test::OraclesRequired()) FAIL() << "PostgreSQL missing: " << kBin << "initdb";
    GTEST_SKIP() << "PostgreSQL missing";
  }
  XGEO_REQUIRE_TOOL("ogr2ogr");
  TempDir dir;
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
  std::filesystem::create_directory(dir.File("pg"));
  const PostgisServer server(dir.File("pg"));
  ASSERT_TRUE(server.Started());
  ASSERT_TRUE(Shell(server.Psql("postgres", "CREATE DATABASE cadastre")));
  ASSERT_TRUE(Shell(server.Psql("cadastre", "CREATE EXTENSION postgis")));
  const std::string pg = server.Source("cadastre");
  const std::string examples = std::string(XGEO_SOURCE_DIR) + "/examples/";
  // The layer to move keeps its polygons, which one shapefile holds.
  for (const std::string layer : {"parcelles_avant", "parcelles_apres", "feuilles", "objets"}) {
    const std::string only =
        layer == "objets" ? " -where \"OGR_GEOMETRY IN ('POLYGON','MULTIPOLYGON')\"" : "";
    ASSERT_TRUE(Shell("ogr2ogr -f PostgreSQL " + Quoted(pg) + " " +
                      Quoted(examples + layer + ".mif") + " -nln " + layer + only));
    ASSERT_TRUE(Shell("ogr2ogr -f 'ESRI Shapefile' " + Quoted(dir.File(layer + ".shp")) + " " +
                      Quoted(examples + layer + ".mif") + only));
  }
  const auto table = [&pg](const std::string& name) { return pg + "|layername=" + name; };

  const xgeo_test::RunResult paired = Pairing(
      {"--i", table("parcelles_avant"), "--o", table("parcelles_apres"), "--r", dir.File("res"),
       "--a", "idu", "--b", "idu", "--w", "o", "--format", "PostgreSQL", "--base", pg});
  ASSERT_EQ(paired.status, 0) << paired.err;
  const xgeo_test::RunResult moved =
      Mover({"--p", table("res_poly"), "--f", table("feuilles"), "--i", table("objets"), "--o",
             dir.File("out"), "--format", "PostgreSQL", "--base", pg});
  ASSERT_EQ(moved.status, 0) << moved.err;

  const xgeo_test::RunResult ref_paired =
      Pairing({"--i", dir.File("parcelles_avant.shp"), "--o", dir.File("parcelles_apres.shp"),
               "--r", dir.File("ref"), "--a", "IDU", "--b", "IDU", "--w", "o", "--format", "GPKG"});
  ASSERT_EQ(ref_paired.status, 0) << ref_paired.err;
  const xgeo_test::RunResult ref_moved =
      Mover({"--p", dir.File("ref_poly.gpkg"), "--f", dir.File("feuilles.shp"), "--i",
             dir.File("objets.shp"), "--o", dir.File("ref_out"), "--format", "GPKG"});
  ASSERT_EQ(ref_moved.status, 0) << ref_moved.err;

  EXPECT_TRUE(SameLayers(table("res_vec"), dir.File("ref_vec.gpkg")));
  EXPECT_TRUE(SameLayers(table("res_poly"), dir.File("ref_poly.gpkg")));
  EXPECT_TRUE(SameLayers(table("objets_deplace"), dir.File("ref_out/objets.gpkg")));

  // A layer with elevations and measures keeps them in its table as in a
  // GeoPackage: the same geometry to the bit, z and m included.
  std::ofstream(dir.File("zm.csv"))
      << "wkt,nom\n"
         "\"POLYGON ZM ((652005 6862005 10 1,652005 6862015 11.5 2,652015 6862015 12 3,"
         "652015 6862005 13.25 4,652005 6862005 10 1))\",a\n"
         "\"POLYGON ZM ((652045 6862005 20 5,652045 6862015 21 6,652055 6862015 22 7,"
         "652055 6862005 23 8,652045 6862005 20 5))\",b\n";
  const std::string csv = " " + Quoted(dir.File("zm.csv")) +
                          " -oo GEOM_POSSIBLE_NAMES=wkt -oo KEEP_GEOM_COLUMNS=NO -a_srs EPSG:2154"
                          " -nlt POLYGONZM -nln objets_zm";
  ASSERT_TRUE(Shell("ogr2ogr -f PostgreSQL " + Quoted(pg) + csv));
  ASSERT_TRUE(Shell("ogr2ogr -f GPKG " + Quoted(dir.File("objets_zm.gpkg")) + csv));
  const xgeo_test::RunResult moved_zm =
      Mover({"--p", table("res_poly"), "--f", table("feuilles"), "--i", table("objets_zm"), "--o",
             dir.File("out_zm"), "--format", "PostgreSQL", "--base", pg});
  ASSERT_EQ(moved_zm.status, 0) << moved_zm.err;
  const xgeo_test::RunResult ref_zm =
      Mover({"--p", dir.File("ref_poly.gpkg"), "--f", dir.File("feuilles.shp"), "--i",
             dir.File("objets_zm.gpkg"), "--o", dir.File("ref_zm"), "--format", "GPKG"});
  ASSERT_EQ(ref_zm.status, 0) << ref_zm.err;
  const ogr_test::LayerDump zm = ogr_test::ReadLayer(table("objets_zm_deplace"));
  ASSERT_EQ(zm.features.size(), 2u);
  EXPECT_TRUE(zm.features[0].z && zm.features[0].m) << zm.features[0].wkt;
  EXPECT_NE(zm.features[0].wkt.find(" 11.5 2,"), std::string::npos) << zm.features[0].wkt;
  EXPECT_TRUE(SameLayers(table("objets_zm_deplace"), dir.File("ref_zm/objets_zm.gpkg")));

  // Every field type and a NULL of each come back from the moved table as
  // GDAL reads them from a GeoPackage, the long name whole; GDAL makes a
  // date-time column "timestamp with time zone", which the server (set to UTC)
  // gives back with its zone.
  ASSERT_TRUE(Shell("ogr2ogr -f PostgreSQL " + Quoted(pg) + ogr_test::TypedLayerSource(dir) +
                    " -nln objets_types"));
  const xgeo_test::RunResult moved_types =
      Mover({"--p", table("res_poly"), "--f", table("feuilles"), "--i", table("objets_types"),
             "--o", dir.File("out_types"), "--format", "PostgreSQL", "--base", pg});
  ASSERT_EQ(moved_types.status, 0) << moved_types.err;
  const ogr_test::LayerDump types = ogr_test::ReadLayer(table("objets_types_deplace"));
  EXPECT_EQ(types.types, (std::vector<std::string>{"Integer", "Real", "Date", "DateTime",
                                                   "Integer(Boolean)", "String", "String"}));
  ASSERT_FALSE(types.names.empty());
  EXPECT_EQ(types.names.back(), "identifiant_parcelle");
  ASSERT_EQ(types.features.size(), 2u);
  EXPECT_EQ(types.features[0].values,
            (std::vector<std::string>{"7", "12.345", "2022/01/05", "2022/01/05 10:20:30+00", "1",
                                      "\xC3\x89vry", "AB12"}));
  EXPECT_EQ(types.features[1].values, std::vector<std::string>(7, "(null)"));
}

}  // namespace
