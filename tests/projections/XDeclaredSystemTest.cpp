// SPDX-License-Identifier: MIT
#include "xgeo/projections/XDeclaredSystem.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

// .prj texts as GDAL and the French cadastre write them.
const char* const kLambert93Dgfip =
    R"(PROJCS["RGF93_Lambert_93",GEOGCS["GCS_RGF93_geographiques_dms",DATUM["D_RGF_1993",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Lambert_Conformal_Conic"],PARAMETER["False_Easting",700000.0],PARAMETER["False_Northing",6600000.0],PARAMETER["Central_Meridian",3.0],PARAMETER["Standard_Parallel_1",44.0],PARAMETER["Standard_Parallel_2",49.0],PARAMETER["Latitude_Of_Origin",46.5],UNIT["Meter",1.0]])";
// The standard parallels sit 0.75 degrees either side of the origin latitude (46 - 0.75 = 45.25,
// 46 + 0.75 = 46.75). It shares its ellipsoid, central meridian and method with Lambert 93, so
// only the remaining parameters tell the two apart.
const char* const kCC46 =
    R"(PROJCS["RGF_1993_CC46",GEOGCS["GCS_RGF_1993",DATUM["D_RGF_1993",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Lambert_Conformal_Conic"],PARAMETER["False_Easting",1700000.0],PARAMETER["False_Northing",5200000.0],PARAMETER["Central_Meridian",3.0],PARAMETER["Standard_Parallel_1",45.25],PARAMETER["Standard_Parallel_2",46.75],PARAMETER["Latitude_Of_Origin",46.0],UNIT["Meter",1.0]])";
// The ellipsoid is still the flattened WGS84 one, although the method projects on a sphere;
// matching has to accept that combination as catalogue system 100.
const char* const kWebMercator =
    R"(PROJCS["WGS_1984_Web_Mercator_Auxiliary_Sphere",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Mercator_Auxiliary_Sphere"],PARAMETER["False_Easting",0.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",0.0],PARAMETER["Standard_Parallel_1",0.0],PARAMETER["Auxiliary_Sphere_Type",0.0],UNIT["Meter",1.0]])";
// Angles in grads from the Paris meridian, one standard parallel.
const char* const kLambert2Etendu =
    R"(PROJCS["NTF_Paris_Lambert_Zone_II",GEOGCS["GCS_NTF_Paris",DATUM["D_NTF",SPHEROID["Clarke_1880_IGN",6378249.2,293.466021293627]],PRIMEM["Paris",2.33722917],UNIT["Grad",0.0157079632679489]],PROJECTION["Lambert_Conformal_Conic"],PARAMETER["False_Easting",600000.0],PARAMETER["False_Northing",2200000.0],PARAMETER["Central_Meridian",0.0],PARAMETER["Standard_Parallel_1",52.0],PARAMETER["Scale_Factor",0.99987742],PARAMETER["Latitude_Of_Origin",52.0],UNIT["Meter",1.0]])";
// Written on the WGS84 ellipsoid, whose inverse flattening differs from that of GRS80 only from
// the sixth decimal (298.257223563 against 298.257222101). It must still be found as system 19,
// the one that also answers for EPSG:25831 below.
const char* const kUtm31 =
    R"(PROJCS["WGS_1984_UTM_Zone_31N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",3.0],PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])";
// A bare GEOGCS with no PROJCS around it, and with integers written without a decimal point, so
// the parser has to accept both forms.
const char* const kWgs84 =
    R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137,298.257223563]],PRIMEM["Greenwich",0],UNIT["Degree",0.017453292519943295]])";
// Texas in US feet: a Lambert cone on GRS80 that is none of ours.
const char* const kTexasFeet =
    R"(PROJCS["NAD_1983_StatePlane_Texas_South_Central_FIPS_4204_Feet",GEOGCS["GCS_North_American_1983",DATUM["D_North_American_1983",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.017453292519943295]],PROJECTION["Lambert_Conformal_Conic"],PARAMETER["False_Easting",1968500.0],PARAMETER["False_Northing",13123333.33333333],PARAMETER["Central_Meridian",-99.0],PARAMETER["Standard_Parallel_1",28.38333333333333],PARAMETER["Standard_Parallel_2",30.28333333333334],PARAMETER["Latitude_Of_Origin",27.83333333333333],UNIT["Foot_US",0.30480060960121924]])";

// One declaration and what must come out of it. An index of -1 with declared true is a text that
// was understood but matches nothing in the catalogue, as for Texas; -1 with declared false is a
// text from which no system could be read.
struct DeclaredCase {
  const char* label;
  bool wkt;  // else a CoordSys clause
  const char* text;
  int32_t index;  // catalogue system found, -1 none
  bool declared;
};

// Several systems appear in both syntaxes so that both parsers are held to the same index. Lambert
// II étendu is the hardest pair: the WKT gives one parallel of 52 grads (52 x 0.9 = 46.8 degrees)
// with a scale factor, while the CoordSys clause gives 46.7999999999999 degrees with two parallels
// and no scale factor. Both must reach 5, so matching cannot compare the parameters text for text
// and needs a tolerance.
const DeclaredCase kCases[] = {
    {"L93 cadastre", true, kLambert93Dgfip, 6, true},
    {"CC46", true, kCC46, 11, true},
    {"Web Mercator", true, kWebMercator, 100, true},
    {"Lambert II etendu in grads", true, kLambert2Etendu, 5, true},
    {"UTM 31 on WGS84", true, kUtm31, 19, true},
    {"WGS84 degrees", true, kWgs84, 0, true},
    {"Texas feet", true, kTexasFeet, -1, true},
    {"empty prj", true, "", -1, false},
    {"truncated prj", true, R"(PROJCS["RGF93_Lambert_93",GEOGCS["GCS)", -1, false},
    {"unclosed quote", true, R"(PROJCS["RGF93)", -1, false},
    {"L93 MIF", false, R"(CoordSys Earth Projection 3, 33, "m", 3, 46.5, 44, 49, 700000, 6600000)",
     6, true},
    {"L93 MIF with bounds", false,
     R"(CoordSys Earth Projection 3, 33, "m", 3, 46.5, 44, 49, 700000, 6600000 Bounds (75000, 6000000) (1275000, 7200000))",
     6, true},
    {"GDAL CC46", false,
     R"(CoordSys Earth Projection 3, 33, "m", 3, 46, 45.25, 46.75, 1700000, 5200000)", 11, true},
    {"GDAL Lambert II etendu", false,
     R"(CoordSys Earth Projection 3, 1002, "m", 0, 46.7999999999999, 45.8989189643427, 47.6960145021065, 600000, 2200000)",
     5, true},
    {"GDAL Web Mercator", false, R"(CoordSys Earth Projection 10, 157, "m", 0)", 100, true},
    {"GDAL geographic", false, "CoordSys Earth Projection 1, 104", 0, true},
    {"UTM 31 metres as code 7", false, "CoordSys Earth Projection 8,115,7,3,0,0.9996,500000,0", 19,
     true},
    {"Gauss-Kruger of Pulkovo", false,
     R"(CoordSys Earth Projection 8, 1001, "m", 39, 0, 1, 7500000, 0)", -1, true},
    {"non earth", false, R"(CoordSys NonEarth Units "m" Bounds (0, 0) (10000000, 10000000))", -1,
     false},
    {"lower case words", false,
     R"(coordsys  earth projection 3, 33, "m", 3, 43, 42.25, 43.75, 1700000, 2200000)", 8, true},
};

// Runs each row through the parser its syntax calls for, then checks separately that the text was
// read and that the catalogue search gave the right index. The checks do not stop the loop, so one
// run reports every failing row by its label.
TEST(DeclaredSystemTest, FindsTheCatalogueSystemOfWhatFilesDeclare) {
  for (const DeclaredCase& c : kCases) {
    const XDeclaredSystem system = c.wkt ? ParseWktSystem(c.text) : ParseCoordSysSystem(c.text);
    EXPECT_EQ(system.Declared(), c.declared) << c.label;
    EXPECT_EQ(FindCatalogueSystem(system), c.index) << c.label;
  }
}

// Systems told apart only by a local datum's shift, not compared.
int32_t DatumTwinGroup(int32_t index) {
  // Groups are numbered from 1 because 0 is kept for systems without a twin; the caller has to
  // test for 0 before it compares two groups.
  if (index >= 51 && index <= 53) return 1;  // UTM 20 on International 1924
  if (index == 54 || index == 55) return 2;  // UTM 20 on WGS84 realisations
  if (index == 92 || index == 93) return 3;  // UTM 38 south
  return 0;
}

// Compares every ordered pair, both (a, b) and (b, a), so a comparison that depended on the order
// of its arguments would show up here. A new catalogue entry that differs from an existing one
// only by its datum shift fails until DatumTwinGroup lists the two together.
TEST(DeclaredSystemTest, EveryCatalogueSystemIsItsOwnAndNoOtherButItsTwins) {
  for (int32_t a = 0; a < PROJECTION_COUNT; ++a) {
    // An empty short name marks an index the catalogue does not use; such gaps are skipped on both
    // sides of the comparison.
    if (ProjectionShortName(a).empty()) continue;
    const XDeclaredSystem system = CatalogueSystem(a);
    ASSERT_TRUE(system.Declared()) << a;
    EXPECT_TRUE(SameSystem(system, system)) << a;
    for (int32_t b = 0; b < PROJECTION_COUNT; ++b) {
      if (b == a || ProjectionShortName(b).empty()) continue;
      // Without the test against 0, two ordinary systems would both be in group 0 and pass for
      // twins.
      const bool twins = DatumTwinGroup(a) != 0 && DatumTwinGroup(a) == DatumTwinGroup(b);
      EXPECT_EQ(SameSystem(system, CatalogueSystem(b)), twins) << a << " vs " << b;
    }
  }
}

// Checks SameSystem directly between parsed texts and catalogue entries, without going through the
// index search. The refusals cover a change of cone parameters, a change of projection method, and
// degrees against a projected system.
TEST(DeclaredSystemTest, ShapefileAndMifOfOneSystemAgree) {
  EXPECT_TRUE(SameSystem(ParseWktSystem(kLambert93Dgfip), CatalogueSystem(6)));
  EXPECT_FALSE(SameSystem(ParseWktSystem(kLambert93Dgfip), ParseWktSystem(kCC46)));
  EXPECT_FALSE(SameSystem(ParseWktSystem(kLambert93Dgfip), ParseWktSystem(kWebMercator)));
  EXPECT_FALSE(SameSystem(ParseWktSystem(kWgs84), CatalogueSystem(6)));
  // Nothing unknown is ever the same as anything, itself included.
  const XDeclaredSystem unknown = ParseWktSystem(R"(PROJCS["x",GEOGCS["y"],PROJECTION["Bonne"]])");
  // The brackets balance and the text names a system, so it counts as declared even though it
  // gives no ellipsoid or parameters to compare.
  EXPECT_TRUE(unknown.Declared());
  // SameSystem is therefore not reflexive: two layers carrying this same text must not be taken to
  // share a system.
  EXPECT_FALSE(SameSystem(unknown, unknown));
}

// The description is the name found in the file, followed by the catalogue short name in
// parentheses when there is a match. A system taken from the catalogue shows its short name alone,
// and one without a match, such as Texas, shows only its own name.
TEST(DeclaredSystemTest, NamesForMessages) {
  EXPECT_EQ(DescribeSystem(ParseWktSystem(kCC46)), "RGF_1993_CC46 (CC46)");
  EXPECT_EQ(DescribeSystem(CatalogueSystem(6)), "L93");
  EXPECT_EQ(DescribeSystem(ParseWktSystem(kTexasFeet)),
            "NAD_1983_StatePlane_Texas_South_Central_FIPS_4204_Feet");
  // A CoordSys clause has no name of its own, so its text stands in for one, cut before Bounds.
  EXPECT_EQ(DescribeSystem(ParseCoordSysSystem(
                R"(CoordSys Earth Projection 10, 157, "m", 0 Bounds (-1, -1) (1, 1))")),
            R"(CoordSys Earth Projection 10, 157, "m", 0 (WebMercator))");
}

TEST(DeclaredSystemTest, DeepOrHugeTextsEndCleanly) {
  // The result is 200,000 characters opening 100,000 nested brackets, none of them closed. A
  // parser that recursed once per bracket with no limit could exhaust the stack and take the whole
  // test program down.
  std::string deep;
  for (int i = 0; i < 100000; ++i)
    deep += "A[";
  EXPECT_FALSE(ParseWktSystem(deep).Declared());
  // The clause stops before its projection number, and the next one before its parameters. Only
  // the catalogue result is checked here, not whether the clause counts as declared.
  EXPECT_EQ(FindCatalogueSystem(ParseCoordSysSystem("CoordSys Earth Projection")), -1);
  EXPECT_EQ(FindCatalogueSystem(ParseCoordSysSystem("CoordSys Earth Projection 3, 33, \"m\"")), -1);
}

// GDAL writes what its users give us: the .prj and CoordSys of layers
// reprojected with ogr2ogr must be recognised.
TEST(DeclaredSystemOracleTest, GdalWrittenSystemsAreRecognised) {
  XGEO_REQUIRE_TOOL("ogr2ogr");
  xgeo_test::TempDir dir;
  const std::string source = dir.File("point.csv");
  // The point is the false origin of Lambert 93, 3 degrees east and 46.5 north, a place that all
  // the target systems below can express.
  xgeo_test::WriteFileBytes(source, "WKT,id\n\"POINT (700000 6600000)\",1\n");
  // In order, these are Web Mercator, CC46, Lambert 93, Lambert II étendu, WGS84 degrees and
  // ETRS89 UTM 31, each with the catalogue index expected from both of the files written for it.
  const struct {
    const char* epsg;
    int32_t index;
  } systems[] = {{"EPSG:3857", 100}, {"EPSG:3946", 11}, {"EPSG:2154", 6},
                 {"EPSG:27572", 5},  {"EPSG:4326", 0},  {"EPSG:25831", 19}};
  for (const auto& s : systems) {
    // Drops the five characters of the "EPSG:" prefix, so "EPSG:3857" gives "3857" and the file
    // names contain no colon.
    const std::string code = std::string(s.epsg).substr(5);
    const std::string shp = dir.File("p" + code + ".shp");
    const std::string mif = dir.File("p" + code + ".mif");
    // A CSV file carries no coordinate system, so the source system has to be given explicitly.
    const std::string common = " -s_srs EPSG:2154 -t_srs " + std::string(s.epsg) + " ";
    ASSERT_EQ(xgeo_test::RunCommand("ogr2ogr" + common + shp + " " + source + " 2>/dev/null"), 0);
    ASSERT_EQ(xgeo_test::RunCommand("ogr2ogr -f \"MapInfo File\"" + common + mif + " " + source +
                                    " 2>/dev/null"),
              0);
    // The shapefile driver writes the .prj beside the .shp under the same base name.
    const std::string prj = xgeo_test::ReadFileBytes(dir.File("p" + code + ".prj"));
    EXPECT_EQ(FindCatalogueSystem(ParseWktSystem(prj)), s.index) << s.epsg << "\n" << prj;
    const std::string header = xgeo_test::ReadFileBytes(mif);
    const std::size_t at = header.find("CoordSys");
    ASSERT_NE(at, std::string::npos) << header;
    // Keeps the text from CoordSys to the end of its line. If no newline follows, find gives npos
    // and the oversized length makes substr run to the end of the text.
    const std::string clause = header.substr(at, header.find('\n', at) - at);
    EXPECT_EQ(FindCatalogueSystem(ParseCoordSysSystem(clause)), s.index) << s.epsg << "\n"
                                                                         << clause;
  }
}

}  // namespace
