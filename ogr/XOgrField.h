// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// The kinds of field the writers carry from an input to an output. Free of
// GDAL: the native MIF writer declares its columns by them too.
enum class XOgrFieldKind : uint8_t { Integer, Integer64, Real, String, Date, DateTime, Boolean };

// One field of a layer.
struct XOgrField {
  std::string name;
  XOgrFieldKind kind = XOgrFieldKind::String;
  int width = 0;  // 0: not declared
  int precision = 0;
};
