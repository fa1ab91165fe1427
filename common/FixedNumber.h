#pragma once

#include <charconv>
#include <cmath>
#include <ios>
#include <ostream>

// Writes v as the stream's fixed notation would (the C "%.*f" with the
// stream's precision: the exact binary value rounded to nearest, ties to
// even), without the formatted-print machinery, which dominates the time of
// writing coordinates. Anything but a finite value on a plain fixed stream is
// left to the stream itself.
inline void WriteFixed(std::ostream& out, double v) {
  char buffer[512];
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
