// SPDX-License-Identifier: MIT
#include "xgeo/formats/XDBaseFile.h"

#include <cstring>
#include <istream>

#include "xgeo/core/XEndian.h"
#include "xgeo/core/XText.h"

namespace {

// Both are byte counts fixed by the file layout: descriptors start at byte 32 and follow one
// another every 32 bytes.
constexpr uint16_t kHeaderSize = 32;
constexpr uint16_t kDescriptorSize = 32;
// A field length is one byte, so at most 255; with the 8 zeros ReadRecord adds, 263 bytes are in
// use and the buffer cannot overflow.
constexpr std::size_t kFieldBuffer = 1024;

bool AcceptedVersion(uint8_t v) {
  switch (v) {
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x43:
    case 0x83:
    case 0x8B:
    case 0x8E:
    case 0xB3:
    case 0xF5:
      return true;
    default:
      return false;
  }
}

// Header values are read one by one because XDBaseFileHeader has a virtual destructor, so its
// memory does not match the bytes of the file.
template <typename T>
bool ReadLittle(std::istream& in, T& value) {
  XEndian endian;
  return endian.Read(in, XEndian::kLittle, &value, sizeof value);
}

// Character fields: trailing blanks go, but never the first byte, so an
// all-blank field reads as one blank.
void TrimTrailingBlanks(char* buffer, std::size_t length) {
  // With length 4, "AB  " becomes "AB"; the bound i > 1 also makes a length of 0 do nothing.
  for (std::size_t i = length; i > 1 && buffer[i - 1] == ' '; --i)
    buffer[i - 1] = '\0';
}

std::string LeadingBlanksRemoved(const char* buffer) {
  // The zero that ends the text stops the loop, so an all-blank number gives an empty string.
  while (*buffer == ' ')
    ++buffer;
  return buffer;
}

std::string FieldText(const XDBaseFieldDescriptor& field, char* buffer) {
  switch (field.kind) {
    case XDBaseFieldKind::N:
    case XDBaseFieldKind::F:
      return LeadingBlanksRemoved(buffer);
    case XDBaseFieldKind::I2: {
      int16_t v;
      // Copied rather than cast, since the char buffer carries no alignment for wider types; a
      // field shorter than the type is completed by the zeros set in ReadRecord.
      std::memcpy(&v, buffer, sizeof v);
      return TextFormat("%d", v);
    }
    case XDBaseFieldKind::I4: {
      int32_t v;
      std::memcpy(&v, buffer, sizeof v);
      return TextFormat("%d", v);
    }
    case XDBaseFieldKind::R8: {
      double v;
      std::memcpy(&v, buffer, sizeof v);
      return TextFormat("%lf", v);
    }
    default:
      TrimTrailingBlanks(buffer, field.length);
      return buffer;
  }
}

}  // namespace

XDBaseFieldKind DBaseFieldKindOf(char letter) {
  static const char kLetters[] = "CDFNLMVPBG248";
  // The position in kLetters is the enum value, so both must keep the same order: '2' is at 10,
  // which is I2.
  for (uint8_t i = 0; kLetters[i] != '\0'; ++i) {
    if (kLetters[i] == letter) return static_cast<XDBaseFieldKind>(i);
  }
  return XDBaseFieldKind::C;
}

bool XDBaseFile::Open(const std::string& path) {
  name_ = path;
  file_.SetPath(path, std::ios::in | std::ios::binary);
  file_.SetHoldLimit(hold_limit_);
  XFileStream* in = file_.Access();
  if (in == nullptr) return false;
  in->seekg(0);
  if (!ReadHeader(*in)) return false;
  if (!ReadDescriptors(*in)) return false;
  // Leaves the stream at the first record and fails if the descriptors' end could not be reached
  // cleanly.
  in->seekg(header_.header_length);
  return in->good();
}

// The reads and skips add up to exactly 32 bytes, which leaves the stream on the first descriptor.
// Values go to a local header, so a refused file leaves header_ as it was.
bool XDBaseFile::ReadHeader(std::istream& in) {
  XDBaseFileHeader h;
  if (!ReadLittle(in, h.version) || !AcceptedVersion(h.version)) return false;
  in.read(reinterpret_cast<char*>(h.date), 3);
  bool ok = ReadLittle(in, h.record_count) && ReadLittle(in, h.header_length) &&
            ReadLittle(in, h.record_length);
  in.ignore(2);
  ok = ok && ReadLittle(in, h.incomplete_transaction) && ReadLittle(in, h.encryption);
  in.ignore(12);
  ok = ok && ReadLittle(in, h.production_index) && ReadLittle(in, h.language_driver);
  in.ignore(2);
  // A header length below the header itself cannot place the records.
  if (!ok || !in.good() || h.header_length < kHeaderSize) return false;
  header_ = h;
  return true;
}

bool XDBaseFile::ReadDescriptors(std::istream& in) {
  fields_.clear();
  // At most 2046 descriptors: the count is bounded by the 16-bit header length.
  const int count = (header_.header_length - kHeaderSize) / kDescriptorSize;
  // A header length of 97 gives (97 - 32) / 32 = 2 descriptors; the division drops the odd byte
  // left after them.
  for (int i = 0; i < count; ++i) {
    char raw[kDescriptorSize];
    in.read(raw, kDescriptorSize);
    if (!in.good()) return false;
    XDBaseFieldDescriptor field;
    // A name filling all 11 bytes has no closing zero, hence the bounded length.
    field.name.assign(raw, strnlen(raw, 11));
    field.kind = DBaseFieldKindOf(raw[11]);
    field.length = static_cast<uint8_t>(raw[16]);
    field.dec_count = static_cast<uint8_t>(raw[17]);
    fields_.push_back(field);
  }
  return true;
}

bool XDBaseFile::ReadRecord(int32_t index, std::vector<std::string>& list) {
  list.clear();
  if (index < 0) return false;
  XFileStream* in = file_.Access();
  if (in == nullptr) return false;
  // 64-bit arithmetic: no wrap-around for large tables.
  const uint64_t position =
      uint64_t{header_.header_length} + 1 + static_cast<uint64_t>(index) * header_.record_length;
  // The added 1 steps over the deletion flag, which is not looked at: with a header of 97 and
  // records of 20 bytes, record 2 starts its fields at 138.
  XFile::SeekTo(*in, position);
  bool complete = in->good();
  char buffer[kFieldBuffer];
  for (const XDBaseFieldDescriptor& field : fields_) {
    // Zeros after the bytes read: the text ends there, and the binary kinds
    // read at most 8 bytes.
    std::memset(buffer, 0, std::size_t{field.length} + 8);
    in->read(buffer, field.length);
    // A short read does not stop the loop: the list still gets a pair for each field, and only the
    // result tells that the record is incomplete.
    if (in->gcount() != field.length) complete = false;
    list.push_back(field.name);
    list.push_back(FieldText(field, buffer));
  }
  return complete;
}

int XDBaseFile::FieldIndex(const std::string& field_name, bool ignore_case) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // Only the stored side is lowered: a stored "NOM" matches "nom" but not "NOM" when ignore_case
    // is set.
    const std::string stored = ignore_case ? TextToLower(fields_[i].name) : fields_[i].name;
    if (stored == field_name) return static_cast<int>(i);
  }
  return -1;
}
