// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPt2D.h"

class XError;
class XGeoRepres;
class XParserXML;

// Marks a missing coordinate, elevation or extent. A value is present when it
// is greater than NULL_VALUE.
constexpr double NULL_VALUE = -1e38;

inline bool IsPresent(double v) {
  return v > NULL_VALUE;
}
inline XPt2D NullPoint() {
  return XPt2D(NULL_VALUE, NULL_VALUE);
}

// Bits of XGeoObject::state. The client flags are set and cleared on request
// (SetState02, SetState08, SetState20) and never read by the library; their
// operations are named after the bit because the bit is all they mean.
constexpr uint32_t STATE_CLIENT_FLAG_02 = 0x02;
// Free for processing: the pairing treats a feature whose bit is clear as
// already paired.
constexpr uint32_t STATE_AVAILABLE = 0x04;
constexpr uint32_t STATE_CLIENT_FLAG_08 = 0x08;
constexpr uint32_t STATE_VISIBLE = 0x10;
constexpr uint32_t STATE_CLIENT_FLAG_20 = 0x20;
// A record of its file without geometry (a null shape, a MIF object NONE, a
// GDAL feature without one), made a feature only for a base that keeps them
// (XGeoBase::SetGeometrylessKept), so that its row is not lost: its loads
// fail and its frame is empty.
constexpr uint32_t STATE_NO_GEOMETRY = 0x40;
constexpr uint32_t STATE_DEFAULT = STATE_CLIENT_FLAG_02 | STATE_AVAILABLE | STATE_VISIBLE;

// Root of everything geographic.
//
// The virtual interfaces of XGeoObject, XGeoVector and XGeoPoint2D are
// append-only: new operations go at the end. Their order is part of the
// library's binary interface: format classes and clients built against an
// older header call and override the operations at the places it gave them,
// so moving, removing or inserting one breaks them without a compile error.
// The Reserved operations hold places that have no effect yet.
class XGeoObject {
 public:
  XFrame frame;                    // bounding rectangle, all zero when empty
  uint32_t state = STATE_DEFAULT;  // bit set of the STATE_ constants

  XGeoObject() = default;
  XGeoObject(const XGeoObject&) = default;
  XGeoObject& operator=(const XGeoObject&) = default;

  virtual ~XGeoObject();
  // 0 object/base, 1 map, 2 vector, 3 layer, 4 class.
  virtual int ObjectKind() const;
  virtual void SetState02(bool on);
  virtual void SetState04(bool on);
  virtual void SetState08(bool on);
  virtual void SetVisible(bool on);
  virtual void SetState20(bool on);
  virtual bool IsVisible() const;
  virtual XFrame Frame() const;
  virtual bool FrameIntersects(const XFrame& f) const;
  virtual double Xmin() const;
  virtual double Xmax() const;
  virtual double Ymin() const;
  virtual double Ymax() const;
  virtual double Zmin() const;
  virtual double Zmax() const;
  virtual std::string Name();
  virtual void SetName(std::string name);
  virtual std::string Comment() const;
  virtual void SetComment(std::string comment);
  virtual XGeoRepres* Repres();
  virtual void SetRepres(XGeoRepres* repres);
  virtual void Reserved();
  virtual bool XmlRead(XParserXML* parser, uint32_t num, XError* error);
  virtual bool XmlWrite(std::ostream* out);
  virtual bool IsNear(const XPt2D& p, double d);
  virtual bool WriteHtml(std::ostream* out);

 protected:
  void SetBit(uint32_t bit, bool on) { state = on ? (state | bit) : (state & ~bit); }
};
