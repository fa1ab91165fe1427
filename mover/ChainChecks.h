// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPt2D.h"

class XGeoClass;
class XGeoVector;

// What the mover checks of the chain that made its inputs: the pairing of
// the parcels, the pairing of the sheets, and the layer it is given.

// The sheet the mover takes when no sheet file is given: the convex hull of
// the before vertices of every parcel pair, each hull vertex with the after
// position of its parcel vertex. The class lists the before then the after
// polygon, as a sheet file would; it owns them.
// How far the parcels' hull is pushed out when it is the sheet
// (MoverProfile::hull_widened).
inline constexpr double kHullSheetMargin = 100.0;

class ParcelHullSheet {
 public:
  // False when the parcel pairs give no area (fewer than 3 vertices, all on
  // one line) or one of them cannot be read. With widen, the sheet is the
  // hull pushed out by that many metres, each of its vertices moved as the
  // hull vertex it comes from: what lies just beyond the outermost parcels
  // (a road along the commune's edge) moves with them instead of staying.
  // With ring_fitted, the pushed ring has a vertex every kMarginSpacing
  // metres, each moved by the smooth fit of the parcel vectors around it
  // (MarginFit), which follows the deformation's slope beyond the parcels.
  [[nodiscard]] bool Build(const std::vector<XGeoVector*>& parcels, double widen = 0.0,
                           bool ring_fitted = false);
  XGeoClass* Class() { return class_.get(); }
  std::size_t VertexCount() const { return before_.size(); }
  ~ParcelHullSheet();

 private:
  std::vector<XPt2D> before_;
  std::vector<XPt2D> after_;
  std::unique_ptr<XGeoClass> class_;
  std::vector<std::unique_ptr<XGeoVector>> features_;
};

// Convex hull (counter-clockwise, not closed) of the points, as indices into
// them; collinear points on the hull are left out. Fewer than 3 when the
// points span no area.
std::vector<std::size_t> ConvexHull(const std::vector<XPt2D>& points);

// The convex hull (counter-clockwise) of the corners of the frames, taken by
// batches so that a national file never holds them all at once; empty when
// they span no area.
std::vector<XPt2D> HullOfFrames(const std::vector<XFrame>& frames);

// q inside the counter-clockwise convex ring, or on it; false for a ring of
// fewer than 3 points.
bool InConvex(const std::vector<XPt2D>& hull, const XPt2D& q);

// Pairs of a pair file that the pairing wrote as two empty regions (a parcel
// it found damaged, or without homologous points), and the pairs of the file
// (records 2k and 2k + 1).
struct EmptyPairs {
  std::size_t empty = 0;
  std::size_t pairs = 0;
};
EmptyPairs CountEmptyPairs(const XGeoClass& cls);

// Says on err how many sheet pairs of the file are empty when some are but
// not most: a vertex in such a sheet alone stays where it is.
void WarnEmptySheets(const EmptyPairs& counts, const std::string& path, std::ostream& err);

// False, saying so on err, when more than half of the pairs of the file are
// empty: the pairing left them out, and its log names why. kind is
// "parcelles" or "feuilles".
[[nodiscard]] bool CheckMostlyFilled(const EmptyPairs& counts, const std::string& kind,
                                     const std::string& path, std::ostream& err);

// The deformation that the sheet pairs give, against the one the parcel pairs
// give, at the sheet vertices that have parcel vertices around them.
struct ChainAgreement {
  std::size_t compared = 0;  // sheet vertices with parcel vertices around
  double disagreement = 0;   // metres: median distance between the two
  double spread = 0;         // metres: median spread of the parcel vectors there
  // True when the two agree, or too few vertices were compared to say.
  bool Agrees() const;
};

// One sheet vertex's comparison: its displacement, and those of the parcel
// vertices around it.
void AddChainSample(const XPt2D& sheet_move, const std::vector<XPt2D>& parcel_moves,
                    std::vector<double>& disagreements, std::vector<double>& spreads);
ChainAgreement SummariseChain(std::vector<double> disagreements, std::vector<double> spreads);

// What the layer's features hold beyond x and y, as a message names it:
// "altitudes (Z)", "mesures (M)", "altitudes (Z) et mesures (M)", or
// empty (a shapefile of a Z type whose records hold no measures, or only
// "no data" ones, has elevations only).
std::string ExtraCoordinates(const XGeoClass& cls);

// Vertices of the layer that lie on a corner of a before parcel, and on one
// of an after parcel.
struct CornerCounts {
  std::size_t on_before = 0;
  std::size_t on_after = 0;
  // True when the layer sits on the after corners rather than on the before
  // ones: it was moved already, or drawn on the new map.
  bool AlreadyMoved() const;
};
