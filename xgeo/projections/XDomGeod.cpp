// SPDX-License-Identifier: MIT
#include "xgeo/projections/XDomGeod.h"

#include <array>

namespace {

// Converts points between the overseas systems and geographic coordinates on the GRS80 datum,
// driven by two constant tables. SetSystems looks the pair up in kPairs, and LoadSet copies the
// matching row of kSets into the members that Convert reads, so a pair has to be accepted before a
// point is converted. Convert goes through geographic coordinates on the global datum:
// ToGeographic undoes the source projection, FromGeographic applies the target one, and the
// similarity serves the side that is local. The pair 54/55 has its own path, which resets the
// similarity for each point from its latitude.
constexpr XEllipsoid kGrs80{6378137.0, 0.0066943800229};
constexpr XEllipsoid kInternational{6378388.0, 0.006722670022};
constexpr XEllipsoid kClarke1866{6378206.4, 0.006768657997};

// An angle in radians: 1e-9 times the 6378137 m axis is about 6.4 mm on the ground.
constexpr double kTolerance = 1e-9;

// One parameter set. Every projection is UTM-like (k0 0.9996, false easting
// 500000, false northing 10000000 in the southern hemisphere) but the local
// one of set M, which is Gauss-Laborde.
struct SetData {
  const XEllipsoid* local;
  double local_lambda0;  // degrees
  bool local_south;
  // Kept apart from the local meridian because the two can differ: set H has -57 on the local side
  // and -51 on the global one.
  double global_lambda0;  // degrees
  bool global_south;
  // Similarity local -> global as published (m, ppm, arc seconds).
  double tx, ty, tz, d, rx, ry, rz;
};

constexpr std::array<SetData, 13> kSets = {{
    {&kGrs80, -63, false, -63, false, 1.2239, 2.4156, -1.7598, 0.2387, 0.038, -0.16101, -0.04925},
    {&kInternational, -63, false, -63, false, 126.926, 547.939, 130.409, 13.82265, -2.7867, 5.1612,
     -0.8584},
    {&kInternational, -63, false, -63, false, 127.744, 547.069, 118.359, 14.1012, -3.1116, 4.9509,
     -0.8837},
    {&kInternational, -63, false, -63, false, -472.29, -5.63, -304.12, 1.8984, 0.4362, -0.8374,
     0.2563},
    {&kInternational, -63, false, -63, false, -471.06, -3.212, -305.843, 2.1353, 0.4752, -0.9978,
     0.2068},
    {&kInternational, -63, false, -63, false, 136.596, 248.148, -429.789, 0, 0, 0, 0},
    {&kInternational, -63, false, -63, false, 151.613, 253.832, -429.084, -0.3971, -0.0506, 0.0958,
     -0.5974},
    {&kInternational, -57, false, -51, false, -193.066, 236.993, 105.447, 1.5649, 0.4814, -0.8074,
     0.1276},
    {&kInternational, -51, false, -51, false, -193.066, 236.993, 105.447, 1.5649, 0.4814, -0.8074,
     0.1276},
    {&kClarke1866, -57, false, -57, false, -95.593, 573.763, 173.442, 42.6265, -0.9602, 1.251,
     -1.3918},
    {&kInternational, 45, true, 45, true, -599.928, -275.552, -195.665, 49.2814, -0.0835, -0.4715,
     0.0602},
    {&kInternational, 45, true, 45, true, -381.788, -57.501, -256.673, 0, 0, 0, 0},
    {&kInternational, 0, true, 57, true, 789.524, -626.486, -89.904, -32.3241, 0.6006, 76.7946,
     -10.5788},
}};

// Set M, global -> local.
constexpr XSimilarity kPitonReverse =
    XSimilarity::FromPublished(-789.99, 627.333, 89.685, 32.2083, -0.6072, -76.8019, 10.568);

// RRAF -> RGAF09 in the latitude bands of Guadeloupe and of the northern
// islands.
constexpr XSimilarity kBandSouth =
    XSimilarity::FromPublished(0.7696, -0.8692, -12.0631, 0.2529, -0.32511, -0.21041, -0.0239);
constexpr XSimilarity kBandNorth =
    XSimilarity::FromPublished(14.6642, 5.2493, 0.1981, -0.4067, -0.06838, 0.09141, -0.58131);
constexpr double kBandSouthMin = 0.2491282974296706;   // 14.274 degrees
constexpr double kBandSouthMax = 0.26181684109166936;  // 15.001 degrees
// This band has no upper bound. Latitudes between the two bands, such as 16 degrees (0.2793 rad),
// keep the parameters of set A.
constexpr double kBandNorthMin = 0.3110874858754693;   // 17.824 degrees

// Accepted pairs (from, to) and the set each selects.
struct PairSet {
  int32_t from;
  int32_t to;
  XDomGeod::Set set;
};
using S = XDomGeod::Set;
// No pair joins two local systems, because a set carries a single local datum, and none joins a
// system to itself. Direction may change the set: 0 to 55 selects B but 55 to 0 selects C. That
// does not alter the result, as neither end is local and both sets have the global meridian -63.
constexpr std::array<PairSet, 56> kPairs = {{
    {0, 51, S::B},  {0, 54, S::B},  {0, 55, S::B},  {0, 52, S::D},  {0, 53, S::F},  {0, 61, S::H},
    {0, 62, S::I},  {0, 63, S::I},  {0, 71, S::M},  {0, 72, S::M},  {0, 81, S::J},  {0, 82, S::J},
    {0, 91, S::K},  {0, 93, S::K},  {0, 92, S::L},  {51, 0, S::B},  {51, 54, S::B}, {51, 55, S::C},
    {52, 0, S::D},  {52, 54, S::D}, {52, 55, S::E}, {53, 0, S::F},  {53, 54, S::F}, {53, 55, S::G},
    {54, 0, S::B},  {54, 55, S::A}, {54, 51, S::B}, {54, 52, S::D}, {54, 53, S::F}, {55, 0, S::C},
    {55, 54, S::A}, {55, 51, S::C}, {55, 52, S::E}, {55, 53, S::G}, {61, 0, S::H},  {61, 63, S::H},
    {62, 0, S::I},  {62, 63, S::I}, {63, 0, S::I},  {63, 62, S::I}, {63, 61, S::H}, {71, 0, S::M},
    {71, 72, S::M}, {72, 0, S::M},  {72, 71, S::M}, {81, 0, S::J},  {81, 82, S::J}, {82, 0, S::J},
    {82, 81, S::J}, {91, 0, S::K},  {91, 93, S::K}, {92, 0, S::L},  {92, 93, S::L}, {93, 0, S::K},
    {93, 91, S::K}, {93, 92, S::L},
}};

// Leaves set untouched when the pair is not in the table.
bool FindSet(int32_t from, int32_t to, S& set) {
  for (const PairSet& p : kPairs) {
    if (p.from == from && p.to == to) {
      set = p.set;
      return true;
    }
  }
  return false;
}

// Systems already on the global datum, for which ToGeographic and FromGeographic skip the
// similarity.
bool IsGlobal(int32_t s) {
  return s == 54 || s == 55 || s == 63 || s == 72 || s == 82 || s == 93;
}

XTransverseMercator Utm(const XEllipsoid& ell, double lambda0, bool south) {
  return TransverseMercatorParameters(ell, DegToRad(lambda0), 0.0, 0.9996, 500000.0,
                                      south ? 10000000.0 : 0.0);
}

// The global projection of a global system, whichever pair it is in.
XTransverseMercator GlobalProjection(int32_t s) {
  // Depends on the system alone, so ScaleError works whatever set is loaded. The default serves
  // 54.
  switch (s) {
    case 63:
      return Utm(kGrs80, -51, false);
    case 72:
      return Utm(kGrs80, 57, true);
    case 82:
      return Utm(kGrs80, -57, false);
    case 93:
      return Utm(kGrs80, 45, true);
    default:
      return Utm(kGrs80, -63, false);
  }
}

}  // namespace

// Loading set A gives every parameter member a value, but valid_ stays false, so Convert refuses
// points until SetSystems accepts a pair. The latitude of the Gauss-Laborde origin is already in
// radians (about -21.117 degrees), unlike its longitude.
XDomGeod::XDomGeod()
    : reverse_similarity_(kPitonReverse),
      // Piton des Neiges, Reunion.
      gauss_laborde_(GaussLabordeParameters(kInternational, DegToRad(55.53333333333333),
                                            -0.36855536037946923, 160000.0, 50000.0)) {
  LoadSet(Set::A);
}

// Also replaces any band similarity that an earlier 54/55 conversion left in similarity_. The set
// M reverse similarity and the Gauss-Laborde constants are fixed at construction and not touched
// here.
void XDomGeod::LoadSet(Set set) {
  const SetData& data = kSets[static_cast<std::size_t>(set)];
  set_ = set;
  local_ellipsoid_ = *data.local;
  local_tm_ = Utm(*data.local, data.local_lambda0, data.local_south);
  global_tm_ = Utm(kGrs80, data.global_lambda0, data.global_south);
  similarity_ =
      XSimilarity::FromPublished(data.tx, data.ty, data.tz, data.d, data.rx, data.ry, data.rz);
}

bool XDomGeod::SetSystems(int32_t from, int32_t to) {
  Set set = Set::A;
  if (!FindSet(from, to, set)) {
    // A refused pair also disables the one accepted before it, although from_system, to_system and
    // the loaded set keep their old values.
    valid_ = false;
    return false;
  }
  from_system = from;
  to_system = to;
  LoadSet(set);
  valid_ = true;
  return true;
}

void XDomGeod::ApplyLatitudeBand(double phi) {
  const SetData& a = kSets[0];
  // Restarts from set A at each call, so the band of the previous point cannot carry over. For
  // example 14.5 degrees (0.2531 rad) takes the south band and 18 degrees (0.3142 rad) the north
  // one.
  similarity_ = XSimilarity::FromPublished(a.tx, a.ty, a.tz, a.d, a.rx, a.ry, a.rz);
  if (phi >= kBandSouthMin && phi <= kBandSouthMax) {
    similarity_ = kBandSouth;
  } else if (phi >= kBandNorthMin) {
    similarity_ = kBandNorth;
  }
}

XPt2D XDomGeod::LocalToGlobal(double lambda, double phi, double h) const {
  const XPt3D p = Similarity(similarity_, GeographicToCartesian(local_ellipsoid_, lambda, phi, h));
  // The height after the datum change is not asked for: h only enters the geocentric coordinates,
  // and callers get longitude and latitude.
  return CartesianToGeographic(kGrs80, p, kTolerance);
}

XPt2D XDomGeod::GlobalToLocal(double lambda, double phi, double h) const {
  const XPt3D c = GeographicToCartesian(kGrs80, lambda, phi, h);
  // The reverse parameters of set M are published for this direction, so they are applied
  // forwards; the other sets solve their local -> global similarity backwards.
  const XPt3D p =
      set_ == Set::M ? Similarity(reverse_similarity_, c) : InverseSimilarity(similarity_, c);
  return CartesianToGeographic(local_ellipsoid_, p, kTolerance);
}

XPt2D XDomGeod::ConvertRrafRgaf09(double x, double y, double h) {
  if (from_system == 54) {
    const XPt2D g = TransverseMercatorInverse(local_tm_, x, y, kTolerance);
    // The band comes from the latitude in the source system, here RRAF and below RGAF09, and must
    // be set before the datum change reads similarity_.
    ApplyLatitudeBand(g.y);
    const XPt2D r = LocalToGlobal(g.x, g.y, h);
    return TransverseMercatorDirect(global_tm_, r.x, r.y);
  }
  const XPt2D g = TransverseMercatorInverse(global_tm_, x, y, kTolerance);
  ApplyLatitudeBand(g.y);
  const XPt2D l = GlobalToLocal(g.x, g.y, h);
  return TransverseMercatorDirect(local_tm_, l.x, l.y);
}

// From the current from-system to geographic coordinates on the global datum.
XPt2D XDomGeod::ToGeographic(double x, double y, double h) const {
  const int32_t s = from_system;
  // System 0 counts as being on the global datum, so its radians pass through unchanged.
  if (s == 0) return XPt2D(x, y);
  if (IsGlobal(s)) return TransverseMercatorInverse(global_tm_, x, y, kTolerance);
  const XPt2D g = s == 71 ? GaussLabordeInverse(gauss_laborde_, x, y, kTolerance)
                          : TransverseMercatorInverse(local_tm_, x, y, kTolerance);
  return LocalToGlobal(g.x, g.y, h);
}

// From geographic coordinates on the global datum to the current to-system.
XPt2D XDomGeod::FromGeographic(double lambda, double phi, double h) const {
  const int32_t s = to_system;
  if (s == 0) return XPt2D(lambda, phi);
  if (IsGlobal(s)) return TransverseMercatorDirect(global_tm_, lambda, phi);
  // The datum change comes before the projection, since the local projections are defined on the
  // local ellipsoid.
  const XPt2D l = GlobalToLocal(lambda, phi, h);
  if (s == 71) return GaussLabordeDirect(gauss_laborde_, l.x, l.y);
  return TransverseMercatorDirect(local_tm_, l.x, l.y);
}

bool XDomGeod::Convert(double x, double y, double& xout, double& yout, double h) {
  // The outputs are not written in this case.
  if (!valid_) return false;
  XPt2D out;
  // Both systems count as global, so the general path would unproject and reproject with the same
  // global_tm_ and return the point without any datum shift. As an example of that path, 51 to 54
  // loads set B, applies local_tm_ inverse, the similarity, then global_tm_ direct.
  if ((from_system == 54 && to_system == 55) || (from_system == 55 && to_system == 54)) {
    out = ConvertRrafRgaf09(x, y, h);
  } else {
    const XPt2D g = ToGeographic(x, y, h);
    out = FromGeographic(g.x, g.y, h);
  }
  xout = out.x;
  yout = out.y;
  return true;
}

double XDomGeod::ScaleError(int32_t system, double x, double y) {
  if (system != 54 && system != 63 && system != 72 && system != 82 && system != 93) return 0.0;
  // Built for each call instead of reading global_tm_, which belongs to the current pair and may
  // have another meridian.
  const XTransverseMercator tm = GlobalProjection(system);
  const XPt2D g = TransverseMercatorInverse(tm, x, y, kTolerance);
  return TransverseMercatorScaleError(tm, g.x, g.y);
}
