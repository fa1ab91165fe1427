// SPDX-License-Identifier: MIT
#pragma once

// dBASE III tables built byte by byte, the attribute part of the shapefiles
// the tests and benchmarks write.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xgeo_test {

struct DbfField {
  std::string name;  // at most 11 bytes are kept
  char type;
  uint8_t length;
  uint8_t decimals;
};

// A table whose records are appended one by one, so that large generated
// tables need no list of rows.
class DbfBuilder {
 public:
  explicit DbfBuilder(const std::vector<DbfField>& fields);

  // Appends one record given as the raw bytes of its fields (without the
  // deletion flag), padded with blanks or cut to the record length.
  void AddRecord(const std::string& fields, bool deleted = false);

  // The table with its end-of-file marker.
  std::string Bytes() const;

 private:
  std::size_t record_length_ = 1;  // deletion flag included
  uint32_t count_ = 0;
  std::string bytes_;
};

// The whole table at once; records[i] is deleted when deleted[i] is set.
std::string BuildDbf(const std::vector<DbfField>& fields, const std::vector<std::string>& records,
                     const std::vector<bool>& deleted = {});

// Left-justified text padded with blanks to width.
std::string Pad(const std::string& s, std::size_t width);
// Right-justified text padded with blanks to width.
std::string RPad(const std::string& s, std::size_t width);

}  // namespace xgeo_test
