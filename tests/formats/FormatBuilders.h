#pragma once

// Byte builders of tiny dBASE tables and shapefiles for the reader tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace xgeo_test {

inline void PutLE32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void PutBE32(std::string& b, uint32_t v) {
  for (int i = 3; i >= 0; --i)
    b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void PutLE16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>(v >> 8));
}
inline void PutDouble(std::string& b, double v) {
  char raw[8];
  std::memcpy(raw, &v, 8);
  b.append(raw, 8);
}
inline void SetBE32(std::string& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
}
inline void SetLE32(std::string& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct DbfField {
  std::string name;
  char type;
  uint8_t length;
  uint8_t decimals;
};

// A dBASE III table; each record is given as the raw bytes of its fields
// (without the deletion flag, which is ' ' unless the record text starts the
// row with a '*' given in deleted).
inline std::string BuildDbf(const std::vector<DbfField>& fields,
                            const std::vector<std::string>& records,
                            const std::vector<bool>& deleted = {}) {
  std::string b;
  uint16_t record_length = 1;
  for (const auto& f : fields)
    record_length = static_cast<uint16_t>(record_length + f.length);
  const uint16_t header_length = static_cast<uint16_t>(32 + 32 * fields.size() + 1);
  b.push_back(0x03);
  b.append("\x7A\x01\x0E", 3);
  PutLE32(b, static_cast<uint32_t>(records.size()));
  PutLE16(b, header_length);
  PutLE16(b, record_length);
  b.append(20, '\0');
  for (const auto& f : fields) {
    std::string d(32, '\0');
    std::memcpy(&d[0], f.name.data(), f.name.size() < 11 ? f.name.size() : 11);
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>(f.decimals);
    b += d;
  }
  b.push_back(0x0D);
  for (std::size_t i = 0; i < records.size(); ++i) {
    b.push_back(i < deleted.size() && deleted[i] ? '*' : ' ');
    std::string r = records[i];
    r.resize(record_length - 1, ' ');
    b += r;
  }
  b.push_back(0x1A);
  return b;
}

// Left-justified text padded with blanks to width.
inline std::string Pad(const std::string& s, std::size_t width) {
  std::string r = s;
  r.resize(width, ' ');
  return r;
}
// Right-justified text padded with blanks to width.
inline std::string RPad(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Shapefile writer: header, then records appended with AddRecord.
class ShpBuilder {
 public:
  explicit ShpBuilder(uint32_t shape_type, double xmin = 0, double ymin = 0, double xmax = 0,
                      double ymax = 0)
      : type_(shape_type) {
    PutBE32(bytes_, 9994);
    for (int i = 0; i < 5; ++i)
      PutBE32(bytes_, 0);
    PutBE32(bytes_, 50);
    PutLE32(bytes_, 1000);
    PutLE32(bytes_, shape_type);
    for (double v : {xmin, ymin, xmax, ymax, 0.0, 0.0, 0.0, 0.0})
      PutDouble(bytes_, v);
  }
  uint32_t Type() const { return type_; }

  // Appends one record with the given content (shape type included).
  void AddRecord(const std::string& content) {
    ++count_;
    PutBE32(bytes_, count_);
    PutBE32(bytes_, static_cast<uint32_t>(content.size() / 2));
    bytes_ += content;
    SetBE32(bytes_, 24, static_cast<uint32_t>(bytes_.size() / 2));
  }
  void AddNull() {
    std::string c;
    PutLE32(c, 0);
    AddRecord(c);
  }
  std::string& Bytes() { return bytes_; }

 private:
  uint32_t type_;
  uint32_t count_ = 0;
  std::string bytes_;
};

struct ShpPoint {
  double x, y, z;
};

// Content of a point record (types 1, 11, 21).
inline std::string PointContent(uint32_t type, double x, double y, double z = 0, double m = 0) {
  std::string c;
  PutLE32(c, type);
  PutDouble(c, x);
  PutDouble(c, y);
  if (type == 11) PutDouble(c, z);
  if (type == 11 || type == 21) PutDouble(c, m);
  return c;
}

inline bool HasZ(uint32_t type) {
  return type == 11 || type == 13 || type == 15 || type == 18;
}
inline bool HasM(uint32_t type) {
  return HasZ(type) || type == 21 || type == 23 || type == 25 || type == 28;
}

// Content of a multi-point (8, 18, 28) or a poly record (3, 5, 13, 15, 23,
// 25). parts is empty for multi-points. M values are written as zeros.
inline std::string PolyContent(uint32_t type, const std::vector<uint32_t>& parts,
                               const std::vector<ShpPoint>& pts) {
  const bool multipoint = type == 8 || type == 18 || type == 28;
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0, zmin = 0, zmax = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const auto& p = pts[i];
    if (i == 0 || p.x < xmin) xmin = p.x;
    if (i == 0 || p.y < ymin) ymin = p.y;
    if (i == 0 || p.x > xmax) xmax = p.x;
    if (i == 0 || p.y > ymax) ymax = p.y;
    if (i == 0 || p.z < zmin) zmin = p.z;
    if (i == 0 || p.z > zmax) zmax = p.z;
  }
  std::string c;
  PutLE32(c, type);
  for (double v : {xmin, ymin, xmax, ymax})
    PutDouble(c, v);
  if (!multipoint) PutLE32(c, static_cast<uint32_t>(parts.size()));
  PutLE32(c, static_cast<uint32_t>(pts.size()));
  for (uint32_t p : parts)
    PutLE32(c, p);
  for (const auto& p : pts) {
    PutDouble(c, p.x);
    PutDouble(c, p.y);
  }
  if (HasZ(type)) {
    PutDouble(c, zmin);
    PutDouble(c, zmax);
    for (const auto& p : pts)
      PutDouble(c, p.z);
  }
  if (HasM(type)) {
    PutDouble(c, 0);
    PutDouble(c, 0);
    for (std::size_t i = 0; i < pts.size(); ++i)
      PutDouble(c, 0);
  }
  return c;
}

}  // namespace xgeo_test
