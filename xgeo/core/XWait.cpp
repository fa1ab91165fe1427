// SPDX-License-Identifier: MIT
#include "xgeo/core/XWait.h"

#include <iostream>

XWaitConsole::XWaitConsole() : out_(&std::cout) {}

void XWaitConsole::StepIt() {
  // An empty range has no meaningful percentage: just advance.
  const int32_t span = max_ - min_;
  // Multiplying in 64 bits keeps positions above about 21 million from overflowing.
  const int32_t percent =
      span != 0 ? static_cast<int32_t>(static_cast<int64_t>(pos_) * 100 / span) : last_percent_;
  ++pos_;
  if (percent == last_percent_) return;
  last_percent_ = percent;
  *out_ << '\r' << percent << '%';
  out_->flush();
}

void XWaitConsole::Message(const char* text) {
  *out_ << (text != nullptr ? text : "") << "\n";
}
