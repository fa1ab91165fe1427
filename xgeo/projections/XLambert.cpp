// SPDX-License-Identifier: MIT
#include "xgeo/projections/XLambert.h"

#include <array>
#include <cmath>

#include "xgeo/projections/XGeodesy.h"

namespace {

// Converts between the mainland systems by chaining projection steps. Convert sends a pair with
// geographic coordinates on one side to ViaGeographic and the others to ConvertPlanar, which falls
// back on ViaGeographic where no shorter chain exists. Datum changes between NTF and RGF93 pass
// through Lambert II extended (5), whichever zone is asked for. The members cone_ and tm_ hold one
// current system each: a conversion selects the system, then projects, so that order matters and
// one object must not serve two threads at once.
constexpr XEllipsoid kGrs80{6378137.0, 0.006694380036};
constexpr XEllipsoid kClarkeIgn{6378249.2, 0.006803487646};

// Longitude of the Paris meridian, origin of the NTF zones.
constexpr double kParis = 0.04079234433203481;
// In radians for a latitude, about 6 mm on the ground (6378137 * 1e-9).
constexpr double kTolerance = 1e-9;

// NTF -> RGF93: a translation only.
constexpr XSimilarity kNtfToRgf93{-168.0, -60.0, 320.0, 0.0, 0.0, 0.0, 0.0};

// Published constants of the NTF zones (index 1 to 5).
struct NtfZone {
  // Cone exponent, radius constant and apex, in the same roles as the fields of XLambertCone.
  double n;
  double c;
  double xs;
  double ys;
};
// Zones 2 and 5 are the same cone; their apex northings differ by exactly 2000000.
constexpr std::array<NtfZone, 5> kNtfZones = {{
    {0.7604059656, 11603796.98, 600000.0, 5657616.674},
    {0.7289686274, 11745793.39, 600000.0, 6199695.768},
    {0.6959127966, 11947992.52, 600000.0, 6791905.085},
    {0.6712679322, 12136281.99, 234.358, 7239161.542},
    {0.7289686274, 11745793.39, 600000.0, 8199695.768},
}};

bool IsNtf(int32_t s) {
  return s >= 1 && s <= 5;
}
bool IsRgfCone(int32_t s) {
  return s >= 6 && s <= 16;
}
bool IsTransverseMercator(int32_t s) {
  return s >= 18 && s <= 20;
}

// The index must satisfy IsNtf, since nothing is checked here; zone 1 sits at element 0.
const NtfZone& Zone(int32_t s) {
  return kNtfZones[static_cast<std::size_t>(s - 1)];
}

// Zones 1 to 4 write their number as the millions of the northing.
double StripZonePrefix(int32_t s, double y) {
  // For zone 2 a northing of 2200000 becomes 200000. Zone 5 is left alone because its northings
  // really lie in that range, with an origin at 2200000.
  if (s >= 1 && s <= 4 && y > 1000000.0) return y - s * 1000000.0;
  return y;
}

XSimilarity Reversed(const XSimilarity& s) {
  return XSimilarity{-s.tx, -s.ty, -s.tz, s.d, -s.rx, -s.ry, -s.rz};
}

}  // namespace

// The extended cone and the LAEA constants stay fixed from here on. Lambert 93 and zone 31 are
// made current so that cone_ and tm_ are usable before a caller selects anything. The tangent
// latitude 0.81681409 is 46.8 degrees in radians.
XLambert::XLambert() {
  l2e_cone_ = LambertTangentParameters(kClarkeIgn, kParis, 0.8168140899333463, 0.99987742, 600000.0,
                                       2200000.0);
  laea_ = LaeaParameters(kGrs80, DegToRad(10.0), DegToRad(52.0), 4321000.0, 3210000.0);
  SetConeParameters(6);
  SetTransverseMercator(19);
}

// Recomputes the cone just when the system changes. cone_system_ starts at 0, which is not a cone
// index, so the first call does compute it. A refused index leaves the current cone as it was.
bool XLambert::SetConeParameters(int32_t system) {
  if (!IsRgfCone(system)) return false;
  if (system == cone_system_) return true;
  if (system == 6) {
    cone_ = LambertSecantParameters(kGrs80, DegToRad(3.0), DegToRad(46.5), DegToRad(44.0),
                                    DegToRad(49.0), 700000.0, 6600000.0);
  } else if (system == 16) {
    cone_ = LambertSecantParameters(kGrs80, DegToRad(10.0), DegToRad(52.0), DegToRad(35.0),
                                    DegToRad(65.0), 4000000.0, 2800000.0);
  } else {
    // System 7 gives latitude 42 with parallels 41.25 and 42.75 and a false northing of 1200000;
    // system 15 gives latitude 50 and 9200000.
    const double phi0 = system + 35.0;
    cone_ = LambertSecantParameters(kGrs80, DegToRad(3.0), DegToRad(phi0), DegToRad(phi0 - 0.75),
                                    DegToRad(phi0 + 0.75), 1700000.0,
                                    (system - 7) * 1000000.0 + 1200000.0);
  }
  cone_system_ = system;
  return true;
}

bool XLambert::SetTransverseMercator(int32_t system) {
  if (!IsTransverseMercator(system)) return false;
  if (system == tm_system_) return true;
  // Central meridians are -3, 3 and 9 degrees for systems 18, 19 and 20.
  tm_ = TransverseMercatorParameters(kGrs80, DegToRad((system - 18) * 6.0 - 3.0), 0.0, 0.9996,
                                     500000.0, 0.0);
  tm_system_ = system;
  return true;
}

XPt2D XLambert::NtfZoneToZone(int32_t from, int32_t to, double x, double y) const {
  const NtfZone& s = Zone(from);
  const NtfZone& t = Zone(to);
  // Must come before the radius, because the apex northing ys does not include the zone number.
  y = StripZonePrefix(from, y);
  const double r = std::sqrt((x - s.xs) * (x - s.xs) + (y - s.ys) * (y - s.ys));
  const double gamma = std::atan((s.xs - x) / (y - s.ys));
  // log(s.c / r) / s.n is the isometric latitude of the point, fed straight into the target cone.
  // The zones share ellipsoid and meridian, so neither a latitude iteration nor a datum step is
  // needed.
  const double r2 = t.c * std::exp(std::log(s.c / r) / s.n * (-t.n));
  const double gamma2 = gamma * t.n / s.n;
  return XPt2D(t.xs + r2 * std::sin(gamma2), t.ys - r2 * std::cos(gamma2));
}

// Input must be Lambert II extended, and for planar output the wanted cone must already be
// current. Longitudes come out of the NTF cone counted from Greenwich, because its lambda_c is
// kParis. The height h enters the geocentric step and is not returned.
XPt2D XLambert::NtfToRgf93(double x, double y, double h, bool geographic_output) const {
  const XPt2D ntf = LambertInverse(l2e_cone_, x, y, kTolerance);
  const XPt3D p = Similarity(kNtfToRgf93, GeographicToCartesian(kClarkeIgn, ntf.x, ntf.y, h));
  const XPt2D rgf = CartesianToGeographic(kGrs80, p, kTolerance);
  if (geographic_output) return rgf;
  return LambertDirect(cone_, rgf.x, rgf.y);
}

XPt2D XLambert::Rgf93ToNtf(double x, double y, double h, bool geographic_input) const {
  const XPt2D rgf = geographic_input ? XPt2D(x, y) : LambertInverse(cone_, x, y, kTolerance);
  const XPt3D p = Similarity(Reversed(kNtfToRgf93), GeographicToCartesian(kGrs80, rgf.x, rgf.y, h));
  const XPt2D ntf = CartesianToGeographic(kClarkeIgn, p, kTolerance);
  return LambertDirect(l2e_cone_, ntf.x, ntf.y);
}

// On the geographic side x is the longitude and y the latitude, in radians. A pair with no 0, or
// with 0 on both sides, is refused and out keeps its value.
bool XLambert::ViaGeographic(int32_t from, int32_t to, double x, double y, XPt2D& out, double h) {
  if (from == 0) {
    if (to == 17) {
      out = LaeaDirect(laea_, x, y);
    } else if (IsTransverseMercator(to)) {
      SetTransverseMercator(to);
      out = TransverseMercatorDirect(tm_, x, y);
    } else if (IsRgfCone(to)) {
      SetConeParameters(to);
      out = LambertDirect(cone_, x, y);
    } else if (IsNtf(to)) {
      out = Rgf93ToNtf(x, y, h, true);
      // Rgf93ToNtf ends in Lambert II extended, so another zone takes one more planar step.
      if (to != 5) out = NtfZoneToZone(5, to, out.x, out.y);
    } else {
      return false;
    }
    return true;
  }
  if (to != 0) return false;
  if (from == 17) {
    out = LaeaInverse(laea_, x, y);
  } else if (IsTransverseMercator(from)) {
    SetTransverseMercator(from);
    out = TransverseMercatorInverse(tm_, x, y, kTolerance);
  } else if (IsRgfCone(from)) {
    SetConeParameters(from);
    out = LambertInverse(cone_, x, y, kTolerance);
  } else if (IsNtf(from)) {
    XPt2D l2e(x, y);
    if (from != 5) l2e = NtfZoneToZone(from, 5, x, y);
    out = NtfToRgf93(l2e.x, l2e.y, h, true);
  } else {
    return false;
  }
  return true;
}

// LAEA and transverse Mercator are tested first because they go through geographic coordinates;
// what remains is a pair of cones.
bool XLambert::ConvertPlanar(int32_t from, int32_t to, double x, double y, XPt2D& out, double h) {
  if (from == 17) {
    const XPt2D g = LaeaInverse(laea_, x, y);
    return ViaGeographic(0, to, g.x, g.y, out, h);
  }
  if (to == 17) {
    XPt2D g;
    if (!ViaGeographic(from, 0, x, y, g, h)) return false;
    out = LaeaDirect(laea_, g.x, g.y);
    return true;
  }
  if (IsTransverseMercator(from) || IsTransverseMercator(to)) {
    XPt2D g;
    return ViaGeographic(from, 0, x, y, g, h) && ViaGeographic(0, to, g.x, g.y, out, h);
  }
  if (IsNtf(from) && IsNtf(to)) {
    out = NtfZoneToZone(from, to, x, y);
  } else if (IsRgfCone(from) && IsRgfCone(to)) {
    // Both systems share cone_, so the point must be taken off the first cone before the second
    // one replaces it.
    SetConeParameters(from);
    const XPt2D g = LambertInverse(cone_, x, y, kTolerance);
    SetConeParameters(to);
    out = LambertDirect(cone_, g.x, g.y);
  } else if (IsNtf(from) && IsRgfCone(to)) {
    const XPt2D l2e = from == 5 ? XPt2D(x, y) : NtfZoneToZone(from, 5, x, y);
    // NtfToRgf93 projects on the current cone, so the target has to be selected first.
    SetConeParameters(to);
    out = NtfToRgf93(l2e.x, l2e.y, h, false);
  } else if (IsRgfCone(from) && IsNtf(to)) {
    SetConeParameters(from);
    out = Rgf93ToNtf(x, y, h, false);
    if (to != 5) out = NtfZoneToZone(5, to, out.x, out.y);
  } else {
    return false;
  }
  return true;
}

bool XLambert::Convert(double x, double y, double& xout, double& yout, double h) {
  const int32_t from = from_system;
  const int32_t to = to_system;
  // Needed for geographic to geographic as well, which ViaGeographic would refuse.
  if (from == to) {
    xout = x;
    yout = y;
    return true;
  }
  if (from < 0 || from > 20 || to < 0 || to > 20) return false;
  XPt2D out;
  const bool ok = (from != 0 && to != 0) ? ConvertPlanar(from, to, x, y, out, h)
                                         : ViaGeographic(from, to, x, y, out, h);
  // The caller's outputs are written on success and otherwise keep their values.
  if (!ok) return false;
  xout = out.x;
  yout = out.y;
  return true;
}

// Selecting the system changes the current cone or zone, which a later CurrentCone call will show.
// NTF zones use a local cone and leave that state alone.
double XLambert::ScaleError(int32_t system, double x, double y) {
  if (IsRgfCone(system)) {
    SetConeParameters(system);
    const XPt2D g = LambertInverse(cone_, x, y, kTolerance);
    return LambertScaleFactor(cone_, g.x, g.y);
  }
  if (IsNtf(system)) {
    // Each zone on its own cone: the alteration of a Lambert I point is that
    // of Lambert I, not of the extended zone.
    XLambertCone cone = l2e_cone_;
    if (system != 5) {
      const NtfZone& z = Zone(system);
      cone = XLambertCone{kClarkeIgn, z.n, z.c, z.xs, z.ys, kParis};
      y = StripZonePrefix(system, y);
    }
    const XPt2D g = LambertInverse(cone, x, y, kTolerance);
    return LambertScaleFactor(cone, g.x, g.y);
  }
  if (IsTransverseMercator(system)) {
    SetTransverseMercator(system);
    const XPt2D g = TransverseMercatorInverse(tm_, x, y, kTolerance);
    return TransverseMercatorScaleError(tm_, g.x, g.y);
  }
  return 0.0;
}
