// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ogr/XOgrMap.h"
#include "xgeo/core/XPt2D.h"

// The geometry kinds the programs write.
enum class XOgrShape { kPoint, kLine, kPolygon, kMultiPoint };

// One layer to write.
struct XOgrLayerRequest {
  std::string driver;   // GDAL driver name: "GPKG", "ESRI Shapefile", "GeoJSON", "FlatGeobuf"...
  std::string dataset;  // the file (or "PG:..." connection) to create or open
  std::string layer;    // the layer (table) name
  int epsg = 0;         // the system the coordinates are in; 0: none declared
  bool z = false;       // vertices carry an elevation
  bool m = false;       // vertices carry a measure
  // Every feature is of that shape; otherwise the layer is of any geometry
  // (which a shapefile cannot be).
  bool one_shape = false;
  XOgrShape shape = XOgrShape::kPoint;
  // With one_shape, every line has one part and every polygon one outer
  // ring (XOgrIsSingle): the layer takes the single type (LineString,
  // Polygon), as GDAL reads a shapefile's and ogr2ogr keeps it; otherwise
  // the multi type, every feature written multi. A layer of any geometry
  // gets each feature as it is.
  bool single = false;
  std::vector<XOgrField> fields;
  // The layer replaces one of the same name in an existing data source
  // (databases) instead of a new file being created.
  bool in_existing = false;
};

// One feature: its vertices (one part per size, in order), their
// elevations and measures when the layer has them, and one value per field
// as text (see XOgrWriter::Write), with its null mark.
struct XOgrFeatureData {
  XOgrShape shape = XOgrShape::kPoint;
  const std::vector<XPt2D>* points = nullptr;            // not owned
  const std::vector<std::size_t>* part_sizes = nullptr;  // not owned; null: one part
  const std::vector<double>* zs = nullptr;               // not owned; null: 0
  const std::vector<double>* ms = nullptr;               // not owned; null: 0
  const std::vector<std::string>* values = nullptr;      // not owned
  const std::vector<bool>* nulls = nullptr;              // not owned; null: none null
};

// A feature made for a layer by XOgrWriter::Make, written by Insert.
struct XOgrMadeFeature;
struct XOgrMadeDeleter {
  void operator()(XOgrMadeFeature* made) const;
};
using XOgrMade = std::unique_ptr<XOgrMadeFeature, XOgrMadeDeleter>;

// Writes one layer through GDAL. Features go in transactions of a few
// thousand where the driver has them (a GeoPackage written feature by
// feature commits each one). Values are texts read as the field's kind
// wants: integers and reals in C notation, dates as YYYYMMDD or
// YYYY/MM/DD (also with '-'), date-times as "YYYY/MM/DD HH:MM:SS",
// booleans as T/F, Y/N, 1/0 (any case); text in UTF-8.
class XOgrWriter {
 public:
  XOgrWriter();
  ~XOgrWriter();
  XOgrWriter(const XOgrWriter&) = delete;
  XOgrWriter& operator=(const XOgrWriter&) = delete;

  // Creates the data source (or opens it, in_existing) and the layer.
  [[nodiscard]] bool Create(const XOgrLayerRequest& request);
  // Make, then Insert.
  [[nodiscard]] bool Write(const XOgrFeatureData& feature);
  // The feature with its values and geometry, not yet written; null
  // before Create. Make reads only what Create set up: it may run on
  // another thread than Insert, at the same time, so that a layer's
  // features are made while the previous ones are written.
  [[nodiscard]] XOgrMade Make(const XOgrFeatureData& feature) const;
  // Writes a feature Make made; false when it cannot be (or is null).
  [[nodiscard]] bool Insert(XOgrMade feature);
  // Commits and closes; false when the data source could not be written.
  [[nodiscard]] bool Close();
  bool Good() const { return error_.empty(); }
  // What failed, in French, GDAL's words appended.
  const std::string& Error() const { return error_; }

 private:
  struct Handles;
  bool CommitBatch();

  std::unique_ptr<Handles> handles_;
  std::string error_;
  std::size_t in_batch_ = 0;
};

// True when a line of these part sizes has one part, or a polygon of these
// rings one outer ring (holes told by containment, as XOgrWriter::Write
// tells them): what XOgrLayerRequest::single asks of every feature.
bool XOgrIsSingle(const std::vector<XPt2D>& points, const std::vector<std::size_t>& part_sizes,
                  bool polygon);

// The files a driver writes for a data source path (a shapefile's .shx,
// .dbf, .prj, .cpg beside its .shp), the path itself first.
std::vector<std::string> OgrDatasetFiles(const std::string& driver, const std::string& path);
