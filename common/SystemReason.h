// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Why the system refused to make a file or a folder, in French, for the
// messages of the programs: "Creation impossible du verrou res/p.verrou :
// droits insuffisants". The system's own text is English and, on some
// machines, not ASCII. error is an errno value.
std::string SystemReason(int error);
