// SPDX-License-Identifier: MIT
// XGeoBase::OpenShapefile and XGeoBase::OpenMifMid: how a file map becomes a
// class of the base.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "xgeo/core/XPath.h"
#include "xgeo/formats/XDBaseFile.h"
#include "xgeo/formats/XMifMid.h"
#include "xgeo/formats/XShapefile.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// The class is named after the file, its layer after the folder holding it;
// paths are split at both separators so that names are alike on every system.
XGeoClass* RegisterMap(XGeoBase& base, const std::string& path, std::unique_ptr<XGeoMap> map,
                       const std::vector<XGeoAttribut>* attributes) {
  const std::string class_name = PathBaseName(path);
  const std::string layer_name = PathFileName(PathDirectory(path));
  XGeoClass* cls = base.AddClass(layer_name.c_str(), class_name.c_str());
  map->FitFeatures();
  cls->ReserveFeatures(map->Features().size());
  for (XGeoVector* feature : map->Features())
    cls->AddFeature(feature);
  if (attributes != nullptr) cls->Schema().Set(cls->Schema().Name(), *attributes);
  base.AddMap(map.release());
  base.SortClasses();
  return cls;
}

// A .shp cut short (a copy that stopped, a full disk) holds fewer records
// than its index and its table announce: said, since the tail would
// otherwise be lost without a word.
std::string ShortShapefileProblem(const XShapefile& map, const std::string& path, bool read) {
  const uint32_t held = map.RecordSlots();
  uint32_t index_records = 0;
  std::error_code ec;
  const std::string shx = FindCompanionFile(path, ".shx");
  const auto shx_size = std::filesystem::file_size(shx, ec);
  constexpr std::uintmax_t kShxHeader = 100;
  constexpr std::uintmax_t kShxEntry = 8;
  const bool has_index = !ec && shx_size >= kShxHeader;
  if (has_index)
    index_records = static_cast<uint32_t>(
        std::min<std::uintmax_t>((shx_size - kShxHeader) / kShxEntry, UINT32_MAX));
  const uint32_t table_records = map.Table() != nullptr ? map.Table()->Header().record_count : 0;
  const uint32_t announced = std::max(index_records, table_records);
  if (held >= announced) return std::string();
  std::string text =
      "Le fichier " + path + " ne contient que " + std::to_string(held) + " enregistrements";
  if (has_index) text += ", son index .shx en annonce " + std::to_string(index_records);
  if (map.Table() != nullptr) text += ", sa table .dbf " + std::to_string(table_records);
  text += read ? " : " + std::to_string(announced - held) +
                     " enregistrements manquants, "
                     "seuls les " +
                     std::to_string(held) + " presents sont lus"
               : " : fichier tronque";
  return text;
}

}  // namespace

XGeoClass* XGeoBase::OpenShapefile(const char* path) {
  open_problem_.clear();
  if (path == nullptr) return nullptr;
  auto map = std::make_unique<XShapefile>();
  map->SetHoldLimit(hold_limit_);
  map->SetGeometrylessKept(geometryless_kept_);
  if (!map->Open(path)) return nullptr;
  // A missing table leaves the schema as it is; the import still succeeds.
  std::vector<XGeoAttribut> attributes;
  const bool has_table = map->OpenTable();
  if (has_table) attributes = map->TableAttributes();
  open_problem_ = ShortShapefileProblem(*map, path, read_short_shapefiles_);
  if (!open_problem_.empty() && !read_short_shapefiles_) return nullptr;
  return RegisterMap(*this, path, std::move(map), has_table ? &attributes : nullptr);
}

XGeoClass* XGeoBase::OpenMifMid(const char* path) {
  open_problem_.clear();
  if (path == nullptr) return nullptr;
  auto map = std::make_unique<XMifMid>();
  map->SetRowCheck(!geometry_only_);
  map->SetHoldLimit(hold_limit_);
  map->SetGeometrylessKept(geometryless_kept_);
  if (!map->Open(path)) {
    open_problem_ = map->Problem();
    return nullptr;
  }
  const std::vector<XGeoAttribut> attributes = map->ColumnAttributes();
  return RegisterMap(*this, path, std::move(map), &attributes);
}
