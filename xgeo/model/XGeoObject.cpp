// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoObject.h"

XGeoObject::~XGeoObject() = default;

int XGeoObject::ObjectKind() const {
  return 0;
}
void XGeoObject::SetState02(bool on) {
  SetBit(STATE_CLIENT_FLAG_02, on);
}
void XGeoObject::SetState04(bool on) {
  SetBit(STATE_AVAILABLE, on);
}
void XGeoObject::SetState08(bool on) {
  SetBit(STATE_CLIENT_FLAG_08, on);
}
void XGeoObject::SetVisible(bool on) {
  SetBit(STATE_VISIBLE, on);
}
void XGeoObject::SetState20(bool on) {
  SetBit(STATE_CLIENT_FLAG_20, on);
}
bool XGeoObject::IsVisible() const {
  return (state & STATE_VISIBLE) != 0;
}
// Returns a copy; to change the extent, assign the frame field itself.
XFrame XGeoObject::Frame() const {
  return frame;
}

// Touching edges count as meeting.
bool XGeoObject::FrameIntersects(const XFrame& f) const {
  // Negates the four ways of lying apart. Frames spanning x 0 to 10 and 10 to 20 meet, because 10
  // > 10 is false.
  return !(frame.xmin > f.xmax || f.xmin > frame.xmax || frame.ymin > f.ymax ||
           f.ymin > frame.ymax);
}

double XGeoObject::Xmin() const {
  return frame.xmin;
}
double XGeoObject::Xmax() const {
  return frame.xmax;
}
double XGeoObject::Ymin() const {
  return frame.ymin;
}
double XGeoObject::Ymax() const {
  return frame.ymax;
}
// NULL_VALUE fails IsPresent, whose comparison is strict, so callers can tell a missing elevation
// from a real 0. Classes with elevations override both limits.
double XGeoObject::Zmin() const {
  return NULL_VALUE;
}
double XGeoObject::Zmax() const {
  return NULL_VALUE;
}
std::string XGeoObject::Name() {
  return std::string();
}
// Discards the name: unless a derived class overrides this and Name, Name stays empty.
void XGeoObject::SetName(std::string /*name*/) {}
std::string XGeoObject::Comment() const {
  return std::string();
}
void XGeoObject::SetComment(std::string /*comment*/) {}
// Null means that the object has no representation, so callers must test the result.
XGeoRepres* XGeoObject::Repres() {
  return nullptr;
}
void XGeoObject::SetRepres(XGeoRepres* /*repres*/) {}
void XGeoObject::Reserved() {}
// Having nothing to read counts as success, and neither the parser nor the error is touched.
bool XGeoObject::XmlRead(XParserXML* /*parser*/, uint32_t /*num*/, XError* /*error*/) {
  return true;
}
bool XGeoObject::XmlWrite(std::ostream* /*out*/) {
  return true;
}

bool XGeoObject::IsNear(const XPt2D& /*p*/, double /*d*/) {
  return false;
}

bool XGeoObject::WriteHtml(std::ostream* /*out*/) {
  return false;
}
