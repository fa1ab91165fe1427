// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoVector.h"

#include <utility>

#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/model/XGeoRepres.h"

namespace {

// The record is the feature's to delete only when its owned flag says so.
void ReleaseRepres(XGeoRepres* repres) {
  if (repres != nullptr && repres->owned) delete repres;
}

}  // namespace

XGeoVector::XGeoVector() {
  frame = XFrame(NULL_VALUE, NULL_VALUE, NULL_VALUE, NULL_VALUE);
}

XGeoVector::~XGeoVector() {
  ReleaseRepres(repres);
}

int XGeoVector::ObjectKind() const {
  return 2;
}

// A feature shows only when it, its class and the class's layer all show. A
// feature outside any class (or a class outside any layer) answers by the
// bits it has.
bool XGeoVector::IsVisible() const {
  if ((state & STATE_VISIBLE) == 0) return false;
  if (owner_class == nullptr) return true;
  if ((owner_class->state & STATE_VISIBLE) == 0) return false;
  const XGeoLayer* layer = owner_class->Layer();
  return layer == nullptr || (layer->state & STATE_VISIBLE) != 0;
}

XGeoRepres* XGeoVector::Repres() {
  if (repres != nullptr) return repres;
  if (owner_class != nullptr) return owner_class->Repres();
  return nullptr;
}

void XGeoVector::SetRepres(XGeoRepres* new_repres) {
  if (new_repres == repres) return;  // never delete the record being installed
  ReleaseRepres(repres);
  repres = new_repres;
}

XGeoMap* XGeoVector::Map() const {
  return nullptr;
}
int XGeoVector::Type() const {
  return GEO_TYPE_NONE;
}
uint32_t XGeoVector::NbPt() const {
  return 0;
}
double* XGeoVector::Pts() const {
  return nullptr;
}
XPt2D XGeoVector::Pt(uint32_t /*i*/) const {
  return NullPoint();
}
double XGeoVector::DefaultZ() const {
  return NULL_VALUE;
}
double* XGeoVector::Zs() const {
  return nullptr;
}
double XGeoVector::Z(uint32_t /*i*/) const {
  return NULL_VALUE;
}
double* XGeoVector::ZRange() const {
  return nullptr;
}
uint32_t XGeoVector::NbPart() const {
  return 0;
}
uint32_t XGeoVector::Part(uint32_t /*i*/) const {
  return 0;
}
uint32_t* XGeoVector::Parts() const {
  return nullptr;
}
bool XGeoVector::Is3D() const {
  return false;
}
bool XGeoVector::IsClosed() const {
  return false;
}
double XGeoVector::Weight() const {
  return 10.0;
}
bool XGeoVector::LoadGeom() {
  return false;
}
bool XGeoVector::LoadGeom2D() {
  return LoadGeom();
}
void XGeoVector::Unload() {}
bool XGeoVector::IsLoaded() const {
  return false;
}
XPt2D XGeoVector::Anchor() const {
  return NullPoint();
}
bool XGeoVector::Reserved2() {
  return false;
}
bool XGeoVector::Reserved3() {
  return false;
}
int XGeoVector::Reserved4() {
  return 0;
}
int32_t XGeoVector::RecordIndex() const {
  return -1;
}
bool XGeoVector::ReadMeasures(std::vector<double>& out) const {
  out.clear();
  return false;
}
