#pragma once

// A planar point in the unit of the projection in force.
class XPt2D {
 public:
  double x = 0.0;
  double y = 0.0;

  XPt2D() = default;
  XPt2D(double px, double py) : x(px), y(py) {}
};

inline bool operator==(const XPt2D& a, const XPt2D& b) {
  return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const XPt2D& a, const XPt2D& b) {
  return !(a == b);
}
