// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ogr/XOgrField.h"
#include "xgeo/core/XPt2D.h"

class XGeoBase;
class XGeoClass;
class XGeoVector;
class XOgrWriter;

// An output format of the programs: the native MIF/MID writer, or a GDAL
// driver.
struct OutputFormat {
  std::string driver;     // GDAL's driver name; empty for MIF/MID
  std::string extension;  // of the output file ("" for a database)
  bool IsMif() const { return driver.empty(); }
  bool IsDatabase() const { return !driver.empty() && extension.empty(); }
  // A layer holds one geometry kind only (a shapefile's header names it).
  bool OneShapePerLayer() const { return driver == "ESRI Shapefile"; }
};

// The formats --format names, with their short names: "MIF" (or
// "MapInfo"), "GPKG", "ESRI Shapefile" (or "SHP"), "GeoJSON", "FlatGeobuf"
// (or "FGB"), "PostgreSQL" (or "PG", "PostGIS"); case is ignored.
// Accepted: the names, one a line, for the usage and messages.
extern const char* const kOutputFormatNames;

// The format of a run's outputs. asked is the --format text; empty: MIF/MID
// when input is a shapefile or a MIF (or mif_only), else the format of the
// OGR layer read into base when it is one of the above, else GPKG. With
// mif_only (the profile's other_formats off) MIF/MID is the only format. False, with the reason on
// err (French), when asked names none or cannot be written by this build.
[[nodiscard]] bool ChooseOutputFormat(const std::string& asked, bool mif_only,
                                      const std::string& input, const XGeoBase* base,
                                      OutputFormat& format, std::string& message);

// One feature for a LayerOutput: its vertices, their part sizes (empty:
// one part), whether it is a polygon, and the feature it came from (its
// attributes, elevations and measures are written with the vertices).
struct LayerFeature {
  const XGeoVector* source = nullptr;  // not owned
  const std::vector<XPt2D>* points = nullptr;
  const std::vector<std::size_t>* part_sizes = nullptr;
  bool closed = false;
  bool multipoint = false;  // the points are one multi-point
  // Values instead of the source's attributes (one per field), when set.
  const std::vector<std::string>* values = nullptr;
};

// True when a line of these part sizes has one part, or a polygon of these
// rings one outer ring (its others holes in it): what Layout::single asks
// of every feature.
bool IsSingleShape(const std::vector<XPt2D>& points, const std::vector<std::size_t>& part_sizes,
                   bool closed);

// The same of a feature (loaded when it has several parts); false when it
// cannot be loaded.
bool IsSingleFeature(XGeoVector& feature);

// A layer written through GDAL, under the temporary names of OutputFile
// ("<stem>.partiel<ext>", every file of the format) until Commit, so that
// a failed run leaves the previous results whole. A database layer is
// written in transactions and takes its name at once (a database keeps no
// temporary names; the run that fails leaves its table for inspection).
class LayerOutput {
 public:
  LayerOutput();
  ~LayerOutput();
  LayerOutput(const LayerOutput&) = delete;
  LayerOutput& operator=(const LayerOutput&) = delete;

  // The final path of a layer named base (base + the format's extension),
  // or the data source for a database.
  static std::string PathFor(const OutputFormat& format, const std::string& base);

  // Creates the layer. fields: its fields, in the order of the values;
  // charset: of the source text (converted to UTF-8); epsg: its system;
  // z, m: the vertices carry elevations, measures; one_shape with shape
  // (0 point, 1 line, 2 polygon, 3 multi-point): every feature has that
  // geometry.
  struct Layout {
    std::vector<XOgrField> fields;
    std::string charset;
    int epsg = 0;
    bool z = false;
    bool m = false;
    int shape = -1;  // -1: several kinds; 3: multi-point
    // Every line or polygon is single (IsSingleShape): the layer takes the
    // single type, LineString or Polygon, as ogr2ogr keeps a shapefile's;
    // otherwise MultiLineString or MultiPolygon.
    bool single = false;
    // A text of blanks is null, as in a dBASE table (GDAL reads it so).
    bool blank_text_is_null = false;
  };
  [[nodiscard]] bool Open(const OutputFormat& format, const std::string& path,
                          const std::string& layer, const Layout& layout);
  // Make, then Insert.
  [[nodiscard]] bool Write(const LayerFeature& feature);
  // A feature made (values converted, geometry built), not yet written.
  struct Made;
  struct MadeDeleter {
    void operator()(Made* made) const;
  };
  using MadePtr = std::unique_ptr<Made, MadeDeleter>;
  // Make may run on one thread while Insert runs on another (one thread
  // each), so that a layer's features are made while the previous ones
  // are written; null before Open.
  MadePtr Make(const LayerFeature& feature);
  [[nodiscard]] bool Insert(MadePtr made);
  // Finishes the layer's data source (its spatial index, the last
  // transaction) without renaming it, so that layers can be finished side
  // by side; false when that failed. Commit does it when it is not done.
  [[nodiscard]] bool Close();
  // Closes the layer and puts it under its final names; false when a write,
  // the close or a rename failed (Error says which).
  [[nodiscard]] bool Commit();
  bool Good() const;
  bool IsOpen() const { return writer_ != nullptr; }
  // The file (or data source) and what went wrong, in French.
  const std::string& FinalPath() const { return final_path_; }
  std::string Error() const;
  // The temporary files that exist (a failed run's work).
  std::vector<std::string> PartialFiles() const;

 private:
  std::unique_ptr<XOgrWriter> writer_;
  OutputFormat format_;
  Layout layout_;
  std::string final_path_;
  std::string temporary_path_;
  std::string error_;
  std::vector<std::string> values_;  // reused between features
  std::vector<bool> nulls_;
  std::vector<std::string> list_;
  std::vector<double> zs_;
  std::vector<double> ms_;
};
