#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// The whole TarvoMover program, callable in-process: args[0] is the program
// name. Returns the exit status.
int RunMover(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err);
