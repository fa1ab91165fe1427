#pragma once

#include <ostream>

#include "pairing/PairingSettings.h"

// Runs the pairing with complete settings (the projection in force already
// selected). Console text goes to out, fatal messages to err. Returns the exit
// status.
int RunPairingDriver(const PairingSettings& settings, std::ostream& out, std::ostream& err);
