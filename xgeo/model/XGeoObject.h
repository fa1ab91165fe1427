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

// Bits of XGeoObject::state.
constexpr uint32_t STATE_02 = 0x02;
constexpr uint32_t STATE_04 = 0x04;  // the pairing program clears it on used features
constexpr uint32_t STATE_08 = 0x08;
constexpr uint32_t STATE_VISIBLE = 0x10;
constexpr uint32_t STATE_20 = 0x20;
constexpr uint32_t STATE_DEFAULT = STATE_02 | STATE_04 | STATE_VISIBLE;  // 22

// Root of everything geographic. The order of the virtual operations is part
// of the interface: the file formats override entries of it by position, so
// entries are never moved, removed or inserted.
class XGeoObject {
 public:
  XFrame frame;                    // bounding rectangle, all zero when empty
  uint32_t state = STATE_DEFAULT;  // bit set of the STATE_ constants

  XGeoObject() = default;
  XGeoObject(const XGeoObject&) = default;
  XGeoObject& operator=(const XGeoObject&) = default;

  virtual ~XGeoObject();             // 1
  virtual int ObjectKind() const;    // 2: 0 object/base, 1 map, 2 vector, 3 layer, 4 class
  virtual void SetState02(bool on);  // 3
  virtual void SetState04(bool on);  // 4
  virtual void SetState08(bool on);  // 5
  virtual void SetVisible(bool on);  // 6
  virtual void SetState20(bool on);  // 7
  virtual bool IsVisible() const;    // 8
  virtual XFrame Frame() const;      // 9
  virtual bool FrameIntersects(const XFrame& f) const;                    // 10
  virtual double Xmin() const;                                            // 11
  virtual double Xmax() const;                                            // 12
  virtual double Ymin() const;                                            // 13
  virtual double Ymax() const;                                            // 14
  virtual double Zmin() const;                                            // 15
  virtual double Zmax() const;                                            // 16
  virtual std::string Name();                                             // 17
  virtual void SetName(std::string name);                                 // 18
  virtual std::string Comment() const;                                    // 19
  virtual void SetComment(std::string comment);                           // 20
  virtual XGeoRepres* Repres();                                           // 21
  virtual void SetRepres(XGeoRepres* repres);                             // 22
  virtual void Reserved();                                                // 23
  virtual bool XmlRead(XParserXML* parser, uint32_t num, XError* error);  // 24
  virtual bool XmlWrite(std::ostream* out);                               // 25
  virtual bool IsNear(const XPt2D& p, double d);                          // 26
  virtual bool WriteHtml(std::ostream* out);                              // 27

 protected:
  void SetBit(uint32_t bit, bool on) { state = on ? (state | bit) : (state & ~bit); }
};
