// SPDX-License-Identifier: MIT
#include "xgeo/formats/XMifMidRead.h"

#include <charconv>
#include <locale>
#include <sstream>
#include <system_error>

#include "xgeo/core/XFileStream.h"

namespace {

using Traits = std::char_traits<char>;

bool IsDigit(Traits::int_type c) {
  return c >= '0' && c <= '9';
}

// The text converted by a stream of its own, as the caller's stream would
// convert it: the value (0, or the largest magnitude when out of range) and
// whether it failed.
bool ConvertAsStream(const std::string& text, double& value) {
  if (text.empty()) {  // nothing that starts a number: 0, failed
    value = 0.0;
    return false;
  }
  std::istringstream number(text);
  number.imbue(std::locale::classic());
  return static_cast<bool>(number >> value);
}

// Decimal numbers whose digits make an integer below 2^53 and that have at
// most 22 digits after the point are exact quotients of two doubles, so one
// division rounds them as the stream's conversion does (both are correctly
// rounded); most coordinates are written so.
constexpr uint64_t kExactMantissa = uint64_t{1} << 53;
constexpr int kExactTens = 22;
constexpr double kTens[kExactTens + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Digits of the integer kept exactly (more might overflow it).
constexpr int kMantissaDigits = 19;

bool IsSpace(Traits::int_type c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// What the stream's sentry does before a number, in the classic locale:
// false (failbit, with eofbit at the end) when the stream is not good or
// holds only white space.
bool SkipSpace(std::istream& in, std::streambuf* buf) {
  if (!in.good()) {
    in.setstate(std::ios::failbit);
    return false;
  }
  if (in.tie() != nullptr) in.tie()->flush();
  if ((in.flags() & std::ios::skipws) == 0) return true;
  Traits::int_type c = buf->sgetc();
  while (!Traits::eq_int_type(c, Traits::eof()) && IsSpace(c))
    c = buf->snextc();
  if (!Traits::eq_int_type(c, Traits::eof())) return true;
  in.setstate(std::ios::eofbit | std::ios::failbit);
  return false;
}

// The digits seen, as an integer and the count after the point, while they
// stay exact.
struct Digits {
  uint64_t mantissa = 0;
  int kept = 0;      // significant digits in mantissa
  int decimals = 0;  // digits after the point
  bool exact = true;

  void Add(Traits::int_type c, bool after_point) {
    if (mantissa == 0 && c == '0') {  // leading zeros add no digit
      if (after_point) ++decimals;
      return;
    }
    if (++kept > kMantissaDigits) {
      exact = false;
      return;
    }
    mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
    if (after_point) ++decimals;
  }
  bool Value(bool negative, double& value) const {
    if (!exact || mantissa >= kExactMantissa || decimals > kExactTens) return false;
    const double v = static_cast<double>(mantissa) / kTens[decimals];
    value = negative ? -v : v;
    return true;
  }
};

// One number written plainly, from p (white space first), as ReadMifNumber
// reads it: false for anything else, or when the characters held end
// within the number (the stream knows what follows). p then stands after it.
bool PlainNumber(const char*& p, const char* end, double& value) {
  while (p < end && IsSpace(static_cast<unsigned char>(*p)))
    ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  Digits digits;
  bool any = false, point = false;
  for (; p < end; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      any = true;
      digits.Add(c, point);
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any || p == end || *p == 'e' || *p == 'E') return false;
  return digits.Value(negative, value);
}

}  // namespace

bool ReadMifPairInPlace(std::istream& in, double& x, double& y) {
  auto* buf = dynamic_cast<XFileBuf*>(in.rdbuf());
  if (buf == nullptr || !in.good() || in.tie() != nullptr || (in.flags() & std::ios::skipws) == 0 ||
      in.getloc() != std::locale::classic())
    return false;
  const char* p = buf->HeldBegin();
  double vx = 0.0;
  double vy = 0.0;
  if (!PlainNumber(p, buf->HeldEnd(), vx) || !PlainNumber(p, buf->HeldEnd(), vy)) return false;
  buf->Skip(static_cast<std::size_t>(p - buf->HeldBegin()));
  x = vx;
  y = vy;
  return true;
}

// The characters a stream takes for a floating-point number: a sign, digits
// with one decimal point, then an exponent mark (after a digit only) with its
// own sign and digits; the first character that does not fit ends the
// number and stays in the stream.
bool ReadMifNumber(std::istream& in, double& value) {
  if (in.getloc() != std::locale::classic()) return static_cast<bool>(in >> value);
  std::streambuf* buf = in.rdbuf();
  if (!SkipSpace(in, buf)) return false;
  // The characters taken, for the conversions other than the exact one.
  char kept[64];
  std::size_t length = 0;
  std::string text;
  const auto take = [&](Traits::int_type ch) {
    if (length < sizeof kept)
      kept[length] = Traits::to_char_type(ch);
    else
      text.push_back(Traits::to_char_type(ch));
    if (++length == sizeof kept) text.assign(kept, sizeof kept);
  };
  Digits digits;
  bool mantissa = false, point = false, exponent = false, negative = false;
  Traits::int_type c = buf->sgetc();
  if (c == '+' || c == '-') {
    negative = c == '-';
    take(c);
    c = buf->snextc();
  }
  for (;;) {
    if (Traits::eq_int_type(c, Traits::eof())) {
      in.setstate(std::ios::eofbit);
      break;
    }
    if (IsDigit(c)) {
      mantissa = true;
      if (!exponent) digits.Add(c, point);
    } else if (c == '.' && !point && !exponent) {
      point = true;
    } else if ((c == 'e' || c == 'E') && !exponent && mantissa) {
      exponent = true;
      take('e');
      c = buf->snextc();
      if (c != '+' && c != '-') continue;
    } else {
      break;
    }
    take(c);
    c = buf->snextc();
  }
  if (mantissa && !exponent && digits.Value(negative, value)) return true;

  // A number written out plainly converts here; anything else (a bare sign,
  // a value out of range, a trailing exponent mark) the way the stream does.
  if (length < sizeof kept) text.assign(kept, length);
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  double v = 0.0;
  const std::from_chars_result r = std::from_chars(first, last, v);
  if (r.ec == std::errc() && r.ptr == last) {
    value = v;
    return true;
  }
  if (!ConvertAsStream(text, value)) {
    in.setstate(std::ios::failbit);
    return false;
  }
  return true;
}
