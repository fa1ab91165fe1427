// SPDX-License-Identifier: MIT
// .mid rows: read front to back on demand, with a one-row cache.

#include <string>
#include <vector>

#include "xgeo/formats/XMifMid.h"
#include "xgeo/formats/XMifMidRead.h"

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
    const MifLine got = ReadMifLine(mid_, next_line_ == index ? &line : nullptr);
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
// and LF are dropped; everything else, blanks included, is kept as is.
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
    } else if (c != '\r' && c != '\n') {
      values[column].push_back(c);
    }
  }
  for (std::size_t i = 0; i < column_names_.size(); ++i) {
    list.push_back(column_names_[i]);
    list.push_back(values[i]);
  }
}
