// SPDX-License-Identifier: MIT
// Shapefile reader: the input is the .shp, optionally followed by a marker
// line and the .dbf. Imports it, loads every feature both ways, walks the
// parts and vertices, reads the attributes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Touches every vertex the feature announces, the way consumers walk parts.
double Walk(XGeoVector* f) {
  double sum = 0;
  for (uint32_t k = 0; k < f->NbPart(); ++k) {
    const uint32_t start = f->Part(k);
    const uint32_t end = k + 1 < f->NbPart() ? f->Part(k + 1) : f->NbPt();
    for (uint32_t i = start; i < end; ++i)
      sum += f->Pt(i).x + f->Z(i);
  }
  if (f->Pts() != nullptr) {
    for (uint32_t i = 0; i < f->NbPt(); ++i)
      sum += f->Pts()[2 * i + 1];
  }
  if (f->Zs() != nullptr) {
    for (uint32_t i = 0; i < f->NbPt(); ++i)
      sum += f->Zs()[i];
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string shp;
  std::string dbf;
  xgeo_fuzz::SplitInput(data, size, "\nXGEO-FUZZ-DBF\n", shp, dbf);
  const std::string path = xgeo_fuzz::WriteInput("t.shp", shp);
  xgeo_fuzz::WriteInput("t.dbf", dbf);
  XGeoBase base;
  XGeoClass* cls = base.OpenShapefile(path.c_str());
  if (cls == nullptr) return 0;
  volatile double sink = 0;
  std::vector<std::string> list;
  std::vector<double> measures;
  std::size_t n = 0;
  for (XGeoVector* f : cls->Features()) {
    if (f->LoadGeom2D()) sink = sink + Walk(f);
    if (f->LoadGeom()) sink = sink + Walk(f);
    f->Unload();
    if (f->ReadMeasures(measures)) sink = sink + measures.front();
    if (n++ < 16) {
      (void)f->ReadAttributes(list);
      (void)f->FindAttribute("id", true);
    }
  }
  return 0;
}
