// SPDX-License-Identifier: MIT
// XGeoBase::OpenShapefile and XGeoBase::OpenMifMid: how a file map becomes a
// class of the base.

#include <memory>
#include <string>
#include <vector>

#include "xgeo/core/XPath.h"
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
  for (XGeoVector* feature : map->Features())
    cls->AddFeature(feature);
  if (attributes != nullptr) cls->Schema().Set(cls->Schema().Name(), *attributes);
  base.AddMap(map.release());
  base.SortClasses();
  return cls;
}

}  // namespace

XGeoClass* XGeoBase::OpenShapefile(const char* path) {
  if (path == nullptr) return nullptr;
  auto map = std::make_unique<XShapefile>();
  if (!map->Open(path)) return nullptr;
  // A missing table leaves the schema as it is; the import still succeeds.
  std::vector<XGeoAttribut> attributes;
  const bool has_table = map->OpenTable();
  if (has_table) attributes = map->TableAttributes();
  return RegisterMap(*this, path, std::move(map), has_table ? &attributes : nullptr);
}

XGeoClass* XGeoBase::OpenMifMid(const char* path) {
  if (path == nullptr) return nullptr;
  auto map = std::make_unique<XMifMid>();
  if (!map->Open(path)) return nullptr;
  const std::vector<XGeoAttribut> attributes = map->ColumnAttributes();
  return RegisterMap(*this, path, std::move(map), &attributes);
}
