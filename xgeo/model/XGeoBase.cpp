// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoBase.h"

#include <algorithm>
#include <memory>
#include <string>

#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/model/XGeoMap.h"

// Releases and rebuilds what a run holds: the maps, the layers with their classes, and the extent
// of it all. Maps and classes arrive one by one through AddMap and AddClass, and SortClasses then
// derives the drawing order from the layers. That order holds borrowed pointers, so it has to be
// rebuilt after classes are added and is emptied by Clear along with the layers.
XGeoBase::~XGeoBase() {
  XGeoBase::Clear();
}

// Maps go first: classes only list features, so their lists may dangle for
// the moment it takes to delete the layers.
void XGeoBase::Clear() {
  for (XGeoMap* m : maps_)
    delete m;
  maps_.clear();
  for (XGeoLayer* l : layers_)
    delete l;
  layers_.clear();
  sorted_classes_.clear();
  frame = XFrame();
}

std::string XGeoBase::ChangedFile() const {
  for (const XGeoMap* map : maps_) {
    std::string changed = map->ChangedFile();
    if (!changed.empty()) return changed;
  }
  return std::string();
}

void XGeoBase::LetGoOfHeldFiles() {
  for (XGeoMap* map : maps_)
    map->LetGoOfHeldFiles();
}

bool XGeoBase::AddMap(XGeoMap* map) {
  if (map == nullptr) return true;
  // Clear deletes each entry, so a map listed twice would be deleted twice.
  if (std::find(maps_.begin(), maps_.end(), map) != maps_.end()) return true;
  frame += map->Frame();
  maps_.push_back(map);
  return true;
}

XGeoClass* XGeoBase::AddClass(const char* layer_name, const char* class_name) {
  const std::string wanted = layer_name != nullptr ? layer_name : "";
  for (XGeoLayer* l : layers_) {
    if (l->Name() == wanted) return l->FindOrAddClass(class_name);
  }
  // The unique_ptr frees the new layer if FindOrAddClass throws before the base takes it over.
  auto layer = std::make_unique<XGeoLayer>();
  layer->SetName(wanted);
  XGeoClass* created = layer->FindOrAddClass(class_name);
  layers_.push_back(layer.release());
  return created;
}

uint32_t XGeoBase::SortClasses() {
  if (layers_.empty()) return 0;
  sorted_classes_.clear();
  for (XGeoLayer* l : layers_) {
    sorted_classes_.insert(sorted_classes_.end(), l->Classes().begin(), l->Classes().end());
  }
  // Classes of equal zorder keep layer order: 5, 2, 5 becomes 2, first 5, second 5.
  std::stable_sort(sorted_classes_.begin(), sorted_classes_.end(), [](XGeoClass* a, XGeoClass* b) {
    return a->Repres()->zorder < b->Repres()->zorder;
  });
  return static_cast<uint32_t>(sorted_classes_.size());
}
