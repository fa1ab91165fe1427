// SPDX-License-Identifier: MIT
#include "mover/MoverProfile.h"

#include "common/CommandLine.h"
#include "mover/MoverSettings.h"

// Turns the answer to --compat into the switches of a run. Without a yes, the defaults declared in
// MoverProfile are returned untouched; with one, the same defaults are overridden field by field.
// A field not assigned here therefore keeps its default in both modes.
MoverProfile MakeMoverProfile(const MoverSettings& settings) {
  MoverProfile profile;
  if (!IsYesAnswer(settings.compat_answer)) return profile;
  // The bytes of earlier versions.
  profile.pair_rule = PairRule::kAfterDroppingShortFeatures;
  profile.move.majority_at_shared_corners = false;
  profile.move.interpolation_per_ring = false;
  profile.move.closed_triangle_edges = false;
  profile.non_finite_replaced = false;
  profile.unloadable_written_empty = false;
  profile.unreadable_pairs_refused = false;
  profile.mid_protection = false;
  profile.declared_charset = false;
  profile.check_layer = false;
  profile.empty_pairs_refused = false;
  profile.sheets_from_parcels = false;
  profile.hull_widened = false;
  profile.margin_filled = false;
  profile.hull_ring_fitted = false;
  profile.chain_compared = false;
  profile.pair_files_judged = false;
  profile.moved_layer_refused = false;
  profile.dropped_coordinates_said = false;
  profile.geometryless_said = false;
  profile.geometryless_kept = false;
  profile.move.after_corners_counted = false;
  // Puts the version line ahead of the column names. The log header is two lines in either order,
  // which the line count in MergeParts' header reading relies on.
  profile.log_columns_first = false;
  profile.move.edge_by_distance = false;
  profile.move.linear_in_triangles = false;
  profile.move.field_grows = false;
  profile.straddling_said = false;
  profile.typed_columns = false;
  profile.other_formats = false;
  profile.multipoint_objects = false;
  return profile;
}
