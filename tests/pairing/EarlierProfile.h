// SPDX-License-Identifier: MIT
#pragma once

#include "pairing/PairingProfile.h"
#include "pairing/PairingSettings.h"

// The profile of a run under --compat o, which reproduces earlier outputs.
inline PairingProfile EarlierProfile() {
  PairingSettings settings;
  settings.compat_answer = "o";
  return MakePairingProfile(settings);
}
