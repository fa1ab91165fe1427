// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "xgeo/core/XFile.h"

// The 32-byte header of a dBASE table.
class XDBaseFileHeader {
 public:
  virtual ~XDBaseFileHeader() = default;

  uint8_t version = 0;
  uint8_t date[3] = {0, 0, 0};  // year since 1900, month, day
  uint32_t record_count = 0;    // kept, not used for bounds
  uint16_t header_length = 0;   // bytes before the first record
  uint16_t record_length = 0;   // bytes per record, deletion flag included
  uint8_t incomplete_transaction = 0;
  uint8_t encryption = 0;
  uint8_t reserved[12] = {};
  uint8_t production_index = 0;
  uint8_t language_driver = 0;  // kept, not used
};

// Field kinds, in the order of their type letters C D F N L M V P B G 2 4 8.
enum class XDBaseFieldKind : uint8_t { C, D, F, N, L, M, V, P, B, G, I2, I4, R8 };

class XDBaseFieldDescriptor {
 public:
  virtual ~XDBaseFieldDescriptor() = default;

  std::string name;
  XDBaseFieldKind kind = XDBaseFieldKind::C;
  uint8_t length = 0;  // bytes of the field in a record
  uint8_t dec_count = 0;
};

// Kind of a type letter; a letter outside the table reads as 'C'.
XDBaseFieldKind DBaseFieldKindOf(char letter);

// Read-only dBASE table: header and descriptors at open, then one whole
// record per request, every value as text. Nothing is cached.
class XDBaseFile {
 public:
  XDBaseFile() = default;
  virtual ~XDBaseFile() = default;
  XDBaseFile(const XDBaseFile&) = delete;
  XDBaseFile& operator=(const XDBaseFile&) = delete;

  // Reads the header and the field descriptors.
  // Files up to limit bytes are held in memory; set before Open.
  void SetHoldLimit(std::size_t limit) { hold_limit_ = limit; }
  [[nodiscard]] bool Open(const std::string& path);
  // True once another program was seen changing the file (see XFile).
  bool Changed() const { return file_.Changed(); }
  // Replaces the list by name, value, name, value ... of record index (from 0).
  [[nodiscard]] bool ReadRecord(int32_t index, std::vector<std::string>& list);
  // Index of the first field of that name, -1 when none. With ignore_case the
  // stored names are lower-cased and compared with name unchanged.
  int FieldIndex(const std::string& field_name, bool ignore_case) const;

  const std::string& Name() const { return name_; }
  const XDBaseFileHeader& Header() const { return header_; }
  const std::vector<XDBaseFieldDescriptor>& Fields() const { return fields_; }

 private:
  bool ReadHeader(std::istream& in);
  bool ReadDescriptors(std::istream& in);

  std::string name_;
  XDBaseFileHeader header_;
  std::vector<XDBaseFieldDescriptor> fields_;
  XFile file_;
  std::size_t hold_limit_ = XFileMapping::kCopyLimit;
};
