// SPDX-License-Identifier: MIT
// Output files of the pairing engine: deformation vectors and paired
// polygons as MapInfo MIF/MID.
#include <algorithm>
#include <cmath>

#include "common/MifMidOutput.h"
#include "pairing/PairingEngine.h"

namespace {

// The link value, the before part and the pair's position (vectors) or 0/1
// for the before/after polygon (regions).
const std::vector<MifColumn>& PairingColumns() {
  static const std::vector<MifColumn> columns = {
      {"JOINT_VALUE", "char (40)"}, {"PART", "Integer"}, {"NUM", "Integer"}};
  return columns;
}

}  // namespace

bool PairingEngine::OpenOutputs(const std::string& base_name, bool polygons,
                                const MifOutputOptions& options) {
  polygon_writing_ = polygons;
  output_options_ = options;
  failed_output_.clear();
  // Every file is created before any header is written.
  if (!vectors_.Open(base_name + "_vec", options)) {
    failed_output_ = vectors_.FailedPath();
    return false;
  }
  if (polygons && !polygons_.Open(base_name + "_poly", options)) {
    failed_output_ = polygons_.FailedPath();
    return false;
  }
  bool written =
      vectors_.Writer().WriteHeader() && vectors_.Writer().WriteColumns(PairingColumns());
  if (polygons) {
    written = written && polygons_.Writer().WriteHeader() &&
              polygons_.Writer().WriteColumns(PairingColumns());
  }
  // A header that cannot be written is reported by OutputsGood.
  (void)written;
  return true;
}

bool PairingEngine::OutputsGood() {
  if (!vectors_.Good()) {
    failed_output_ = vectors_.FailedPath();
    return false;
  }
  if (polygon_writing_ && !polygons_.Good()) {
    failed_output_ = polygons_.FailedPath();
    return false;
  }
  return true;
}

std::vector<OutputFile*> PairingEngine::OutputFiles() {
  std::vector<OutputFile*> files = vectors_.Files();
  if (polygon_writing_) {
    for (OutputFile* file : polygons_.Files())
      files.push_back(file);
  }
  return files;
}

std::vector<std::string> PairingEngine::OutputWarnings() const {
  std::vector<std::string> lines = WriterWarnings(vectors_.Writer());
  if (polygon_writing_) {
    for (const std::string& line : WriterWarnings(polygons_.Writer()))
      lines.push_back(line);
  }
  return lines;
}

bool PairingEngine::WriteVectors(const std::string& key, uint32_t part) {
  return WriteVectorsOf(key, part, homologous_before_, homologous_after_);
}

bool PairingEngine::WriteVectorsOf(const std::string& key, uint32_t part,
                                   const std::vector<XPt2D>& before,
                                   const std::vector<XPt2D>& after) {
  if (before.size() != after.size()) return false;
  MifMidWriter& writer = VectorWriter();
  record_parts_.assign(1, 2);
  for (std::size_t i = 0; i < before.size(); ++i) {
    const XPt2D& b = before[i];
    const XPt2D& a = after[i];
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    // NUM keeps the pair's position, so short and left-out vectors leave
    // gaps. A non-finite length is never greater: such a vector is not
    // written.
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > min_vector_size_)) continue;
    if (i < left_out_.size() && left_out_[i] != 0) continue;
    if (vector_observer_) vector_observer_({key, part, i, b, a, length});
    record_points_.assign({b, a});
    (void)writer.WriteObject(MifObject::kPline, record_points_, record_parts_);
    row_.assign({key, std::to_string(part), std::to_string(i)});
    (void)writer.WriteRow(row_);
  }
  return true;
}

void PairingEngine::WriteRegion(const std::vector<XPt2D>& points, bool empty) {
  record_parts_.clear();
  if (!empty) {
    for (const int32_t size : polygon_sizes_)
      record_parts_.push_back(static_cast<std::size_t>(std::max(size, 0)));
  }
  (void)PolygonWriter().WriteObject(MifObject::kRegion, points, record_parts_);
}

bool PairingEngine::WritePolygons(const std::string& key) {
  if (!polygon_writing_) return true;
  // The mover reads the polygons as before/after pairs: both go empty
  // together, so that the pairs stay in step.
  MifMidWriter& writer = PolygonWriter();
  const bool empty =
      writer.Protection() && (!AllFinite(polygons_before_) || !AllFinite(polygons_after_));
  if (empty) Message("Coordonnees non finies, polygones ecrits vides pour ", key);
  WriteRegion(polygons_before_, empty);
  row_.assign({key, "0", "0"});
  (void)writer.WriteRow(row_);
  WriteRegion(polygons_after_, empty);
  row_.assign({key, "0", "1"});
  (void)writer.WriteRow(row_);
  return true;
}
