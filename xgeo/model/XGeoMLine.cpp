// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoMLine.h"

// Adds part starts to the inherited line, whose vertices stay in one array, and gives the
// multi-part types their codes.
int XGeoMLine2D::Type() const {
  return GEO_TYPE_MLINE_2D;
}
uint32_t XGeoMLine2D::NbPart() const {
  return nb_part;
}
uint32_t XGeoMLine2D::Part(uint32_t i) const {
  return PartAt(i);
}
uint32_t* XGeoMLine2D::Parts() const {
  return parts;
}
// Both arrays go together, since the inherited IsLoaded looks only at the vertices.
void XGeoMLine2D::Unload() {
  ReleasePts();
  ReleaseParts();
}
void XGeoMLine2D::SetParts(const std::vector<uint32_t>& starts) {
  AssignParts(starts);
}

int XGeoMLine3D::Type() const {
  return GEO_TYPE_MLINE_3D;
}

int XGeoMPoly2D::Type() const {
  return GEO_TYPE_MPOLY_2D;
}

int XGeoMPoly3D::Type() const {
  return GEO_TYPE_MPOLY_3D;
}
