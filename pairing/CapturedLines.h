// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "xgeo/core/XError.h"

// A sink that keeps the lines of an engine working on another thread, so
// that the calling thread writes them in run order.
class CapturedLines : public XError {
 public:
  struct Line {
    Level level;
    std::string text;
  };

  void Error(const char* message, int code = 0) override;
  void Alert(const char* message, int code = 0) override;
  void Info(const char* message, int code = 0) override;

  // Writes lines [begin, end) to sink, each at its level.
  void Replay(std::size_t begin, std::size_t end, XError& sink) const;

  std::vector<Line> lines;
};
