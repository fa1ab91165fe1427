// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// GDAL speaks through its error handler: while one of these lives, what it
// says on this thread is kept here instead of printed, and the program
// turns it into its own message.
class XOgrErrorCapture {
 public:
  XOgrErrorCapture();
  ~XOgrErrorCapture();
  XOgrErrorCapture(const XOgrErrorCapture&) = delete;
  XOgrErrorCapture& operator=(const XOgrErrorCapture&) = delete;

  // The messages of failures (not warnings), joined by "; ".
  const std::string& Text() const { return text_; }
  // " (GDAL : <text>)", empty when GDAL said nothing.
  std::string Suffix() const { return text_.empty() ? std::string() : " (GDAL : " + text_ + ")"; }

  void Add(const char* message);

 private:
  std::string text_;
};

// Registers GDAL's drivers, once per process.
void OgrRegisterDrivers();

// Process-wide, for a program's main only, before anything opens a
// GeoPackage: SQLite stops counting its memory under a global lock.
void OgrTurnOffSqliteMemoryCount();
