// SPDX-License-Identifier: MIT
#include "pairing/PairingProfile.h"

#include "common/CommandLine.h"
#include "pairing/PairingSettings.h"

PairingProfile MakePairingProfile(const PairingSettings& settings) {
  PairingProfile profile;
  profile.polygon_tolerance = settings.polygon_tolerance;
  if (!IsYesAnswer(settings.compat_answer)) return profile;
  // The bytes of earlier versions.
  profile.orientation = OrientationRule::kLowestVertex;
  profile.damage_checks = false;
  profile.after_ring_turned = false;
  profile.deferred_output = false;
  profile.blank_keys_pair = true;
  profile.shadowed_named = false;
  profile.mid_protection = false;
  profile.declared_charset = false;
  profile.check_layer = false;
  profile.result_folder_made = false;
  profile.coverage_warning = false;
  profile.mostly_paired_required = false;
  profile.deformation_files = false;
  return profile;
}
