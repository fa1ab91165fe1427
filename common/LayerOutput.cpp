// SPDX-License-Identifier: MIT
#include "common/LayerOutput.h"

#include <filesystem>

#include "common/LayerFields.h"
#include "common/OpenGeoFile.h"
#include "common/OutputFile.h"
#include "xgeo/core/XText.h"
#include "xgeo/core/XTextEncoding.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoVector.h"

#ifdef XGEO_WITH_GDAL
#include "ogr/XOgrImport.h"
#include "ogr/XOgrWriter.h"
#else
// Never made without GDAL; complete, so that the output can own one.
class XOgrWriter {};
#endif

namespace {

// Names must be in lower case, because only the searched text is lowered. Places left over hold
// "".
struct KnownFormat {
  const char* names[3];
  OutputFormat format;
};

// The empty driver of the first entry makes IsMif true, and the empty extension of the last makes
// IsDatabase true.
const KnownFormat kFormats[] = {
    {{"mif", "mapinfo", "mif/mid"}, {"", ".mif"}},
    {{"gpkg", "geopackage", ""}, {"GPKG", ".gpkg"}},
    {{"esri shapefile", "shp", "shapefile"}, {"ESRI Shapefile", ".shp"}},
    {{"geojson", "json", ""}, {"GeoJSON", ".geojson"}},
    {{"flatgeobuf", "fgb", ""}, {"FlatGeobuf", ".fgb"}},
    {{"postgresql", "pg", "postgis"}, {"PostgreSQL", ""}},
};

// Leaves format untouched when nothing matches, so the caller's default survives.
bool FindFormat(const std::string& text, OutputFormat& format) {
  const std::string wanted = TextToLower(text);
  for (const KnownFormat& known : kFormats) {
    for (const char* name : known.names) {
      // The filler "" is skipped, or an empty text would match it.
      if (name[0] != '\0' && wanted == name) {
        format = known.format;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

const char* const kOutputFormatNames =
    "MIF, GPKG, \"ESRI Shapefile\", GeoJSON, FlatGeobuf, PostgreSQL";

bool ChooseOutputFormat(const std::string& asked, bool mif_only, const std::string& input,
                        const XGeoBase* base, OutputFormat& format, std::string& message) {
  // MIF/MID is set first: each return below that chooses nothing else keeps it.
  format = OutputFormat{"", ".mif"};
  if (!asked.empty() && !FindFormat(asked, format)) {
    message =
        "Format de sortie inconnu : " + asked + " (formats ecrits : " + kOutputFormatNames + ")";
    return false;
  }
  // Only an asked format can differ from MIF at this point, so the messages can quote asked.
  if (mif_only && !format.IsMif()) {
    message = "Le format de sortie " + asked + " n'existe pas sous --compat o : MIF seulement";
    return false;
  }
  if (!format.IsMif() && !HasOgr()) {
    message = "Format de sortie " + asked +
              " non disponible : cette version est construite sans GDAL (MIF seulement)";
    return false;
  }
  // An asked format has passed the checks by now; it is not overridden by the input's own.
  if (!asked.empty() || mif_only || IsNativeInput(input)) return true;
#ifdef XGEO_WITH_GDAL
  const XOgrMap* map = base != nullptr ? OgrMapOf(*base) : nullptr;
  if (map == nullptr) return true;
  // A MapInfo TAB input comes back as MIF/MID, its own family.
  if (map->DriverName() == "MapInfo File") return true;
  // A GeoJSON layer comes back as GeoJSON, since its driver's name is in the table; a driver that
  // is not there gives GPKG.
  if (!FindFormat(map->DriverName(), format)) format = OutputFormat{"GPKG", ".gpkg"};
#else
  (void)base;
#endif
  return true;
}

std::string LayerOutput::PathFor(const OutputFormat& format, const std::string& base) {
  return base + format.extension;
}

bool IsSingleFeature(XGeoVector& feature) {
  if (feature.NbPart() < 2) return true;
  // An open feature of several parts is not single whatever its vertices, so it is not loaded.
  if (!feature.IsClosed()) return false;
  XGeoLoadGuard guard(&feature);
  if (!guard.Ok()) return false;
  std::vector<XPt2D> points;
  points.reserve(feature.NbPt());
  for (uint32_t i = 0; i < feature.NbPt(); ++i)
    points.push_back(feature.Pt(i));
  std::vector<std::size_t> sizes;
  for (uint32_t k = 0; k < feature.NbPart(); ++k) {
    // Part(k) is the index of the part's first vertex, and the last part ends at the vertex count:
    // starts 0 and 5 with 9 vertices give sizes 5 and 4.
    const uint32_t end = k + 1 < feature.NbPart() ? feature.Part(k + 1) : feature.NbPt();
    sizes.push_back(end - feature.Part(k));
  }
  return IsSingleShape(points, sizes, true);
}

// Defined here because the unique_ptr needs a complete XOgrWriter to delete it, and the header
// only declares that class.
LayerOutput::LayerOutput() = default;
LayerOutput::~LayerOutput() = default;

#ifdef XGEO_WITH_GDAL

namespace {

// The files one dataset of this format takes at that path. Commit pairs the temporary and final
// lists by position, so both must come in the same order.
std::vector<std::string> FormatFiles(const OutputFormat& format, const std::string& path) {
  return OgrDatasetFiles(format.driver, path);
}

}  // namespace

// For a file format nothing under the final name is touched here: the writer works on the
// temporary path until Commit.
bool LayerOutput::Open(const OutputFormat& format, const std::string& path,
                       const std::string& layer, const Layout& layout) {
  format_ = format;
  layout_ = layout;
  final_path_ = path;
  XOgrLayerRequest request;
  request.driver = format.driver;
  request.layer = layer;
  request.epsg = layout.epsg;
  request.z = layout.z;
  request.m = layout.m;
  request.one_shape = layout.shape >= 0;
  request.single = layout.single;
  // The -1 of several kinds also ends on kPoint; one_shape, false in that case, tells it from a
  // layer of points.
  request.shape = layout.shape == 3   ? XOgrShape::kMultiPoint
                  : layout.shape == 2 ? XOgrShape::kPolygon
                  : layout.shape == 1 ? XOgrShape::kLine
                                      : XOgrShape::kPoint;
  request.fields = layout.fields;
  if (format.IsDatabase()) {
    request.dataset = path;
    request.in_existing = true;
  } else {
    std::error_code error;
    // A rename could not replace a folder, so this is refused before any work rather than at
    // Commit.
    if (std::filesystem::is_directory(path, error)) {
      error_ = "un dossier porte le nom du fichier";
      return false;
    }
    temporary_path_ = OutputFile::TemporaryPathOf(path);
    // What an earlier run left under the temporary names goes first: GDAL
    // creates no file over an existing one, and a link there is removed,
    // never followed.
    for (const std::string& file : FormatFiles(format, temporary_path_))
      std::filesystem::remove(file, error);
    request.dataset = temporary_path_;
  }
  writer_ = std::make_unique<XOgrWriter>();
  if (!writer_->Create(request)) {
    error_ = writer_->Error();
    return false;
  }
  return true;
}

bool LayerOutput::Good() const {
  // error_ counts too: after a failed rename the output is no longer good, even if the writer
  // reports nothing.
  return writer_ != nullptr && writer_->Good() && error_.empty();
}

std::string LayerOutput::Error() const {
  if (!error_.empty()) return error_;
  return writer_ != nullptr ? writer_->Error() : std::string();
}

// Completed here, with its deleter below, so that callers can hold a MadePtr without knowing
// GDAL's types.
struct LayerOutput::Made {
  XOgrMade feature;
};

void LayerOutput::MadeDeleter::operator()(Made* made) const {
  delete made;
}

bool LayerOutput::Write(const LayerFeature& feature) {
  // Make runs only while the output is good, and Insert tests that again before writing.
  return Good() && Insert(Make(feature));
}

bool LayerOutput::Insert(MadePtr made) {
  // A null feature, as Make gives before Open, is refused rather than written.
  return Good() && made != nullptr && writer_->Insert(std::move(made->feature));
}

// Works in the member buffers values_, nulls_, list_, zs_ and ms_, which the next call overwrites;
// two calls of Make must therefore not overlap. Insert does not use these buffers, which lets it
// run beside Make.
LayerOutput::MadePtr LayerOutput::Make(const LayerFeature& feature) {
  if (writer_ == nullptr) return MadePtr();
  auto* source = const_cast<XGeoVector*>(feature.source);
  const std::vector<XOgrField>& fields = layout_.fields;
  // Cleared for each feature, so a record with fewer values than fields leaves empty ones, not
  // those of the previous feature.
  values_.assign(fields.size(), std::string());
  nulls_.assign(fields.size(), false);
  const XOgrMap* map = source != nullptr ? dynamic_cast<const XOgrMap*>(source->Map()) : nullptr;
  // Values given by the caller are taken as they are: no null is looked for and no charset is
  // converted.
  if (feature.values != nullptr) {
    for (std::size_t i = 0; i < fields.size() && i < feature.values->size(); ++i)
      values_[i] = (*feature.values)[i];
  } else if (source != nullptr && source->ReadAttributes(list_)) {
    // The value of field i is at 2 * i + 1: field 0 reads entry 1, field 2 entry 5. The bound
    // stops at a short list.
    for (std::size_t i = 0; i < fields.size() && 2 * i + 1 < list_.size(); ++i) {
      std::string& value = list_[2 * i + 1];
      const XOgrFieldKind kind = fields[i].kind;
      // An OGR source knows its own nulls. For the others they are deduced from the text, which
      // must happen before value is moved away below.
      if (map != nullptr) {
        nulls_[i] = map->IsNull(source->RecordIndex(), i);
      } else if (kind != XOgrFieldKind::String && IsMissingNumber(value)) {
        nulls_[i] = true;
      } else if (kind == XOgrFieldKind::String && layout_.blank_text_is_null &&
                 value.find_first_not_of(' ') == std::string::npos) {
        nulls_[i] = true;
      }
      // Only text from a native source is converted; OGR text is passed on unchanged, as are the
      // values of other kinds.
      if (kind == XOgrFieldKind::String && map == nullptr &&
          TextToLower(layout_.charset) != "utf-8") {
        values_[i].clear();
        (void)AppendUtf8(value, layout_.charset, values_[i]);
      } else {
        values_[i] = std::move(value);
      }
    }
  }
  // points must be set: it is the one pointer of the feature used without a null test.
  const std::vector<XPt2D>& points = *feature.points;
  zs_.clear();
  // Elevation i goes with vertex i, so points must keep the order of the source's vertices. For a
  // source without elevations zs_ stays empty.
  if (layout_.z && source != nullptr && source->Is3D()) {
    for (uint32_t i = 0; i < points.size(); ++i)
      zs_.push_back(source->Z(i));
  }
  ms_.clear();
  if (layout_.m && source != nullptr) (void)source->ReadMeasures(ms_);
  XOgrFeatureData data;
  // The order matters: a multi-point stays one even with a single vertex, and fewer than two
  // vertices make a point before closed is considered.
  data.shape = feature.multipoint  ? XOgrShape::kMultiPoint
               : points.size() < 2 ? XOgrShape::kPoint
               : feature.closed    ? XOgrShape::kPolygon
                                   : XOgrShape::kLine;
  data.points = &points;
  data.part_sizes = feature.part_sizes;
  data.zs = &zs_;
  data.ms = &ms_;
  data.values = &values_;
  data.nulls = &nulls_;
  MadePtr made(new Made);
  made->feature = writer_->Make(data);
  return made;
}

bool LayerOutput::Close() {
  if (writer_ == nullptr) return false;
  if (!writer_->Close()) {
    error_ = writer_->Error();
    return false;
  }
  return true;
}

bool LayerOutput::Commit() {
  // The files must be complete before they are renamed, so a failed close leaves them under their
  // temporary names.
  if (!Close()) return false;
  // A database layer already has its final name.
  if (format_.IsDatabase()) return true;
  const std::vector<std::string> from = FormatFiles(format_, temporary_path_);
  const std::vector<std::string> to = FormatFiles(format_, final_path_);
  std::error_code error;
  for (std::size_t i = 0; i < from.size(); ++i) {
    // A format may list files that this layer did not produce; they are skipped, not counted as
    // failures.
    if (!std::filesystem::exists(from[i], error)) continue;
    if (!ReplaceFile(from[i], to[i])) {
      error_ = "renommage impossible de " + from[i];
      return false;
    }
  }
  return true;
}

std::vector<std::string> LayerOutput::PartialFiles() const {
  std::vector<std::string> files;
  // Empty for a database, or when Open stopped before choosing a temporary name: there is nothing
  // to list.
  if (temporary_path_.empty()) return files;
  std::error_code error;
  for (const std::string& file : FormatFiles(format_, temporary_path_))
    if (std::filesystem::exists(file, error)) files.push_back(file);
  return files;
}

bool IsSingleShape(const std::vector<XPt2D>& points, const std::vector<std::size_t>& part_sizes,
                   bool closed) {
  return XOgrIsSingle(points, part_sizes, closed);
}

#else

bool IsSingleShape(const std::vector<XPt2D>& /*points*/, const std::vector<std::size_t>& part_sizes,
                   bool closed) {
  // Without GDAL the rings are not examined: a polygon counts as single, a line when it has fewer
  // than two parts.
  return closed || part_sizes.size() < 2;
}

// Without GDAL this fails and leaves writer_ null, so IsOpen stays false; Error then gives the
// reason, and the methods below all answer failure or nothing.
bool LayerOutput::Open(const OutputFormat& /*format*/, const std::string& path,
                       const std::string& /*layer*/, const Layout& /*layout*/) {
  final_path_ = path;
  error_ = "cette version est construite sans GDAL";
  return false;
}
bool LayerOutput::Good() const {
  return false;
}
std::string LayerOutput::Error() const {
  return error_;
}
// Empty, but complete so that the deleter compiles; Make returns null in this build.
struct LayerOutput::Made {};

void LayerOutput::MadeDeleter::operator()(Made* made) const {
  delete made;
}

bool LayerOutput::Write(const LayerFeature& /*feature*/) {
  return false;
}
LayerOutput::MadePtr LayerOutput::Make(const LayerFeature& /*feature*/) {
  return MadePtr();
}
bool LayerOutput::Insert(MadePtr /*made*/) {
  return false;
}
bool LayerOutput::Close() {
  return false;
}
bool LayerOutput::Commit() {
  return false;
}
std::vector<std::string> LayerOutput::PartialFiles() const {
  return {};
}

#endif
