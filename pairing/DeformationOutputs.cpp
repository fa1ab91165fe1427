// SPDX-License-Identifier: MIT
#include "pairing/DeformationOutputs.h"

#include "common/OpenGeoFile.h"
#include "pairing/ControlPoints.h"
#include "pairing/DeformationFiles.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

// Projected coordinates to the millimetre, geographic ones to about the same
// on the ground (1e-8 degree is about 1 mm).
constexpr int kProjectedDecimals = 3;
constexpr int kGeographicDecimals = 8;

}  // namespace

std::vector<std::string> DeformationOutputs::PathsFor(const std::string& result_name) {
  return {result_name + "_tinshift.json", result_name + ".points", result_name + "_gcp.txt"};
}

bool DeformationOutputs::Open(const std::string& result_name, OutputCapacity* capacity) {
  result_name_ = result_name;
  const std::vector<std::string> paths = PathsFor(result_name);
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (!files_[i].Open(paths[i], capacity)) {
      failed_path_ = paths[i];
      return false;
    }
  }
  open_ = true;
  return true;
}

bool DeformationOutputs::Write(const std::string& polygon_mif, int32_t projection,
                               const std::string& version) {
  XGeoBase base;
  XGeoClass* pairs = OpenGeoFile(base, polygon_mif);
  if (pairs == nullptr) {
    failed_path_ = polygon_mif;
    return false;
  }
  std::vector<ControlPoint> points = ControlPointsOf(*pairs);
  const std::vector<ControlTriangle> triangles = TriangulateControlPoints(points);
  point_count_ = points.size();
  triangle_count_ = triangles.size();

  DeformationHeader header;
  const std::size_t slash = result_name_.find_last_of("/\\");
  header.name = slash == std::string::npos ? result_name_ : result_name_.substr(slash + 1);
  header.version = version;
  header.epsg = ProjectionEpsgCode(projection);
  header.decimals = projection == PROJECTION_GEOGRAPHIC ? kGeographicDecimals : kProjectedDecimals;
  WriteTinShift(files_[kTinShift].Stream(), header, points, triangles);
  WriteGeoreferencerPoints(files_[kGeoreferencer].Stream(), header, points);
  WriteGdalControlPoints(files_[kGdal].Stream(), header, points);
  return Good();
}

bool DeformationOutputs::Good() const {
  for (const OutputFile& file : files_) {
    if (!file.Good()) return false;
  }
  return true;
}

std::string DeformationOutputs::FailedPath() const {
  if (!failed_path_.empty()) return failed_path_;
  for (const OutputFile& file : files_) {
    if (!file.Good()) return file.FinalPath();
  }
  return std::string();
}

void DeformationOutputs::AddFilesTo(std::vector<OutputFile*>& files) {
  if (!open_) return;
  for (OutputFile& file : files_)
    files.push_back(&file);
}
