// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xgeo/core/XPt2D.h"
#include "xgeo/core/XPt3D.h"
#include "xgeo/model/XGeoArrays.h"
#include "xgeo/model/XGeoElevated.h"
#include "xgeo/model/XGeoVector.h"

// A point: its frame is the point (xmin = xmax = X, ymin = ymax = Y). Points
// are always loaded, so their queries never read a file.
class XGeoPoint2D : public XGeoVector {
 public:
  XGeoPoint2D() = default;
  XGeoPoint2D(double x, double y);

  bool FrameIntersects(const XFrame& f) const override;
  std::string Name() override;
  int Type() const override;
  uint32_t NbPt() const override;
  XPt2D Pt(uint32_t i) const override;
  [[nodiscard]] bool LoadGeom() override;
  bool IsLoaded() const override;
  uint16_t Importance() override;

  virtual int PointReserved1();
  virtual bool PointReserved2();
  virtual XPt3D Pt3D() const;
};

class XGeoPoint3D : public XGeoPoint2D {
 public:
  double z = 0.0;  // the point's elevation

  XGeoPoint3D() = default;
  XGeoPoint3D(double x, double y, double pz);

  double Zmin() const override;
  double Zmax() const override;
  int Type() const override;
  double Z(uint32_t i) const override;
  bool Is3D() const override;
};

// A multi-point derives from the point class for its name, importance and
// widened frame test, but stores vertices like a line and cannot load itself.
class XGeoMPoint2D : public XGeoPoint2D, public XGeoPtArray {
 public:
  XGeoMPoint2D() = default;

  bool IsNear(const XPt2D& p, double d) override;
  bool Intersects(const XFrame& f) override;
  int Type() const override;
  uint32_t NbPt() const override;
  double* Pts() const override;
  XPt2D Pt(uint32_t i) const override;
  uint32_t NbPart() const override;
  [[nodiscard]] bool LoadGeom() override;
  void Unload() override;
  bool IsLoaded() const override;

  // Builds an in-memory multi-point; the frame becomes the vertices' extent.
  void SetPoints(const std::vector<XPt2D>& points);
};

class XGeoMPoint3D : public XGeoElevated<XGeoMPoint2D> {
 public:
  XGeoMPoint3D() = default;

  int Type() const override;
};
