// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "xgeo/core/XPt2D.h"

class XGeoVector;

// Displacement at a point inside a parcel: the displacement of the parcel's
// boundary (linear along each edge between its two vertex displacements)
// averaged with the weight 1/r^2 along the whole before boundary. Each edge's
// integrals are evaluated in closed form.
class XPolygonInterpolator {
 public:
  enum class EdgeResult { Skipped, Contributed, OnEdge };

  explicit XPolygonInterpolator(double tolerance) : tolerance_(tolerance) {}

  // How a point is found on an edge. By distance (on): within the tolerance
  // of the edge's line, between its ends, the point takes the displacement
  // interpolated along the edge at its projection. Otherwise, as earlier
  // versions did, by the squared cross product (square metres squared)
  // against the tolerance: a point 0.1 m from a 0.3 m edge then counts as on
  // it, and its displacement is shrunk by a quarter.
  void SetEdgeByDistance(bool on) { edge_by_distance_ = on; }

  // before and after are x, y arrays; n is the vertex count of the before
  // ring, all parts taken in storage order as one ring. The after array must
  // hold at least n vertices. A point where no edge contributes gets no
  // displacement.
  XPt2D Interpolate(const double* before, const double* after, unsigned n, const XPt2D& q);

  // The same average taken over the ring of the before polygon that holds q
  // and the holes of that ring, each ring closed on itself: the other parts
  // of a multi-part parcel, and the jumps between parts, say nothing about
  // the displacement around q. after must hold the before polygon's vertex
  // count. A one-ring polygon gives the result of Interpolate.
  XPt2D InterpolateInRing(const XGeoVector& before, const double* after, const XPt2D& q);

  // A ring as the index range [first, end) of a vertex array.
  struct Ring {
    uint32_t first = 0;
    uint32_t end = 0;
  };
  // The rings of the before polygon that bound the area holding q: the
  // innermost ring holding q, then the rings directly inside it. Every ring
  // when no ring holds q.
  static std::vector<Ring> RingsAround(const XGeoVector& before, const XPt2D& q);

  // Contribution of the edge A -> B (after positions A', B') to the integrals
  // at q; sets the on-edge displacement when q lies on the edge.
  EdgeResult EdgeIntegrals(const XPt2D& a, const XPt2D& a_after, const XPt2D& b,
                           const XPt2D& b_after, const XPt2D& q);

  double Tolerance() const { return tolerance_; }
  const XPt2D& OnEdgeDisplacement() const { return on_edge_; }

 private:
  XPt2D Average(const double* before, const double* after, const std::vector<Ring>& rings,
                const XPt2D& q);

  // The edge contribution when q lies on the line of the edge, beyond its
  // ends (the closed forms divide by zero there).
  void AddAlongLine(double g, double s0, double da_x, double da_y, double db_x, double db_y);

  double tolerance_;
  bool edge_by_distance_ = false;
  // Sums of the edges' weights and displacement integrals so far.
  double weight_sum_ = 0.0;
  double x_sum_ = 0.0;
  double y_sum_ = 0.0;
  XPt2D on_edge_;
};
