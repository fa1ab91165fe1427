// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <ostream>

// Exit status of a run that an exception ended (255 as seen by the shell).
inline constexpr int GUARDED_RUN_FAILURE = -1;

// What a program's main runs its work through: the status run returns, or,
// when an exception escapes it (memory exhausted, a thread the system
// refuses, anything else), a French message on err and GUARDED_RUN_FAILURE
// instead of std::terminate. The outputs of such a run keep their temporary
// names; the previous results are left in place.
int GuardedRun(const std::function<int()>& run, std::ostream& err);
