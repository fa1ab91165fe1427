// SPDX-License-Identifier: MIT
// Human-readable descriptions of a feature: the French name of its type and
// an HTML page for the information window of a viewer. Names and values are
// escaped so that an attribute holding markup neither breaks the page nor
// injects into it.

#include "xgeo/model/XGeoDescription.h"

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoMap.h"
#include "xgeo/model/XGeoText.h"
#include "xgeo/model/XGeoVector.h"
#include "xgeo/xml/XmlText.h"

namespace {

// Builds two HTML pages about a feature, a full one with measures, vertices and GeoJSON, and a
// shorter one for a shapefile record. Both write straight to the caller's stream, set its number
// format first and start with the theme and class lines. Geometry is read under a load guard, and
// a feature that fails to load gets a French message in place of its geometry. The helpers that
// print measures and vertices load nothing for themselves, so they must run while the caller's
// guard is alive.
const char* const kHr = "<hr style=\"width: 100%; height: 2px;\">";

// Theme and class lines, when the feature belongs to a class of a layer.
void WriteThemeAndClass(const XGeoVector& v, std::ostream& out) {
  XGeoClass* c = v.owner_class;
  // A class that is not in a layer gets neither line, not even its own name.
  if (c == nullptr || c->Layer() == nullptr) return;
  out << "<I>Theme</I> : " << XmlEscape(c->Layer()->Name()) << "<BR>";
  out << "<I>Classe</I> : <B>" << XmlEscape(c->Name()) << "</B><BR><BR>";
}

// A pair named by a single space takes the name of the schema attribute at
// the same position.
std::string AttributeName(const XGeoVector& v, const std::vector<std::string>& list,
                          std::size_t k) {
  if (list[k] != " ") return list[k];
  const XGeoClass* c = v.owner_class;
  // The list alternates names and values, so the name at index 4 belongs to the third pair, schema
  // attribute 2.
  const std::size_t position = k / 2;
  if (c == nullptr || position >= c->Schema().Attributes().size()) return " ";
  return c->Schema().Attributes()[position].name;
}

void WriteAttributeTable(const XGeoVector& v, const std::vector<std::string>& list,
                         std::ostream& out) {
  out << kHr << "<TABLE BORDER=\"0\" CELLPADDING=\"1\" CELLSPACING=\"0\"> <TBODY> ";
  // Testing k + 1 keeps the value in range: with five entries, the pairs at 0 and 2 are written
  // and the unpaired fifth is left out.
  for (std::size_t k = 0; k + 1 < list.size(); k += 2) {
    out << "<TR><TD><I>" << XmlEscape(AttributeName(v, list, k)) << " : </I><BR></TD> <TD>"
        << XmlEscape(list[k + 1]) << "<BR></TD></TR>";
  }
  out << "</TBODY></TABLE>";
}

void WriteMeasureRow(std::ostream& out, const char* label, double value, const char* unit) {
  out << "<TR><TD><I>" << label << "</I><BR></TD> <TD><B>" << value << unit << "</B><BR></TD></TR>";
}

void WriteMeasures(XGeoVector& v, double length, std::ostream& out) {
  out << kHr << "<TABLE BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"0\"> <TBODY> ";
  WriteMeasureRow(out, "Longueur : ", length, " m");
  if (v.Is3D()) WriteMeasureRow(out, "Longueur 3D : ", v.Length3D(), " m");
  const double area = v.Area();
  WriteMeasureRow(out, "Surface : ", area, " m2");
  // One hectare is 10,000 m2, so 25000 m2 is shown as 2.5 ha.
  WriteMeasureRow(out, "Surface : ", area * 0.0001, " ha");
  // SlopeStats can return 0 without touching min and max, as it does for a 2-D feature, so they
  // need a value beforehand.
  double min = 0.0;
  double max = 0.0;
  const double slope = v.SlopeStats(min, max);
  // A line that ends at its starting elevation has a mean slope of 0, yet its steepest parts are
  // worth showing, so min and max are tested too. Slopes are ratios: a rise of 5 m over 100 m is
  // 0.05, written as 5 %.
  if (slope != 0.0 || min < 0.0 || max > 0.0) {
    WriteMeasureRow(out, "Pente moyenne : ", slope * 100.0, " %");
    WriteMeasureRow(out, "Pente min : ", min * 100.0, " %");
    WriteMeasureRow(out, "Pente max : ", max * 100.0, " %");
  }
  double up = 0.0;
  double down = 0.0;
  const double climb = v.Climb(up, down);
  // Elevations 10, 15, 10 give a net climb of 0 but an up of 5, which is enough to keep these
  // rows.
  if (climb != 0.0 || down < 0.0 || up > 0.0) {
    WriteMeasureRow(out, "Denivele : ", climb, " m");
    WriteMeasureRow(out, "Denivele positive : ", up, " m");
    WriteMeasureRow(out, "Denivele negative : ", down, " m");
  }
  out << "</TBODY></TABLE>";
}

void WriteExtent(const XFrame& f, std::ostream& out) {
  out << "<I>Emprise</I> : (" << f.xmin << " ; " << f.ymin << ") - (" << f.xmax << " ; " << f.ymax
      << ")<BR>";
}

void WriteZExtent(const XGeoVector& v, std::ostream& out) {
  out << "<I>Emprise alti</I> : (";
  // Each bound is tested by itself, so one may read NOZ while the other shows a number.
  if (IsPresent(v.Zmin())) {
    out << v.Zmin() << " ; ";
  } else {
    out << "NOZ ; ";
  }
  if (IsPresent(v.Zmax())) {
    out << v.Zmax() << ")<BR>";
  } else {
    out << "NOZ)<BR>";
  }
}

bool StartsLaterPart(const XGeoVector& v, uint32_t i) {
  // Part 0 is skipped because the page already has a rule above the first vertex. With parts
  // starting at 0, 4 and 9, rules go before the vertices printed as [5] and [10].
  for (uint32_t k = 1; k < v.NbPart(); ++k) {
    if (v.Part(k) == i) return true;
  }
  return false;
}

void WriteVertices(const XGeoVector& v, std::ostream& out) {
  for (uint32_t i = 0; i < v.NbPt(); ++i) {
    if (StartsLaterPart(v, i)) out << kHr;
    const XPt2D p = v.Pt(i);
    out << "[" << i + 1 << "] : " << p.x << " ; " << p.y;
    const double z = v.Z(i);
    if (IsPresent(z)) out << " ; " << z;
    out << "<BR>";
  }
}

// Codes follow the shapefile format, where the Z variant adds 10 to the plain code and the M
// variant adds 20: polygons are 5, 15 and 25. An unlisted code gives null, which the caller must
// test before printing.
const char* ShapeTypeName(int shape_type) {
  switch (shape_type) {
    case 0:
      return "NullShape";
    case 1:
      return "Point";
    case 3:
      return "PolyLine";
    case 5:
      return "Polygone";
    case 8:
      return "MultiPoint";
    case 11:
      return "Point Z";
    case 13:
      return "PolyLine Z";
    case 15:
      return "Polygone Z";
    case 18:
      return "MultiPoint Z";
    case 21:
      return "Point M";
    case 23:
      return "PolyLine M";
    case 25:
      return "Polygone M";
    case 28:
      return "MultiPoint M";
    case 31:
      return "MultiPatch";
    default:
      return nullptr;
  }
}

}  // namespace

std::string XGeoVector::TypeName() const {
  // Indexed by the geometry type code, GEO_TYPE_NONE to GEO_TYPE_DTM.
  static const char* const kNames[] = {
      "Null",        "Point 2D",          "Point 3D",          "Multi-Point 2D", "Multi-Point 3D",
      "Ligne 2D",    "Ligne 3D",          "Multi-Ligne 2D",    "Multi-Ligne 3D", "Polygone 2D",
      "Polygone 3D", "Multi-Polygone 2D", "Multi-Polygone 3D", "Raster",         "MNT"};
  const int type = Type();
  // The bound comes from the table itself, so a code past its end gives the unknown name. A new
  // type code needs its name inserted at the same position.
  if (type < 0 || type >= static_cast<int>(sizeof(kNames) / sizeof(kNames[0]))) {
    return "Type inconnu";
  }
  return kNames[type];
}

bool XGeoVector::WriteHtml(std::ostream* out) {
  // False means only that there was no stream; a page reporting a failed load still returns true.
  if (out == nullptr) return false;
  std::ostream& o = *out;
  o << "<HTML>"
    << "<HEAD>";
  const XGeoMap* map = Map();
  if (map != nullptr && map->Utf8()) {
    o << "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\" />";
  }
  o << "</HEAD>"
    << "<BODY>";
  SetCoordinateFormat(o, *this);
  WriteThemeAndClass(*this, o);

  std::vector<std::string> attributes;
  // A failed read may leave some entries behind, so they are dropped. The list is kept to the end
  // because the GeoJSON uses it as well.
  if (!ReadAttributes(attributes)) attributes.clear();
  if (!attributes.empty()) WriteAttributeTable(*this, attributes, o);

  // Taken after the attribute table, so the attributes are shown even when the geometry cannot be
  // loaded.
  XGeoLoadGuard load(this);
  if (!load.Ok()) {
    o << "Impossible de charger l'objet !";
  } else {
    const double length = Length();
    // A feature of zero length, such as a single point, gets no measures table at all.
    if (length > 0.0) WriteMeasures(*this, length, o);
    o << kHr << "<I>Type</I> : <B>" << TypeName() << "</B><BR>";
    o << "<I>Nombre de points</I> : " << NbPt() << "<BR>";
    o << "<I>Nombre de parties</I> : " << NbPart() << "<BR><BR>";
    WriteExtent(frame, o);
    if (Is3D()) WriteZExtent(*this, o);
    o << kHr;
    WriteVertices(*this, o);
    o << kHr;
    // The GeoJSON text is data too: escaped like the rest of the page.
    std::ostringstream json;
    // Gives the JSON the page's number format, since a new string stream would start with the
    // default one.
    json.copyfmt(o);
    (void)WriteGeoJson(&json, &attributes);
    o << XmlEscape(json.str());
  }
  o << "</BODY> </HTML>";
  return true;
}

bool WriteShapeRecordHtml(XGeoVector* record, int shape_type, std::ostream* out) {
  if (record == nullptr || out == nullptr) return false;
  std::ostream& o = *out;
  o << "<HTML> <BODY>";
  // Two fixed decimals, so 12.5 prints as 12.50. The setting stays on the caller's stream after
  // the return.
  o.setf(std::ios::fixed, std::ios::floatfield);
  o.precision(2);
  WriteThemeAndClass(*record, o);
  // Declared outside the block because the guard's scope ends before the attributes are read, and
  // the outcome is still needed there. Unlike the full page, this one leaves the attributes out
  // when loading fails.
  bool loaded = false;
  {
    XGeoLoadGuard load(record);
    loaded = load.Ok();
    if (loaded) {
      WriteExtent(record->frame, o);
      const char* name = ShapeTypeName(shape_type);
      if (name != nullptr) {
        o << "<I>Type</I> : <B>" << name << "</B><BR>";
      } else {
        o << "<I><B>Type inconnu</B></I>";
      }
      const double* range = record->ZRange();
      if (range != nullptr) {
        o << "<I>Emprise alti</I> : (" << range[0] << " ; " << range[1] << ")<BR>";
      }
      if (record->NbPt() > 0) {
        o << "<I>Nombre de points</I> : " << record->NbPt() << "<BR>";
        o << "<I>Nombre de parties</I> : " << record->NbPart() << "<BR><BR>";
        for (uint32_t i = 0; i < record->NbPt(); ++i) {
          const XPt2D p = record->Pt(i);
          o << p.x << " ; " << p.y;
          // The third number depends on the record having an elevation array, and is printed
          // without a test for a missing value.
          if (record->Zs() != nullptr) o << " ; " << record->Z(i);
          o << "<BR>";
        }
      }
    }
  }
  if (loaded) {
    o << kHr;
    std::vector<std::string> attributes;
    if (!record->ReadAttributes(attributes)) attributes.clear();
    for (std::size_t k = 0; k + 1 < attributes.size(); k += 2) {
      o << "<I>" << XmlEscape(attributes[k]) << "</I> : " << XmlEscape(attributes[k + 1]) << "<BR>";
    }
  } else {
    o << "Impossible de charger l'objet !";
  }
  o << "</BODY> </HTML>";
  return true;
}
