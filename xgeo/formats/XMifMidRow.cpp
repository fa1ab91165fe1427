// .mid rows: read front to back on demand, with a one-row cache.

#include <limits>

#include "xgeo/core/XPath.h"
#include "xgeo/formats/XMifMid.h"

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
  if (index < 0) return false;
  // A stream at its end (a last line without a line break) or failed is
  // reopened: rows are read again from the top.
  if (!mid_.is_open() || !mid_.good()) {
    if (mid_.is_open()) mid_.close();
    mid_.clear();
    mid_.open(PathWithExtension(path_, ".mid"), std::ios::in | std::ios::binary);
    next_line_ = 0;
    if (!mid_.is_open()) return false;
  }
  if (index < next_line_) {
    mid_.clear();
    mid_.seekg(0);
    next_line_ = 0;
  }
  // Lines of any length are skipped and read whole.
  while (next_line_ < index) {
    mid_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    if (!mid_.good()) return false;
    ++next_line_;
  }
  std::string line;
  if (!std::getline(mid_, line)) return false;
  next_line_ = index + 1;
  SplitRow(line, list);
  return true;
}

// A double quote switches the inside-quotes state and is dropped; a
// delimiter outside quotes ends the value; CR and LF are dropped; everything
// else, blanks included, is kept as is.
void XMifMid::SplitRow(const std::string& line, std::vector<std::string>& list) const {
  std::vector<std::string> values(column_names_.size());
  std::size_t column = 0;
  bool quoted = false;
  for (const char c : line) {
    if (column >= values.size()) break;
    if (c == '"') {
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
