// SPDX-License-Identifier: MIT
#include "pairing/CapturedLines.h"

// Keeps each message with its level in call order, dropping its code, until Replay hands a range
// to another sink.
void CapturedLines::Error(const char* message, int) {
  lines.push_back({Error_, message});
}

void CapturedLines::Alert(const char* message, int) {
  lines.push_back({Alert_, message});
}

void CapturedLines::Info(const char* message, int) {
  lines.push_back({Info_, message});
}

void CapturedLines::Replay(std::size_t begin, std::size_t end, XError& sink) const {
  for (std::size_t i = begin; i < end && i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (line.level == Error_) {
      sink.Error(line.text.c_str(), 0);
    } else if (line.level == Info_) {
      sink.Info(line.text.c_str(), 0);
    } else {
      sink.Alert(line.text.c_str(), 0);
    }
  }
}
