// SPDX-License-Identifier: MIT
// .mid rows: read front to back on demand, with a one-row cache.

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "xgeo/formats/XMifMid.h"
#include "xgeo/formats/XMifMidRead.h"

namespace {

// One row of the .mid: a line, joined with the following ones while a
// quoted value is open, as GDAL reads a line feed inside quotes (part of
// the value, given as LF whatever the line end). A quote left open runs to
// the end of the file, which the count of rows at open then tells.
MifLine ReadMidRow(std::istream& in, std::string* row) {
  std::string part;
  if (row != nullptr) row->clear();
  bool quoted = false;
  std::size_t size = 0;
  for (std::size_t lines = 0;; ++lines) {
    const MifLine got = ReadMifLine(in, &part);
    if (got == MifLine::TooLong) return got;
    if (got == MifLine::End) return lines == 0 ? MifLine::End : MifLine::Read;
    size += part.size() + (lines > 0 ? 1 : 0);
    if (size > kMaxMifLine) {
      in.setstate(std::ios::failbit);
      return MifLine::TooLong;
    }
    if (row != nullptr) {
      if (lines > 0) row->push_back('\n');
      *row += part;
    }
    for (const char c : part) {
      if (c == '"') quoted = !quoted;
    }
    if (!quoted) return MifLine::Read;
  }
}

}  // namespace

int32_t XMifMid::CountRows() {
  std::ifstream mid(mid_path_, std::ios::in | std::ios::binary);
  if (!mid.is_open()) return -1;
  int32_t rows = 0;
  for (;;) {
    const MifLine got = ReadMidRow(mid, nullptr);
    if (got != MifLine::Read) return got == MifLine::End ? rows : -1;
    if (rows == std::numeric_limits<int32_t>::max()) return rows;
    ++rows;
  }
}

bool XMifMid::ReadRow(int32_t index, std::vector<std::string>& list) {
  list.clear();
  if (index == row_cache_index_) {
    list = row_cache_;
    return true;
  }
  if (!ReadRowFromFile(index, list)) return false;
  row_cache_ = list;
  row_cache_index_ = index;
  return true;
}

bool XMifMid::PeekRow(int32_t index, std::vector<std::string>& list) {
  list.clear();
  if (index == row_cache_index_) {
    list = row_cache_;
    return true;
  }
  return ReadRowFromFile(index, list);
}

bool XMifMid::ReadRowFromFile(int32_t index, std::vector<std::string>& list) {
  if (index < 0 || index >= unreadable_from_row_) return false;
  // A stream at its end (a last line without a line break) or failed is
  // reopened: rows are read again from the top.
  if (!mid_.is_open() || !mid_.good()) {
    if (mid_.is_open()) mid_.close();
    mid_.clear();
    mid_.open(mid_path_, std::ios::in | std::ios::binary);
    next_line_ = 0;
    if (!mid_.is_open()) return false;
  }
  if (index < next_line_) {
    mid_.clear();
    mid_.seekg(0);
    next_line_ = 0;
  }
  std::string line;
  for (;;) {
    const MifLine got = ReadMidRow(mid_, next_line_ == index ? &line : nullptr);
    if (got == MifLine::TooLong) {
      // No row from here on can be reached: said once, not read again.
      unreadable_from_row_ = next_line_;
      return false;
    }
    if (got == MifLine::End) return false;
    if (next_line_++ == index) break;
  }
  SplitRow(line, list);
  return true;
}

// A double quote switches the inside-quotes state and is dropped, except
// that two of them inside quotes stand for one quote of the value (as
// MapInfo and GDAL write it); a delimiter outside quotes ends the value; CR
// is dropped, and LF unless inside quotes (a value over several lines);
// everything else, blanks included, is kept as is.
void XMifMid::SplitRow(const std::string& line, std::vector<std::string>& list) const {
  std::vector<std::string> values(column_names_.size());
  std::size_t column = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (column >= values.size()) break;
    if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
      values[column].push_back('"');
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == delimiter_ && !quoted) {
      ++column;
    } else if (c != '\r' && (c != '\n' || quoted)) {
      values[column].push_back(c);
    }
  }
  for (std::size_t i = 0; i < column_names_.size(); ++i) {
    list.push_back(column_names_[i]);
    list.push_back(values[i]);
  }
}
