// SPDX-License-Identifier: MIT
// MIF/MID reader: the input is the .mif, optionally followed by a marker
// line and the .mid. Imports it, loads every feature, reads rows forward,
// backward and by column.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "xgeo/formats/XMifMidVector.h"
#include "xgeo/model/XGeoBase.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string mif;
  std::string mid;
  xgeo_fuzz::SplitInput(data, size, "\nXGEO-FUZZ-MID\n", mif, mid);
  const std::string path = xgeo_fuzz::WriteInput("t.mif", mif);
  // Written even when there is no marker: the folder is shared by all inputs of the process, so
  // the .mid of an earlier input would otherwise be paired with this .mif.
  xgeo_fuzz::WriteInput("t.mid", mid);
  XGeoBase base;
  XGeoClass* cls = base.OpenMifMid(path.c_str());
  if (cls == nullptr) return 0;
  // Volatile, so that the compiler cannot drop the vertex reads whose sum nobody uses.
  volatile double sink = 0;
  std::vector<std::string> list;
  const auto& features = cls->Features();
  for (XGeoVector* f : features) {
    if (f->LoadGeom()) {
      for (uint32_t k = 0; k < f->NbPart(); ++k) {
        const uint32_t start = f->Part(k);
        // A part ends where the next starts, the last at the point count: starts 0 and 5 with 12
        // points give 0-4 and 5-11.
        const uint32_t end = k + 1 < f->NbPart() ? f->Part(k + 1) : f->NbPt();
        for (uint32_t i = start; i < end; ++i)
          sink = sink + f->Pt(i).x;
      }
      for (uint32_t i = 0; i < f->NbPt(); ++i)
        sink = sink + f->Pt(i).y;
    }
    f->Unload();
  }
  for (std::size_t i = 0; i < features.size() && i < 32; ++i)
    (void)features[i]->ReadAttributes(list);
  // Back to the first row after up to 32 forward reads; front and back need a non-empty list.
  if (!features.empty()) {
    (void)features[0]->ReadAttributes(list);
    if (auto* p = dynamic_cast<XMifMidPoint2D*>(features.back()))
      (void)p->ColumnValue(list.empty() ? std::string("x") : list[0]);
    (void)features.back()->FindAttribute("id", true);
  }
  return 0;
}
