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

  // Entries of the root that a feature overrides.
  int ObjectKind() const override;
  bool IsVisible() const override;
  XGeoRepres* Repres() override;
  void SetRepres(XGeoRepres* new_repres) override;
  bool XmlWrite(std::ostream* out) override;
  bool IsNear(const XPt2D& p, double d) override;
  bool WriteHtml(std::ostream* out) override;

  virtual XGeoMap* Map() const;                                                              // 28
  virtual bool ContainsFrame(const XFrame& f);                                               // 29
  virtual bool CrossesSegment(const XPt2D& a, const XPt2D& b);                               // 30
  virtual bool ContainsDisc(const XPt2D& p, double d);                                       // 31
  virtual bool Contains(const XPt2D& p);                                                     // 32
  virtual int SegmentRelation(const XPt2D& a, const XPt2D& b, double tol);                   // 33
  virtual bool Intersects(const XFrame& f);                                                  // 34
  virtual bool IsEndPoint(const XPt2D& p);                                                   // 35
  virtual bool FindPoint(const XPt2D& p, uint32_t& index, double tol);                       // 36
  virtual int Type() const;                                                                  // 37
  virtual uint32_t NbPt() const;                                                             // 38
  virtual double* Pts() const;                                                               // 39
  virtual XPt2D Pt(uint32_t i) const;                                                        // 40
  virtual double DefaultZ() const;                                                           // 41
  virtual double* Zs() const;                                                                // 42
  virtual double Z(uint32_t i) const;                                                        // 43
  virtual double* ZRange() const;                                                            // 44
  virtual uint32_t NbPart() const;                                                           // 45
  virtual uint32_t Part(uint32_t i) const;                                                   // 46
  virtual uint32_t* Parts() const;                                                           // 47
  virtual bool Is3D() const;                                                                 // 48
  virtual bool IsClosed() const;                                                             // 49
  virtual double Weight() const;                                                             // 50
  virtual std::string FindAttribute(std::string name, bool lower);                           // 51
  virtual bool SetAttribute(std::string name, std::string value, bool lower);                // 52
  virtual bool ReadAttributes(std::vector<std::string>& out);                                // 53
  virtual bool WriteAttributes(std::vector<std::string>& in);                                // 54
  [[nodiscard]] virtual bool LoadGeom();                                                     // 55
  [[nodiscard]] virtual bool LoadGeom2D();                                                   // 56
  virtual void Unload();                                                                     // 57
  virtual bool IsLoaded() const;                                                             // 58
  virtual std::string TypeName() const;                                                      // 59
  virtual bool WriteGeoJson(std::ostream* out, const std::vector<std::string>* attributes);  // 60
  virtual bool CheckZSpikes(XPt3D& where, double zmin);                                      // 61
  virtual bool CheckZNotNull(std::string& source);                                           // 62
  virtual bool FillZ();                                                                      // 63
  virtual bool FindRepeatedVertex(XPt2D& where, bool adjacent);                              // 64
  virtual bool FindDoubleVertex(XPt2D& where);                                               // 65
  virtual double SegmentLengths(double& shortest, double& longest);                          // 66
  virtual double Length();                                                                   // 67
  virtual double Length3D();                                                                 // 68
  virtual double Area();                                                                     // 69
  virtual double Slope(double& min, double& max);                                            // 70
  virtual double SlopeStats(double& min, double& max);                                       // 71
  virtual double Climb(double& up, double& down);                                            // 72
  virtual bool ZSamples(std::vector<double>& out, double step);                              // 73
  virtual bool Densify(std::vector<XPt3D>& out, double step);                                // 74
  virtual uint16_t Importance();                                                             // 75
  virtual XPt2D LabelPoint(int16_t* angle);                                                  // 76
  virtual XPt2D Centroid();                                                                  // 77
  virtual XPt2D MeanPoint(double dist);                                                      // 78
  virtual XPt2D InnerPoint(double step);                                                     // 79
  virtual XPt2D InnerPointFast();                                                            // 80
  virtual XPt2D Anchor() const;                                                              // 81
  virtual bool Reserved2();                                                                  // 82
  virtual uint32_t ZInFrame(const XFrame& f, double& zmax, double& zmin, double& zmean);     // 83
  virtual double ZMean();                                                                    // 84
  // The view pointer is part of the signature only; it is never read.
  virtual bool IsNear3D(const XPt2D& p, double d, const XFrame& origin, const void* view, double a,
                        const XPt3D& row1, const XPt3D& row2, double b);  // 85
  virtual bool Simplify(std::vector<XPt2D>& out, double angle);           // 86
  virtual bool SimplifyByArea(std::vector<XPt2D>& out, uint32_t count);   // 87
  virtual bool Reserved3();                                               // 88
  virtual int Reserved4();                                                // 89

 protected:
  // The frame as a point feature reads it: (xmin, ymax).
  XPt2D FramePoint() const { return XPt2D(frame.xmin, frame.ymax); }
};
