// SPDX-License-Identifier: MIT
#include "pairing/DeformationOutputs.h"

#include <algorithm>

#include "common/OpenGeoFile.h"
#include "common/ParallelRanges.h"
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

// The order is relied on by position: Open takes entries 1 and 2 for the point files, and Write
// takes the front for a triangulation in one file and the back for the tiles' index.
std::vector<std::string> DeformationOutputs::PathsFor(const std::string& result_name) {
  return {result_name + "_tinshift.json", result_name + ".points", result_name + "_gcp.txt",
          result_name + "_tinshift_tuiles.geojson"};
}

// With result name "run" and k = 1 this gives run_tinshift_1.json; Write counts its tiles from 0
// and passes k + 1.
std::string DeformationOutputs::TilePath(const std::string& result_name, std::size_t k) {
  return result_name + "_tinshift_" + std::to_string(k) + ".json";
}

// Must come before Write, which relies on the result name and capacity kept here and on the open
// point files. open_ is set only once both files are open, so after a failure AddFilesTo hands
// over nothing.
bool DeformationOutputs::Open(const std::string& result_name, OutputCapacity* capacity) {
  result_name_ = result_name;
  capacity_ = capacity;
  const std::vector<std::string> paths = PathsFor(result_name);
  // Listed in the order of the enum: kGeoreferencer (0) gets the .points path and kGdal (1) the
  // _gcp.txt one. Write picks the streams by the same values.
  const std::string* point_paths[kPointFileCount] = {&paths[1], &paths[2]};
  for (std::size_t i = 0; i < point_files_.size(); ++i) {
    if (!point_files_[i].Open(*point_paths[i], capacity)) {
      failed_path_ = *point_paths[i];
      return false;
    }
  }
  open_ = true;
  return true;
}

// False means only that the file could not be created. A failed write is left in the file's own
// state, where Good finds it at the end of Write.
bool DeformationOutputs::WriteTriangulation(const std::string& path, const std::string& text) {
  auto file = std::make_unique<OutputFile>();
  if (!file->Open(path, capacity_)) {
    failed_path_ = path;
    return false;
  }
  file->Stream().write(text.data(), static_cast<std::streamsize>(text.size()));
  triangulation_files_.push_back(std::move(file));
  return true;
}

bool DeformationOutputs::Write(const std::string& polygon_mif, int32_t projection,
                               const std::string& version, std::size_t threads,
                               std::size_t max_bytes) {
  XGeoBase base;
  // The pairs' geometry alone is read: rows written unprotected may not
  // follow the objects.
  base.SetGeometryOnly(true);
  XGeoClass* pairs = OpenGeoFile(base, polygon_mif);
  if (pairs == nullptr) {
    failed_path_ = polygon_mif;
    return false;
  }
  const std::vector<ControlPoint> points = ControlPointsOf(*pairs);

  DeformationHeader header;
  // The header's name is the last path component, with either kind of slash accepted: "out/run"
  // gives "run", and a name without a slash is kept whole.
  const std::size_t slash = result_name_.find_last_of("/\\");
  header.name = slash == std::string::npos ? result_name_ : result_name_.substr(slash + 1);
  header.version = version;
  header.epsg = ProjectionEpsgCode(projection);
  header.decimals = projection == PROJECTION_GEOGRAPHIC ? kGeographicDecimals : kProjectedDecimals;

  const auto write_points = [&](std::size_t file) {
    if (file == kGeoreferencer)
      WriteGeoreferencerPoints(point_files_[kGeoreferencer].Stream(), header, points);
    else
      WriteGdalControlPoints(point_files_[kGdal].Stream(), header, points);
  };
  // The point files need the points alone: they are written while the
  // tiles are triangulated, unless the files share a capacity, which is
  // then charged in the files' order.
  const bool aside = capacity_ == nullptr;
  std::vector<TinShiftTile> tiles;
  constexpr std::size_t kTasks = kPointFileCount + 1;
  RunInRanges(aside ? std::min(threads, kTasks) : 1, aside ? kTasks : 1,
              [&](std::size_t begin, std::size_t end, std::size_t) {
                for (std::size_t task = begin; task < end; ++task) {
                  if (task == 0)
                    tiles = TinShiftTiles(points, header, max_bytes, threads);
                  else
                    write_points(task - 1);
                }
              });
  // The counts are set before the triangulation files are made, so they describe what was computed
  // even when one of those files fails.
  point_count_ = points.size();
  tile_count_ = tiles.size();
  triangle_count_ = 0;
  for (const TinShiftTile& tile : tiles)
    triangle_count_ += tile.triangles;
  // A single tile takes the plain _tinshift.json name and has no index. Any other count, zero
  // included, goes through the numbered files and ends with an index.
  if (tiles.size() == 1) {
    if (!WriteTriangulation(PathsFor(result_name_).front(), tiles.front().text)) return false;
  } else {
    std::vector<std::string> names;
    for (std::size_t k = 0; k < tiles.size(); ++k) {
      const std::string path = TilePath(result_name_, k + 1);
      if (!WriteTriangulation(path, tiles[k].text)) return false;
      // The index receives bare file names, without their directory, in the order of tiles, so
      // that names[k] belongs to tiles[k].
      const std::size_t tile_slash = path.find_last_of("/\\");
      names.push_back(tile_slash == std::string::npos ? path : path.substr(tile_slash + 1));
    }
    if (!WriteTriangulation(PathsFor(result_name_).back(), TinShiftTileIndex(tiles, header, names)))
      return false;
  }
  // These writes were put off so that the shared capacity is charged for the triangulation first,
  // then for the point files, as PathsFor lists them.
  if (!aside) {
    for (std::size_t file = 0; file < kPointFileCount; ++file)
      write_points(file);
  }
  return Good();
}

bool DeformationOutputs::Good() const {
  for (const OutputFile& file : point_files_) {
    if (!file.Good()) return false;
  }
  for (const auto& file : triangulation_files_) {
    if (!file->Good()) return false;
  }
  return true;
}

// A path recorded when a file could not be opened or read wins over write failures; those are then
// looked for in the order Good checks the files.
std::string DeformationOutputs::FailedPath() const {
  if (!failed_path_.empty()) return failed_path_;
  for (const OutputFile& file : point_files_) {
    if (!file.Good()) return file.FinalPath();
  }
  for (const auto& file : triangulation_files_) {
    if (!file->Good()) return file->FinalPath();
  }
  return std::string();
}

// The pointers stay owned by this object, some of them pointing into its own array, so it must
// outlive their use by the caller. Call it after Write, or the triangulation files are missing
// from the list.
void DeformationOutputs::AddFilesTo(std::vector<OutputFile*>& files) {
  if (!open_) return;
  for (OutputFile& file : point_files_)
    files.push_back(&file);
  for (const auto& file : triangulation_files_)
    files.push_back(file.get());
}
