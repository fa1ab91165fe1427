// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ostream>

// Progress reporter: a range, a position starting at 1 and a cancel flag.
class XWait {
 public:
  XWait() = default;
  virtual ~XWait() = default;

  virtual void SetRange(int min, int max) {
    min_ = min;
    max_ = max;
  }
  virtual void SetPos(int position) { pos_ = position; }
  virtual void StepIt() { ++pos_; }
  virtual void Message(const char* /*text*/) {}
  virtual void Cancel() { cancelled_ = true; }
  virtual bool IsCancelled() { return cancelled_; }

  int32_t Min() const { return min_; }
  int32_t Max() const { return max_; }
  int32_t Pos() const { return pos_; }

 protected:
  int32_t min_ = 0;
  int32_t max_ = 100;
  int32_t pos_ = 1;
  bool cancelled_ = false;
};

// Prints "\r<percent>%" on the console whenever the percentage changes.
class XWaitConsole : public XWait {
 public:
  XWaitConsole();  // writes to standard output
  explicit XWaitConsole(std::ostream& out) : out_(&out) {}

  void StepIt() override;
  void Message(const char* text) override;

 private:
  std::ostream* out_;  // not owned
  int32_t last_percent_ = 0;
};
