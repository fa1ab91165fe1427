#pragma once

#include <vector>

#include "xgeo/core/XPt2D.h"

// Displacement at a point inside a parcel: the displacement of the parcel's
// boundary (linear along each edge between its two vertex displacements)
// averaged with the weight 1/r^2 along the whole before boundary. Each edge's
// integrals are evaluated in closed form.
class XPolygonInterpolator {
 public:
  enum class EdgeResult { Skipped, Contributed, OnEdge };

  explicit XPolygonInterpolator(double tolerance) : tolerance_(tolerance) {}

  // before and after are x, y arrays; n is the vertex count of the before
  // ring, all parts taken in storage order as one ring. The after array must
  // hold at least n vertices. A point where no edge contributes gets no
  // displacement.
  XPt2D Interpolate(const double* before, const double* after, unsigned n, const XPt2D& q);

  // Contribution of the edge A -> B (after positions A', B') to the integrals
  // at q; sets the on-edge displacement when q lies on the edge.
  EdgeResult EdgeIntegrals(const XPt2D& a, const XPt2D& a_after, const XPt2D& b,
                           const XPt2D& b_after, const XPt2D& q);

  double Tolerance() const { return tolerance_; }
  const XPt2D& OnEdgeDisplacement() const { return on_edge_; }

 private:
  double tolerance_;
  std::vector<double> weights_;
  std::vector<double> x_integrals_;
  std::vector<double> y_integrals_;
  XPt2D on_edge_;
};
