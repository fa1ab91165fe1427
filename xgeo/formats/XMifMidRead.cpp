// SPDX-License-Identifier: MIT
#include "xgeo/formats/XMifMidRead.h"

#include <charconv>
#include <locale>
#include <sstream>
#include <system_error>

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

}  // namespace

// The characters a stream takes for a floating-point number: a sign, digits
// with one decimal point, then an exponent mark (after a digit only) with its
// own sign and digits; the first character that does not fit ends the
// number and stays in the stream.
bool ReadMifNumber(std::istream& in, double& value) {
  if (in.getloc() != std::locale::classic()) return static_cast<bool>(in >> value);
  const std::istream::sentry ok(in);
  if (!ok) return false;
  std::streambuf* buf = in.rdbuf();
  std::string text;
  bool mantissa = false, point = false, exponent = false;
  Traits::int_type c = buf->sgetc();
  if (c == '+' || c == '-') {
    text.push_back(Traits::to_char_type(c));
    c = buf->snextc();
  }
  for (;;) {
    if (Traits::eq_int_type(c, Traits::eof())) {
      in.setstate(std::ios::eofbit);
      break;
    }
    if (IsDigit(c)) {
      mantissa = true;
    } else if (c == '.' && !point && !exponent) {
      point = true;
    } else if ((c == 'e' || c == 'E') && !exponent && mantissa) {
      exponent = true;
      text.push_back('e');
      c = buf->snextc();
      if (c != '+' && c != '-') continue;
    } else {
      break;
    }
    text.push_back(Traits::to_char_type(c));
    c = buf->snextc();
  }

  // A number written out plainly converts here; anything else (a bare sign,
  // a value out of range, a trailing exponent mark) the way the stream does.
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
