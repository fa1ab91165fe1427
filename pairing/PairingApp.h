#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "pairing/PairingSettings.h"

// The whole TarvoPairing program, callable in-process: args[0] is the program
// name. Returns the exit status.
int RunPairing(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);

// Everything before the driver: banner, settings from the options or the
// prompts, the polygon-writing boolean and the projection in force. Returns
// false after printing the usage (incomplete settings or help asked).
[[nodiscard]] bool ReadPairingSettings(const std::vector<std::string>& args, std::istream& in,
                                       std::ostream& out, std::ostream& err,
                                       PairingSettings* settings);
