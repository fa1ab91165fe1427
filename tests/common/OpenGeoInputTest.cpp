// SPDX-License-Identifier: MIT
// An input that cannot be opened because it is not there: the message says
// what was likely meant when a file of the same name in another format lies
// beside it (the pairing writes its pairs in the format of its input, so
// res_poly.gpkg is there where res_poly.mif was typed), or when the path
// separates its folders by backslashes where the system wants '/'.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/OpenGeoFile.h"
#include "support/TestSupport.h"
#include "xgeo/model/XGeoBase.h"

namespace {

struct MissingCase {
  const char* name;
  std::vector<std::string> beside;  // files made in the folder, empty
  std::string asked;                // the input named, in the folder
  std::string hint;  // after "Ouverture impossible de <folder>/<asked>"; @ the folder
  bool needs_gdal;   // the hint names a format only GDAL reads
};

std::string CaseName(const ::testing::TestParamInfo<MissingCase>& info) {
  return info.param.name;
}

std::string Replaced(std::string text, const std::string& folder) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@'))
    text.replace(at, 1, folder);
  return text;
}

class MissingInputTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingInputTest, SaysWhatWasMeant) {
  const MissingCase& c = GetParam();
  xgeo_test::TempDir dir;
  const std::string folder = dir.Path().string();
  for (const std::string& name : c.beside)
    xgeo_test::WriteFileBytes(dir.File(name), "");
  XGeoBase base;
  std::ostringstream out;
  const OpenedInput input = OpenGeoInput(base, folder + "/" + c.asked, -1, out);
  EXPECT_EQ(input.cls, nullptr);
  const std::string hint = c.needs_gdal && !HasOgr() ? std::string() : Replaced(c.hint, folder);
  EXPECT_EQ(input.message, "Ouverture impossible de " + folder + "/" + c.asked + hint);
  EXPECT_EQ(out.str(), "");
}

const MissingCase kCases[] = {
    // Nothing to say: the message of earlier versions.
    {"NothingBeside", {"autre.gpkg"}, "res_poly.mif", "", false},
    {"GeoPackageBeside",
     {"res_poly.gpkg"},
     "res_poly.mif",
     " : fichier absent, mais @/res_poly.gpkg existe",
     true},
    {"ShapefileBeside",
     {"batiments.shp", "batiments.dbf"},
     "batiments.mif",
     " : fichier absent, mais @/batiments.shp existe",
     false},
    {"LayerNamedOfAMissingFile",
     {"res_poly.gpkg"},
     "res_poly.geojson|layername=res_poly",
     " : fichier absent, mais @/res_poly.gpkg existe",
     true},
#ifndef _WIN32
    {"BackslashesBetweenFolders",
     {},
     "res\\res_poly.mif",
     " : fichier absent (les dossiers se separent par / et non par \\)",
     false},
#endif
};

INSTANTIATE_TEST_SUITE_P(Inputs, MissingInputTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
