// SPDX-License-Identifier: MIT
#include "xgeo/projections/XDeclaredSystem.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "xgeo/core/XMath.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

// Reduces a coordinate system declaration, either WKT or a MapInfo CoordSys clause, to one
// XDeclaredSystem record and finds the catalogue entries that describe the same system. Both
// parsers hold angles in degrees, count the lon0 of a projection from Greenwich and leave NaN in a
// number that was not declared. Checked then sets aside projections too incomplete to compare.
// Catalogue entries are CoordSys clauses read by the same parser, so SameSystem works on records
// rather than on the wording of declarations. A record whose method is None or Unknown matches
// nothing.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kRadiansPerDegree = XGEO_PI / 180.0;
// Parameters are printed with 7 to 15 digits by the tools that write them.
constexpr double kAngleTolerance = 1e-6;   // degrees
constexpr double kLengthTolerance = 0.01;  // metres
// Paris from Greenwich, in degrees: the prime meridian of the NTF datum.
constexpr double kParisMeridian = 2.33722917;
// A .prj nests four or five levels; deeper is not a WKT worth reading.
constexpr int kMaxWktDepth = 16;

std::string Lower(const std::string& text) {
  std::string result = text;
  for (char& c : result)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// Whole-text number, NaN otherwise.
double ToNumber(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  // strtod converted nothing, as with an empty text. The last test rejects leftovers: "49.5 "
  // gives 49.5 but "49.5m" gives NaN.
  if (end == begin) return kNaN;
  while (*end == ' ' || *end == '\t')
    ++end;
  return *end == '\0' ? value : kNaN;
}

// Ellipsoid family from the semi-major axis, in metres.
XDatumFamily FamilyOfAxis(double a) {
  // The closest two axes, 6378206.4 and 6378249.2, are 42.8 m apart, so the half-metre windows
  // cannot overlap and the order of the tests is free. A NaN axis fails every comparison and ends
  // as Unknown.
  if (std::fabs(a - 6378137.0) < 0.5) return XDatumFamily::Grs80;
  if (std::fabs(a - 6378249.2) < 0.5) return XDatumFamily::Ntf;
  if (std::fabs(a - 6378388.0) < 0.5) return XDatumFamily::International;
  if (std::fabs(a - 6378206.4) < 0.5) return XDatumFamily::Clarke1866;
  return XDatumFamily::Unknown;
}

// ---- WKT ----

struct WktNode {
  std::string keyword;
  std::vector<std::string> values;  // quoted texts and bare tokens, in order
  // Kept apart from values, so an index into values does not count nested nodes: in
  // PROJCS["A",GEOGCS[...],UNIT[...]] the only value is A.
  std::vector<WktNode> children;

  // The name must be passed in lower case, since only the keyword is lowered. Direct children
  // alone are searched, and the first match is returned as a pointer into this node.
  const WktNode* Child(const char* name) const {
    for (const WktNode& child : children) {
      if (Lower(child.keyword) == name) return &child;
    }
    return nullptr;
  }
  double Number(std::size_t k) const { return k < values.size() ? ToNumber(values[k]) : kNaN; }
  std::string Text(std::size_t k) const { return k < values.size() ? values[k] : std::string(); }
};

// Recursive descent reader. The text is held by reference and must outlive the parser; pos_ is the
// single cursor that the methods advance in turn.
class WktParser {
 public:
  explicit WktParser(const std::string& text) : text_(text) {}

  // Reading stops at the bracket that closes the root, and what follows is not examined. After a
  // failure root may hold a partial tree.
  bool Parse(WktNode& root) {
    SkipBlanks();
    return ParseNode(root, 0);
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])) != 0)
      ++pos_;
  }

  // Stops on a delimiter without consuming it. Only trailing blanks are trimmed, so leading ones
  // must be skipped beforehand; the result is empty when a delimiter comes at once.
  std::string Token() {
    const std::size_t start = pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ',' || c == '[' || c == ']' || c == '(' || c == ')' || c == '"') break;
      ++pos_;
    }
    std::string token = text_.substr(start, pos_ - start);
    while (!token.empty() && std::isspace(static_cast<unsigned char>(token.back())) != 0)
      token.pop_back();
    return token;
  }

  // Expects pos_ on the opening quote and leaves it just after the closing one. False means that
  // the text ended first.
  bool Quoted(std::string& out) {
    ++pos_;  // opening quote
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c != '"') {
        out.push_back(c);
      } else if (pos_ < text_.size() && text_[pos_] == '"') {
        out.push_back('"');  // doubled quote inside a text
        ++pos_;
      } else {
        return true;
      }
    }
    return false;
  }

  bool ParseNode(WktNode& node, int depth) {
    // The root has depth 0, so 17 nested levels are accepted. The limit bounds the recursion
    // whatever the input.
    if (depth > kMaxWktDepth) return false;
    node.keyword = Token();
    if (node.keyword.empty() || pos_ >= text_.size()) return false;
    if (text_[pos_] != '[' && text_[pos_] != '(') return false;
    ++pos_;
    for (;;) {
      SkipBlanks();
      if (pos_ >= text_.size()) return false;
      if (text_[pos_] == '"') {
        std::string value;
        if (!Quoted(value)) return false;
        node.values.push_back(value);
      } else {
        // A bare token and a nested node start alike, and only the character after the token tells
        // them apart. Before a bracket the cursor goes back, so that the recursive call reads the
        // keyword itself.
        const std::size_t start = pos_;
        std::string token = Token();
        if (pos_ < text_.size() && (text_[pos_] == '[' || text_[pos_] == '(')) {
          pos_ = start;
          node.children.emplace_back();
          if (!ParseNode(node.children.back(), depth + 1)) return false;
        } else {
          // An empty token is stored too, so that the values after it keep their positions.
          node.values.push_back(token);
        }
      }
      SkipBlanks();
      if (pos_ >= text_.size()) return false;
      const char c = text_[pos_++];
      if (c == ']' || c == ')') return true;
      if (c != ',') return false;
    }
  }

  const std::string& text_;
  std::size_t pos_ = 0;
};

XSystemMethod MethodOfWkt(const std::string& projection) {
  const std::string name = Lower(projection);
  // Substring tests accept variants such as Lambert_Conformal_Conic_2SP. Plain "mercator" has to
  // come after the transverse and web forms, whose names contain it as well.
  if (Contains(name, "lambert_conformal_conic")) return XSystemMethod::LambertConic;
  if (Contains(name, "transverse_mercator")) return XSystemMethod::TransverseMercator;
  if (Contains(name, "auxiliary_sphere") || Contains(name, "pseudo_mercator") ||
      Contains(name, "popular_visualisation"))
    return XSystemMethod::WebMercator;
  if (Contains(name, "mercator")) return XSystemMethod::Mercator;
  if (Contains(name, "lambert_azimuthal_equal_area")) return XSystemMethod::AzimuthalEqualArea;
  return XSystemMethod::Unknown;
}

// Datum, prime meridian and angular unit of a GEOGCS node; returns degrees
// per angular unit.
double ReadGeographic(const WktNode& geogcs, XDeclaredSystem& system, double& meridian) {
  meridian = 0.0;
  if (const WktNode* datum = geogcs.Child("datum")) {
    system.datum_name = datum->Text(0);
    if (const WktNode* spheroid = datum->Child("spheroid"))
      system.datum = FamilyOfAxis(spheroid->Number(1));
  }
  if (const WktNode* primem = geogcs.Child("primem")) {
    const double value = primem->Number(1);
    if (std::isfinite(value)) meridian = value;
  }
  const WktNode* unit = geogcs.Child("unit");
  const double radians = unit == nullptr ? kNaN : unit->Number(1);
  // Converts radians per unit to degrees per unit: a grad, 0.015707963 radians, gives 0.9. A
  // missing, unreadable or non-positive unit falls back to degrees.
  return std::isfinite(radians) && radians > 0.0 ? radians / kRadiansPerDegree : 1.0;
}

void ReadParameter(const std::string& name, double value, double degrees, double metres,
                   XDeclaredSystem& system) {
  // The factors bring angles to degrees and lengths to metres: with grads, a latitude of 55
  // becomes 55 * 0.9 = 49.5. The scale has no unit and is stored as it is. Names not listed here
  // are ignored.
  const std::string key = Lower(name);
  if (key == "false_easting") {
    system.false_easting = value * metres;
  } else if (key == "false_northing") {
    system.false_northing = value * metres;
  } else if (key == "central_meridian" || key == "longitude_of_origin" ||
             key == "longitude_of_center") {
    system.lon0 = value * degrees;
  } else if (key == "latitude_of_origin" || key == "latitude_of_center") {
    system.lat0 = value * degrees;
  } else if (key == "standard_parallel_1") {
    system.parallel1 = value * degrees;
  } else if (key == "standard_parallel_2") {
    system.parallel2 = value * degrees;
  } else if (key == "scale_factor") {
    system.scale = value;
  }
}

// ---- CoordSys ----

// MapInfo datum numbers of the GRS80/WGS84 family: GRS80 (RGF93), WGS84,
// ETRS89, and the WGS84 sphere of Web Mercator.
constexpr int kMapInfoGrs80 = 33;
constexpr int kMapInfoWgs84 = 104;
constexpr int kMapInfoEtrs89 = 115;
constexpr int kMapInfoWebMercatorDatum = 157;
constexpr int kMapInfoNtfParis = 1002;
// Custom datums: ellipsoid then 3 shifts (999), or 7 parameters and a prime
// meridian (9999).
constexpr int kMapInfoShiftDatum = 999;
constexpr int kMapInfoHelmertDatum = 9999;
constexpr std::size_t kShiftValues = 3;
// Includes the prime meridian as the last of the eight, where SetDatum picks it up.
constexpr std::size_t kHelmertValues = 8;
constexpr int kMapInfoMetreCode = 7;

XDatumFamily FamilyOfMapInfoEllipsoid(int ellipsoid) {
  switch (ellipsoid) {
    case 0:   // GRS 80
    case 28:  // WGS 84
      return XDatumFamily::Grs80;
    case 4:
      return XDatumFamily::International;
    case 7:
      return XDatumFamily::Clarke1866;
    default:
      return XDatumFamily::Unknown;
  }
}

std::vector<std::string> SplitCommas(const std::string& text) {
  // Starting with one item means the result is never empty. An empty field between two commas
  // stays as an empty item, which keeps the later positions right; blanks are dropped wherever
  // they stand.
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == ',') {
      parts.emplace_back();
    } else if (std::isspace(static_cast<unsigned char>(c)) == 0) {
      parts.back().push_back(c);
    }
  }
  return parts;
}

// On entry k is the index of the datum number; on success it has moved past all the values
// belonging to the datum, however many its form takes. meridian receives degrees from Greenwich, 0
// unless the datum brings its own.
bool SetDatum(const std::vector<std::string>& items, std::size_t& k, XDeclaredSystem& system,
              double& meridian) {
  meridian = 0.0;
  if (k >= items.size()) return false;
  const double code = ToNumber(items[k++]);
  if (!std::isfinite(code)) return false;
  const int datum = static_cast<int>(code);
  system.datum_name = "MapInfo " + std::to_string(datum);
  // A number that none of these branches knows leaves the family as it was, and datum_name is then
  // what SameDatum has to go by.
  if (datum == kMapInfoGrs80 || datum == kMapInfoWgs84 || datum == kMapInfoEtrs89 ||
      datum == kMapInfoWebMercatorDatum) {
    system.datum = XDatumFamily::Grs80;
  } else if (datum == kMapInfoNtfParis) {
    system.datum = XDatumFamily::Ntf;
    meridian = kParisMeridian;
  } else if (datum == kMapInfoShiftDatum || datum == kMapInfoHelmertDatum) {
    if (k >= items.size()) return false;
    const int ellipsoid = static_cast<int>(ToNumber(items[k++]));
    system.datum = FamilyOfMapInfoEllipsoid(ellipsoid);
    system.datum_name = "MapInfo ellipsoide " + std::to_string(ellipsoid);
    k += datum == kMapInfoShiftDatum ? kShiftValues : kHelmertValues;
    // With type 3 and datum 9999 at index 1, the ellipsoid is item 2, k becomes 3 + 8 = 11 and the
    // prime meridian is item 10. k may pass the end of a short clause, hence the bound here and in
    // the later reads.
    if (datum == kMapInfoHelmertDatum && k - 1 < items.size()) {
      const double pm = ToNumber(items[k - 1]);
      if (std::isfinite(pm)) meridian = pm;
    }
  }
  return true;
}

double Item(const std::vector<std::string>& items, std::size_t k) {
  return k < items.size() ? ToNumber(items[k]) : kNaN;
}

// An undeclared value agrees with anything, so a comparison is only as strict as the fields that
// Checked has required beforehand.
bool Close(double a, double b, double tolerance) {
  if (std::isnan(a) || std::isnan(b)) return true;  // absent: not compared
  return std::fabs(a - b) <= tolerance;
}

bool SameParallels(const XDeclaredSystem& a, const XDeclaredSystem& b) {
  const bool both = std::isfinite(a.parallel1) && std::isfinite(a.parallel2) &&
                    std::isfinite(b.parallel1) && std::isfinite(b.parallel2);
  if (!both) return true;  // one secant, one tangent form: lat0 and FN decide
  const bool same = Close(a.parallel1, b.parallel1, kAngleTolerance) &&
                    Close(a.parallel2, b.parallel2, kAngleTolerance);
  // The two parallels of a secant cone may be given in either order: 44 and 49 define the same
  // cone as 49 and 44.
  const bool swapped = Close(a.parallel1, b.parallel2, kAngleTolerance) &&
                       Close(a.parallel2, b.parallel1, kAngleTolerance);
  return same || swapped;
}

bool SameDatum(const XDeclaredSystem& a, const XDeclaredSystem& b) {
  // Families decide when both are known. Otherwise the names must be equal apart from case, and
  // two empty names do not count as equal.
  if (a.datum != XDatumFamily::Unknown && b.datum != XDatumFamily::Unknown)
    return a.datum == b.datum;
  return !a.datum_name.empty() && Lower(a.datum_name) == Lower(b.datum_name);
}

// A projection without its origin or false origin cannot be compared: it is
// taken as one we do not know rather than matching anything.
XDeclaredSystem Checked(XDeclaredSystem system) {
  const XSystemMethod m = system.method;
  if (m == XSystemMethod::None || m == XSystemMethod::Unknown || m == XSystemMethod::Geographic)
    return system;
  bool complete = std::isfinite(system.lon0) && std::isfinite(system.false_easting) &&
                  std::isfinite(system.false_northing);
  // lat0 is required only for these methods; the Mercator forms may leave it NaN, and Close then
  // passes over it.
  if (m == XSystemMethod::LambertConic || m == XSystemMethod::TransverseMercator ||
      m == XSystemMethod::AzimuthalEqualArea)
    complete = complete && std::isfinite(system.lat0);
  if (m == XSystemMethod::TransverseMercator) complete = complete && std::isfinite(system.scale);
  // Only the method is changed, so the name stays available to DescribeSystem while SameSystem
  // refuses the record.
  if (!complete) system.method = XSystemMethod::Unknown;
  return system;
}

}  // namespace

// NaN rather than 0 marks a parameter as undeclared, because 0 is a valid origin or false easting.
XDeclaredSystem::XDeclaredSystem()
    : lon0(kNaN),
      lat0(kNaN),
      parallel1(kNaN),
      parallel2(kNaN),
      scale(kNaN),
      false_easting(kNaN),
      false_northing(kNaN) {}

XDeclaredSystem ParseWktSystem(const std::string& wkt) {
  XDeclaredSystem system;
  WktNode root;
  WktParser parser(wkt);
  if (!parser.Parse(root)) return system;
  const std::string keyword = Lower(root.keyword);
  system.name = root.Text(0);
  double meridian = 0.0;
  if (keyword == "geogcs") {
    system.method = XSystemMethod::Geographic;
    (void)ReadGeographic(root, system, meridian);
    return system;
  }
  // Set before the structure is checked: a text that parses but is not a usable PROJCS comes back
  // as Unknown with its name filled in.
  system.method = XSystemMethod::Unknown;
  const WktNode* geogcs = root.Child("geogcs");
  const WktNode* projection = root.Child("projection");
  if (keyword != "projcs" || geogcs == nullptr || projection == nullptr) return system;
  const double degrees = ReadGeographic(*geogcs, system, meridian);
  system.method = MethodOfWkt(projection->Text(0));
  // Child looks at direct children only, so this is the linear unit of the projection and not the
  // angular unit inside GEOGCS.
  const WktNode* unit = root.Child("unit");
  const double metres = unit == nullptr ? 1.0 : unit->Number(1);
  // A missing unit counts as the metre. An unreadable one clears the flag, while the lengths are
  // then read with a factor of 1.
  system.metres = std::isfinite(metres) && std::fabs(metres - 1.0) < 1e-9;
  for (const WktNode& child : root.children) {
    if (Lower(child.keyword) == "parameter")
      ReadParameter(child.Text(0), child.Number(1), degrees, std::isfinite(metres) ? metres : 1.0,
                    system);
  }
  // Tangent cones are declared with their one parallel at the origin.
  if (std::isnan(system.lat0)) system.lat0 = system.parallel1;
  // Done once all parameters are read, whatever their order. With a Paris meridian, a central
  // meridian of 0 becomes 2.33722917, the value a CoordSys clause on datum 1002 also gives.
  if (std::isfinite(system.lon0)) system.lon0 += meridian;
  return Checked(system);
}

XDeclaredSystem ParseCoordSysSystem(const std::string& clause) {
  XDeclaredSystem system;
  // Lowering replaces bytes one for one, so positions found in text are valid in clause too; the
  // name below relies on this.
  std::string text = Lower(clause);
  const std::size_t bounds = text.find("bounds");
  // The bounds are cut off before the split, otherwise their numbers would be read as projection
  // parameters.
  if (bounds != std::string::npos) text.erase(bounds);
  const std::string head = "coordsys earth projection";
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return system;
  // Single blanks between the words, as every writer puts them.
  std::string words;
  for (std::size_t k = start; k < text.size(); ++k) {
    if ((text[k] == ' ' || text[k] == '\t') && (words.empty() || words.back() == ' ')) continue;
    words.push_back(text[k] == '\t' ? ' ' : text[k]);
  }
  if (words.compare(0, head.size(), head) != 0) return system;
  // Taken from clause and not from words, to keep the original case and spacing.
  system.name =
      clause.substr(start, (bounds == std::string::npos ? clause.size() : bounds) - start);
  while (!system.name.empty() && system.name.back() == ' ')
    system.name.pop_back();
  system.method = XSystemMethod::Unknown;

  // Item 0 is the projection type. In 3, 33, "m", 3, 46.5, 44, 49, 700000, 6600000 the datum is
  // item 1 and the unit item 2, so k is 3 when lon0 is read and the other parameters follow from k
  // + 1.
  const std::vector<std::string> items = SplitCommas(words.substr(head.size()));
  const int type = static_cast<int>(Item(items, 0));
  std::size_t k = 1;
  double meridian = 0.0;
  if (!SetDatum(items, k, system, meridian)) return system;
  constexpr int kLongLat = 1;
  constexpr int kLambertConic = 3;
  constexpr int kTransverseMercator = 8;
  constexpr int kMercator = 10;
  constexpr int kAzimuthalEqualArea = 29;
  constexpr int kExtendedTransverseMercator = 34;
  // A geographic system has no linear unit or origin to read, so it returns before those items are
  // expected.
  if (type == kLongLat) {
    system.method = XSystemMethod::Geographic;
    return system;
  }
  // The unit, quoted ("m") or as a MapInfo number (7 is the metre).
  if (k >= items.size()) return system;
  const std::string unit = items[k++];
  // Lengths are not converted here, unlike in the WKT path. The flag only records whether they are
  // metres, and SameSystem requires it to be equal on both sides.
  system.metres = unit == "\"m\"" || ToNumber(unit) == kMapInfoMetreCode;
  system.lon0 = Item(items, k) + meridian;
  if (type == kLambertConic) {
    system.method = XSystemMethod::LambertConic;
    system.lat0 = Item(items, k + 1);
    system.parallel1 = Item(items, k + 2);
    system.parallel2 = Item(items, k + 3);
    system.false_easting = Item(items, k + 4);
    system.false_northing = Item(items, k + 5);
  } else if (type == kTransverseMercator || type == kExtendedTransverseMercator) {
    system.method = XSystemMethod::TransverseMercator;
    system.lat0 = Item(items, k + 1);
    system.scale = Item(items, k + 2);
    system.false_easting = Item(items, k + 3);
    system.false_northing = Item(items, k + 4);
  } else if (type == kMercator) {
    // The projection type is the same for both forms; only the datum number 157 marks Web
    // Mercator.
    system.method =
        system.datum_name == "MapInfo 157" ? XSystemMethod::WebMercator : XSystemMethod::Mercator;
    // These zeros are needed: Checked would turn a NaN false origin into an Unknown method.
    system.false_easting = 0.0;
    system.false_northing = 0.0;
  } else if (type == kAzimuthalEqualArea) {
    system.method = XSystemMethod::AzimuthalEqualArea;
    system.lat0 = Item(items, k + 1);
    system.false_easting = 0.0;  // the catalogue's clause stops at the origin
    system.false_northing = 0.0;
  }
  return Checked(system);
}

XDeclaredSystem CatalogueSystem(int32_t index) {
  // The parser names the record after its clause; the short name replaces that, so that results
  // can be shown to a user.
  XDeclaredSystem system = ParseCoordSysSystem(ProjectionSystemClause(index));
  system.name = ProjectionShortName(index);
  return system;
}

bool SameSystem(const XDeclaredSystem& a, const XDeclaredSystem& b) {
  if (a.method != b.method || a.method == XSystemMethod::Unknown || a.method == XSystemMethod::None)
    return false;
  if (!SameDatum(a, b)) return false;
  // Geographic systems are compared by datum alone, as the remaining fields describe a projection.
  if (a.method == XSystemMethod::Geographic) return true;
  if (a.metres != b.metres) return false;
  if (!Close(a.lon0, b.lon0, kAngleTolerance) || !Close(a.lat0, b.lat0, kAngleTolerance) ||
      !Close(a.false_easting, b.false_easting, kLengthTolerance) ||
      !Close(a.false_northing, b.false_northing, kLengthTolerance))
    return false;
  if (a.method == XSystemMethod::LambertConic) return SameParallels(a, b);
  // The scale multiplies every distance, so its tolerance is far tighter: 1e-9 amounts to about 1
  // cm over 10000 km.
  if (a.method == XSystemMethod::TransverseMercator) return Close(a.scale, b.scale, 1e-9);
  return true;
}

std::vector<int32_t> MatchingCatalogueSystems(const XDeclaredSystem& system) {
  std::vector<int32_t> indices;
  // Each call parses the whole catalogue again, so keep the result when several answers are
  // needed. Indices come out in ascending order, and entries without a short name are passed over.
  for (int32_t index = 0; index < PROJECTION_COUNT; ++index) {
    if (ProjectionShortName(index).empty()) continue;
    if (SameSystem(system, CatalogueSystem(index))) indices.push_back(index);
  }
  return indices;
}

int32_t FindCatalogueSystem(const XDeclaredSystem& system) {
  const std::vector<int32_t> indices = MatchingCatalogueSystems(system);
  // When several entries match, the one with the lowest index is taken; -1 means none.
  return indices.empty() ? -1 : indices.front();
}

std::string DescribeSystem(const XDeclaredSystem& system) {
  const int32_t index = FindCatalogueSystem(system);
  const std::string short_name = index < 0 ? std::string() : ProjectionShortName(index);
  // The declared name comes first, with the catalogue's in brackets only when it differs: "A"
  // matching entry "B" gives "A (B)". Without a declared name the catalogue's stands alone, and
  // the fixed text is used when both are empty.
  if (system.name.empty()) return short_name.empty() ? "systeme non reconnu" : short_name;
  if (short_name.empty() || system.name == short_name) return system.name;
  return system.name + " (" + short_name + ")";
}
