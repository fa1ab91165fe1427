// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Number/text conversion goes through the C library's formatted print in the
// "C" locale (no locale is ever set, so the decimal mark is '.').
std::string TextFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lower-casing byte by byte with the C library (bytes above 127 unchanged in
// the "C" locale).
std::string TextToLower(const std::string& text);

// The text with every control character but TAB, CR and LF (bytes 0x00 to
// 0x1F and 0x7F) written as "\xHH" (two lower-case hex digits), so that a
// log shown on a terminal never obeys an escape sequence of the data.
std::string TextEscapeControls(const std::string& text);
