#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// The whole TarvoPairing program, callable in-process: args[0] is the program
// name. Returns the exit status.
int RunPairing(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);
