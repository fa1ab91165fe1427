// SPDX-License-Identifier: MIT
#include "xgeo/core/XError.h"

// Counts errors and alerts in the base class, while the AppError overrides write the text to the
// log and leave both counts at zero.
void XError::Error(const char* /*message*/, int /*code*/) {
  ++error_count_;
}
void XError::Alert(const char* /*message*/, int /*code*/) {
  ++alert_count_;
}
void XError::Info(const char* /*message*/, int /*code*/) {}
void XError::Reset() {
  error_count_ = 0;
  alert_count_ = 0;
}

void AppError::Error(const char* message, int /*code*/) {
  WriteLine(message);
}
void AppError::Alert(const char* message, int /*code*/) {
  WriteLine(message);
}
void AppError::Info(const char* message, int /*code*/) {
  WriteLine(message);
}

// Without a log the message is dropped; a null message still gives an empty line, since streaming
// a null char pointer is undefined.
void AppError::WriteLine(const char* message) {
  if (log_ == nullptr) return;
  *log_ << (message != nullptr ? message : "") << "\r\n";
  log_->flush();
}
