// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/OutputFile.h"
#include "pairing/TinShiftTiles.h"

// The files that carry the deformation to other tools, beside a run's
// results: <result>_tinshift.json (PROJ), <result>.points (QGIS
// Georeferencer) and <result>_gcp.txt (GDAL's -gcp options). They are made
// from the run's polygon pairs, read back as the mover reads them, so that
// they hold the homologous points the mover uses: damaged parcels, whose
// pairs are empty, give none. A run without polygon pairs writes none.
//
// A triangulation too large for PROJ is cut into tiles instead,
// <result>_tinshift_<k>.json, with their squares in
// <result>_tinshift_tuiles.geojson.
class DeformationOutputs {
 public:
  // The final paths of a result name but the tiles': the triangulation, the
  // two point files and the tiles' index.
  static std::vector<std::string> PathsFor(const std::string& result_name);
  // The file of tile k (from 1).
  static std::string TilePath(const std::string& result_name, std::size_t k);

  // Creates the two point files under their temporary names (the
  // triangulation's are made by Write, which alone knows how many there
  // are). False, with FailedPath naming it, when one cannot be created.
  [[nodiscard]] bool Open(const std::string& result_name, OutputCapacity* capacity = nullptr);
  bool IsOpen() const { return open_; }

  // Reads the polygon pairs from polygon_mif (a MIF/MID pair, closed or
  // flushed) and writes the files in the system of catalogue index
  // projection, the triangulation in tiles when it passes max_bytes. False
  // when the pairs cannot be read or a file cannot be created or written.
  // The tiles are triangulated on up to threads threads.
  [[nodiscard]] bool Write(const std::string& polygon_mif, int32_t projection,
                           const std::string& version, std::size_t threads = 1,
                           std::size_t max_bytes = kProjTinShiftBytes);

  // How many points, triangles (over every tile) and tiles the last Write
  // gave; one tile is the whole triangulation in one file.
  std::size_t PointCount() const { return point_count_; }
  std::size_t TriangleCount() const { return triangle_count_; }
  std::size_t TileCount() const { return tile_count_; }

  bool Good() const;
  // The file that could not be created or read, or the first whose writes
  // failed; empty while all is well.
  std::string FailedPath() const;
  // Appends the open files to files (for CommitOutputs).
  void AddFilesTo(std::vector<OutputFile*>& files);

 private:
  // Creates one more triangulation file and writes text into it.
  bool WriteTriangulation(const std::string& path, const std::string& text);

  enum { kGeoreferencer, kGdal, kPointFileCount };
  std::array<OutputFile, kPointFileCount> point_files_;
  std::vector<std::unique_ptr<OutputFile>> triangulation_files_;
  OutputCapacity* capacity_ = nullptr;  // not owned
  std::string result_name_;
  std::string failed_path_;
  std::size_t point_count_ = 0;
  std::size_t triangle_count_ = 0;
  std::size_t tile_count_ = 0;
  bool open_ = false;
};
