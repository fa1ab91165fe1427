// SPDX-License-Identifier: MIT
#include "ogr/XOgrImport.h"

#include <memory>

#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// The folder of a data source, "" for a connection string.
std::string FolderName(const std::string& dataset) {
  if (dataset.find(':') != std::string::npos && dataset.find('/') == std::string::npos)
    return std::string();
  // "/data/l93/town.gpkg" gives "l93"; a bare "town.gpkg" gives an empty name.
  const std::size_t slash = dataset.find_last_of("/\\");
  if (slash == std::string::npos) return std::string();
  const std::string folder = dataset.substr(0, slash);
  const std::size_t before = folder.find_last_of("/\\");
  return before == std::string::npos ? folder : folder.substr(before + 1);
}

}  // namespace

XGeoClass* OgrOpenInto(XGeoBase& base, const XOgrOpenRequest& request, XOgrOpenStatus& status,
                       std::string& error) {
  // Held locally until AddMap, so a failed opening drops the map and what it had read. On success
  // the base must keep it as long as the features, which point back to it for their coordinates.
  auto map = std::make_unique<XOgrMap>();
  status = map->Open(request);
  error = map->Error();
  if (status != XOgrOpenStatus::kOk) return nullptr;
  const std::string folder = FolderName(ParseOgrSourceName(request.source).dataset);
  XGeoClass* cls = base.AddClass(folder.c_str(), map->LayerName().c_str());
  for (XGeoVector* feature : map->Features())
    cls->AddFeature(feature);
  cls->Schema().Set(cls->Schema().Name(), map->Attributes());
  base.AddMap(map.release());
  base.SortClasses();
  return cls;
}

// Looks at the first map only; the cast gives null when another reader made it.
const XOgrMap* OgrMapOf(const XGeoBase& base) {
  return base.Maps().empty() ? nullptr : dynamic_cast<const XOgrMap*>(base.Maps().front());
}
