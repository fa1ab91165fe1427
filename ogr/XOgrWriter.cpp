// SPDX-License-Identifier: MIT
#include "ogr/XOgrWriter.h"

#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "ogr/XGpkgRtree.h"
#include "ogr/XOgrError.h"

namespace {

// Features per transaction: large enough that a GeoPackage's commits cost
// nothing, small enough that a failure is found early.
constexpr std::size_t kBatch = 20000;

OGRFieldType TypeOf(XOgrFieldKind kind, OGRFieldSubType& subtype) {
  subtype = OFSTNone;
  switch (kind) {
    case XOgrFieldKind::Integer:
      return OFTInteger;
    case XOgrFieldKind::Integer64:
      return OFTInteger64;
    case XOgrFieldKind::Real:
      return OFTReal;
    case XOgrFieldKind::Date:
      return OFTDate;
    case XOgrFieldKind::DateTime:
      return OFTDateTime;
    case XOgrFieldKind::Boolean:
      subtype = OFSTBoolean;
      return OFTInteger;
    case XOgrFieldKind::String:
      break;
  }
  return OFTString;
}

OGRwkbGeometryType LayerType(XOgrShape shape, bool single, bool z, bool m) {
  OGRwkbGeometryType type = wkbUnknown;
  switch (shape) {
    case XOgrShape::kPoint:
      type = wkbPoint;
      break;
    case XOgrShape::kLine:
      type = single ? wkbLineString : wkbMultiLineString;
      break;
    case XOgrShape::kPolygon:
      type = single ? wkbPolygon : wkbMultiPolygon;
      break;
    case XOgrShape::kMultiPoint:
      type = wkbMultiPoint;
      break;
  }
  return OGR_GT_SetModifier(type, z, m);
}

// The polygon or multi-polygon of rings (each a polygon of one ring,
// owned by the result): rings are told apart by containment, whatever
// their orientation (shapefiles turn outer rings clockwise, GeoPackages
// the other way); the programs keep no record of which ring is a hole.
std::unique_ptr<OGRGeometry> OrganizedRings(std::vector<OGRGeometry*>& rings) {
  if (rings.size() == 1) return std::unique_ptr<OGRGeometry>(rings.front());
  int valid = 0;
  return std::unique_ptr<OGRGeometry>(OGRGeometryFactory::organizePolygons(
      rings.data(), static_cast<int>(rings.size()), &valid, nullptr));
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// dBASE writes a missing number as blanks or asterisks.
bool MissingNumber(const std::string& text) {
  return text.empty() || text.find_first_not_of('*') == std::string::npos;
}

// Sets field i from its text; false when the text is not of the field's kind
// (the field is then left null).
bool SetValue(OGRFeature& feature, int i, XOgrFieldKind kind, const std::string& raw) {
  const std::string text = kind == XOgrFieldKind::String ? raw : Trimmed(raw);
  switch (kind) {
    case XOgrFieldKind::Integer:
    case XOgrFieldKind::Integer64: {
      if (MissingNumber(text)) return true;
      char* end = nullptr;
      const long long v = std::strtoll(text.c_str(), &end, 10);
      // A decimal point in an integer column: what a dBASE N field of no
      // decimals may still hold ("12.").
      if (*end != '\0' && *end != '.') return false;
      feature.SetField(i, static_cast<GIntBig>(v));
      return true;
    }
    case XOgrFieldKind::Real: {
      if (MissingNumber(text)) return true;
      char* end = nullptr;
      const double v = std::strtod(text.c_str(), &end);
      if (*end != '\0') return false;
      feature.SetField(i, v);
      return true;
    }
    case XOgrFieldKind::Boolean: {
      if (text.empty() || text == "?") return true;
      const char c = text[0];
      if (std::strchr("TtYyOo1", c) != nullptr) {
        feature.SetField(i, 1);
      } else if (std::strchr("FfNn0", c) != nullptr) {
        feature.SetField(i, 0);
      } else {
        return false;
      }
      return true;
    }
    case XOgrFieldKind::Date:
    case XOgrFieldKind::DateTime: {
      std::string digits;
      for (const char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c);
      if (digits.empty() || digits.find_first_not_of('0') == std::string::npos) return true;
      if (digits.size() < 8) return false;
      const int year = std::atoi(digits.substr(0, 4).c_str());
      const int month = std::atoi(digits.substr(4, 2).c_str());
      const int day = std::atoi(digits.substr(6, 2).c_str());
      int hour = 0;
      int minute = 0;
      float second = 0;
      if (kind == XOgrFieldKind::DateTime && digits.size() >= 14) {
        hour = std::atoi(digits.substr(8, 2).c_str());
        minute = std::atoi(digits.substr(10, 2).c_str());
        second = static_cast<float>(std::atof(digits.substr(12).insert(2, ".").c_str()));
      }
      if (month < 1 || month > 12 || day < 1 || day > 31) return false;
      feature.SetField(i, year, month, day, hour, minute, second, 0);
      return true;
    }
    case XOgrFieldKind::String:
      feature.SetField(i, text.c_str());
      return true;
  }
  return false;
}

// Whether this GDAL's FlatGeobuf writer keeps a feature without geometry.
// GDAL 3.6 drops it without a word, null or empty, spatial index or not,
// which would lose a moved record and shift the pairs of a polygon pair
// file read by position; later versions may keep it. Asked of GDAL itself,
// once, with one such feature written to memory and read back.
bool TryFlatGeobufKeepsGeometryless() {
  const char* const path = "/vsimem/tarvo_geometryless_probe.fgb";
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("FlatGeobuf");
  if (driver == nullptr) return false;
  {
    GDALDatasetUniquePtr dataset(driver->Create(path, 0, 0, 0, GDT_Unknown, nullptr));
    if (dataset == nullptr) return false;
    CPLStringList options;
    options.SetNameValue("SPATIAL_INDEX", "NO");
    OGRLayer* layer = dataset->CreateLayer("probe", nullptr, wkbPolygon, options.List());
    if (layer == nullptr) return false;
    OGRFeatureUniquePtr feature(OGRFeature::CreateFeature(layer->GetLayerDefn()));
    if (layer->CreateFeature(feature.get()) != OGRERR_NONE) return false;
  }
  GIntBig count = 0;
  {
    GDALDatasetUniquePtr dataset(
        GDALDataset::Open(path, GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    if (dataset != nullptr && dataset->GetLayerCount() == 1)
      count = dataset->GetLayer(0)->GetFeatureCount(TRUE);
  }
  VSIUnlink(path);
  return count == 1;
}

bool FlatGeobufKeepsGeometryless() {
  static const bool keeps = [] {
    XOgrErrorCapture quiet;  // what the probe makes GDAL say is no one's concern
    return TryFlatGeobufKeepsGeometryless();
  }();
  return keeps;
}

}  // namespace

struct XOgrWriter::Handles {
  GDALDatasetUniquePtr dataset;
  OGRLayer* layer = nullptr;  // not owned: belongs to the dataset
  std::vector<XOgrField> fields;
  bool z = false;
  bool m = false;
  bool transactions = false;
  // The GeoPackage's spatial index is packed at Close from the boxes of
  // the features written (see XGpkgRtree.h).
  bool bulk_index = false;
  std::string saved_trigger;
  std::vector<XRtreeBox> boxes;
  // Rings written as given: GDAL 3.6 rewinding a shapefile polygon on write
  // takes a hole whose elevations differ from its outer ring's for an outer
  // ring. The programs' rings already turn as a shapefile wants.
  bool rings_as_given = false;
  // Every line or polygon written as a multi one (the layer's type).
  bool multi = false;
  // A feature without geometry cannot be written: the driver would drop
  // it (FlatGeobuf, see FlatGeobufKeepsGeometryless).
  bool refuses_geometryless = false;
  // The layer's definition, which features are made from (possibly on
  // another thread than the one writing them: it no longer changes).
  OGRFeatureDefn* defn = nullptr;  // not owned: belongs to the layer
};

bool XOgrIsSingle(const std::vector<XPt2D>& points, const std::vector<std::size_t>& part_sizes,
                  bool polygon) {
  if (part_sizes.size() < 2) return true;
  if (!polygon) return false;
  std::vector<OGRGeometry*> rings;
  std::size_t next = 0;
  for (const std::size_t size : part_sizes) {
    auto ring = std::make_unique<OGRLinearRing>();
    for (std::size_t k = 0; k < size && next < points.size(); ++k, ++next)
      ring->addPoint(points[next].x, points[next].y);
    auto one = new OGRPolygon();
    one->addRingDirectly(ring.release());
    rings.push_back(one);
  }
  const std::unique_ptr<OGRGeometry> organized = OrganizedRings(rings);
  return organized != nullptr && wkbFlatten(organized->getGeometryType()) == wkbPolygon;
}

XOgrWriter::XOgrWriter() = default;
XOgrWriter::~XOgrWriter() {
  if (handles_ != nullptr) (void)Close();
}

std::vector<std::string> OgrDatasetFiles(const std::string& driver, const std::string& path) {
  std::vector<std::string> files = {path};
  if (driver != "ESRI Shapefile") return files;
  const std::size_t dot = path.find_last_of('.');
  const std::string stem = path.substr(0, dot);
  for (const char* ext : {".shx", ".dbf", ".prj", ".cpg"})
    files.push_back(stem + ext);
  return files;
}

bool XOgrWriter::Create(const XOgrLayerRequest& request) {
  XOgrErrorCapture capture;
  OgrRegisterDrivers();
  handles_ = std::make_unique<Handles>();
  handles_->fields = request.fields;
  handles_->z = request.z;
  handles_->m = request.m;
  if (request.in_existing) {
    handles_->dataset.reset(GDALDataset::Open(
        request.dataset.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
  } else {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(request.driver.c_str());
    if (driver == nullptr) {
      error_ = "pilote GDAL " + request.driver + " absent";
      return false;
    }
    handles_->dataset.reset(driver->Create(request.dataset.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  }
  if (handles_->dataset == nullptr) {
    error_ = "creation impossible" + capture.Suffix();
    return false;
  }
  OGRSpatialReference system;
  const bool has_system = request.epsg > 0 && system.importFromEPSG(request.epsg) == OGRERR_NONE;
  if (has_system) system.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  CPLStringList options;
  if (request.driver == "ESRI Shapefile") options.SetNameValue("ENCODING", "UTF-8");
  if (request.in_existing) options.SetNameValue("OVERWRITE", "YES");
  // Its spatial index would reorder the features: polygon pairs are read
  // by position.
  if (request.driver == "FlatGeobuf") options.SetNameValue("SPATIAL_INDEX", "NO");
  handles_->refuses_geometryless = request.driver == "FlatGeobuf" && !FlatGeobufKeepsGeometryless();
  handles_->rings_as_given = request.driver == "ESRI Shapefile" && request.z;
  // A GeoPackage's R-tree filled one insert at a time costs more than the
  // rest of the write: it is packed once, at Close.
  handles_->bulk_index = request.driver == "GPKG" && !request.in_existing;
  if (handles_->bulk_index) options.SetNameValue("SPATIAL_INDEX", "NO");
  // A layer of several kinds of geometry gets the generic type.
  const OGRwkbGeometryType type =
      request.one_shape ? LayerType(request.shape, request.single, request.z, request.m)
                        : OGR_GT_SetModifier(wkbUnknown, request.z, request.m);
  handles_->multi = OGR_GT_IsSubClassOf(wkbFlatten(type), wkbGeometryCollection) != 0 &&
                    request.shape != XOgrShape::kMultiPoint;
  // Read by the shapefile layer when it is made.
  std::optional<CPLConfigOptionSetter> rings;
  if (handles_->rings_as_given) rings.emplace("SHAPE_REWIND_ON_WRITE", "NO", true);
  handles_->layer = handles_->dataset->CreateLayer(
      request.layer.c_str(), has_system ? &system : nullptr, type, options.List());
  if (handles_->layer == nullptr) {
    error_ = "creation impossible de la couche " + request.layer + capture.Suffix();
    return false;
  }
  for (const XOgrField& field : request.fields) {
    OGRFieldSubType subtype = OFSTNone;
    OGRFieldDefn defn(field.name.c_str(), TypeOf(field.kind, subtype));
    defn.SetSubType(subtype);
    if (field.width > 0) defn.SetWidth(field.width);
    if (field.precision > 0) defn.SetPrecision(field.precision);
    if (handles_->layer->CreateField(&defn, TRUE) != OGRERR_NONE) {
      error_ = "creation impossible du champ " + field.name + capture.Suffix();
      return false;
    }
  }
  handles_->defn = handles_->layer->GetLayerDefn();
  if (handles_->bulk_index &&
      !PrepareGpkgRtree(*handles_->dataset, handles_->layer->GetName(),
                        handles_->layer->GetGeometryColumn(), handles_->saved_trigger, error_))
    return false;
  handles_->transactions = handles_->dataset->TestCapability(ODsCTransactions) != 0;
  if (handles_->transactions && handles_->dataset->StartTransaction() != OGRERR_NONE)
    handles_->transactions = false;
  return true;
}

bool XOgrWriter::CommitBatch() {
  if (!handles_->transactions) return true;
  XOgrErrorCapture capture;
  if (handles_->dataset->CommitTransaction() != OGRERR_NONE) {
    error_ = "ecriture impossible" + capture.Suffix();
    return false;
  }
  in_batch_ = 0;
  if (handles_->dataset->StartTransaction() != OGRERR_NONE) handles_->transactions = false;
  return true;
}

struct XOgrMadeFeature {
  OGRFeatureUniquePtr feature;
  OGREnvelope envelope;
  bool indexed = false;  // its box goes into the packed spatial index
};

void XOgrMadeDeleter::operator()(XOgrMadeFeature* made) const {
  delete made;
}

bool XOgrWriter::Write(const XOgrFeatureData& data) {
  return Insert(Make(data));
}

XOgrMade XOgrWriter::Make(const XOgrFeatureData& data) const {
  if (handles_ == nullptr || handles_->layer == nullptr) return XOgrMade();
  XOgrErrorCapture capture;
  XOgrMade made(new XOgrMadeFeature);
  made->feature.reset(OGRFeature::CreateFeature(handles_->defn));
  OGRFeatureUniquePtr& feature = made->feature;
  const std::vector<XOgrField>& fields = handles_->fields;
  for (std::size_t i = 0; data.values != nullptr && i < fields.size() && i < data.values->size();
       ++i) {
    const int k = static_cast<int>(i);
    if (data.nulls != nullptr && i < data.nulls->size() && (*data.nulls)[i]) {
      feature->SetFieldNull(k);
      continue;
    }
    feature->SetFieldNull(k);
    (void)SetValue(*feature, k, fields[i].kind, (*data.values)[i]);
  }
  const std::vector<XPt2D>& points = *data.points;
  auto vertex = [&](std::size_t i, OGRSimpleCurve& curve) {
    const double z = data.zs != nullptr && i < data.zs->size() ? (*data.zs)[i] : 0.0;
    const double m = data.ms != nullptr && i < data.ms->size() ? (*data.ms)[i] : 0.0;
    if (handles_->z && handles_->m) {
      curve.addPoint(points[i].x, points[i].y, z, m);
    } else if (handles_->z) {
      curve.addPoint(points[i].x, points[i].y, z);
    } else if (handles_->m) {
      curve.addPointM(points[i].x, points[i].y, m);
    } else {
      curve.addPoint(points[i].x, points[i].y);
    }
  };
  std::unique_ptr<OGRGeometry> geometry;
  if (points.empty()) {
    // A feature without vertices keeps its place and values, without geometry.
  } else if (data.shape == XOgrShape::kPoint) {
    if (!points.empty()) {
      OGRLineString one;
      vertex(0, one);
      auto point = std::make_unique<OGRPoint>();
      one.getPoint(0, point.get());
      geometry = std::move(point);
    }
  } else if (data.shape == XOgrShape::kMultiPoint) {
    OGRLineString all;
    for (std::size_t i = 0; i < points.size(); ++i)
      vertex(i, all);
    auto several = std::make_unique<OGRMultiPoint>();
    for (int i = 0; i < all.getNumPoints(); ++i) {
      auto point = std::make_unique<OGRPoint>();
      all.getPoint(i, point.get());
      several->addGeometryDirectly(point.release());
    }
    geometry = std::move(several);
  } else {
    std::vector<std::size_t> sizes;
    if (data.part_sizes != nullptr && !data.part_sizes->empty()) {
      sizes = *data.part_sizes;
    } else {
      sizes.push_back(points.size());
    }
    std::size_t next = 0;
    if (data.shape == XOgrShape::kLine && sizes.size() == 1 && !handles_->multi) {
      auto line = std::make_unique<OGRLineString>();
      for (std::size_t k = 0; k < sizes.front() && k < points.size(); ++k)
        vertex(k, *line);
      geometry = std::move(line);
    } else if (data.shape == XOgrShape::kLine) {
      auto lines = std::make_unique<OGRMultiLineString>();
      for (const std::size_t size : sizes) {
        auto line = std::make_unique<OGRLineString>();
        for (std::size_t k = 0; k < size && next < points.size(); ++k, ++next)
          vertex(next, *line);
        lines->addGeometryDirectly(line.release());
      }
      geometry = std::move(lines);
    } else {
      // The rings as they come, each its own polygon, which the
      // organisation puts together.
      std::vector<OGRGeometry*> rings;
      for (const std::size_t size : sizes) {
        auto ring = std::make_unique<OGRLinearRing>();
        for (std::size_t k = 0; k < size && next < points.size(); ++k, ++next)
          vertex(next, *ring);
        auto polygon = new OGRPolygon();
        polygon->addRingDirectly(ring.release());
        rings.push_back(polygon);
      }
      geometry = OrganizedRings(rings);
      if (handles_->multi && geometry != nullptr &&
          wkbFlatten(geometry->getGeometryType()) == wkbPolygon)
        geometry.reset(OGRGeometryFactory::forceToMultiPolygon(geometry.release()));
    }
    if (geometry != nullptr) {
      geometry->set3D(handles_->z);
      geometry->setMeasured(handles_->m);
    }
  }
  made->indexed = handles_->bulk_index && geometry != nullptr && !geometry->IsEmpty();
  if (made->indexed) geometry->getEnvelope(&made->envelope);
  if (geometry != nullptr) feature->SetGeometryDirectly(geometry.release());
  return made;
}

bool XOgrWriter::Insert(XOgrMade made) {
  if (handles_ == nullptr || handles_->layer == nullptr || !error_.empty() || made == nullptr)
    return false;
  XOgrErrorCapture capture;
  OGRFeature& feature = *made->feature;
  const OGRGeometry* geometry = feature.GetGeometryRef();
  if (handles_->refuses_geometryless && (geometry == nullptr || geometry->IsEmpty())) {
    error_ = std::string("ecriture impossible d'un objet sans geometrie en FlatGeobuf (GDAL ") +
             GDALVersionInfo("RELEASE_NAME") +
             " l'omettrait) ; choisir un autre format (GPKG, GeoJSON, MIF)";
    return false;
  }
  if (handles_->layer->CreateFeature(&feature) != OGRERR_NONE) {
    error_ = "ecriture impossible" + capture.Suffix();
    return false;
  }
  if (made->indexed) {
    const OGREnvelope& box = made->envelope;
    handles_->boxes.push_back(RtreeBoxOf(feature.GetFID(), box.MinX, box.MaxX, box.MinY, box.MaxY));
  }
  if (++in_batch_ >= kBatch) return CommitBatch();
  return true;
}

bool XOgrWriter::Close() {
  if (handles_ == nullptr) return error_.empty();
  XOgrErrorCapture capture;
  if (error_.empty() && handles_->transactions &&
      handles_->dataset->CommitTransaction() != OGRERR_NONE)
    error_ = "ecriture impossible" + capture.Suffix();
  if (error_.empty() && handles_->bulk_index && handles_->layer != nullptr)
    (void)FillGpkgRtree(*handles_->dataset, handles_->layer->GetName(),
                        handles_->layer->GetGeometryColumn(), handles_->boxes,
                        handles_->saved_trigger, error_);
  handles_->dataset->FlushCache();
  handles_->dataset.reset();
  if (error_.empty() && !capture.Text().empty()) error_ = "ecriture impossible" + capture.Suffix();
  handles_.reset();
  return error_.empty();
}
