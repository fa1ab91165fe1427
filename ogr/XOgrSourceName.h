// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// A layer named on the command line: the data source GDAL opens (a file, a
// folder, "PG:dbname=..."), then, after "|layername=", the layer (GDAL's
// and QGIS's own notation); without one, the source must hold a single
// layer. Free of GDAL, so that a build without it still tells a layer name
// from a file name.
struct XOgrSourceName {
  std::string dataset;
  std::string layer;
};

inline constexpr const char* kOgrLayerKey = "|layername=";

inline XOgrSourceName ParseOgrSourceName(const std::string& text) {
  XOgrSourceName name;
  const std::size_t key = text.find(kOgrLayerKey);
  name.dataset = text.substr(0, key);
  if (key != std::string::npos) name.layer = text.substr(key + std::string(kOgrLayerKey).size());
  return name;
}
