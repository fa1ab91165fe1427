// SPDX-License-Identifier: MIT
#pragma once

#include "common/XDelaunay.h"
#include "xgeo/core/XPt2D.h"

// Where points lie against the circle of one triangle, as the insertion in
// increasing x (XDelaunay::Triangulate) would find them, or that rounding
// decides.
//
// A point is clear of the circle when it lies outside the circle that
// insertion computes (from slopes, in doubles), and outside the circle
// computed again from coordinates relative to the first corner by more than
// that computation can be wrong and more than four times its gap to the
// first, so that the rounding of the first could not have put it inside.
// Doubles settle almost every case, long doubles the rest. It is on the
// circle (a tie) when the second computation cannot tell.
class CircleJudge {
 public:
  enum class Verdict { kClear, kTie, kDoubt };

  // a, b, c: the corners in the order that insertion stores them; circle:
  // its circle of them (XDelaunay::CircleOf in that order).
  CircleJudge(const XPt2D& a, const XPt2D& b, const XPt2D& c, const XDelaunay::Circle& circle);

  Verdict Of(const XPt2D& d) const;

 private:
  // The circle through the corners, relative to the first one, in type T.
  template <class T>
  struct Relative {
    Relative(const XPt2D& a, const XPt2D& b, const XPt2D& c);
    T ax, ay;
    T ux = 0, uy = 0, u2 = 0;  // the centre, and the squared radius
    T conditioning = 0;        // how far rounding of the sides moves the centre
    T reach = 0;               // the length of the sides plus the radius
    bool ok = false;           // false when the corners are aligned
  };
  // Squared distance of d to the centre less the squared radius, with a
  // bound on its rounding error.
  template <class T>
  struct Clearance {
    T value;
    T doubt;
  };
  template <class T>
  static Clearance<T> ClearanceOf(const Relative<T>& circle, const XPt2D& d);
  template <class T>
  static bool Beyond(const Clearance<T>& clearance, double rounded);

  XPt2D a_, b_, c_;
  XDelaunay::Circle circle_;
  Relative<double> near_;
};
