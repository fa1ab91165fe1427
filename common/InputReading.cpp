// SPDX-License-Identifier: MIT
#include "common/InputReading.h"

#include <cmath>

#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

// Sets the reading options on a base, and checks what was read: whether a file changed meanwhile,
// and which feature fails to load or has a coordinate that is not finite. The scan goes from class
// to feature to vertices and stops at the first failure, whose index can then go into the message
// for the user.
void PrepareInputBase(XGeoBase& base, const InputReading& reading) {
  base.SetReadShortShapefiles(reading.short_shapefiles);
  base.SetHoldLimit(reading.hold_limit);
}

// Null bases are skipped and only the first changed file is named; an empty string means that none
// reported a change.
std::string ChangedInputMessage(const std::vector<const XGeoBase*>& bases) {
  for (const XGeoBase* base : bases) {
    if (base == nullptr) continue;
    const std::string changed = base->ChangedFile();
    if (!changed.empty())
      return "Le fichier " + changed +
             " a change pendant la lecture (raccourci, reecrit ou remplace par un autre "
             "programme) : traitement arrete, relancez-le sur un fichier qui ne change plus";
  }
  return std::string();
}

namespace {

bool FiniteVertices(const XGeoVector& feature) {
  for (uint32_t i = 0; i < feature.NbPt(); ++i) {
    const XPt2D p = feature.Pt(i);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  }
  // Also reached with no vertices: a feature that loads empty counts as readable.
  return true;
}

}  // namespace

bool FeatureReadable(XGeoVector& feature) {
  const bool held = feature.IsLoaded();
  if (!held && !feature.LoadGeom2D()) return false;
  const bool finite = FiniteVertices(feature);
  // Only a geometry loaded here is released, so a feature the caller already held stays loaded.
  if (!held) feature.Unload();
  return finite;
}

int64_t FirstUnreadableFeature(const XGeoClass& cls) {
  const std::vector<XGeoVector*>& features = cls.Features();
  for (std::size_t k = 0; k < features.size(); ++k) {
    if (!FeatureReadable(*features[k])) return static_cast<int64_t>(k);
  }
  // No index can be -1, so it marks a class without failures, an empty one included.
  return -1;
}

std::string UnreadableFeatureMessage(const std::string& path, int64_t index,
                                     const char* what_needs) {
  return "L'objet " + std::to_string(index) + " de " + path +
         " ne peut etre lu (coordonnee non finie : nan, inf, ou objet endommage) : " + what_needs;
}
