// SPDX-License-Identifier: MIT
#include "testsupport/DbaseBytes.h"

#include <algorithm>

#include "testsupport/FileBytes.h"

namespace xgeo_test {

namespace {

// Builds the bytes of a dBASE III table in memory. The constructor writes the header and the field
// descriptors, AddRecord appends a row and updates the row count in the header, and Bytes returns
// the whole with its end mark.
constexpr uint8_t kDbase3 = 0x03;
// Last update 2022-01-14 (years counted from 1900): readers ignore it.
constexpr char kLastUpdate[] = "\x7A\x01\x0E";
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kNameSize = 11;
constexpr std::size_t kCountOffset = 4;
constexpr char kHeaderEnd = 0x0D;
constexpr char kFileEnd = 0x1A;

}  // namespace

DbfBuilder::DbfBuilder(const std::vector<DbfField>& fields) {
  for (const DbfField& f : fields)
    record_length_ += f.length;
  bytes_.push_back(static_cast<char>(kDbase3));
  bytes_.append(kLastUpdate, 3);
  PutLE32(bytes_, 0);
  // Offset of the first record: two fields give 32 + 64 + 1 = 97.
  PutLE16(bytes_, static_cast<uint16_t>(kHeaderSize + kDescriptorSize * fields.size() + 1));
  PutLE16(bytes_, static_cast<uint16_t>(record_length_));
  bytes_.append(20, '\0');
  for (const DbfField& f : fields) {
    std::string d(kDescriptorSize, '\0');
    // Cuts a name at 11 bytes; a shorter one keeps the zeros after it.
    d.replace(0, std::min(f.name.size(), kNameSize), f.name, 0, kNameSize);
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>(f.decimals);
    bytes_ += d;
  }
  bytes_.push_back(kHeaderEnd);
}

void DbfBuilder::AddRecord(const std::string& fields, bool deleted) {
  bytes_.push_back(deleted ? '*' : ' ');
  const std::size_t start = bytes_.size();
  bytes_ += fields;
  // The length includes the deletion mark, hence the minus one. Short rows are filled with blanks
  // and long ones cut.
  bytes_.resize(start + record_length_ - 1, ' ');
  SetLE32(bytes_, kCountOffset, ++count_);
}

std::string DbfBuilder::Bytes() const {
  // The end mark goes on a copy, so records can still be added afterwards.
  return bytes_ + kFileEnd;
}

std::string BuildDbf(const std::vector<DbfField>& fields, const std::vector<std::string>& records,
                     const std::vector<bool>& deleted) {
  DbfBuilder table(fields);
  // The deleted list may be shorter than the records; the rest count as live.
  for (std::size_t i = 0; i < records.size(); ++i)
    table.AddRecord(records[i], i < deleted.size() && deleted[i]);
  return table.Bytes();
}

std::string Pad(const std::string& s, std::size_t width) {
  std::string r = s;
  r.resize(width, ' ');
  return r;
}

// Unlike Pad, leaves a text that is too long uncut.
std::string RPad(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

}  // namespace xgeo_test
