// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ios>
#include <ostream>
#include <string>

// Room for a double in fixed notation with up to 190 decimals: 309 digits
// before the point at most.
inline constexpr std::size_t kFixedRoom = 512;

// Decimals the integer path writes: v * 10^3 keeps a 53-bit mantissa below
// 2^63.
inline constexpr int kIntegerPathDecimals = 3;

// Writes v with 0 to kIntegerPathDecimals decimals as the C "%.*f" does, in
// integer arithmetic: a double is an integer times a power of two, so v
// scaled by a power of ten splits exactly into a whole part and a remainder,
// rounded to nearest, ties to even. Returns the end of the text, or nullptr
// (nothing written) for what it leaves to the library: other decimal counts,
// values of 2^52 or more, below about 2^-11, zero, not finite. first must
// have room for 24 characters.
inline char* FixedByIntegers(char* first, double v, int decimals) {
  static constexpr uint64_t kPowers[] = {1, 10, 100, 1000};
  static constexpr int kMantissaBits = 52;
  static constexpr int kExponentBias = 1075;  // 1023 + 52
  static constexpr int kMaxShift = 63;
  if (decimals < 0 || decimals > kIntegerPathDecimals) return nullptr;
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  const int exponent = static_cast<int>((bits >> kMantissaBits) & 0x7FF);
  // Zero and subnormals have exponent 0, infinities and NaN 0x7FF.
  const int shift = kExponentBias - exponent;  // |v| = mantissa / 2^shift
  if (exponent == 0 || shift <= 0 || shift > kMaxShift) return nullptr;
  const uint64_t mantissa =
      (bits & ((uint64_t{1} << kMantissaBits) - 1)) | (uint64_t{1} << kMantissaBits);
  const uint64_t power = kPowers[decimals];
  const uint64_t scaled = mantissa * power;
  uint64_t whole = scaled >> shift;
  const uint64_t rest = scaled & ((uint64_t{1} << shift) - 1);
  const uint64_t half = uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  char* out = first;
  if ((bits >> 63) != 0) *out++ = '-';
  out = std::to_chars(out, out + 20, whole / power).ptr;
  if (decimals > 0) {
    *out++ = '.';
    uint64_t fraction = whole % power;
    for (int d = decimals - 1; d >= 0; --d) {
      out[d] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    out += decimals;
  }
  return out;
}

// Appends v as the C "%.*f" writes it (the exact binary value rounded to
// nearest, ties to even).
inline void AppendFixed(std::string& out, double v, int decimals) {
  char buffer[kFixedRoom];
  if (const char* end = FixedByIntegers(buffer, v, decimals)) {
    out.append(buffer, static_cast<std::size_t>(end - buffer));
    return;
  }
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

// Appends before, x, between, y and after, the numbers as AppendFixed writes
// them: a coordinate pair in one append rather than five. The three texts
// are short literals.
inline void AppendFixedPair(std::string& out, const char* before, double x, const char* between,
                            double y, const char* after, int decimals) {
  static constexpr std::size_t kNumberRoom = 24;
  static constexpr std::size_t kTextRoom = 8;
  const std::size_t before_size = std::strlen(before);
  const std::size_t between_size = std::strlen(between);
  const std::size_t after_size = std::strlen(after);
  char buffer[2 * kNumberRoom + 3 * kTextRoom];
  char* out_end = buffer;
  if (before_size <= kTextRoom && between_size <= kTextRoom && after_size <= kTextRoom) {
    out_end = std::copy(before, before + before_size, out_end);
    out_end = FixedByIntegers(out_end, x, decimals);
    if (out_end != nullptr) {
      out_end = std::copy(between, between + between_size, out_end);
      out_end = FixedByIntegers(out_end, y, decimals);
    }
    if (out_end != nullptr) {
      out_end = std::copy(after, after + after_size, out_end);
      out.append(buffer, static_cast<std::size_t>(out_end - buffer));
      return;
    }
  }
  out.append(before, before_size);
  AppendFixed(out, x, decimals);
  out.append(between, between_size);
  AppendFixed(out, y, decimals);
  out.append(after, after_size);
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
    if (const char* end = FixedByIntegers(buffer, v, static_cast<int>(out.precision()))) {
      out.write(buffer, end - buffer);
      return;
    }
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
