#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <ios>
#include <ostream>
#include <string>

// Room for a double in fixed notation with up to 190 decimals: 309 digits
// before the point at most.
inline constexpr std::size_t kFixedRoom = 512;

// Appends v as the C "%.*f" writes it (the exact binary value rounded to
// nearest, ties to even).
inline void AppendFixed(std::string& out, double v, int decimals) {
  char buffer[kFixedRoom];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  if (r.ec == std::errc()) {
    out.append(buffer, r.ptr);
    return;
  }
  // More decimals than the buffer holds.
  const int size = std::snprintf(nullptr, 0, "%.*f", decimals, v);
  std::string text(static_cast<std::size_t>(std::max(size, 0)) + 1, '\0');
  std::snprintf(&text[0], text.size(), "%.*f", decimals, v);
  out.append(text.data(), text.size() - 1);
}

// Writes v as the stream's fixed notation would (the C "%.*f" with the
// stream's precision: the exact binary value rounded to nearest, ties to
// even), without the formatted-print machinery, which dominates the time of
// writing coordinates. Anything but a finite value on a plain fixed stream is
// left to the stream itself.
inline void WriteFixed(std::ostream& out, double v) {
  char buffer[kFixedRoom];
  if (std::isfinite(v) && out.width() == 0 &&
      (out.flags() & (std::ios::floatfield | std::ios::showpos | std::ios::uppercase)) ==
          std::ios::fixed &&
      out.precision() >= 0 && out.precision() <= 17) {
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed,
                      static_cast<int>(out.precision()));
    if (r.ec == std::errc()) {
      out.write(buffer, r.ptr - buffer);
      return;
    }
  }
  out << v;
}
