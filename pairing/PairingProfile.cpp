// SPDX-License-Identifier: MIT
#include "pairing/PairingProfile.h"

#include "common/CommandLine.h"
#include "pairing/PairingSettings.h"

// Starts from the defaults, copies the tolerances and neighbour settings, then switches behaviours
// off if the compat answer is yes. The copying comes first, so those values are filled in either
// way. polygon_bend has no setting and keeps its default.
PairingProfile MakePairingProfile(const PairingSettings& settings) {
  PairingProfile profile;
  profile.polygon_tolerance = settings.polygon_tolerance;
  NeighbourRule& rule = profile.neighbours;
  // The counts arrive as doubles and the cast drops any fraction, 8.7 giving 8; they must already
  // be at least 1, as a negative value has no defined result here.
  rule.count = static_cast<std::size_t>(settings.neighbour_count);
  rule.per_parcel = static_cast<std::size_t>(settings.neighbour_per_parcel);
  rule.bound = settings.neighbour_bound;
  rule.minimum = static_cast<std::size_t>(settings.neighbour_minimum);
  rule.tolerance = settings.vector_tolerance;
  rule.spread = settings.vector_spread;
  rule.drift = settings.vector_drift;
  rule.zone_parcels = static_cast<std::size_t>(settings.zone_parcels);
  rule.zone_shift = settings.zone_shift;
  rule.agree = settings.zone_agree;
  if (!IsYesAnswer(settings.compat_answer)) return profile;
  // The bytes of earlier versions.
  profile.orientation = OrientationRule::kLowestVertex;
  profile.damage_checks = false;
  profile.after_ring_turned = false;
  profile.disagreement_groups = false;
  profile.deferred_output = false;
  // The one switch that compat turns on instead of off.
  profile.blank_keys_pair = true;
  profile.shadowed_named = false;
  profile.mid_protection = false;
  profile.declared_charset = false;
  profile.check_layer = false;
  profile.result_folder_made = false;
  profile.coverage_warning = false;
  profile.mostly_paired_required = false;
  profile.deformation_files = false;
  profile.log_escaped = false;
  profile.unreadable_parcels_refused = false;
  profile.other_formats = false;
  return profile;
}
