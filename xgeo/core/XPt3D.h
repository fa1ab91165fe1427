#pragma once

// A 3-D point, also used as a plain triple of doubles.
class XPt3D {
 public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  XPt3D() = default;
  XPt3D(double px, double py, double pz) : x(px), y(py), z(pz) {}
};
