// SPDX-License-Identifier: MIT
#include "common/StopSignals.h"

#include <csignal>

namespace {

// The handler writes this, and volatile sig_atomic_t is a type the language lets it write.
volatile std::sig_atomic_t g_received = 0;

using Handler = void (*)(int);
Handler g_previous_interrupt = SIG_DFL;
Handler g_previous_terminate = SIG_DFL;

void NoteSignal(int signal_number) {
  g_received = signal_number;
  // The next one ends the process: a user pressing Ctrl+C twice means it.
  (void)std::signal(signal_number, SIG_DFL);
}

}  // namespace

StopSignals::StopSignals() {
  // Cleared before the handlers are in place, so that a signal arriving right after them is not
  // wiped.
  g_received = 0;
  // A failed call gives SIG_ERR, which the destructor turns into the default.
  g_previous_interrupt = std::signal(SIGINT, NoteSignal);
  g_previous_terminate = std::signal(SIGTERM, NoteSignal);
}

StopSignals::~StopSignals() {
  (void)std::signal(SIGINT, g_previous_interrupt == SIG_ERR ? SIG_DFL : g_previous_interrupt);
  (void)std::signal(SIGTERM, g_previous_terminate == SIG_ERR ? SIG_DFL : g_previous_terminate);
}

int StopSignals::Received() {
  return static_cast<int>(g_received);
}
