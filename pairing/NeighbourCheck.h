// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

#include "xgeo/core/XPt2D.h"

// Deformation vectors judged against a local model of the deformation fitted
// on the vectors of the other parcels around them: the deformation is smooth
// at the scale of a few parcels, so a vector far from that model comes from a
// damaged pair (a reused parcel number pairs two unrelated parcels and gives
// vectors of hundreds of metres; a spike gives one wrong corner; a sale moves
// the corners of one boundary by metres).

struct ParcelVector {
  std::size_t parcel;  // vectors of one parcel never judge each other
  XPt2D before;
  XPt2D after;
};

struct NeighbourRule {
  // Nearest corners of other parcels whose vectors the model is fitted on,
  // however far they lie within the bound: dense blocks and sparse fields
  // alike. Corners, not vectors: the parcels around a corner all bring its
  // vector, and where four fields meet at every corner twelve vectors are
  // three corners.
  std::size_t count = 12;
  // Of one other parcel at most: a damaged parcel (all its corners wrong)
  // never holds more than a quarter of a neighbourhood.
  std::size_t per_parcel = 3;
  double bound = 1500.0;    // metres; farther vectors never judge
  std::size_t minimum = 3;  // fewer neighbouring corners give no verdict
  // A vector disagrees when it lies farther from the model than the larger
  // of tolerance (metres) and spread times the robust spread of the model's
  // residuals (metres per coordinate): where the field is less regular, or
  // known from farther, the model is trusted less.
  double tolerance = 0.3;
  double spread = 5.0;
  // Metres allowed per metre the model reaches beyond the vectors that
  // carry it: for a constant model (neighbours in a line, or too few to fix
  // a slope) their weighted mean distance, the field going on sloping
  // between them; for a sloped one, the distance from their centre beyond
  // their spread, where it extrapolates.
  double drift = 0.003;
  // Parcels that disagree in the same way (their residuals within agree
  // times the larger one, or the tolerance) and share corners form a zone
  // when they are at least zone_parcels, shifted by at most zone_shift
  // metres: a re-surveyed patch, which the move follows. Two such parcels
  // are the two sides of a boundary that moved (a sale).
  std::size_t zone_parcels = 3;
  double zone_shift = 5.0;
  double agree = 0.5;
};

struct NeighbourVerdict {
  double off = 0.0;    // metres from the model; 0 without a verdict
  double limit = 0.0;  // metres off allowed at this vector
  // Metres off the misses of the whole run at the model's distance allow
  // (the tolerance at least): a patch re-surveyed swells the spread of the
  // models around it, and hides its own edge within their limits, but not
  // within this.
  double usual = 0.0;
  double dx = 0.0;  // the displacement less the model's, metres
  double dy = 0.0;
  bool Disagrees() const { return off > limit; }
};

// For every vector, the distance between its displacement and the one the
// local model predicts at its before point. The model is a displacement that
// varies linearly with the position (a constant one when the neighbours lie
// on a line or are too few), fitted by weighted least squares on the
// neighbouring vectors, each weighted by its distance (nearer counts more,
// at the scale of the neighbourhood itself) and by how well it fits
// (Tukey's biweight, iterated from the weighted medians): a handful of wrong
// vectors does not move it, and a neighbourhood on one side only (the edge of
// the data) is not biased by the slope of the field.
// A parcel with a vector that disagrees is judged a second time against the
// vectors of the parcels that passed, so that a damaged parcel does not
// condemn its neighbours.
// Each vector is judged on its own: the work is shared among `threads`
// threads with the same result.
std::vector<NeighbourVerdict> NeighbourDisagreement(const std::vector<ParcelVector>& vectors,
                                                    const NeighbourRule& rule,
                                                    std::size_t threads = 1);

// Parcels that disagree together.
struct DisagreeingGroup {
  std::vector<std::size_t> parcels;  // in increasing order
  double shift = 0.0;                // metres: the median residual's length
  // A zone: the convex hull of its parcels' before points; a boundary: its
  // shared corners that disagree, in order along it.
  std::vector<XPt2D> outline;
};

struct DisagreeingGroups {
  std::vector<DisagreeingGroup> zones;
  std::vector<DisagreeingGroup> boundaries;  // two parcels each
};

// Metres from its model that a vector of a zone's parcel may lie and still
// be the zone's: the zone's step (its shift, and the agreement its
// parcels' residuals have with it) and the tolerance. A vector farther off
// (a corner paired with the wrong one) stays damaged, zone or not.
double ZoneReach(const DisagreeingGroup& zone, const NeighbourRule& rule);

// Per parcel (parcels of them), the shift of the zone it belongs to or
// shares a before corner with (the largest, of several), 0 elsewhere: the
// zone's edge runs through the parcels over it and beside it, and parts
// the corners of either survey by about that much.
std::vector<double> ZoneSteps(const std::vector<ParcelVector>& vectors,
                              const std::vector<DisagreeingGroup>& zones, std::size_t parcels);

// Groups the parcels with a vector that disagrees (verdicts of
// NeighbourDisagreement) by shared before corners and agreeing residuals.
// In the order of their first parcel; the same whatever the order of work.
DisagreeingGroups GroupDisagreements(const std::vector<ParcelVector>& vectors,
                                     const std::vector<NeighbourVerdict>& verdicts,
                                     const NeighbourRule& rule);
