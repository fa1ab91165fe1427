// SPDX-License-Identifier: MIT
// Reads a point from XML (pugixml underneath) and names its projection from
// the catalogue: enough to need the umbrella header, the library and its
// dependency.

#include <cstdio>
#include <string>
#include <vector>

#include "xgeo/xgeo.h"

int main() {
  const std::string text =
      "<points proj=\"x\"><point><x>700000</x><y>6600000</y></point>"
      "<point><x>1</x><y>2</y></point></points>";
  XParserXML parser;
  std::string error;
  if (!XmlLoadString(text, parser, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::vector<XParserXML> points;
  const uint32_t count = parser.FindAll("/points/point", points);
  const int32_t lambert93 = FindProjection("L93");
  if (count == 0 || lambert93 < 0) return 1;
  std::printf("%s %.2f %.2f %u\n", ProjectionShortName(lambert93).c_str(),
              points[0].ReadDouble("/point/x"), points[0].ReadDouble("/point/y"),
              static_cast<unsigned>(count));
  return 0;
}
