// SPDX-License-Identifier: MIT
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "common/CommandLine.h"
#include "pairing/PairingSettings.h"

// The whole TarvoPairing program, callable in-process: args[0] is the program
// name. Returns the exit status.
int RunPairing(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);

// The option table: every option the command line knows, with the setting
// it fills (besides "--h", "-h", "--help" and "--version").
std::vector<CommandOption> PairingOptions(PairingSettings* settings);

// Everything before the driver: banner, settings from the options or the
// prompts, the polygon-writing boolean and the projection in force. Returns
// false when the program ends there (the usage or the version printed, a
// mistake said on err), with its exit status in status when given.
[[nodiscard]] bool ReadPairingSettings(const std::vector<std::string>& args, std::istream& in,
                                       std::ostream& out, std::ostream& err,
                                       PairingSettings* settings, int* status = nullptr);
