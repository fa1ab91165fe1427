// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Number/text conversion goes through the C library's formatted print in the
// "C" locale (no locale is ever set, so the decimal mark is '.').
std::string TextFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lower-casing byte by byte with the C library (bytes above 127 unchanged in
// the "C" locale).
std::string TextToLower(const std::string& text);
