// SPDX-License-Identifier: MIT
#include "common/InputReading.h"

#include "xgeo/model/XGeoBase.h"

void PrepareInputBase(XGeoBase& base, const InputReading& reading) {
  base.SetReadShortShapefiles(reading.short_shapefiles);
  base.SetHoldLimit(reading.hold_limit);
}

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
