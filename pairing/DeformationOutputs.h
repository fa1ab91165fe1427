// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/OutputFile.h"

// The files that carry the deformation to other tools, beside a run's
// results: <result>_tinshift.json (PROJ), <result>.points (QGIS
// Georeferencer) and <result>_gcp.txt (GDAL's -gcp options). They are made
// from the run's polygon pairs, read back as the mover reads them, so that
// they hold the homologous points the mover uses: damaged parcels, whose
// pairs are empty, give none. A run without polygon pairs writes none.
class DeformationOutputs {
 public:
  // The three final paths for a result name.
  static std::vector<std::string> PathsFor(const std::string& result_name);

  // Creates the three files under their temporary names. False, with
  // FailedPath naming it, when one cannot be created.
  [[nodiscard]] bool Open(const std::string& result_name, OutputCapacity* capacity = nullptr);
  bool IsOpen() const { return open_; }

  // Reads the polygon pairs from polygon_mif (a MIF/MID pair, closed or
  // flushed) and writes the three files in the system of catalogue index
  // projection. False when the pairs cannot be read or a write failed.
  [[nodiscard]] bool Write(const std::string& polygon_mif, int32_t projection,
                           const std::string& version);

  // How many points and triangles the last Write gave.
  std::size_t PointCount() const { return point_count_; }
  std::size_t TriangleCount() const { return triangle_count_; }

  bool Good() const;
  // The file that could not be created or read, or the first whose writes
  // failed; empty while all is well.
  std::string FailedPath() const;
  // Appends the open files to files (for CommitOutputs).
  void AddFilesTo(std::vector<OutputFile*>& files);

 private:
  enum { kTinShift, kGeoreferencer, kGdal, kFileCount };
  std::array<OutputFile, kFileCount> files_;
  std::string result_name_;
  std::string failed_path_;
  std::size_t point_count_ = 0;
  std::size_t triangle_count_ = 0;
  bool open_ = false;
};
