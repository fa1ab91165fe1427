// SPDX-License-Identifier: MIT
#include "testsupport/ShapefileBytes.h"

#include <algorithm>

#include "testsupport/FileBytes.h"

namespace xgeo_test {

namespace {

// Assembles shapefile bytes in memory. The ShpBuilder constructor lays down the header, and each
// AddRecord appends a numbered record and then patches the file length in that header, so the
// length is current after every call. PointContent and PolyContentM produce contents to pass to
// AddRecord. Record headers and lengths are big-endian, the contents little-endian.
constexpr uint32_t kFileCode = 9994;
constexpr uint32_t kVersion = 1000;
constexpr uint32_t kHeaderWords = 50;  // 100 bytes, lengths count 16-bit words
constexpr std::size_t kFileLengthOffset = 24;
constexpr uint32_t kNullShape = 0;

constexpr uint32_t kPointZ = 11;
constexpr uint32_t kPointM = 21;

bool IsMultiPoint(uint32_t type) {
  return type == 8 || type == 18 || type == 28;
}

}  // namespace

ShpBuilder::ShpBuilder(uint32_t shape_type, double xmin, double ymin, double xmax, double ymax)
    : type_(shape_type) {
  PutBE32(bytes_, kFileCode);
  for (int i = 0; i < 5; ++i)
    PutBE32(bytes_, 0);
  // The file code and five zeros take 6 * 4 = 24 bytes, so this length lands at kFileLengthOffset,
  // where AddRecord overwrites it.
  PutBE32(bytes_, kHeaderWords);
  PutLE32(bytes_, kVersion);
  PutLE32(bytes_, shape_type);
  // The trailing zeros are the Z and M ranges, which stay zero whatever the records hold. 36 + 8 *
  // 8 gives the 100 bytes.
  for (double v : {xmin, ymin, xmax, ymax, 0.0, 0.0, 0.0, 0.0})
    PutDouble(bytes_, v);
}

void ShpBuilder::AddRecord(const std::string& content) {
  // Incremented before use, as record numbers start at 1.
  ++count_;
  PutBE32(bytes_, count_);
  // Leaves out the 8-byte record header: a null record counts 2 words here but adds 6 to the file
  // length.
  PutBE32(bytes_, static_cast<uint32_t>(content.size() / 2));
  bytes_ += content;
  SetBE32(bytes_, kFileLengthOffset, static_cast<uint32_t>(bytes_.size() / 2));
}

void ShpBuilder::AddNull() {
  std::string c;
  PutLE32(c, kNullShape);
  AddRecord(c);
}

std::string PointContent(uint32_t type, double x, double y, double z, double m) {
  std::string c;
  PutLE32(c, type);
  PutDouble(c, x);
  PutDouble(c, y);
  if (type == kPointZ) PutDouble(c, z);
  if (type == kPointZ || type == kPointM) PutDouble(c, m);
  return c;
}

bool HasZ(uint32_t type) {
  return type == 11 || type == 13 || type == 15 || type == 18;
}

bool HasM(uint32_t type) {
  return HasZ(type) || type == 21 || type == 23 || type == 25 || type == 28;
}

std::string PolyContent(uint32_t type, const std::vector<uint32_t>& parts,
                        const std::vector<ShpPoint>& pts) {
  return PolyContentM(type, parts, pts,
                      HasM(type) ? std::vector<double>(pts.size(), 0.0) : std::vector<double>());
}

std::string PolyContentM(uint32_t type, const std::vector<uint32_t>& parts,
                         const std::vector<ShpPoint>& pts, const std::vector<double>& ms) {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0, zmin = 0, zmax = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const ShpPoint& p = pts[i];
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
  // Multi-points have no part count, yet the loop below writes whatever parts holds, so it must be
  // empty for them.
  if (!IsMultiPoint(type)) PutLE32(c, static_cast<uint32_t>(parts.size()));
  PutLE32(c, static_cast<uint32_t>(pts.size()));
  for (uint32_t p : parts)
    PutLE32(c, p);
  for (const ShpPoint& p : pts) {
    PutDouble(c, p.x);
    PutDouble(c, p.y);
  }
  if (HasZ(type)) {
    PutDouble(c, zmin);
    PutDouble(c, zmax);
    for (const ShpPoint& p : pts)
      PutDouble(c, p.z);
  }
  // Decided by ms, not by the type: a measured type with an empty ms gets no M block, not even a
  // range.
  if (!ms.empty()) {
    PutDouble(c, *std::min_element(ms.begin(), ms.end()));
    PutDouble(c, *std::max_element(ms.begin(), ms.end()));
    for (const double m : ms)
      PutDouble(c, m);
  }
  return c;
}

}  // namespace xgeo_test
