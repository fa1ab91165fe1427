#pragma once

#include <cstddef>
#include <vector>

#include "xgeo/core/XPt2D.h"

// Deformation vectors judged against those of the neighbouring parcels: the
// deformation is smooth at the scale of a few parcels, so a vector far from
// the median displacement around it comes from a damaged pair (a reused
// parcel number pairs two unrelated parcels and gives vectors of hundreds of
// metres; a spike gives one wrong corner).

struct ParcelVector {
  std::size_t parcel;  // vectors of one parcel never judge each other
  XPt2D before;
  XPt2D after;
};

struct NeighbourRule {
  double radius = 40.0;     // metres around a vector's before point
  double tolerance = 0.3;   // metres from the median displacement
  std::size_t minimum = 3;  // fewer neighbouring vectors give no verdict
};

// For every vector, the distance between its displacement and the median
// displacement (x and y medians) of the other parcels' vectors whose before
// points lie within the radius; 0 when there are fewer than the minimum.
// A parcel with a vector over the tolerance is judged a second time against
// the vectors of the parcels that passed, so that a damaged parcel does not
// condemn its neighbours by outnumbering their other neighbours.
// Each vector is judged on its own: the work is shared among `threads`
// threads with the same result.
std::vector<double> NeighbourDisagreement(const std::vector<ParcelVector>& vectors,
                                          const NeighbourRule& rule, std::size_t threads = 1);
