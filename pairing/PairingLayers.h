// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <thread>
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
// The layers are written in the background, each file on its thread,
// while the run writes its other outputs (the deformation, the check
// layer): Start closes the engine's files and starts, Finish waits and
// puts every layer under its final name. A writer that goes without
// Finish (a failed run) waits for its threads and leaves its files under
// their temporary names.
class PairingLayerWriter {
 public:
  PairingLayerWriter();
  ~PairingLayerWriter();
  PairingLayerWriter(const PairingLayerWriter&) = delete;
  PairingLayerWriter& operator=(const PairingLayerWriter&) = delete;

  // files: the engine's files, each .mif followed by its .mid (read by
  // the writer until Finish); each layer is named after its file
  // ("res_vec") and written beside it, or into the database of a database
  // format. Returns the path that could not be closed, empty when started.
  [[nodiscard]] std::string Start(const std::vector<OutputFile*>& files, const OutputFormat& format,
                                  const std::string& database, int epsg);
  // Returns the path that failed, empty when every layer is committed;
  // message says why.
  [[nodiscard]] std::string Finish(std::string& message);
  bool Started() const { return !layers_.empty(); }

 private:
  struct Layer;
  void Join();

  std::vector<OutputFile*> files_;
  std::vector<std::unique_ptr<Layer>> layers_;
  std::vector<std::thread> threads_;
};
