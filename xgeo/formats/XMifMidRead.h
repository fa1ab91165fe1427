// SPDX-License-Identifier: MIT
#pragma once

// Number, word and line reading shared by the MIF object walk, LoadGeom and
// the .mid rows.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

// No writer makes a line this long; a file that has one (a damaged file, or a
// link to a device that never ends) fails the read instead of making memory
// grow with it.
constexpr std::size_t kMaxMifLine = std::size_t{16} << 20;
// Keywords are short; a longer run without white space is read in pieces.
constexpr std::streamsize kMaxMifWord = 1024;

// A count of sections, polygons or vertices. Negative or huge values are
// a read failure (the stream is failed), never an allocation size.
inline bool ReadMifCount(std::istream& in, uint32_t& count) {
  long long value = -1;
  if (!(in >> value)) return false;
  if (value < 0 || value > 0x7FFFFFFF) {
    in.setstate(std::ios::failbit);
    return false;
  }
  count = static_cast<uint32_t>(value);
  return true;
}

// One number, read as `in >> value` reads it in the classic locale (the same
// characters taken, the same value, the same stream state), several times
// faster: coordinates are most of a MIF file.
bool ReadMifNumber(std::istream& in, double& value);

// A coordinate pair read in place from the characters an XFileStream holds,
// when both numbers are written plainly (digits, at most one point, no
// exponent) and convert exactly, as most coordinates do: true, with the
// values and the characters taken as ReadMifNumber takes them; false, with
// nothing taken, for any other text or stream.
bool ReadMifPairInPlace(std::istream& in, double& x, double& y);

// A coordinate pair. A value that is not a finite number (nan, inf, or out
// of range such as 1e400) fails the read: no consumer can place it.
inline bool ReadMifPair(std::istream& in, double& x, double& y) {
  if (ReadMifPairInPlace(in, x, y)) return true;
  if (!ReadMifNumber(in, x) || !ReadMifNumber(in, y)) return false;
  if (!std::isfinite(x) || !std::isfinite(y)) {
    in.setstate(std::ios::failbit);
    return false;
  }
  return true;
}

// One word (a run without white space), at most kMaxMifWord characters.
inline bool ReadMifWord(std::istream& in, std::string& word) {
  in.width(kMaxMifWord);
  return static_cast<bool>(in >> word);
}

enum class MifLine { Read, End, TooLong };

// Reads up to the end of the line, which is LF, CR LF or CR alone (old Mac
// editors), and drops the line end. End when the file ends before any
// character; TooLong (stream failed) beyond kMaxMifLine characters. With
// a null line the characters are only skipped.
inline MifLine ReadMifLine(std::istream& in, std::string* line) {
  if (line != nullptr) line->clear();
  std::streambuf* buf = in.rdbuf();
  using traits = std::char_traits<char>;
  std::size_t length = 0;
  bool any = false;
  for (;;) {
    const traits::int_type c = buf->sbumpc();
    if (traits::eq_int_type(c, traits::eof())) {
      in.setstate(std::ios::eofbit);
      if (!any) in.setstate(std::ios::failbit);
      return any ? MifLine::Read : MifLine::End;
    }
    any = true;
    const char ch = traits::to_char_type(c);
    if (ch == '\n') return MifLine::Read;
    if (ch == '\r') {
      if (traits::eq_int_type(buf->sgetc(), traits::to_int_type('\n'))) buf->sbumpc();
      return MifLine::Read;
    }
    if (++length > kMaxMifLine) {
      in.setstate(std::ios::failbit);
      return MifLine::TooLong;
    }
    if (line != nullptr) line->push_back(ch);
  }
}
