// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "pairing/PointIndex.h"
#include "xgeo/core/XPt2D.h"

// Corresponding polygons by arc length: the homologous points cut the before
// and the after ring into matching stretches, and each pair of stretches is
// resampled at the union of their relative positions, so that vertex k of
// one polygon corresponds to vertex k of the other.

// True when the point list, closed or not, runs counter-clockwise (x right,
// y up): its signed area is positive. Lists without area give false.
bool RingOrientation(const std::vector<XPt2D>& ring);

// The rule of earlier versions, kept to reproduce their outputs: the turn at
// the lowest vertex (leftmost among those within 1e-6 in y). A noisy spike
// there can flip it.
bool LowestVertexOrientation(const std::vector<XPt2D>& ring);

enum class OrientationRule { kSignedArea, kLowestVertex };

// How far the resampled pairs of a stretch may lie from the similarity of
// its two bounding homologous pairs. A smooth deformation (a re-survey's
// waves of a metre over kilometres) bends a long stretch farther from that
// similarity than a short one, while a corner missing from one ring or a
// spike lies metres off over a few tens of metres: the allowance is the
// floor, or per_metre times the stretch's length when that is larger.
// Judging a stretch fills in the worst one seen: the largest miss against
// its allowance.
struct StretchJudge {
  double floor = 0.5;      // metres, for any stretch
  double per_metre = 0.0;  // metres per metre of before stretch
  double miss = 0.0;       // metres, of the worst stretch (HUGE_VAL: not a number)
  double allowed = 0.0;    // metres that stretch may miss by
  double length = 0.0;     // metres, that stretch's before length
  // Metres by which the stretch most beyond its allowance passes it.
  double excess = -HUGE_VAL;
  // Metres more every stretch may miss by: the shift of a re-surveyed zone
  // the parcel belongs to, whose edge parts its corners by that much.
  double step = 0.0;

  double AllowedFor(double stretch_length) const;
  // Keeps the stretch when it exceeds its allowance more than the worst so far.
  void Judge(double stretch_miss, double stretch_length);
  bool Damaged() const { return step > 0.0 ? !(excess <= step) : !(miss <= allowed); }
};

// Total length of the polyline; params receives the relative arc-length
// position (0..1) of every vertex. Fewer than 2 points: 0, params untouched.
// Zero length: 0, params all zeros.
double ArcParameters(const std::vector<XPt2D>& line, std::vector<double>& params);

// Appends to result the first point of line, then the point of line at each
// parameter (parameters within tolerance of 0 are skipped). False when a
// parameter lies beyond the end of line; result keeps what was appended.
bool Resample(double tolerance, const std::vector<XPt2D>& line, std::vector<XPt2D>& result,
              const std::vector<double>& params);

// Builds the two corresponding polygons from the rings and the closed
// homologous sequences (last point repeats the first). The rings may be
// reversed in place to run the same way as the homologous sequence.
// largest_miss, when given, receives how far the worst resampled pair lies
// from the similarity that maps the two homologous pairs bounding its
// stretch onto each other (0 when nothing was paired): a corner missing
// from one ring, or a stretch cut the wrong way round, shows as metres.
// judge, when given, judges every stretch by its length (StretchJudge).
bool PairPolygons(double tolerance, std::vector<XPt2D>& before_ring, std::vector<XPt2D>& after_ring,
                  const std::vector<XPt2D>& homologous_before,
                  const std::vector<XPt2D>& homologous_after, std::vector<XPt2D>& polygon_before,
                  std::vector<XPt2D>& polygon_after, double* largest_miss = nullptr,
                  OrientationRule rule = OrientationRule::kSignedArea,
                  StretchJudge* judge = nullptr);

// PairPolygons with its working lists and indexes kept from one call to the
// next: an engine pairs a polygon per parcel part, and allocating them anew
// each time cost as much as the pairing.
class PolygonPairer {
 public:
  bool Pair(double tolerance, std::vector<XPt2D>& before_ring, std::vector<XPt2D>& after_ring,
            const std::vector<XPt2D>& homologous_before, const std::vector<XPt2D>& homologous_after,
            std::vector<XPt2D>& polygon_before, std::vector<XPt2D>& polygon_after,
            double* largest_miss = nullptr, OrientationRule rule = OrientationRule::kSignedArea,
            StretchJudge* judge = nullptr);

 private:
  PointIndex before_index_;
  PointIndex after_index_;
  std::vector<std::size_t> nearby_;
  std::vector<XPt2D> stretch_before_;
  std::vector<XPt2D> stretch_after_;
  std::vector<XPt2D> resampled_before_;
  std::vector<XPt2D> resampled_after_;
  std::vector<double> params_before_;
  std::vector<double> params_after_;
  std::vector<double> merged_;
};

// Distance from after to the image of before by the similarity (rotation,
// scale, shift) that maps from0 to to0 and from1 to to1; a shift alone when
// from0 and from1 coincide.
double SimilarityMiss(const XPt2D& from0, const XPt2D& from1, const XPt2D& to0, const XPt2D& to1,
                      const XPt2D& before, const XPt2D& after);
