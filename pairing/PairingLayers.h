// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "common/LayerOutput.h"

class OutputFile;

// The vectors and polygons of a run in a GDAL format: the engine writes
// them as MIF/MID under their temporary names, then each pair is read back
// (the native reader, every object and row in file order, an object NONE
// as a feature without geometry, so that polygon pairs keep their
// positions) and written as a layer of the format; the MIF/MID files are
// removed. Coordinates are those of the MIF/MID files.
//
// files: the engine's files, each .mif followed by its .mid; each layer is
// named after its file ("res_vec") and written beside it, or into the
// database of a database format. Returns the
// path that failed, empty when every layer is committed; message says why.
[[nodiscard]] std::string WritePairingLayers(const std::vector<OutputFile*>& files,
                                             const OutputFormat& format,
                                             const std::string& result_name,
                                             const std::string& database, int epsg,
                                             std::string& message);
