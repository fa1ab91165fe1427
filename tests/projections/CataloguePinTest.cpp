// SPDX-License-Identifier: MIT
// Every value of the catalogue, pinned: data/catalogue.tsv holds one line
// per index (0 to 115), tab-separated: index, short name, EPSG code, long
// name (Windows-1252 bytes, for each program), CoordSys clause, and the
// clause its system is compared with. A change to any of them must change
// the file too. With XGEO_WRITE_CATALOGUE=PATH the test writes what the
// catalogue gives to PATH, to review a deliberate change.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestSupport.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

std::string CatalogueText() {
  std::string text;
  for (int32_t i = 0; i < PROJECTION_COUNT; ++i) {
    text += std::to_string(i) + "\t" + ProjectionShortName(i) + "\t" +
            std::to_string(ProjectionEpsgCode(i)) + "\t" + ProjectionLongName(i) + "\t" +
            ProjectionLongName(i, XProjectionProgram::Mover) + "\t" + ProjectionCoordSys(i) + "\t" +
            ProjectionSystemClause(i) + "\n";
  }
  return text;
}

TEST(CataloguePinTest, EveryValueAsPinned) {
  const std::string given = CatalogueText();
  if (const char* path = std::getenv("XGEO_WRITE_CATALOGUE")) std::ofstream(path) << given;
  const std::string pinned =
      xgeo_test::ReadFileBytes(xgeo_test::FixturePath("projections/data/catalogue.tsv"));
  ASSERT_FALSE(pinned.empty());
  std::istringstream want(pinned);
  std::istringstream got(given);
  std::string want_line, got_line;
  int line = 0;
  while (std::getline(want, want_line)) {
    ++line;
    ASSERT_TRUE(std::getline(got, got_line)) << "line " << line;
    EXPECT_EQ(got_line, want_line) << "line " << line;
  }
  EXPECT_FALSE(std::getline(got, got_line)) << "more entries than pinned: " << got_line;
  EXPECT_EQ(line, PROJECTION_COUNT);
}

}  // namespace
