#pragma once

#include <cstdint>
#include <vector>

#include "xgeo/core/XPt2D.h"

class XGeoVector;

// Incremental Bowyer-Watson triangulation of one position per feature, inside
// an enclosing super-triangle. Points are inserted in increasing x so that a
// triangle whose circumcircle lies wholly to the left of the current point can
// be flagged complete and skipped from then on.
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
  bool InsertPoint(int32_t i);
  // A slot's triangle and circle; moves a slot's content to another slot.
  void SetSlot(int32_t slot, const Triangle& t);
  void MoveSlot(int32_t from, int32_t to);
  // The first slot at or after from whose circle holds the point being
  // inserted, or the triangle count.
  int32_t NextInside(int32_t from) const;
  // Tags both copies of every edge of the hole left by point i that two
  // removed triangles share.
  void TagSharedEdges(int32_t i);
  bool InsertPointDirect(int32_t i, std::vector<uint8_t>& complete);
  void RemoveSuperTriangle(int32_t n);

  std::vector<XGeoVector*> items_;  // pointers not owned
  std::vector<XPt2D> points_;
  std::vector<Triangle> triangles_;
  int32_t triangle_count_ = 0;

  // Work tables of Triangulate: the circle of each slot (r2 < 0 when there is
  // none); per slot, 1 for a triangle not yet complete, and for one whose
  // circle holds the point being inserted; the border of the hole.
  std::vector<double> circle_x_, circle_y_, circle_r2_;
  std::vector<uint8_t> active_, inside_;
  std::vector<Edge> edges_;
  std::vector<int32_t> edge_high_, edge_next_;
  std::vector<int32_t> waiting_stamp_, waiting_head_;  // per corner
};
