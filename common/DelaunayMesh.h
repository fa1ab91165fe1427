// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "common/CircleJudge.h"
#include "common/XDelaunay.h"
#include "xgeo/core/XPt2D.h"

// A Delaunay triangulation of points inside an enclosing triangle, built by
// inserting the points in rounds of random points, each round along a
// Hilbert curve: every insertion then changes a few triangles whatever the
// shape of the set, where points taken in increasing x along a winding
// outline make holes that grow with the square root of the count.
//
// What Build returns is the triangulation the insertion in increasing x
// makes. Where the Delaunay triangulation is clear-cut (every corner clear
// of its neighbours' circles by more than rounding) any order gives it. Where
// four points lie on one circle, to within rounding, the insertion in
// increasing x chooses the diagonal by testing the last of them against the
// circle of the other three: the same test, on the same circle, settles the
// diagonal here. Build gives up otherwise: when a step is in doubt (a walk
// that does not end, a hole that is not a star around its point, a repeated
// point), when two such ties share a triangle (more points on one circle),
// or when a corner lies inside a neighbour's circle beyond rounding.
class DelaunayMesh {
 public:
  // points: the points to triangulate, then the three corners of the
  // enclosing triangle, turning clockwise. The vector must outlive Build.
  bool Build(const std::vector<XPt2D>& points);

  // The triangles without an enclosing corner, each turning clockwise with
  // its highest-numbered corner last (the corner order of an insertion in
  // increasing number), sorted on that corner and then on the other two.
  void Triangles(std::vector<XDelaunay::Triangle>& out) const;

 private:
  struct Face {
    int32_t v[3];
    int32_t across[3];  // the face across v[e] -> v[e + 1]; -1 for none
  };
  struct BorderEdge {
    int32_t a, b, outside;
  };

  std::vector<int32_t> InsertionOrder() const;
  bool Insert(int32_t i);
  int32_t Locate(const XPt2D& p) const;
  bool Holds(int32_t f, const XPt2D& p) const;
  void FindHole(int32_t start, int32_t i, const XPt2D& p);
  bool FillHole(int32_t i, const XPt2D& p);
  int32_t NewFace(int32_t a, int32_t b, int32_t c);
  void SetCircle(int32_t f);

  // As many triangles as a triangulation of the points has, and every
  // triangle's circle clear of the far corner of each neighbour by more than
  // rounding could account for, or four points on one circle whose diagonal
  // is then turned the way the insertion in increasing x chooses it.
  bool ClearCut();
  // Where corner d lies against the circle of face f.
  CircleJudge::Verdict Judge(int32_t f, const XPt2D& d) const;
  static int32_t FarCorner(const Face& t, int e, const Face& o);
  bool EdgesClear(const std::vector<std::pair<int32_t, int32_t>>& settled,
                  std::vector<std::pair<int32_t, int>>* ties,
                  const std::vector<int32_t>* only) const;
  int JoinsLast(const int32_t quad[4]) const;
  int32_t LastOf(const int32_t quad[4]) const;
  bool AsInX(int32_t f, int e, int32_t d) const;
  bool SettleTie(int32_t f, int e, std::pair<int32_t, int32_t>& side);
  bool Flip(int32_t f, int e);

  const std::vector<XPt2D>* points_ = nullptr;  // not owned, during Build
  int32_t n_ = 0;                               // points before the enclosing corners
  std::vector<Face> faces_;
  std::vector<uint8_t> alive_;
  // Per face, its circle computed with the corners in result order; r2 < 0
  // when it has none.
  std::vector<double> circle_x_, circle_y_, circle_r2_;
  std::vector<int32_t> free_, hole_, seen_, removed_, fan_;
  std::vector<BorderEdge> border_;
  std::vector<int32_t> fan_stamp_, fan_of_;  // per point: the new face starting there
  int32_t last_ = 0;
};
