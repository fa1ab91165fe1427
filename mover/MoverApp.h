// SPDX-License-Identifier: MIT
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "common/CommandLine.h"
#include "mover/MoverSettings.h"

// The whole TarvoMover program, callable in-process: args[0] is the program
// name. Returns the exit status.
int RunMover(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err);

// The option table: every option the command line knows, with the setting
// it fills (besides "--h", "-h", "--help" and "--version").
std::vector<CommandOption> MoverOptions(MoverSettings* settings);

// Everything before the driver: banner, settings from the options or the
// prompts, and the projection in force. Returns false when the program ends
// there (the usage or the version printed, a mistake said on err), with its
// exit status in status when given.
[[nodiscard]] bool ReadMoverSettings(const std::vector<std::string>& args, std::istream& in,
                                     std::ostream& out, std::ostream& err, MoverSettings* settings,
                                     int* status = nullptr);
