// SPDX-License-Identifier: MIT
#include "common/OpenGeoFile.h"

#include "xgeo/core/XPath.h"
#include "xgeo/core/XText.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoMap.h"

XGeoClass* OpenGeoFile(XGeoBase& base, const std::string& path) {
  const std::string ext = TextToLower(PathExtension(path));
  if (ext == ".shp") return base.OpenShapefile(path.c_str());
  if (ext == ".mif") return base.OpenMifMid(path.c_str());
  return nullptr;
}

std::string OpenedFileCharset(const XGeoBase& base) {
  return base.Maps().empty() ? std::string() : base.Maps().front()->Charset();
}
