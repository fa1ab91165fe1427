// SPDX-License-Identifier: MIT
#include "common/OpenGeoFile.h"

#include <filesystem>

#include "common/InputSystems.h"
#include "ogr/XOgrSourceName.h"
#include "xgeo/core/XPath.h"
#include "xgeo/core/XText.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoMap.h"
#include "xgeo/projections/XProjectionCatalog.h"

#ifdef XGEO_WITH_GDAL
#include "ogr/XOgrImport.h"
#endif

namespace {

#ifdef XGEO_WITH_GDAL
constexpr const char* kReadFormats =
    "formats lus : shapefile, MIF/MID, et tout format vecteur de GDAL : GeoPackage, GeoJSON, "
    "FlatGeobuf, TAB, EDIGEO, PostGIS ...";
#else
constexpr const char* kReadFormats =
    "formats lus : shapefile, MIF/MID ; les autres formats demandent une version construite avec "
    "GDAL";
#endif

// A data source that exists for sure: a file or a folder, or a connection
// string ("PG:..."), which only GDAL can judge.
bool SourceExists(const std::string& dataset) {
  std::error_code ec;
  if (std::filesystem::exists(dataset, ec)) return true;
  const std::size_t colon = dataset.find(':');
  return colon != std::string::npos && colon > 1 && dataset.find('/') > colon;
}

// Extensions of the files a reader of this build opens, for a file of the
// same name in another format.
#ifdef XGEO_WITH_GDAL
constexpr const char* kLayerExtensions[] = {".mif",  ".shp", ".gpkg", ".geojson",
                                            ".json", ".fgb", ".tab"};
#else
constexpr const char* kLayerExtensions[] = {".mif", ".shp"};
#endif

// What a user who named a source that is not there likely meant: the same
// name in another format (the pairing writes its pairs in the format of its
// input: res_poly.gpkg where res_poly.mif was typed), or, where folders are
// separated by '/', the path written with backslashes. Empty otherwise.
std::string MissingSourceHint(const std::string& dataset) {
  if (dataset.empty() || SourceExists(dataset)) return std::string();
  const std::string stem = dataset.substr(0, dataset.size() - PathExtension(dataset).size());
  std::error_code ec;
  for (const char* ext : kLayerExtensions) {
    const std::string other = stem + ext;
    if (other != dataset && std::filesystem::is_regular_file(other, ec))
      return " : fichier absent, mais " + other + " existe";
  }
#ifndef _WIN32
  if (dataset.find('\\') != std::string::npos)
    return " : fichier absent (les dossiers se separent par / et non par \\)";
#endif
  return std::string();
}

// The message for a source that could not be opened and is not there.
std::string OpenFailure(const std::string& path) {
  return "Ouverture impossible de " + path + MissingSourceHint(ParseOgrSourceName(path).dataset);
}

#ifdef XGEO_WITH_GDAL
std::string SystemName(int32_t index) {
  return ProjectionShortName(index) + " (EPSG:" + std::to_string(ProjectionEpsgCode(index)) + ")";
}

OpenedInput OpenThroughOgr(XGeoBase& base, const std::string& path, int32_t reproject_to,
                           std::ostream& out) {
  OpenedInput input;
  XOgrOpenRequest request;
  request.source = path;
  request.geometryless_kept = base.GeometrylessKept();
  if (reproject_to >= 0)
    request.target_system = "EPSG:" + std::to_string(ProjectionEpsgCode(reproject_to));
  XOgrOpenStatus status = XOgrOpenStatus::kOk;
  std::string error;
  input.cls = OgrOpenInto(base, request, status, error);
  if (input.cls == nullptr) {
    input.message = "Ouverture impossible de " + path;
    if (status == XOgrOpenStatus::kNotVector) {
      if (SourceExists(ParseOgrSourceName(path).dataset))
        input.message += " : format non lu (" + std::string(kReadFormats) + ")" +
                         (error.empty() ? "" : " (GDAL : " + error + ")");
      else
        input.message = OpenFailure(path);
    } else {
      input.message += " : " + error;
    }
    return input;
  }
  const XOgrMap* map = OgrMapOf(base);
  input.reprojected = map->Reprojected();
  if (input.reprojected) {
    const XDeclaredSystem own = ParseWktSystem(map->SystemWkt());
    out << "Reprojection de " << path << " (" << DescribeSystem(own) << ") en "
        << SystemName(reproject_to) << "\n";
    input.system = CatalogueSystem(reproject_to);
  } else {
    input.system = ParseWktSystem(map->SystemWkt());
  }
  return input;
}
#endif

}  // namespace

XGeoClass* OpenGeoFile(XGeoBase& base, const std::string& path) {
  const std::string ext = TextToLower(PathExtension(path));
  if (ext == ".shp") return base.OpenShapefile(path.c_str());
  if (ext == ".mif") return base.OpenMifMid(path.c_str());
  return nullptr;
}

bool IsNativeInput(const std::string& path) {
  const std::string ext = TextToLower(PathExtension(path));
  return (ext == ".shp" || ext == ".mif") && path.find(kOgrLayerKey) == std::string::npos;
}

bool HasLayerExtension(const std::string& path) {
  const std::string ext = TextToLower(PathExtension(path));
  for (const char* known : kLayerExtensions)
    if (ext == known) return true;
  return false;
}

bool HasOgr() {
#ifdef XGEO_WITH_GDAL
  return true;
#else
  return false;
#endif
}

std::string InputDataset(const std::string& path) {
  return ParseOgrSourceName(path).dataset;
}

OpenedInput OpenGeoInput(XGeoBase& base, const std::string& path, int32_t reproject_to,
                         std::ostream& out) {
  OpenedInput input;
  if (IsNativeInput(path)) {
    input.system = ReadDeclaredSystem(path);
    const bool other = reproject_to >= 0 && input.system.Declared() &&
                       input.system.method != XSystemMethod::Unknown &&
                       !SameSystem(input.system, CatalogueSystem(reproject_to));
#ifdef XGEO_WITH_GDAL
    // The native readers do not reproject: such an input goes through OGR.
    if (other) return OpenThroughOgr(base, path, reproject_to, out);
#else
    if (other) {
      input.message =
          "Reprojection impossible de " + path + " : cette version est construite sans GDAL";
      return input;
    }
#endif
    input.cls = OpenGeoFile(base, path);
    if (input.cls == nullptr) input.message = OpenFailure(path);
    return input;
  }
#ifdef XGEO_WITH_GDAL
  return OpenThroughOgr(base, path, reproject_to, out);
#else
  (void)reproject_to;
  (void)out;
  input.message = OpenFailure(path);
  if (SourceExists(InputDataset(path)))
    input.message += " : format non lu (" + std::string(kReadFormats) + ")";
  return input;
#endif
}

std::string OpenedFileCharset(const XGeoBase& base) {
  return base.Maps().empty() ? std::string() : base.Maps().front()->Charset();
}
