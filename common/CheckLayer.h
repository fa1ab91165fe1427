// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/CheckFeatures.h"
#include "common/OutputFile.h"
#include "xgeo/core/XPt2D.h"

// The check layer of a run: a GeoJSON file of line features that GIS tools
// load as they are, to look at what the run did. Coordinates stay in the
// projection in force (named by a "crs" member, which GDAL and QGIS read):
// the vectors are centimetres long, and any reprojection would blur what
// the layer is there to show. Text values are converted to UTF-8 from the
// charset of the table they come from.
//
// Each feature is a line (never another geometry type), so that the layer
// opens as one table. A layer never opened takes every call and writes
// nothing (runs under --compat write no check layer). A feature is BeginFeature, its properties in
// order (the first feature's order is the layer's schema: every feature gives the same names), then
// EndFeature.
class CheckLayer {
 public:
  // Creates the file (under its temporary name) and writes the collection's
  // head; projection is a catalogue index. False when it cannot be created;
  // a head that cannot be written shows in Good.
  [[nodiscard]] bool Open(const std::string& path, int32_t projection, const std::string& charset,
                          OutputCapacity* capacity = nullptr);

  // A line through the points; null geometry when any coordinate is not
  // finite or fewer than two points are given.
  void BeginFeature(const std::vector<XPt2D>& line) { BeginFeature(line.data(), line.size()); }
  void BeginFeature(const XPt2D* line, std::size_t count);
  void Text(const char* name, const std::string& value);
  // A number with the given decimals; null when it is not finite.
  void Number(const char* name, double value, int decimals);
  void Integer(const char* name, int64_t value);
  void Null(const char* name);
  void EndFeature();

  // Features to be made elsewhere (another thread) as this layer makes
  // them, then appended with Append.
  CheckFeatures NewFeatures() const { return CheckFeatures(charset_, decimals_); }
  // Writes the features made and clears them.
  void Append(CheckFeatures& features);

  // Writes the collection's end. False when a write failed.
  [[nodiscard]] bool Finish();

  bool IsOpen() const { return open_; }
  // Appends the file to files when the layer is open (for CommitOutputs).
  void AddFileTo(std::vector<OutputFile*>& files) {
    if (open_) files.push_back(&file_);
  }
  const std::string& FinalPath() const { return file_.FinalPath(); }
  bool Good() const { return !open_ || file_.Good(); }
  std::size_t FeatureCount() const { return features_; }

  // "<base>_controle.geojson": the check layer beside the outputs of base.
  static std::string PathFor(const std::string& base);

 private:
  OutputFile file_;
  std::string charset_;
  int decimals_ = 2;
  std::size_t features_ = 0;
  bool open_ = false;
  CheckFeatures feature_{charset_, decimals_};  // the feature being made
};
