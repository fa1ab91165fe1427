// SPDX-License-Identifier: MIT
// GeoJSON and XML texts of a feature.

#include <algorithm>
#include <cstdio>
#include <ios>
#include <ostream>
#include <string>
#include <vector>

#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoRepres.h"
#include "xgeo/model/XGeoText.h"
#include "xgeo/model/XGeoVector.h"
#include "xgeo/model/XGeoWalk.h"
#include "xgeo/xml/XmlText.h"

namespace {

// One ring (or line) of a feature: vertices [first, end).
struct Span {
  uint32_t first;
  uint32_t end;
};

std::vector<Span> PartSpans(const XGeoVector& v) {
  std::vector<Span> spans;
  for (uint32_t i = 0; i < v.NbPart(); ++i) {
    spans.push_back({xgeo_walk::PartFirst(v, i), xgeo_walk::PartEnd(v, i)});
  }
  return spans;
}

// Even-odd position of p against a ring, the closing edge included whether
// or not the ring repeats its first vertex: 1 inside, 0 on the ring, -1 outside.
int RingPosition(const XGeoVector& v, const Span& ring, const XPt2D& p) {
  bool inside = false;
  for (uint32_t j = ring.first; j < ring.end; ++j) {
    const XPt2D a = v.Pt(j);
    const XPt2D b = v.Pt(j + 1 < ring.end ? j + 1 : ring.first);
    if (xgeo_walk::Cross(a, b, p) == 0.0 && p.x >= std::min(a.x, b.x) &&
        p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y)) {
      return 0;
    }
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
      inside = !inside;
    }
  }
  return inside ? 1 : -1;
}

// The inner ring lies inside the outer one: decided by its first vertex that
// is not on the outer ring (rings may touch at vertices).
bool RingInside(const XGeoVector& v, const Span& inner, const Span& outer) {
  for (uint32_t j = inner.first; j < inner.end; ++j) {
    const int position = RingPosition(v, outer, v.Pt(j));
    if (position != 0) return position > 0;
  }
  return false;
}

// Rings grouped into polygons the way GDAL organises the rings of a shapefile
// or MIF region: a ring inside an odd number of others is a hole of the
// innermost of them; every other ring is an outer ring. Each polygon lists its
// outer ring first, then its holes, in file order.
std::vector<std::vector<Span>> GroupRings(const XGeoVector& v) {
  const std::vector<Span> rings = PartSpans(v);
  const std::size_t n = rings.size();
  std::vector<int> depth(n, 0);
  std::vector<std::vector<std::size_t>> containers(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      if (i != j && RingInside(v, rings[i], rings[j])) containers[i].push_back(j);
    }
    depth[i] = static_cast<int>(containers[i].size());
  }
  std::vector<int> polygon_of(n, -1);
  std::vector<std::vector<Span>> polygons;
  for (std::size_t i = 0; i < n; ++i) {
    if (depth[i] % 2 != 0) continue;
    polygon_of[i] = static_cast<int>(polygons.size());
    polygons.push_back({rings[i]});
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (depth[i] % 2 == 0) continue;
    std::size_t parent = containers[i][0];
    for (std::size_t c : containers[i]) {
      if (depth[c] > depth[parent]) parent = c;
    }
    if (polygon_of[parent] >= 0) {
      polygons[static_cast<std::size_t>(polygon_of[parent])].push_back(rings[i]);
    } else {  // inconsistent nesting: keep the ring as a polygon of its own
      polygons.push_back({rings[i]});
    }
  }
  return polygons;
}

class GeoJsonCoordinates {
 public:
  GeoJsonCoordinates(const XGeoVector& v, std::ostream& out) : v_(v), out_(out) {}

  void Position(uint32_t j) {
    const XPt2D p = v_.Pt(j);
    out_ << "[" << p.x << " , " << p.y;
    const double z = v_.Z(j);
    if (IsPresent(z)) out_ << " , " << z;
    out_ << "]";
  }
  void Positions(const Span& s) {
    out_ << "[ ";
    for (uint32_t j = s.first; j < s.end; ++j) {
      if (j != s.first) out_ << " , ";
      Position(j);
      out_ << " ";
    }
    out_ << "] ";
  }
  void Lines(const std::vector<Span>& spans) {
    out_ << "[ ";
    for (std::size_t i = 0; i < spans.size(); ++i) {
      if (i != 0) out_ << " , ";
      Positions(spans[i]);
    }
    out_ << "] ";
  }
  void Polygons(const std::vector<std::vector<Span>>& polygons) {
    out_ << "[ ";
    for (std::size_t i = 0; i < polygons.size(); ++i) {
      if (i != 0) out_ << " , ";
      Lines(polygons[i]);
    }
    out_ << "] ";
  }

 private:
  const XGeoVector& v_;
  std::ostream& out_;
};

const char* GeoJsonType(int type) {
  switch (type) {
    case GEO_TYPE_POINT_2D:
    case GEO_TYPE_POINT_3D:
      return "Point";
    case GEO_TYPE_MPOINT_2D:
    case GEO_TYPE_MPOINT_3D:
      return "MultiPoint";
    case GEO_TYPE_LINE_2D:
    case GEO_TYPE_LINE_3D:
      return "LineString";
    case GEO_TYPE_MLINE_2D:
    case GEO_TYPE_MLINE_3D:
      return "MultiLineString";
    case GEO_TYPE_POLY_2D:
    case GEO_TYPE_POLY_3D:
      return "Polygon";
    case GEO_TYPE_MPOLY_2D:
    case GEO_TYPE_MPOLY_3D:
      return "MultiPolygon";
    default:
      return nullptr;
  }
}

// Coordinates nested as RFC 7946 asks for each geometry type.
void WriteCoordinates(const XGeoVector& v, int type, std::ostream& out) {
  GeoJsonCoordinates writer(v, out);
  const Span all{0, v.NbPt()};
  switch (type) {
    case GEO_TYPE_POINT_2D:
    case GEO_TYPE_POINT_3D:
      writer.Position(0);
      break;
    case GEO_TYPE_MPOINT_2D:
    case GEO_TYPE_MPOINT_3D:
    case GEO_TYPE_LINE_2D:
    case GEO_TYPE_LINE_3D:
      writer.Positions(all);
      break;
    case GEO_TYPE_MLINE_2D:
    case GEO_TYPE_MLINE_3D:
    case GEO_TYPE_POLY_2D:
    case GEO_TYPE_POLY_3D:
      writer.Lines(PartSpans(v));
      break;
    default:
      writer.Polygons(GroupRings(v));
      break;
  }
}

void WriteProperties(const std::vector<std::string>& list, std::ostream& out) {
  // A Feature always carries "properties"; null when there are none.
  if (list.empty()) {
    out << ",\n \"properties\": null\n";
    return;
  }
  out << ",\n \"properties\": {\n";
  bool first = true;
  for (std::size_t k = 0; k + 1 < list.size(); k += 2) {
    const std::string& value = list[k + 1];
    if (value.empty() || value == " ") continue;
    if (!first) out << ",\n";
    first = false;
    out << "   \"" << JsonEscape(list[k]) << "\":\"" << JsonEscape(value) << "\"";
  }
  out << " }\n";
}

std::string ClassName(XGeoClass* c) {
  return c != nullptr ? c->Name() : std::string();
}

std::string LayerName(XGeoClass* c) {
  if (c == nullptr || c->Layer() == nullptr) return std::string();
  return c->Layer()->Name();
}

}  // namespace

bool XGeoVector::WriteGeoJson(std::ostream* out, const std::vector<std::string>* attributes) {
  if (out == nullptr) return false;
  std::vector<std::string> own;
  {
    XGeoLoadGuard load(this);
    if (!load.Ok()) return false;
    SetCoordinateFormat(*out, *this);
    *out << "{\n \"type\": \"Feature\",\n";
    const int type = Type();
    const char* geometry = GeoJsonType(type);
    if (geometry == nullptr) {
      *out << " \"geometry\": null";
    } else {
      *out << " \"geometry\": {\n  \"type\": \"" << geometry << "\",\n  \"coordinates\": ";
      WriteCoordinates(*this, type, *out);
      *out << "\n }";
    }
  }
  if (attributes == nullptr) {
    if (!ReadAttributes(own)) own.clear();
    attributes = &own;
  }
  WriteProperties(*attributes, *out);
  *out << "}";
  return true;
}

// Does not load: an unloaded feature lists NbPt null points.
bool XGeoVector::XmlWrite(std::ostream* out) {
  if (out == nullptr) return false;
  std::ostream& o = *out;
  o << "<xgeovector>" << kXmlEol;
  o << "<layer> " << XmlEscape(LayerName(owner_class)) << " </layer>" << kXmlEol;
  o << "<class> " << XmlEscape(ClassName(owner_class)) << " </class>" << kXmlEol;
  frame.XmlWrite(out);
  o << "<type> " << Type() << " </type>" << kXmlEol;
  o << "<nb_part> " << NbPart() << " </nb_part>" << kXmlEol;
  o << "<nb_pt> " << NbPt() << " </nb_pt>" << kXmlEol;
  o << "<part> ";
  for (uint32_t i = 0; i < NbPart(); ++i)
    o << Part(i) << " ";
  o << "</part>" << kXmlEol;
  o << "<pt> ";
  for (uint32_t i = 0; i < NbPt(); ++i) {
    const XPt2D p = Pt(i);
    o << p.x << " " << p.y << " ";
  }
  o << "</pt>" << kXmlEol;
  o << "<z> ";
  for (uint32_t i = 0; i < NbPt(); ++i)
    o << Z(i) << " ";
  o << "</z>" << kXmlEol;
  std::vector<std::string> list;
  if (ReadAttributes(list) && !list.empty()) {
    o << "<attribut_list>" << kXmlEol;
    for (std::size_t k = 0; k + 1 < list.size(); k += 2) {
      o << "<attribut> <name> " << XmlEscape(list[k]) << " </name> <value>"
        << XmlEscape(list[k + 1]) << " </value> </attribut>" << kXmlEol;
    }
    o << "</attribut_list>" << kXmlEol;
  }
  if (repres != nullptr) repres->XmlWrite(out);
  o << "</xgeovector>" << kXmlEol;
  return o.good();
}
