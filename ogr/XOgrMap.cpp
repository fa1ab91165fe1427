// SPDX-License-Identifier: MIT
#include "ogr/XOgrMap.h"

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "ogr/XOgrError.h"
#include "ogr/XOgrVector.h"

// Reads a vector layer through GDAL into flat arrays held by the map, and gives out light features
// that fetch their coordinates from them later. Open picks the layer, identifies its system, sets
// up any reprojection and runs Reader, which stores each record's values and shape under the
// record's number. ReadValues, IsNull, Measures and FillArrays then look things up by that number,
// so the value and shape tables must keep one entry per record read, even for a record that yields
// no feature. Coordinates that are not finite are flagged while reading and make later loads fail.
XOgrPoint2D::~XOgrPoint2D() = default;
XOgrPoint3D::~XOgrPoint3D() = default;
XOgrMPoint2D::~XOgrMPoint2D() = default;
XOgrMPoint3D::~XOgrMPoint3D() = default;
XOgrLine2D::~XOgrLine2D() = default;
XOgrLine3D::~XOgrLine3D() = default;
XOgrMLine2D::~XOgrMLine2D() = default;
XOgrMLine3D::~XOgrMLine3D() = default;
XOgrPoly2D::~XOgrPoly2D() = default;
XOgrPoly3D::~XOgrPoly3D() = default;
XOgrMPoly2D::~XOgrMPoly2D() = default;
XOgrMPoly3D::~XOgrMPoly3D() = default;

namespace {

// A boolean is an integer with a subtype in GDAL, hence the nested test. Types not listed, such as
// lists, times and binary, are carried as text.
XOgrFieldKind KindOf(const OGRFieldDefn& defn) {
  switch (defn.GetType()) {
    case OFTInteger:
      return defn.GetSubType() == OFSTBoolean ? XOgrFieldKind::Boolean : XOgrFieldKind::Integer;
    case OFTInteger64:
      return XOgrFieldKind::Integer64;
    case OFTReal:
      return XOgrFieldKind::Real;
    case OFTDate:
      return XOgrFieldKind::Date;
    case OFTDateTime:
      return XOgrFieldKind::DateTime;
    default:
      return XOgrFieldKind::String;
  }
}

// The shortest of %.15g, %.16g, %.17g that reads back to the same double.
std::string RealText(double v) {
  // 0.1 stops at 15 digits as "0.1", while the sum 0.1 + 0.2 needs 17: "0.30000000000000004". A
  // NaN equals nothing, so it runs through all three formats and keeps the last.
  char text[64];
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  return text;
}

// Nulls are handled by the caller. The text must suit the column type that Attributes declares for
// the same kind; a DateTime takes GDAL's own text through the default case.
std::string ValueText(OGRFeature& feature, int i, XOgrFieldKind kind) {
  switch (kind) {
    case XOgrFieldKind::Integer:
    case XOgrFieldKind::Integer64:
      return std::to_string(feature.GetFieldAsInteger64(i));
    case XOgrFieldKind::Boolean:
      return feature.GetFieldAsInteger(i) != 0 ? "T" : "F";
    case XOgrFieldKind::Real:
      return RealText(feature.GetFieldAsDouble(i));
    case XOgrFieldKind::Date: {
      int y = 0, m = 0, d = 0, hh = 0, mm = 0, tz = 0;
      float ss = 0;
      if (!feature.GetFieldAsDateTime(i, &y, &m, &d, &hh, &mm, &ss, &tz)) return std::string();
      char text[32];
      // Eight digits without separators, such as 20240305, matching the width of 8 set in
      // Attributes.
      std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
      return text;
    }
    default:
      return feature.GetFieldAsString(i);
  }
}

// The ring's turn by its signed area (shoelace, from its first vertex for
// precision), as the pairing judges a ring: 1 counterclockwise, -1
// clockwise, 0 for a ring of no area. GDAL's own test looks at the turn at
// the lowest vertex only, which a spike there reads backwards.
int TurnByArea(const OGRLinearRing& ring) {
  // The ring must have a vertex, as the first one is read at once. Subtracting it keeps the
  // products small: coordinates in the millions would lose the digits that decide a thin ring. The
  // square (0,0) (1,0) (1,1) (0,1) (0,0) sums to 2 and gives 1.
  const int n = ring.getNumPoints();
  const double x0 = ring.getX(0);
  const double y0 = ring.getY(0);
  double twice_area = 0;
  for (int i = 1; i + 1 < n; ++i)
    twice_area += (ring.getX(i) - x0) * (ring.getY(i + 1) - y0) -
                  (ring.getX(i + 1) - x0) * (ring.getY(i) - y0);
  return twice_area > 0 ? 1 : (twice_area < 0 ? -1 : 0);
}

// The vertices of a simple curve appended to the arrays.
void AppendCurve(const OGRSimpleCurve& curve, std::vector<double>& pts, std::vector<double>& zs,
                 std::vector<double>& ms, XFrame& frame, bool& any) {
  // zs and ms grow with every vertex, reading 0 where the curve has none, so all the arrays share
  // one vertex index; Keep decides whether to store them.
  const int n = curve.getNumPoints();
  for (int i = 0; i < n; ++i) {
    const double x = curve.getX(i);
    const double y = curve.getY(i);
    pts.push_back(x);
    pts.push_back(y);
    zs.push_back(curve.getZ(i));
    ms.push_back(curve.getM(i));
    // The first vertex replaces the frame instead of widening it, otherwise the frame of the
    // previous feature or the origin would be included.
    if (!any) {
      frame = XFrame(x, y, x, y);
      any = true;
      continue;
    }
    frame.xmin = std::min(frame.xmin, x);
    frame.ymin = std::min(frame.ymin, y);
    frame.xmax = std::max(frame.xmax, x);
    frame.ymax = std::max(frame.ymax, y);
  }
}

bool FinitePoint(const OGRPoint& p) {
  return std::isfinite(p.getX()) && std::isfinite(p.getY());
}

// Sets the frame and counts but loads no coordinates; those stay in the map until FillArrays. The
// counts must equal the ones Keep stores in the Shape, or FillArrays refuses the load.
template <class F>
F* MakeLazy(XOgrMap* map, int32_t record, const XFrame& frame, uint32_t nb_pt, uint32_t nb_part) {
  auto* f = new F();
  f->map = map;
  f->record_index = record;
  f->frame = frame;
  f->nb_pt = nb_pt;
  // Tested at compile time because the classes without parts have no nb_part member to assign.
  if constexpr (std::is_base_of_v<XGeoPartArray, F>) f->nb_part = nb_part;
  (void)nb_part;
  return f;
}

// Degrees go from -180 (or 0) to 360 of longitude and -90 to 90 of
// latitude, in either axis order. A layer that says it is in degrees and
// holds coordinates beyond them holds projected coordinates under a
// system it does not have: a GeoJSON without "crs" is WGS 84 by
// definition (RFC 7946), whatever it holds.
constexpr double kMaxLongitude = 360.0;
constexpr double kMaxLatitude = 90.0;

// Either axis may be the longitude, so one value may pass 90 but not both. (2.35, 48.85) and
// (48.85, 120) are within degrees; (120, 95) and (652000, 6862000) are beyond.
bool BeyondDegrees(double xmin, double ymin, double xmax, double ymax) {
  // A vertex not finite is refused on its own, feature by feature.
  for (const double v : {xmin, ymin, xmax, ymax})
    if (!std::isfinite(v)) return false;
  const double x = std::max(std::fabs(xmin), std::fabs(xmax));
  const double y = std::max(std::fabs(ymin), std::fabs(ymax));
  return x > kMaxLongitude || y > kMaxLongitude || (x > kMaxLatitude && y > kMaxLatitude);
}

std::string BeyondDegreesMessage(const std::string& dataset, const OGRSpatialReference& system,
                                 double xmax, double ymax) {
  // The name may be null, which std::string could not take.
  const char* name = system.GetName();
  return "la couche se dit en degres (" + std::string(name != nullptr ? name : "geographique") +
         ") mais ses coordonnees vont jusqu'a " + CPLSPrintf("%.3f, %.3f", xmax, ymax) +
         " : ce sont des coordonnees projetees sans leur systeme (un GeoJSON sans membre \"crs\" "
         "est en WGS 84 par definition). Declarez le systeme de la couche, par exemple pour du "
         "Lambert 93 : ogr2ogr -a_srs EPSG:2154 couche_l93.gpkg " +
         dataset;
}

}  // namespace

// Reads one layer into the map.
class XOgrMap::Reader {
 public:
  explicit Reader(XOgrMap& map) : map_(map) {}

  // The fields are listed first because ReadValues walks them for every feature. False means a
  // geometry could not be reprojected; the map is then half filled and Open reports failure.
  bool Read(OGRLayer& layer, OGRCoordinateTransformation* transform) {
    OGRFeatureDefn* defn = layer.GetLayerDefn();
    for (int i = 0; i < defn->GetFieldCount(); ++i) {
      const OGRFieldDefn* field = defn->GetFieldDefn(i);
      map_.fields_.push_back(
          {field->GetNameRef(), KindOf(*field), field->GetWidth(), field->GetPrecision()});
    }
    layer.ResetReading();
    int32_t record = 0;
    // record counts every feature the layer returns, including those AddShape skips, so it stays a
    // valid index into value_start_ and shapes_.
    for (OGRFeatureUniquePtr feature(layer.GetNextFeature()); feature != nullptr;
         feature.reset(layer.GetNextFeature()), ++record) {
      ReadValues(*feature);
      OGRGeometry* geometry = feature->GetGeometryRef();
      if (geometry != nullptr && transform != nullptr &&
          geometry->transform(transform) != OGRERR_NONE)
        return false;
      AddShape(record, geometry);
    }
    return true;
  }

 private:
  void ReadValues(OGRFeature& feature) {
    // Values and null flags lie end to end, one per field: with 3 fields, record 2 starts at index
    // 6.
    map_.value_start_.push_back(map_.values_.size());
    for (std::size_t i = 0; i < map_.fields_.size(); ++i) {
      const int k = static_cast<int>(i);
      // An unset field and a null one are treated alike. The stored text is then empty, and the
      // flag alone tells it from a real empty string.
      const bool null = !feature.IsFieldSetAndNotNull(k);
      map_.nulls_.push_back(null);
      map_.values_.push_back(null ? std::string() : ValueText(feature, k, map_.fields_[i].kind));
    }
  }

  // Appends the rings or lines of the geometry; false for a kind the model
  // has no class for.
  bool Flatten(const OGRGeometry& geometry, std::vector<uint32_t>& starts) {
    // Drops the Z and M parts of the type, so one case serves the 2D, 3D and measured variants.
    const OGRwkbGeometryType flat = wkbFlatten(geometry.getGeometryType());
    switch (flat) {
      case wkbLineString:
      case wkbLinearRing:
        // Counted in vertices, not doubles, and from the start of this feature, since AddShape
        // clears pts_ before each one.
        starts.push_back(static_cast<uint32_t>(pts_.size() / 2));
        AppendCurve(*geometry.toLineString(), pts_, zs_, ms_, frame_, any_);
        return true;
      case wkbPolygon: {
        // Rings turn as in a shapefile, the outer one clockwise and holes
        // the other way, whatever the source's rule (GeoJSON's RFC 7946 and
        // GeoPackages written by some tools turn them counterclockwise): a
        // layer pairs and moves as its shapefile copy does.
        bool outer = true;
        for (const OGRLinearRing* ring : *geometry.toPolygon()) {
          starts.push_back(static_cast<uint32_t>(pts_.size() / 2));
          // A closed triangle already takes 4 points; a shorter ring encloses nothing and keeps
          // its order.
          const int turn = ring->getNumPoints() >= 4 ? TurnByArea(*ring) : 0;
          // The outer ring should be clockwise (turn < 0) and the others not. A counterclockwise
          // outer ring or a clockwise hole is reversed; a ring of no area is left as it is.
          if (turn != 0 && (turn < 0) != outer) {
            // The geometry is const here, so a copy is turned.
            OGRLinearRing turned(*ring);
            turned.reverseWindingOrder();
            AppendCurve(turned, pts_, zs_, ms_, frame_, any_);
          } else {
            AppendCurve(*ring, pts_, zs_, ms_, frame_, any_);
          }
          outer = false;
        }
        return true;
      }
      case wkbMultiLineString:
      case wkbMultiPolygon:
        // All the rings of all the polygons end up in one list of parts; only their turn still
        // tells an outer ring from a hole.
        for (const OGRGeometry* part : *geometry.toGeometryCollection())
          if (!Flatten(*part, starts)) return false;
        return true;
      default:
        return false;
    }
  }

  void AddShape(int32_t record, OGRGeometry* geometry) {
    // Added before any return below, so that a record without a feature still has its entry and
    // later records keep their index.
    map_.shapes_.emplace_back();
    if (geometry == nullptr || geometry->IsEmpty()) {
      // Kept with its values and no vertex: its loads fail.
      if (!map_.geometryless_kept_) return;
      // Stands in as a polygon of no vertex and one part.
      XGeoVector* f = MakeLazy<XOgrPoly2D>(&map_, record, XFrame(), 0, 1);
      f->state |= STATE_NO_GEOMETRY;
      map_.AppendFeature(f);
      return;
    }
    std::unique_ptr<OGRGeometry> linear;
    // Arcs are replaced by line segments, since Flatten knows only straight ones. linear owns the
    // new geometry until the function returns.
    if (geometry->hasCurveGeometry()) {
      linear.reset(geometry->getLinearGeometry());
      if (linear == nullptr) return;
      geometry = linear.get();
    }
    // These flags describe this geometry alone and steer what Keep stores; the map's flags stay
    // set once one geometry has had the dimension.
    const bool z = geometry->Is3D() != 0;
    measured_ = geometry->IsMeasured() != 0;
    z_ = z;
    map_.has_z_ = map_.has_z_ || z;
    map_.has_m_ = map_.has_m_ || measured_;
    const OGRwkbGeometryType flat = wkbFlatten(geometry->getGeometryType());
    // A point that is not finite goes the way of the vertex arrays, whose
    // load then fails.
    if (flat == wkbPoint && FinitePoint(*geometry->toPoint())) {
      const OGRPoint& p = *geometry->toPoint();
      XGeoVector* f = nullptr;
      if (z) {
        auto* p3 = new XOgrPoint3D();
        p3->z = p.getZ();
        f = p3;
        p3->map = &map_;
        p3->record_index = record;
      } else {
        auto* p2 = new XOgrPoint2D();
        f = p2;
        p2->map = &map_;
        p2->record_index = record;
      }
      // The frame carries the position, with both corners on the point.
      f->frame = XFrame(p.getX(), p.getY(), p.getX(), p.getY());
      // Also stored in the shared arrays, as one vertex and one part, so that a lookup by record
      // such as Measures works for points too.
      Keep(f, record, {p.getX(), p.getY()}, {p.getZ()}, {p.IsMeasured() ? p.getM() : 0.0}, {0});
      return;
    }
    // These buffers are reused from feature to feature; clearing any_ makes the first vertex start
    // a new frame.
    pts_.clear();
    zs_.clear();
    ms_.clear();
    any_ = false;
    std::vector<uint32_t> starts;
    XGeoVector* f = nullptr;
    if (flat == wkbPoint || flat == wkbMultiPoint) {
      // AppendCurve takes only curves, so each point is wrapped in a line of one vertex.
      const auto add = [this](const OGRPoint* p) {
        OGRLineString single;
        single.addPoint(p);
        AppendCurve(single, pts_, zs_, ms_, frame_, any_);
      };
      if (flat == wkbPoint) {
        add(geometry->toPoint());
      } else {
        for (const OGRPoint* p : *geometry->toMultiPoint())
          add(p);
      }
      // All the points form a single part starting at vertex 0.
      starts.push_back(0);
      const uint32_t n = static_cast<uint32_t>(pts_.size() / 2);
      f = z ? static_cast<XGeoVector*>(MakeLazy<XOgrMPoint3D>(&map_, record, frame_, n, 1))
            : MakeLazy<XOgrMPoint2D>(&map_, record, frame_, n, 1);
    } else {
      // A kind without a class, or one that gave no vertex, makes no feature; its values and an
      // empty Shape remain under its record.
      if (!Flatten(*geometry, starts) || pts_.empty()) return;
      const uint32_t n = static_cast<uint32_t>(pts_.size() / 2);
      const uint32_t parts = static_cast<uint32_t>(starts.size());
      const bool polygon = flat == wkbPolygon || flat == wkbMultiPolygon;
      // Parts are rings for a polygon, so one polygon with a hole has two parts and takes the
      // multi class, just as two separate polygons do.
      const bool single = parts == 1;
      if (polygon && single) {
        f = z ? static_cast<XGeoVector*>(MakeLazy<XOgrPoly3D>(&map_, record, frame_, n, parts))
              : MakeLazy<XOgrPoly2D>(&map_, record, frame_, n, parts);
      } else if (polygon) {
        f = z ? static_cast<XGeoVector*>(MakeLazy<XOgrMPoly3D>(&map_, record, frame_, n, parts))
              : MakeLazy<XOgrMPoly2D>(&map_, record, frame_, n, parts);
      } else if (single) {
        f = z ? static_cast<XGeoVector*>(MakeLazy<XOgrLine3D>(&map_, record, frame_, n, parts))
              : MakeLazy<XOgrLine2D>(&map_, record, frame_, n, parts);
      } else {
        f = z ? static_cast<XGeoVector*>(MakeLazy<XOgrMLine3D>(&map_, record, frame_, n, parts))
              : MakeLazy<XOgrMLine2D>(&map_, record, frame_, n, parts);
      }
    }
    Keep(f, record, pts_, zs_, ms_, starts);
  }

  // Copies the vertices into the map's arrays and notes where they begin. The feature was built
  // with the same counts, which FillArrays compares later.
  void Keep(XGeoVector* feature, int32_t record, const std::vector<double>& pts,
            const std::vector<double>& zs, const std::vector<double>& ms,
            const std::vector<uint32_t>& starts) {
    Shape& shape = map_.shapes_[static_cast<std::size_t>(record)];
    // Checked once here, for every kind of geometry and every source: a
    // coordinate that is not finite never reaches a frame, a move or an
    // output.
    shape.non_finite =
        !std::all_of(pts.begin(), pts.end(), [](double v) { return std::isfinite(v); });
    // A frame computed from such coordinates would be meaningless, so it is reset; the extent in
    // Open skips these features.
    if (shape.non_finite) feature->frame = XFrame();
    // Both starting positions are taken before the insertions below move the ends of the arrays.
    // first_pt counts vertices, hence the division by 2.
    shape.first_pt = map_.pts_.size() / 2;
    shape.nb_pt = static_cast<uint32_t>(pts.size() / 2);
    shape.first_part = map_.parts_.size();
    shape.nb_part = static_cast<uint32_t>(starts.size());
    map_.pts_.insert(map_.pts_.end(), pts.begin(), pts.end());
    // Elevations and measures are kept from the first feature that has
    // them, at the index of its vertices: a 2D layer keeps none.
    if (z_) {
      // Pads with zeros for the earlier vertices that had no elevation: if the first 3D feature
      // comes after 10 vertices in 2D, its elevations start at index 10, like its vertices.
      map_.zs_.resize(shape.first_pt, 0.0);
      map_.zs_.insert(map_.zs_.end(), zs.begin(), zs.end());
    }
    if (measured_) {
      // The same padding for measures, which may begin at a different feature than the elevations.
      map_.ms_.resize(shape.first_pt, 0.0);
      map_.ms_.insert(map_.ms_.end(), ms.begin(), ms.end());
    }
    // The starts stay relative to the feature's own first vertex, not to the map's array.
    map_.parts_.insert(map_.parts_.end(), starts.begin(), starts.end());
    map_.AppendFeature(feature);
  }

  XOgrMap& map_;
  // Working buffers of the geometry being read, copied into the map by Keep.
  std::vector<double> pts_;
  std::vector<double> zs_;
  std::vector<double> ms_;
  XFrame frame_;
  bool any_ = false;
  bool z_ = false;         // the geometry being read has elevations
  bool measured_ = false;  // and measures
};

XOgrMap::XOgrMap() = default;
XOgrMap::~XOgrMap() = default;

// Each failure sets error_ and returns before the map's frame is set. Whatever was read until then
// stays in the map, so the map is of use only after kOk.
XOgrOpenStatus XOgrMap::Open(const XOgrOpenRequest& request) {
  // Declared before the dataset, so it is destroyed after it and also catches what GDAL says while
  // closing.
  XOgrErrorCapture capture;
  OgrRegisterDrivers();
  const XOgrSourceName name = ParseOgrSourceName(request.source);
  GDALDatasetUniquePtr dataset(GDALDataset::Open(
      name.dataset.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  if (dataset == nullptr) {
    error_ = capture.Text();
    return XOgrOpenStatus::kNotVector;
  }
  driver_name_ = dataset->GetDriverName();
  OGRLayer* layer = nullptr;
  // Without a name, the layer is chosen only when it is the sole one; otherwise the user gets the
  // list of names instead of a guess.
  if (!name.layer.empty()) {
    layer = dataset->GetLayerByName(name.layer.c_str());
  } else if (dataset->GetLayerCount() == 1) {
    layer = dataset->GetLayer(0);
  }
  if (layer == nullptr) {
    std::string names;
    // Lists at most 50 names, to keep the message readable for a large database.
    for (int i = 0; i < dataset->GetLayerCount() && i < 50; ++i)
      names += std::string(i == 0 ? "" : ", ") + dataset->GetLayer(i)->GetName();
    error_ = (name.layer.empty() ? std::string("plusieurs couches ou aucune, nommez-en une (")
                                 : "pas de couche " + name.layer + " (") +
             name.dataset + kOgrLayerKey + "couche) ; couches : " + names;
    return XOgrOpenStatus::kNoLayer;
  }
  layer_name_ = layer->GetName();
  SetName(layer_name_);
  SetUtf8(true);
  SetCharset("UTF-8");
  geometry_type_ = static_cast<int>(layer->GetGeomType());

  const OGRSpatialReference* system = layer->GetSpatialRef();
  // A GeoPackage layer written without a system gets GDAL's "Undefined
  // geographic SRS" (srs_id 0) or "Undefined Cartesian SRS" (-1): no system.
  if (system != nullptr && system->GetName() != nullptr &&
      std::strncmp(system->GetName(), "Undefined ", 10) == 0)
    system = nullptr;
  std::unique_ptr<OGRCoordinateTransformation> transform;
  if (system != nullptr) {
    char* wkt = nullptr;
    // GDAL allocates this text, so it is copied and then given back with CPLFree whatever the
    // outcome.
    if (system->exportToWkt(&wkt) == OGRERR_NONE && wkt != nullptr) system_wkt_ = wkt;
    CPLFree(wkt);
    // Identification writes into the system, and the layer's own is const, so it is done on a
    // copy. A code already present is accepted even when identification fails.
    OGRSpatialReference copy(*system);
    if (copy.AutoIdentifyEPSG() == OGRERR_NONE || copy.GetAuthorityCode(nullptr) != nullptr) {
      const char* authority = copy.GetAuthorityName(nullptr);
      const char* code = copy.GetAuthorityCode(nullptr);
      if (authority != nullptr && code != nullptr && EQUAL(authority, "EPSG"))
        system_epsg_ = std::atoi(code);
    }
  }
  // Said before any reprojection, which would fail on the first vertex
  // with PROJ's words (the extent costs a pass then, where it is not at
  // hand); otherwise from the features read.
  OGREnvelope envelope;
  // Describes the source system, before any reprojection. The extent is asked for now when a
  // target is given or the driver has it at hand; other layers are checked after reading.
  const bool geographic = system != nullptr && system->IsGeographic();
  if (geographic &&
      (!request.target_system.empty() || layer->TestCapability(OLCFastGetExtent) != 0) &&
      layer->GetExtent(&envelope, TRUE) == OGRERR_NONE &&
      BeyondDegrees(envelope.MinX, envelope.MinY, envelope.MaxX, envelope.MaxY)) {
    error_ = BeyondDegreesMessage(name.dataset, *system, envelope.MaxX, envelope.MaxY);
    return XOgrOpenStatus::kFailed;
  }
  // A layer without a system cannot be reprojected and is read in its own coordinates, even when a
  // target was asked for.
  if (!request.target_system.empty() && system != nullptr) {
    OGRSpatialReference target;
    if (target.SetFromUserInput(request.target_system.c_str()) != OGRERR_NONE) {
      error_ = "systeme cible inconnu : " + request.target_system;
      return XOgrOpenStatus::kFailed;
    }
    // Puts x (longitude) first on both sides. Otherwise the authority's order would apply, which
    // is latitude first for EPSG:4326, and the axes would be swapped.
    target.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRSpatialReference source(*system);
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // When both systems are the same no transformation is made, so the coordinates keep their
    // exact values and reprojected_ is left unset.
    if (!source.IsSame(&target)) {
      transform.reset(OGRCreateCoordinateTransformation(&source, &target));
      if (transform == nullptr) {
        error_ = "reprojection impossible vers " + request.target_system + capture.Suffix();
        return XOgrOpenStatus::kFailed;
      }
      reprojected_ = true;
    }
  }
  // Must precede the reading, as AddShape consults it for each record without a geometry.
  geometryless_kept_ = request.geometryless_kept;
  Reader reader(*this);
  if (!reader.Read(*layer, transform.get())) {
    error_ = "lecture ou reprojection impossible de la couche " + layer_name_ + capture.Suffix();
    return XOgrOpenStatus::kFailed;
  }
  XFrame extent;
  bool any = false;
  for (const XGeoVector* f : Features()) {
    // Keep reset the frame of these features, so it says nothing of where they are.
    if (shapes_[static_cast<std::size_t>(f->RecordIndex())].non_finite) continue;
    extent =
        any ? XFrame(std::min(extent.xmin, f->frame.xmin), std::min(extent.ymin, f->frame.ymin),
                     std::max(extent.xmax, f->frame.xmax), std::max(extent.ymax, f->frame.ymax))
            : f->frame;
    any = true;
  }
  // Catches the layers whose extent was not checked above. Reprojected coordinates are left out,
  // since they are in the target's units and may well exceed 360.
  if (geographic && !reprojected_ && any &&
      BeyondDegrees(extent.xmin, extent.ymin, extent.xmax, extent.ymax)) {
    error_ = BeyondDegreesMessage(name.dataset, *system, extent.xmax, extent.ymax);
    return XOgrOpenStatus::kFailed;
  }
  SetFrame(extent);
  return XOgrOpenStatus::kOk;
}

// Turns GDAL's field descriptions into the model's attributes, in the order of fields_. A width of
// 0 means undeclared and gets a default where the type needs one.
std::vector<XGeoAttribut> XOgrMap::Attributes() const {
  std::vector<XGeoAttribut> attributes;
  for (const XOgrField& field : fields_) {
    uint32_t type = ATTR_STRING;
    // A negative width would become huge once unsigned, so it is treated as undeclared.
    uint32_t width = static_cast<uint32_t>(std::max(field.width, 0));
    uint8_t decimals = 0;
    switch (field.kind) {
      case XOgrFieldKind::Integer:
        type = ATTR_INT32;
        break;
      case XOgrFieldKind::Integer64:
        type = ATTR_NUMERIC_N;
        // The longest 64-bit integer, -9223372036854775808, takes 20 characters.
        width = width == 0 ? 20 : width;
        break;
      case XOgrFieldKind::Real:
        // Without a declared width the number stays a plain double; with one it becomes a
        // fixed-width numeric that keeps its decimals.
        if (width == 0) {
          type = ATTR_DOUBLE;
        } else {
          type = ATTR_NUMERIC_N;
          // Bounded first, because the cast to 8 bits would wrap: 256 would become 0.
          decimals = static_cast<uint8_t>(std::clamp(field.precision, 0, 255));
        }
        break;
      case XOgrFieldKind::Boolean:
        type = ATTR_BOOL;
        break;
      case XOgrFieldKind::Date:
        width = 8;
        break;
      case XOgrFieldKind::DateTime:
        // Room for a date and a time to the second, such as 2024/03/05 10:20:30.
        width = 19;
        break;
      case XOgrFieldKind::String:
        width = width == 0 ? 254 : width;
        break;
    }
    attributes.emplace_back(field.name, field.name, std::string(), type, std::min(width, 65535u),
                            decimals);
  }
  return attributes;
}

// The list alternates names and values, so field i is at 2i and 2i + 1. A null reads as an empty
// text; IsNull tells the two apart. An unknown record returns false with the list empty.
bool XOgrMap::ReadValues(int32_t record, std::vector<std::string>& list) const {
  list.clear();
  if (record < 0 || static_cast<std::size_t>(record) >= value_start_.size()) return false;
  const std::size_t start = value_start_[static_cast<std::size_t>(record)];
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    list.push_back(fields_[i].name);
    list.push_back(values_[start + i]);
  }
  return true;
}

// A record or field out of range counts as null rather than reading outside the arrays.
bool XOgrMap::IsNull(int32_t record, std::size_t field) const {
  if (record < 0 || static_cast<std::size_t>(record) >= value_start_.size()) return true;
  if (field >= fields_.size()) return true;
  return nulls_[value_start_[static_cast<std::size_t>(record)] + field];
}

std::vector<double> XOgrMap::Measures(int32_t record) const {
  // An empty result means the layer has no measures or the record is unknown.
  if (!has_m_ || record < 0 || static_cast<std::size_t>(record) >= shapes_.size()) return {};
  const Shape& shape = shapes_[static_cast<std::size_t>(record)];
  // A feature without measures in a layer that has some reads 0, as in GDAL.
  if (ms_.size() < shape.first_pt + shape.nb_pt) return std::vector<double>(shape.nb_pt, 0.0);
  // This range also covers unmeasured features that come before a measured one: Keep padded their
  // places with zeros.
  return std::vector<double>(
      ms_.begin() + static_cast<std::ptrdiff_t>(shape.first_pt),
      ms_.begin() + static_cast<std::ptrdiff_t>(shape.first_pt + shape.nb_pt));
}

// Allocates and fills the arrays of a feature from the map's copy; parts and zs are null for
// classes without them. After false the load has failed, though some arrays may already be set.
bool XOgrMap::FillArrays(int32_t record, XGeoPtArray& pts, XGeoPartArray* parts,
                         XGeoZArray* zs) const {
  if (record < 0 || static_cast<std::size_t>(record) >= shapes_.size()) return false;
  const Shape& shape = shapes_[static_cast<std::size_t>(record)];
  // The feature reads its arrays by its own count, so a count that differs from the stored one
  // would run past the end.
  if (shape.nb_pt == 0 || shape.nb_pt != pts.nb_pt || shape.non_finite) return false;
  // A failed allocation gives null and ends as a failed load instead of an exception.
  pts.pts = new (std::nothrow) double[2 * std::size_t{shape.nb_pt}];
  if (pts.pts == nullptr) return false;
  // first_pt counts vertices while pts_ holds two doubles for each, hence the factor 2.
  std::copy_n(pts_.begin() + static_cast<std::ptrdiff_t>(2 * shape.first_pt), 2 * shape.nb_pt,
              pts.pts);
  if (parts != nullptr) {
    if (parts->nb_part != shape.nb_part) return false;
    parts->parts = new (std::nothrow) uint32_t[shape.nb_part == 0 ? 1 : shape.nb_part];
    if (parts->parts == nullptr) return false;
    std::copy_n(parts_.begin() + static_cast<std::ptrdiff_t>(shape.first_part), shape.nb_part,
                parts->parts);
  }
  if (zs != nullptr) {
    // Missing elevations fail the load, whereas Measures returns zeros. The 3D classes are made
    // only when the geometry has Z, in which case Keep stored them.
    if (zs_.size() < shape.first_pt + shape.nb_pt) return false;
    zs->zs = new (std::nothrow) double[shape.nb_pt];
    zs->z_range = new (std::nothrow) double[2];
    if (zs->zs == nullptr || zs->z_range == nullptr) return false;
    const auto first = zs_.begin() + static_cast<std::ptrdiff_t>(shape.first_pt);
    std::copy_n(first, shape.nb_pt, zs->zs);
    // The range has at least one value, as a count of 0 returned earlier, so both iterators can be
    // read.
    const auto range = std::minmax_element(first, first + shape.nb_pt);
    zs->z_range[0] = *range.first;
    zs->z_range[1] = *range.second;
  }
  return true;
}
