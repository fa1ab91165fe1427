// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xgeo/formats/XMifMid.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoMLine.h"
#include "xgeo/model/XGeoPoint.h"

// What every MIF/MID feature adds to its geometry class: its .mid row (the
// position of its object among all objects of the .mif) and its map.
template <class Geom>
class XMifMidFeature : public Geom {
 public:
  int32_t row_index = 0;
  // Its object held a number that could not be read: every load fails.
  // Beside the row, in the room the pointer's alignment leaves there.
  bool unreadable = false;
  XMifMid* map = nullptr;  // not owned

  XGeoMap* Map() const override { return map; }
  int32_t RecordIndex() const override { return row_index; }
  bool ReadAttributes(std::vector<std::string>& out) override {
    out.clear();
    return map != nullptr && map->ReadRow(row_index, out);
  }
  // The value of the column of exactly that name in the feature's row; empty
  // when there is no such column or the row cannot be read.
  virtual std::string ColumnValue(const std::string& column) {
    std::vector<std::string> row;
    if (map == nullptr || !map->PeekRow(row_index, row)) return std::string();
    for (std::size_t k = 0; k + 1 < row.size(); k += 2) {
      if (row[k] == column) return row[k + 1];
    }
    return std::string();
  }
};

// Line classes also keep where their coordinates are parsed again.
template <class Geom>
class XMifMidLazy : public XMifMidFeature<Geom> {
 public:
  uint32_t geom_offset = 0;
};

class XMifMidPoint2D : public XMifMidFeature<XGeoPoint2D> {
 public:
  ~XMifMidPoint2D() override;
  [[nodiscard]] bool LoadGeom() override { return !unreadable; }
  bool IsLoaded() const override { return !unreadable; }
};

class XMifMidLine2D : public XMifMidLazy<XGeoLine2D> {
 public:
  ~XMifMidLine2D() override;
  [[nodiscard]] bool LoadGeom() override;
};

// A pline, single or multiple (a single section stays one part).
class XMifMidMLine2D : public XMifMidLazy<XGeoMLine2D> {
 public:
  ~XMifMidMLine2D() override;
  [[nodiscard]] bool LoadGeom() override;
};

// A multipoint: its points, read from the count the walk found.
class XMifMidMPoint2D : public XMifMidLazy<XGeoMPoint2D> {
 public:
  ~XMifMidMPoint2D() override;
  [[nodiscard]] bool LoadGeom() override;
};

class XMifMidMPoly2D : public XMifMidLazy<XGeoMPoly2D> {
 public:
  ~XMifMidMPoly2D() override;
  [[nodiscard]] bool LoadGeom() override;
};
