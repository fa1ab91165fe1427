// SPDX-License-Identifier: MIT
// XML elements of the core value types: pt2d, pt3d, frame and polygon2d.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPolygone2D.h"
#include "xgeo/core/XPt2D.h"
#include "xgeo/core/XPt3D.h"
#include "xgeo/xml/XParserXML.h"
#include "xgeo/xml/XmlText.h"

namespace {

// Writes "<tag> value </tag>" and the end of line.
void WriteValueLine(std::ostream& out, const char* tag, double value) {
  out << "<" << tag << "> " << value << " </" << tag << ">" << kXmlEol;
}

// Values of the children of that name whose text is not empty, in order.
std::vector<double> NonEmptyValues(const XNodeXML& node, const std::string& name) {
  std::vector<double> values;
  for (const XNodeXML& child : node.Children()) {
    if (child.Name() == name && !child.Text().empty())
      values.push_back(XmlTextToDouble(child.Text()));
  }
  return values;
}

}  // namespace

bool XPt2D::XmlRead(XParserXML* parser, uint32_t num, XError* error) {
  if (parser == nullptr) return XmlReadFailed(error, "XPt2D::XmlRead");
  const XParserXML pt = parser->Find("/pt2d", num);
  if (pt.IsEmpty()) return XmlReadFailed(error, "XPt2D::XmlRead");
  x = pt.ReadDouble("/pt2d/x", 0);
  y = pt.ReadDouble("/pt2d/y", 0);
  return true;
}

bool XPt2D::XmlWrite(std::ostream* out) const {
  if (out == nullptr) return false;
  *out << "<pt2d> " << kXmlEol;
  WriteValueLine(*out, "x", x);
  WriteValueLine(*out, "y", y);
  *out << "</pt2d>" << kXmlEol;
  return out->good();
}

bool XPt3D::XmlRead(XParserXML* parser, uint32_t num, XError* error) {
  if (parser == nullptr) return XmlReadFailed(error, "XPt3D::XmlRead");
  const XParserXML pt = parser->Find("/pt3d", num);
  if (pt.IsEmpty()) return XmlReadFailed(error, "XPt3D::XmlRead");
  x = pt.ReadDouble("/pt3d/x", 0);
  y = pt.ReadDouble("/pt3d/y", 0);
  z = pt.ReadDouble("/pt3d/z", 0);
  return true;
}

bool XPt3D::XmlWrite(std::ostream* out) const {
  if (out == nullptr) return false;
  *out << "<pt3d> " << kXmlEol;
  WriteValueLine(*out, "x", x);
  WriteValueLine(*out, "y", y);
  WriteValueLine(*out, "z", z);
  *out << "</pt3d>" << kXmlEol;
  return out->good();
}

bool XFrame::XmlRead(XParserXML* parser, uint32_t num, XError* error) {
  if (parser == nullptr) return XmlReadFailed(error, "XFrame::XmlRead");
  const XParserXML f = parser->Find("/frame", num);
  if (f.IsEmpty()) return XmlReadFailed(error, "XFrame::XmlRead");
  xmin = f.ReadDouble("/frame/xmin", 0);
  ymin = f.ReadDouble("/frame/ymin", 0);
  xmax = f.ReadDouble("/frame/xmax", 0);
  ymax = f.ReadDouble("/frame/ymax", 0);
  return true;
}

bool XFrame::XmlWrite(std::ostream* out) const {
  if (out == nullptr) return false;
  *out << "<frame> " << kXmlEol;
  WriteValueLine(*out, "xmin", xmin);
  WriteValueLine(*out, "ymin", ymin);
  WriteValueLine(*out, "xmax", xmax);
  WriteValueLine(*out, "ymax", ymax);
  *out << "</frame>" << kXmlEol;
  return out->good();
}

bool XPolygone2D::XmlRead(XParserXML* parser, uint32_t num, XError* error) {
  if (parser == nullptr) return XmlReadFailed(error, "XPolygone2D::XmlRead");
  const XParserXML poly = parser->Find("/polygon2d", num);
  if (poly.IsEmpty()) return XmlReadFailed(error, "XPolygone2D::XmlRead");
  const uint32_t nb_pt = poly.ReadUInt("/polygon2d/nb_pt");
  // The count is only a number in the text: an element cannot describe more
  // points than it has children, so a forged count never drives allocation.
  const std::size_t children = poly.Current().NbChildren();
  const std::size_t count = nb_pt < children ? nb_pt : children;
  // The i-th point takes the i-th x and y children that carry text (the
  // counting of ReadDouble with index i), gathered in one pass rather than
  // one search per point.
  const std::vector<double> xs = NonEmptyValues(poly.Current(), "x");
  const std::vector<double> ys = NonEmptyValues(poly.Current(), "y");
  points_.reserve(points_.size() + count);
  for (std::size_t i = 0; i < count; ++i) {
    points_.emplace_back(i < xs.size() ? xs[i] : 0.0, i < ys.size() ? ys[i] : 0.0);
  }
  return true;
}

bool XPolygone2D::XmlWrite(std::ostream* out) const {
  if (out == nullptr) return false;
  const XmlFixed2Scope fixed(*out);
  *out << "<polygon2d>" << kXmlEol;
  *out << "<nb_pt> " << points_.size() << " </nb_pt>" << kXmlEol;
  for (const XPt2D& p : points_) {
    *out << "<x> " << p.x << "</x> "
         << "<y> " << p.y << "</y> " << kXmlEol;
  }
  *out << "</polygon2d>" << kXmlEol;
  return out->good();
}
