// SPDX-License-Identifier: MIT
#pragma once

// While an instance lives, SIGINT (Ctrl+C) and SIGTERM (kill, a batch
// engine's cancel) no longer end the process at once: they are noted, and
// the program stops at its next safe point (a long run after the record it
// is writing, with its outputs flushed). A second signal of the same kind
// ends the process as usual. The previous handlers come back with the
// destructor. One instance at a time.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The number of the signal received since construction, 0 when none.
  static int Received();
};
