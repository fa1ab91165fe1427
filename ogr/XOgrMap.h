// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ogr/XOgrField.h"
#include "ogr/XOgrSourceName.h"
#include "xgeo/model/XGeoArrays.h"
#include "xgeo/model/XGeoAttribut.h"
#include "xgeo/model/XGeoMap.h"

// How a layer is read.
struct XOgrOpenRequest {
  std::string source;  // as ParseOgrSourceName reads it (ogr/XOgrSourceName.h)
  // A system every geometry is reprojected into on the way in (anything
  // OGRSpatialReference::SetFromUserInput takes, "EPSG:2154"); empty: kept.
  std::string target_system;
  // A feature without geometry makes a feature of the model all the same
  // (STATE_NO_GEOMETRY), in its place; by default it makes none.
  bool geometryless_kept = false;
};

// What went wrong in XOgrMap::Open.
enum class XOgrOpenStatus {
  kOk,
  kNotVector,  // no GDAL vector driver opens the source
  kNoLayer,    // no such layer, or several and none named
  kFailed,     // read or reprojection failed
};

// The map of one OGR layer. Open reads the layer once, front to back (the
// one access every driver does well, PostGIS included): per feature its
// attribute values as text with a null mark, and its vertices, parts and
// elevations into the map's arrays; the features keep their frame and
// counts and are loaded from those arrays on demand, like the other
// readers' features. Curves are read as their line approximation; a
// feature without geometry makes no feature, as a null shape does.
//
// Values read as the native readers give them: integers in decimal, reals
// in the shortest text that reads back to the same double, dates as
// YYYYMMDD and booleans as T/F (as in a dBASE table), date-times as
// "YYYY/MM/DD HH:MM:SS", null as the empty text. Text is UTF-8.
class XOgrMap : public XGeoMap {
 public:
  XOgrMap();
  ~XOgrMap() override;

  [[nodiscard]] XOgrOpenStatus Open(const XOgrOpenRequest& request);
  // Why Open failed, in French (GDAL's own message appended).
  const std::string& Error() const { return error_; }

  const std::vector<XOgrField>& Fields() const { return fields_; }
  // One schema attribute per field.
  std::vector<XGeoAttribut> Attributes() const;
  // Replaces the list by field name, value, ... of record index.
  [[nodiscard]] bool ReadValues(int32_t record, std::vector<std::string>& list) const;
  // True when field of record index is null.
  bool IsNull(int32_t record, std::size_t field) const;
  // Measures of the feature of record index, one per vertex; empty when
  // the layer has none.
  std::vector<double> Measures(int32_t record) const;
  bool HasMeasures() const { return has_m_; }

  // The layer's system as WKT (before any reprojection), empty when it
  // declares none; its EPSG code when it has one (0 otherwise).
  const std::string& SystemWkt() const { return system_wkt_; }
  int SystemEpsg() const { return system_epsg_; }
  bool Reprojected() const { return reprojected_; }
  const std::string& LayerName() const { return layer_name_; }
  const std::string& DriverName() const { return driver_name_; }
  // The OGR geometry type of the layer (OGRwkbGeometryType), for writers.
  int GeometryType() const { return geometry_type_; }
  int32_t RecordCount() const { return static_cast<int32_t>(value_start_.size()); }

  // Fills the arrays of the feature of record index from the map's copy:
  // pts always, parts and zs when given. False when the record has no
  // geometry or an allocation fails.
  [[nodiscard]] bool FillArrays(int32_t record, XGeoPtArray& pts, XGeoPartArray* parts,
                                XGeoZArray* zs) const;

 private:
  struct Shape {
    std::size_t first_pt = 0;  // in pts_ (pairs) and zs_
    uint32_t nb_pt = 0;
    std::size_t first_part = 0;  // in parts_
    uint32_t nb_part = 0;
    // A vertex with an x or y that is not a finite number: the feature
    // never loads, as in the native readers.
    bool non_finite = false;
  };
  class Reader;

  std::vector<XOgrField> fields_;
  std::vector<std::string> values_;       // record-major, one per field
  std::vector<std::size_t> value_start_;  // per record, into values_
  std::vector<bool> nulls_;               // as values_
  std::vector<Shape> shapes_;             // per record
  std::vector<double> pts_;
  std::vector<double> zs_;
  std::vector<double> ms_;
  std::vector<uint32_t> parts_;
  bool has_z_ = false;
  bool has_m_ = false;
  bool reprojected_ = false;
  bool geometryless_kept_ = false;
  int geometry_type_ = 0;
  int system_epsg_ = 0;
  std::string system_wkt_;
  std::string layer_name_;
  std::string driver_name_;
  std::string error_;
};
