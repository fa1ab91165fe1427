// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "pairing/PairingProfile.h"
#include "pairing/PairingSettings.h"

// Runs the pairing with complete settings (the projection in force already
// selected): opens the before and after files, the outputs and the log,
// pairs every before feature with the after feature of the same link value,
// and reports progress and the count on out. Fatal messages go to err.
// Returns 0 after a complete run, -1 when an input cannot be opened or an
// output or the log cannot be created (nothing is processed then).
// The profile is MakePairingProfile(settings).
int RunPairingDriver(const PairingSettings& settings, std::ostream& out, std::ostream& err);
// The same with a given profile (tests flip one behaviour at a time).
int RunPairingDriver(const PairingSettings& settings, const PairingProfile& profile,
                     std::ostream& out, std::ostream& err);
