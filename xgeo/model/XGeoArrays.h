// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPt2D.h"
#include "xgeo/core/XPt3D.h"

// Array storage of the geometry classes. The arrays are allocated with
// array-new in the layout the shapefile reader reads straight from the file,
// and owned by the feature. Counts stay valid while the arrays are released.

// nb_pt vertices as X, Y pairs (multi-points, lines, multi-lines).
class XGeoPtArray {
 public:
  uint32_t nb_pt = 0;
  double* pts = nullptr;  // owned: 2 * nb_pt doubles, or null while unloaded

  XGeoPtArray() = default;
  ~XGeoPtArray() { ReleasePts(); }
  XGeoPtArray(const XGeoPtArray&) = delete;
  XGeoPtArray& operator=(const XGeoPtArray&) = delete;

  void ReleasePts() {
    delete[] pts;
    pts = nullptr;
  }
  XPt2D PtAt(uint32_t i) const;
  // Replaces the vertices and sets the frame to their exact extent.
  void AssignPts(const std::vector<XPt2D>& points, XFrame& frame);
  void AssignPts(const std::vector<XPt3D>& points, XFrame& frame);
};

// One elevation per vertex and the elevation range (3-D classes but points).
class XGeoZArray {
 public:
  double* zs = nullptr;       // owned: nb_pt doubles, or null while unloaded
  double* z_range = nullptr;  // owned: lowest and highest elevation, or null

  XGeoZArray() = default;
  ~XGeoZArray() { ReleaseZ(); }
  XGeoZArray(const XGeoZArray&) = delete;
  XGeoZArray& operator=(const XGeoZArray&) = delete;

  void ReleaseZ();
  double ZAt(uint32_t i, uint32_t nb_pt) const;
  double RangeMin() const;
  double RangeMax() const;
  // Replaces the elevations with those of the points and sets the range.
  void AssignZ(const std::vector<XPt3D>& points);
};

// nb_part ascending part starts, indices into the vertex array (multi-lines).
class XGeoPartArray {
 public:
  uint32_t nb_part = 0;
  uint32_t* parts = nullptr;  // owned: nb_part starts, or null while unloaded

  XGeoPartArray() = default;
  ~XGeoPartArray() { ReleaseParts(); }
  XGeoPartArray(const XGeoPartArray&) = delete;
  XGeoPartArray& operator=(const XGeoPartArray&) = delete;

  void ReleaseParts() {
    delete[] parts;
    parts = nullptr;
  }
  uint32_t PartAt(uint32_t i) const;
  void AssignParts(const std::vector<uint32_t>& starts);
};
