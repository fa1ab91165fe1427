// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pairing/PointIndex.h"
#include "pairing/PolygonPairing.h"
#include "xgeo/core/XAffinity2D.h"
#include "xgeo/core/XPt2D.h"
#include "xgeo/core/XPt3D.h"

class XGeoVector;

// How ParcelPairer pairs a part, as the run's profile says.
struct PartRules {
  OrientationRule orientation = OrientationRule::kSignedArea;
  // An after ring that runs the other way round from the before ring is
  // turned first.
  bool after_ring_turned = true;
  // The polygon pair too (PolygonPairer), its stretches judged when a judge
  // is given to PairPart.
  bool polygons = false;
};

// What PairPart gives for one part: the reasons it gave less than a full
// result (in the order found), and whether it reached the homologous pairs
// (a ring that cleans down to fewer than 3 points, or no homologous point,
// gives none).
struct PartPairing {
  std::vector<const char*> failures;
  bool paired = false;
};

// The per-pair algorithm: for each part of a before parcel, the nearest part
// of its after version, the homologous points between the two (the same
// physical corner in both) and, on request, the corresponding polygon pair.
// It writes nothing and tells nobody: the caller decides what becomes of the
// results.
class ParcelPairer {
 public:
  // Thresholds in degrees.
  ParcelPairer(double max_alignment_deg, double max_angle_diff_deg);

  // Pairs part h of before (loaded) with the after part whose frame is
  // closest, corner by corner. The homologous pairs are then in
  // HomologousBefore/After, and with rules.polygons the polygon pair in
  // PolygonBefore/After (judged into judge when given).
  PartPairing PairPart(const XGeoVector& before, const XGeoVector& after, uint32_t h,
                       const PartRules& rules, StretchJudge* judge);

  // Steps of PairPart, public so that each can be exercised on its own.

  // Drops points within 0.01 of the last kept one in both coordinates.
  // False when fewer than 3 points remain (or were given).
  static bool CleanRing(std::vector<XPt2D>& ring);
  // Direction from +x, in [0, 2*pi), of the bisector at b of the angle
  // between b->c and b->a; NaN when the two edges are opposite.
  static double BisectorAngle(const XPt2D& a, const XPt2D& b, const XPt2D& c);
  // Appends to the homologous lists a pair for every before corner that has
  // a matching after vertex near its predicted position. Returns the count.
  std::size_t FindHomologous();
  // One pass removing the pairs whose after indices run against the main
  // order. True when nothing needed removing.
  bool FilterOrder();

  std::vector<XPt2D>& BeforeRing() { return before_ring_; }
  std::vector<XPt2D>& AfterRing() { return after_ring_; }
  XAffinity2D& Affinity() { return affinity_; }
  const std::vector<XPt2D>& HomologousBefore() const { return homologous_before_; }
  const std::vector<XPt2D>& HomologousAfter() const { return homologous_after_; }
  const std::vector<int32_t>& BeforeIndices() const { return before_indices_; }
  const std::vector<int32_t>& AfterIndices() const { return after_indices_; }
  // Replaces the homologous pairs (tests).
  void SetHomologous(const std::vector<XPt2D>& before, const std::vector<XPt2D>& after,
                     const std::vector<int32_t>& before_indices,
                     const std::vector<int32_t>& after_indices);
  const std::vector<XPt2D>& PolygonBefore() const { return polygon_before_; }
  const std::vector<XPt2D>& PolygonAfter() const { return polygon_after_; }

  double MaxAlignment() const { return max_alignment_; }   // radians
  double MaxAngleDiff() const { return max_angle_diff_; }  // radians

 private:
  void RemovePairs(const std::vector<std::size_t>& positions);
  // Bisector angles and spatial index of the after vertices, for FindHomologous.
  void IndexAfterRing();
  // candidates_ = the after vertices within limit of predicted, as (distance,
  // bisector angle, position), nearest first, ties by position.
  void GatherCandidates(const XPt2D& predicted, double limit);

  double max_alignment_;   // radians
  double max_angle_diff_;  // radians
  std::vector<XPt2D> before_ring_;
  std::vector<XPt2D> after_ring_;
  std::vector<XPt2D> homologous_before_;
  std::vector<XPt2D> homologous_after_;
  std::vector<int32_t> before_indices_;
  std::vector<int32_t> after_indices_;
  XAffinity2D affinity_;
  std::vector<XPt3D> candidates_;  // reused between vertices
  std::vector<double> after_angles_;
  PointIndex after_index_;
  std::vector<std::size_t> nearby_;  // reused between vertices
  PolygonPairer polygon_pairer_;
  std::vector<XPt2D> polygon_before_;
  std::vector<XPt2D> polygon_after_;
};
