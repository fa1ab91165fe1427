// SPDX-License-Identifier: MIT
#include "xgeo/projections/XNCGeod.h"

#include "xgeo/projections/XProjectionCatalog.h"

namespace {

// Converts New Caledonia points in two halves, ToGeographic for the source and FromGeographic for
// the target, with RGNC91-93 longitude and latitude in radians between them. SetSystems must
// accept a pair before Convert will run; it prepares a block for each side and one datum
// transform. Each half applies that transform when its own system is IGN72 or NEA74. Because a
// pair never mixes those two, a single similarity_ serves both halves.
constexpr XEllipsoid kGrs80{6378137.0, 0.0066943800229};
constexpr XEllipsoid kInternational{6378388.0, 0.006722670022};

constexpr double kTolerance = 1e-9;
// Ellipsoidal height given to RGNC91-93 points before they are taken back to
// the local datums, so that a round trip through RGNC91-93 closes.
constexpr double kLocalHeight = 60.447;

constexpr XSimilarity kIgn72 =
    XSimilarity::FromPublished(97.295, -263.247, 310.882, 13.325904, -1.599871, 0.838616, 3.140889);
constexpr XSimilarity kNea74 = XSimilarity::FromPublished(-166.207, -154.777, 254.831, -30.859839,
                                                          -37.544387, 7.701146, -10.202481);

bool IsLocal(int32_t s) {
  return s == PROJECTION_IGN72_GRANDE_TERRE || s == PROJECTION_NEA74_NOUMEA;
}

// The false northing of 10000000 keeps coordinates positive south of the equator. The meridian is
// given in degrees.
XTransverseMercator Utm(const XEllipsoid& ell, double lambda0) {
  return TransverseMercatorParameters(ell, DegToRad(lambda0), 0.0, 0.9996, 500000.0, 10000000.0);
}

// CartesianToGeographic gives longitudes within 90 degrees of Greenwich; New
// Caledonia lies on the other side of the globe.
XPt2D ToEastLongitude(XPt2D g) {
  // A point at 166 degrees east arrives as -14, and half a turn brings it back to 166.
  g.x += XGEO_PI;
  return g;
}

}  // namespace

// Gives both blocks a defined content, but valid_ stays false, so Convert refuses until SetSystems
// succeeds.
XNCGeod::XNCGeod() {
  SetupBlock(0, from_block_);
  SetupBlock(0, to_block_);
}

// An unknown index returns false with block.system already overwritten, so callers that may fail
// should pass a temporary.
bool XNCGeod::SetupBlock(int32_t system, Block& block) {
  block.system = system;
  switch (system) {
    case 0:
    case 112:
      // System 0 gets the cone too, but its Geographic kind means that no projection reads it.
      block.kind = system == 0 ? Block::Kind::Geographic : Block::Kind::Lambert;
      block.ell = kGrs80;
      block.cone = LambertSecantParameters(kGrs80, DegToRad(166.0), DegToRad(-21.5),
                                           DegToRad(-20.666666666666664),
                                           DegToRad(-22.333333333333332), 400000.0, 300000.0);
      return true;
    case 110:
      block.kind = Block::Kind::TransverseMercator;
      block.ell = kInternational;
      block.tm = Utm(kInternational, 165.0);
      return true;
    case 111:
      block.kind = Block::Kind::Lambert;
      block.ell = kInternational;
      block.cone = LambertSecantParameters(
          kInternational, DegToRad(166.4425), DegToRad(-22.26972222222222),
          DegToRad(-22.244722222222222), DegToRad(-22.29472222222222), 8.313, -2.354);
      return true;
    case 113:
    case 114:
    case 115:
      block.kind = Block::Kind::TransverseMercator;
      block.ell = kGrs80;
      // Central meridians are 159, 165 and 171 degrees for systems 113, 114 and 115.
      block.tm = Utm(kGrs80, 159.0 + (system - 113) * 6.0);
      return true;
    default:
      return false;
  }
}

bool XNCGeod::IsIgn72Nea74Pair(int32_t from, int32_t to) {
  return (from == PROJECTION_IGN72_GRANDE_TERRE && to == PROJECTION_NEA74_NOUMEA) ||
         (from == PROJECTION_NEA74_NOUMEA && to == PROJECTION_IGN72_GRANDE_TERRE);
}

bool XNCGeod::SetSystems(int32_t from, int32_t to) {
  // Cleared first, so a refused pair also disables the pair accepted before it.
  valid_ = false;
  if (IsIgn72Nea74Pair(from, to)) return false;
  // Both sides are built in locals and stored together, so a failure on the second never leaves a
  // mixed pair.
  Block from_block;
  Block to_block;
  if (!SetupBlock(from, from_block) || !SetupBlock(to, to_block)) return false;
  from_system = from;
  to_system = to;
  from_block_ = from_block;
  to_block_ = to_block;
  // A pair without a local datum also gets kIgn72, which is then never applied.
  similarity_ =
      (from == PROJECTION_NEA74_NOUMEA || to == PROJECTION_NEA74_NOUMEA) ? kNea74 : kIgn72;
  valid_ = true;
  return true;
}

// From the from-system to RGNC91-93 geographic coordinates.
XPt2D XNCGeod::ToGeographic(double x, double y, double h) const {
  // Geographic input passes through unchanged, x being the longitude.
  XPt2D g(x, y);
  if (from_block_.kind == Block::Kind::Lambert) {
    g = LambertInverse(from_block_.cone, x, y, kTolerance);
  } else if (from_block_.kind == Block::Kind::TransverseMercator) {
    g = TransverseMercatorInverse(from_block_.tm, x, y, kTolerance);
  }
  // The remaining systems are already on RGNC91-93 and need no datum step.
  if (!IsLocal(from_system)) return g;
  const XPt3D p = Similarity(similarity_, GeographicToCartesian(kInternational, g.x, g.y, h));
  return ToEastLongitude(CartesianToGeographic(kGrs80, p, kTolerance));
}

// From RGNC91-93 geographic coordinates to the to-system.
XPt2D XNCGeod::FromGeographic(double lambda, double phi, double h) const {
  XPt2D g(lambda, phi);
  if (IsLocal(to_system)) {
    // Runs the same parameters backwards, since similarity_ is stored in the direction towards
    // RGNC91-93. With the default h of 0 the point is placed at 60.447 m.
    const XPt3D p = InverseSimilarity(similarity_,
                                      GeographicToCartesian(kGrs80, lambda, phi, h + kLocalHeight));
    g = ToEastLongitude(CartesianToGeographic(kInternational, p, kTolerance));
  }
  // Projection comes last, because the block's cone or zone is defined on the target ellipsoid.
  if (to_block_.kind == Block::Kind::Lambert) return LambertDirect(to_block_.cone, g.x, g.y);
  if (to_block_.kind == Block::Kind::TransverseMercator) {
    return TransverseMercatorDirect(to_block_.tm, g.x, g.y);
  }
  return g;
}

// Without an accepted pair the outputs are left untouched.
bool XNCGeod::Convert(double x, double y, double& xout, double& yout, double h) {
  if (!valid_) return false;
  const XPt2D g = ToGeographic(x, y, h);
  const XPt2D out = FromGeographic(g.x, g.y, h);
  xout = out.x;
  yout = out.y;
  return true;
}
