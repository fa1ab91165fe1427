// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The coordinate system a file declares (a shapefile's .prj WKT, a MIF
// CoordSys clause), reduced to what tells the catalogue's systems apart: the
// projection method, the ellipsoid family of the datum and the parameters.
// Datums on the GRS80 and WGS84 ellipsoids (RGF93, ETRS89, WGS84, RGAF09...)
// are one family: they differ by less than a metre, far below what the
// comparison is for (a layer in another projection is kilometres away).

enum class XSystemMethod {
  None,  // nothing declared, or a NonEarth plan
  Unknown,
  Geographic,
  LambertConic,
  TransverseMercator,
  Mercator,
  WebMercator,  // spherical Mercator on the WGS84 axis
  AzimuthalEqualArea,
};

enum class XDatumFamily { Unknown, Grs80, Ntf, International, Clarke1866 };

struct XDeclaredSystem {
  XSystemMethod method = XSystemMethod::None;
  XDatumFamily datum = XDatumFamily::Unknown;
  std::string datum_name;  // as declared, compared when the family is unknown
  bool metres = true;      // projected coordinates in metres
  // Degrees from the datum's prime meridian, and metres; NaN when absent.
  double lon0;
  double lat0;
  double parallel1;
  double parallel2;
  double scale;
  double false_easting;
  double false_northing;
  std::string name;  // what the file calls it, for messages

  XDeclaredSystem();
  bool Declared() const { return method != XSystemMethod::None; }
};

// A WKT text (ESRI or OGC version 1, as GDAL writes .prj files). An empty or
// unreadable text gives an undeclared system, an unsupported one Unknown.
XDeclaredSystem ParseWktSystem(const std::string& wkt);

// A MapInfo "CoordSys ..." clause (Bounds ignored); NonEarth gives an
// undeclared system.
XDeclaredSystem ParseCoordSysSystem(const std::string& clause);

// The system of a catalogue index; undeclared for an index without an entry.
XDeclaredSystem CatalogueSystem(int32_t index);

// True when both describe the same system within the tolerances of what
// files carry (1e-6 degree, 1 cm). Unknown methods match nothing.
[[nodiscard]] bool SameSystem(const XDeclaredSystem& a, const XDeclaredSystem& b);

// The catalogue indices whose system is the same, in index order. Systems
// that differ only by the shift of a local datum on one ellipsoid (the
// Antilles UTM 20 systems, Cadastre 1997 and RGM04) all match.
std::vector<int32_t> MatchingCatalogueSystems(const XDeclaredSystem& system);

// The first of them, -1 when none is.
[[nodiscard]] int32_t FindCatalogueSystem(const XDeclaredSystem& system);

// The name for messages: the file's own name, with the catalogue short name
// when it is one of the catalogue's systems ("RGF_1993_CC46 (CC46)").
std::string DescribeSystem(const XDeclaredSystem& system);
