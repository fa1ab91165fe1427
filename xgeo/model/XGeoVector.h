// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPt2D.h"
#include "xgeo/core/XPt3D.h"
#include "xgeo/model/XGeoObject.h"

class XGeoClass;
class XGeoMap;

// Geometry type codes returned by XGeoVector::Type(). Clients store them and
// the XML persistence writes them as numbers, so a code never changes meaning.
enum XGeoTypeCode : int {
  GEO_TYPE_NONE = 0,  // a feature without geometry
  GEO_TYPE_POINT_2D = 1,
  GEO_TYPE_POINT_3D = 2,
  GEO_TYPE_MPOINT_2D = 3,
  GEO_TYPE_MPOINT_3D = 4,
  GEO_TYPE_LINE_2D = 5,
  GEO_TYPE_LINE_3D = 6,
  GEO_TYPE_MLINE_2D = 7,
  GEO_TYPE_MLINE_3D = 8,
  GEO_TYPE_POLY_2D = 9,
  GEO_TYPE_POLY_3D = 10,
  GEO_TYPE_MPOLY_2D = 11,
  GEO_TYPE_MPOLY_3D = 12,
  // Named by TypeName for clients; no feature class of the library has them.
  GEO_TYPE_RASTER = 13,
  GEO_TYPE_DTM = 14,
};

// Root of all features. A feature read from a file keeps only its frame and
// counts; its vertices are loaded on demand (LoadGeom / LoadGeom2D) and
// released with Unload. Every query that needs vertices loads the feature
// when it is not loaded and unloads it again before returning (see
// XGeoLoadGuard); a feature loaded on entry stays loaded.
//
// The attribute list used by ReadAttributes and friends holds name, value,
// name, value ... in column order.
class XGeoVector : public XGeoObject {
 public:
  XGeoClass* owner_class = nullptr;  // not owned
  XGeoRepres* repres = nullptr;      // owned only when repres->owned is set

  XGeoVector();
  ~XGeoVector() override;
  XGeoVector(const XGeoVector&) = delete;
  XGeoVector& operator=(const XGeoVector&) = delete;

  // Operations of XGeoObject that a feature overrides.
  int ObjectKind() const override;
  bool IsVisible() const override;
  XGeoRepres* Repres() override;
  void SetRepres(XGeoRepres* new_repres) override;
  bool XmlWrite(std::ostream* out) override;
  bool IsNear(const XPt2D& p, double d) override;
  bool WriteHtml(std::ostream* out) override;

  virtual XGeoMap* Map() const;
  virtual bool ContainsFrame(const XFrame& f);
  virtual bool CrossesSegment(const XPt2D& a, const XPt2D& b);
  virtual bool ContainsDisc(const XPt2D& p, double d);
  virtual bool Contains(const XPt2D& p);
  virtual int SegmentRelation(const XPt2D& a, const XPt2D& b, double tol);
  virtual bool Intersects(const XFrame& f);
  virtual bool IsEndPoint(const XPt2D& p);
  virtual bool FindPoint(const XPt2D& p, uint32_t& index, double tol);
  virtual int Type() const;
  virtual uint32_t NbPt() const;
  virtual double* Pts() const;
  virtual XPt2D Pt(uint32_t i) const;
  virtual double DefaultZ() const;
  virtual double* Zs() const;
  virtual double Z(uint32_t i) const;
  virtual double* ZRange() const;
  virtual uint32_t NbPart() const;
  virtual uint32_t Part(uint32_t i) const;
  virtual uint32_t* Parts() const;
  virtual bool Is3D() const;
  virtual bool IsClosed() const;
  virtual double Weight() const;
  virtual std::string FindAttribute(std::string name, bool lower);
  virtual bool SetAttribute(std::string name, std::string value, bool lower);
  virtual bool ReadAttributes(std::vector<std::string>& out);
  virtual bool WriteAttributes(std::vector<std::string>& in);
  [[nodiscard]] virtual bool LoadGeom();
  [[nodiscard]] virtual bool LoadGeom2D();
  virtual void Unload();
  virtual bool IsLoaded() const;
  virtual std::string TypeName() const;
  virtual bool WriteGeoJson(std::ostream* out, const std::vector<std::string>* attributes);
  virtual bool CheckZSpikes(XPt3D& where, double zmin);
  virtual bool CheckZNotNull(std::string& source);
  virtual bool FillZ();
  virtual bool FindRepeatedVertex(XPt2D& where, bool adjacent);
  virtual bool FindDoubleVertex(XPt2D& where);
  virtual double SegmentLengths(double& shortest, double& longest);
  virtual double Length();
  virtual double Length3D();
  virtual double Area();
  virtual double Slope(double& min, double& max);
  virtual double SlopeStats(double& min, double& max);
  virtual double Climb(double& up, double& down);
  virtual bool ZSamples(std::vector<double>& out, double step);
  virtual bool Densify(std::vector<XPt3D>& out, double step);
  virtual uint16_t Importance();
  virtual XPt2D LabelPoint(int16_t* angle);
  virtual XPt2D Centroid();
  virtual XPt2D MeanPoint(double dist);
  virtual XPt2D InnerPoint(double step);
  virtual XPt2D InnerPointFast();
  virtual XPt2D Anchor() const;
  virtual bool Reserved2();
  virtual uint32_t ZInFrame(const XFrame& f, double& zmax, double& zmin, double& zmean);
  virtual double ZMean();
  // The view pointer is part of the signature only; it is never read.
  virtual bool IsNear3D(const XPt2D& p, double d, const XFrame& origin, const void* view, double a,
                        const XPt3D& row1, const XPt3D& row2, double b);
  virtual bool Simplify(std::vector<XPt2D>& out, double angle);
  virtual bool SimplifyByArea(std::vector<XPt2D>& out, uint32_t count);
  virtual bool Reserved3();
  virtual int Reserved4();
  // The position of the feature's record among every record of its file,
  // those that make no feature included (a MIF object NONE, a null shape
  // record); -1 when its format keeps none.
  virtual int32_t RecordIndex() const;
  // The measures (M) of the vertices, one per vertex in vertex order, read
  // on demand from the feature's source (a measure is no part of the
  // geometry the library works with, only carried to the outputs). False,
  // with out empty, when the feature holds none.
  virtual bool ReadMeasures(std::vector<double>& out) const;

 protected:
  // The frame as a point feature reads it: (xmin, ymax).
  XPt2D FramePoint() const { return XPt2D(frame.xmin, frame.ymax); }
};
