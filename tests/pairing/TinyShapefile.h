/*
 * Each file is assembled in memory as a byte string and written in one go, because headers need
 * totals, such as lengths and the overall box, that are known only after the features have been
 * encoded. The small helpers append fixed-width values in a stated byte order, since a shapefile
 * mixes big-endian framing with little-endian content. Both writers emit geometry and attributes
 * in the order of the feature list, and that shared order is the only link between the two files.
 */
#pragma once

// Writes small polygon shapefiles (.shp and .dbf with one text column) and
// MIF/MID files for the pairing tests and benchmark.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "xgeo/core/XPt2D.h"

namespace tarvo_test {

using Ring = std::vector<XPt2D>;

struct TinyFeature {
  std::string key;          // value of the link column
  std::vector<Ring> parts;  // rings as written, closing point included
};

namespace detail {

inline void PutBE32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8)
    out.push_back(static_cast<char>((v >> s) & 0xFF));
}
inline void PutLE32(std::string& out, uint32_t v) {
  for (int s = 0; s <= 24; s += 8)
    out.push_back(static_cast<char>((v >> s) & 0xFF));
}
inline void PutLE16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
inline void PutDouble(std::string& out, double d) {
  unsigned char bytes[8];
  static_assert(sizeof d == 8, "IEEE double");
  std::memcpy(bytes, &d, 8);
  out.append(reinterpret_cast<const char*>(bytes), 8);  // little-endian host
}

// The first point sets all four bounds; otherwise the initial zeros would stretch a box around
// 650000 back to 0. With no points it is written as four zeros.
struct Box {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  bool empty = true;
  void Add(const XPt2D& p) {
    if (empty) {
      xmin = xmax = p.x;
      ymin = ymax = p.y;
      empty = false;
      return;
    }
    xmin = std::min(xmin, p.x);
    ymin = std::min(ymin, p.y);
    xmax = std::max(xmax, p.x);
    ymax = std::max(ymax, p.y);
  }
  void Put(std::string& out) const {
    PutDouble(out, xmin);
    PutDouble(out, ymin);
    PutDouble(out, xmax);
    PutDouble(out, ymax);
  }
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Cuts at the last dot, so "a/b.shp" gives "a/b.dbf". A path without a dot is kept whole and
// extended.
inline std::string WithExtension(const std::string& path, const std::string& ext) {
  return path.substr(0, path.find_last_of('.')) + ext;
}

}  // namespace detail

// Polygon shapefile (shape type 5) and its dBASE table with the text column
// `field` (width `width`). Features without parts become null records.
inline void WriteTinyShapefile(const std::string& shp_path, const std::string& field,
                               const std::vector<TinyFeature>& features, uint8_t width = 20) {
  using namespace detail;
  std::string records;
  Box file_box;
  uint32_t number = 0;
  for (const TinyFeature& f : features) {
    std::string content;
    if (f.parts.empty()) {
      // A null record holds just this type, but it still takes a number, which keeps later records
      // level with their table rows.
      PutLE32(content, 0);
    } else {
      Box box;
      uint32_t count = 0;
      for (const Ring& r : f.parts) {
        for (const XPt2D& p : r)
          box.Add(p);
        count += static_cast<uint32_t>(r.size());
      }
      PutLE32(content, 5);
      box.Put(content);
      PutLE32(content, static_cast<uint32_t>(f.parts.size()));
      PutLE32(content, count);
      // Part starts count points, not bytes: rings of 5 and 4 points start at 0 and 5.
      uint32_t start = 0;
      for (const Ring& r : f.parts) {
        PutLE32(content, start);
        start += static_cast<uint32_t>(r.size());
      }
      for (const Ring& r : f.parts) {
        for (const XPt2D& p : r) {
          PutDouble(content, p.x);
          PutDouble(content, p.y);
          file_box.Add(p);
        }
      }
    }
    // Record numbers start at 1. The length is in 16-bit words and leaves out these 8 header
    // bytes: one ring of 5 points makes 48 + 80 = 128 bytes, written as 64.
    PutBE32(records, ++number);
    PutBE32(records, static_cast<uint32_t>(content.size() / 2));
    records += content;
  }
  std::string shp;
  PutBE32(shp, 9994);
  for (int i = 0; i < 5; ++i)
    PutBE32(shp, 0);
  // The file length, also in words, includes the 100-byte header: with that single record, (100 +
  // 136) / 2 = 118.
  PutBE32(shp, static_cast<uint32_t>((100 + records.size()) / 2));
  PutLE32(shp, 1000);
  PutLE32(shp, 5);
  file_box.Put(shp);
  // The unused Z and M ranges bring the header to exactly 100 bytes.
  for (int i = 0; i < 4; ++i)
    PutDouble(shp, 0.0);
  WriteBytes(shp_path, shp + records);

  std::string dbf;
  dbf.push_back(0x03);
  dbf.append("\x7A\x0C\x0E", 3);  // last update 2022-12-14
  PutLE32(dbf, static_cast<uint32_t>(features.size()));
  // Header size: 32 fixed bytes, 32 for the single column and 1 terminator.
  PutLE16(dbf, 32 + 32 + 1);
  // Each row is a deletion flag plus the text, so 21 bytes at the default width.
  PutLE16(dbf, static_cast<uint16_t>(1 + width));
  dbf.append(20, '\0');
  // The name field is 11 bytes with a closing zero, which leaves 10 characters.
  std::string name = field.substr(0, 10);
  name.resize(11, '\0');
  dbf += name;
  dbf.push_back('C');
  dbf.append(4, '\0');
  dbf.push_back(static_cast<char>(width));
  dbf.push_back('\0');
  dbf.append(14, '\0');
  dbf.push_back(0x0D);
  for (const TinyFeature& f : features) {
    // Keys are cut or padded with spaces to the declared width, as rows are found by their fixed
    // size. The space pushed before them marks the row as not deleted.
    std::string value = f.key.substr(0, width);
    value.resize(width, ' ');
    dbf.push_back(' ');
    dbf += value;
  }
  dbf.push_back(0x1A);
  WriteBytes(WithExtension(shp_path, ".dbf"), dbf);
}

// MIF/MID pair with one char column `field`; every feature a REGION.
inline void WriteTinyMifMid(const std::string& mif_path, const std::string& field,
                            const std::vector<TinyFeature>& features) {
  using namespace detail;
  std::string mif = "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\n";
  mif += "CoordSys NonEarth Units \"m\" Bounds (0, 0) (10000000, 10000000)\r\n";
  mif += "Columns 1\r\n  " + field + " Char(20)\r\nData\r\n\r\n";
  std::string mid;
  char buffer[64];
  for (const TinyFeature& f : features) {
    if (f.parts.empty()) {
      // A feature without parts still takes an object here, so the MID line below stays matched to
      // it.
      mif += "NONE\r\n";
    } else {
      mif += "Region  " + std::to_string(f.parts.size()) + "\r\n";
      for (const Ring& r : f.parts) {
        mif += "  " + std::to_string(r.size()) + "\r\n";
        for (const XPt2D& p : r) {
          // Coordinates are rounded to three decimals, unlike the full doubles of the shapefile.
          std::snprintf(buffer, sizeof buffer, "%.3f %.3f\r\n", p.x, p.y);
          mif += buffer;
        }
      }
    }
    mid += "\"" + f.key + "\"\r\n";
  }
  WriteBytes(mif_path, mif);
  WriteBytes(WithExtension(mif_path, ".mid"), mid);
}

}  // namespace tarvo_test
