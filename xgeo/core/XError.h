// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <ostream>

// Error sink handed around as a pointer; a null pointer means "no reporting".
// The base class only counts errors and alerts.
class XError {
 public:
  enum Level { Error_ = 0, Alert_ = 1, Info_ = 2 };

  XError() = default;
  virtual ~XError() = default;

  virtual void Error(const char* message, int code = 0);
  virtual void Alert(const char* message, int code = 0);
  virtual void Info(const char* message, int code = 0);
  virtual void Reset();
  virtual std::ostream* GetLog() { return nullptr; }
  virtual void SetLog(std::ostream* /*log*/) {}
  // Places held in the append-only interface (see XGeoObject); no effect.
  virtual void Reserved1() {}
  virtual void Reserved2() {}

  int32_t ErrorCount() const { return error_count_; }
  int32_t AlertCount() const { return alert_count_; }

 private:
  int32_t error_count_ = 0;
  int32_t alert_count_ = 0;
};

// Program-level sink: every message becomes one flushed line of a text stream
// it does not own. Lines end with CR LF, whatever the platform.
class AppError : public XError {
 public:
  AppError() = default;
  explicit AppError(std::ostream* log) : log_(log) {}

  void Error(const char* message, int code = 0) override;
  void Alert(const char* message, int code = 0) override;
  void Info(const char* message, int code = 0) override;
  std::ostream* GetLog() override { return log_; }
  void SetLog(std::ostream* log) override { log_ = log; }

 private:
  void WriteLine(const char* message);

  std::ostream* log_ = nullptr;  // not owned
};
