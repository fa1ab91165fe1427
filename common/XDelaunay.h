// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "xgeo/core/XPt2D.h"

class XGeoVector;

// Incremental Bowyer-Watson triangulation of one position per feature, inside
// an enclosing super-triangle, points inserted in increasing x. Triangulate
// finds the triangles to remove for each point by walking to the triangle
// that holds it and on through neighbours, in time near O(n log n) overall;
// TriangulateDirect tests every triangle for every point, flagging those whose
// circumcircle lies wholly to the left of the current point as complete. Both
// give the same triangles in the same slots. In increasing x the holes of a
// long winding outline grow with the square root of its length: for large
// sets TriangulateInRounds finds the same triangles in another order.
class XDelaunay {
 public:
  struct Triangle {
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
  };

  // A circumcircle; `valid` is false when the three corners lie on one
  // horizontal line and no centre exists.
  struct Circle {
    double xc = 0.0;
    double yc = 0.0;
    double r2 = 0.0;
    bool valid = false;
  };

  XDelaunay() = default;
  virtual ~XDelaunay();
  XDelaunay(const XDelaunay&) = delete;
  XDelaunay& operator=(const XDelaunay&) = delete;

  // The features to triangulate (not owned); filled by the user, sorted in
  // place by PreparePoints.
  std::vector<XGeoVector*>& Items() { return items_; }
  const std::vector<XGeoVector*>& Items() const { return items_; }

  // Triangulates the current items. False when there is no item or the
  // triangle table (3n entries) overflows; the triangle count is then 0.
  bool Triangulate();

  // The same triangles, each with its corners in the same order, found by
  // inserting the points in an order that keeps every hole small (see
  // DelaunayMesh), in another slot order: increasing last corner, then
  // first and second. Only a point on a shared edge or corner, which the
  // first triangle in slot order takes, can tell the two apart. Where that
  // cannot be ensured (more than four points on one circle, repeated
  // points, rounding beyond what can be told apart), this is Triangulate
  // itself.
  bool TriangulateInRounds();
  // Whether the last triangulation was made by rounds.
  bool MadeInRounds() const { return made_in_rounds_; }

  // The same triangulation, slot for slot, by the method step by step: every
  // triangle not flagged complete tested against each point with its circle
  // computed afresh, every two edges of the hole compared. The reference
  // Triangulate is checked against, and the algorithm of the direct mover.
  bool TriangulateDirect();

  // Sorts the items by the xmin of their frame and takes one position each;
  // allocates the point table (n + 3) and the triangle table (3n).
  void PreparePoints();

  // Frees the point and triangle tables (to be called whenever the items
  // change, since the tables no longer match them).
  void FreeTables();

  // The corners of the enclosing triangle of the first n points, turning
  // clockwise (n >= 1).
  static std::array<XPt2D, 3> EnclosingCorners(const std::vector<XPt2D>& points, std::size_t n);

  // True when p lies inside or on the circle through p1, p2, p3.
  static bool CircumCircle(const XPt2D& p, const XPt2D& p1, const XPt2D& p2, const XPt2D& p3,
                           Circle& circle);
  // The circle alone, and the test of a point against it: together the same
  // arithmetic as CircumCircle, so that a triangle's circle is computed once.
  static Circle CircleOf(const XPt2D& p1, const XPt2D& p2, const XPt2D& p3);
  static bool InCircle(const XPt2D& p, const Circle& circle);

  int32_t TriangleCount() const { return triangle_count_; }
  const std::vector<Triangle>& Triangles() const { return triangles_; }
  const std::vector<XPt2D>& Points() const { return points_; }

 private:
  struct Edge {
    int32_t a = 0;
    int32_t b = 0;
  };

  // Sets the three enclosing corners after the n points and the first triangle
  // of the table; false when there is nothing to triangulate.
  bool Start();
  // Triangulate after Start: the points inserted in increasing x.
  bool InsertInXOrder();
  bool InsertPoint(int32_t i);
  // The slots whose circle holds p, found from the triangle holding p through
  // its neighbours; false when in doubt (the caller then scans every slot).
  bool CavityByWalk(const XPt2D& p, int32_t i);
  void CavityByScan(const XPt2D& p);
  // The triangle whose closed area holds p, walking from the last one made;
  // -1 when the walk does not end.
  int32_t Locate(const XPt2D& p) const;
  int32_t WalkStart(const XPt2D& p) const;
  std::size_t Band(double y) const;
  bool Holds(int32_t id, const XPt2D& p) const;
  // Empties the cavity in the scan's order, its edges into the edge buffer.
  void EmptyCavity(int32_t i);
  // Tags both copies of every edge of the hole left by point i that two
  // removed triangles share.
  void TagSharedEdges(int32_t i);
  int32_t NewTriangle(const Triangle& t);
  // Links the triangles made for point i (ids made) to each other and to the
  // triangles around the hole; false when the hole was not a star around the
  // point, so that the neighbours can no longer be trusted.
  bool LinkNewTriangles(int32_t i, const std::vector<int32_t>& made);
  bool InsertPointDirect(int32_t i, std::vector<uint8_t>& complete);
  void RemoveSuperTriangle(int32_t n);

  std::vector<XGeoVector*> items_;  // pointers not owned
  std::vector<XPt2D> points_;
  std::vector<Triangle> triangles_;
  int32_t triangle_count_ = 0;
  bool made_in_rounds_ = false;

  // Work tables of Triangulate. A triangle keeps a number (id) while it lives,
  // whatever slot it is moved to: its corners, its circle (r2 < 0 when there
  // is none) and the triangle across each edge (a-b, b-c, c-a; -1 for none)
  // are kept by id, the slot order by the two maps.
  std::vector<Triangle> tri_;
  std::vector<int32_t> next_to_;  // 3 per id
  std::vector<double> circle_x_, circle_y_, circle_r2_;
  std::vector<int32_t> slot_id_, id_slot_;
  std::vector<int32_t> free_ids_, removed_ids_, made_ids_;
  std::vector<int32_t> seen_stamp_, removed_stamp_;  // per id: the point that saw it
  std::vector<int32_t> cavity_;                      // slots
  bool neighbours_ok_ = true;
  int32_t last_id_ = 0;
  // Where walks start: per corner, a triangle made with it (alive while its
  // slot is not -1 and it still has that corner); per band of y, the last
  // point inserted in the band, which is near the next one in it.
  std::vector<int32_t> corner_tri_, band_point_;
  double band_y0_ = 0.0, band_scale_ = 0.0;
  // The border of the hole: per edge, the triangle outside it and the removed
  // one it came from.
  std::vector<Edge> edges_;
  std::vector<int32_t> edge_outside_, edge_removed_;
  std::vector<int32_t> edge_high_, edge_next_;
  std::vector<int32_t> waiting_stamp_, waiting_head_;  // per corner
  std::vector<int32_t> first_stamp_, first_of_;        // per corner: new triangle starting there
};
