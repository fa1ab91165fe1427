// SPDX-License-Identifier: MIT
#include "xgeo/formats/XMifMidVector.h"

#include <new>

#include "xgeo/formats/XMifMidRead.h"
#include "xgeo/model/XGeoLoadGuard.h"

XMifMidPoint2D::~XMifMidPoint2D() = default;
XMifMidLine2D::~XMifMidLine2D() = default;
XMifMidMLine2D::~XMifMidMLine2D() = default;
XMifMidMPoly2D::~XMifMidMPoly2D() = default;
XMifMidMPoint2D::~XMifMidMPoint2D() = default;

namespace {

// The map's .mif stream at offset. A failed earlier load does not fail this
// one: each feature is read from its own offset.
std::istream* MifAt(XMifMid* map, uint32_t offset) {
  if (map == nullptr) return nullptr;
  XFileStream& in = map->MifStream();
  if (!in.is_open()) return nullptr;
  in.clear();
  in.seekg(offset);
  return in.fail() ? nullptr : &in;
}

// Reads sections into parts and pts, both allocated from the counts the
// walk found at open (never from a count read now); a section that does not
// fit them fails the load.
bool ReadSections(std::istream& in, XGeoPartArray& parts, XGeoPtArray& pts) {
  parts.parts = new (std::nothrow) uint32_t[parts.nb_part == 0 ? 1 : parts.nb_part];
  pts.pts = new (std::nothrow) double[2 * std::size_t{pts.nb_pt} + 1];
  if (parts.parts == nullptr || pts.pts == nullptr) return false;
  uint32_t done = 0;
  for (uint32_t k = 0; k < parts.nb_part; ++k) {
    parts.parts[k] = done;
    uint32_t n = 0;
    if (!ReadMifCount(in, n) || n > pts.nb_pt - done) return false;
    for (uint32_t i = 0; i < n; ++i, ++done) {
      if (!ReadMifPair(in, pts.pts[2 * done], pts.pts[2 * done + 1])) return false;
    }
  }
  return done == pts.nb_pt;
}

}  // namespace

bool XMifMidLine2D::LoadGeom() {
  return XGeoReload(*this, [this] {
    std::istream* in = unreadable ? nullptr : MifAt(map, geom_offset);
    if (in == nullptr) return false;
    nb_pt = 2;
    pts = new (std::nothrow) double[4];
    if (pts == nullptr) return false;
    return ReadMifPair(*in, pts[0], pts[1]) && ReadMifPair(*in, pts[2], pts[3]);
  });
}

bool XMifMidMLine2D::LoadGeom() {
  return XGeoReload(*this, [this] {
    std::istream* in = unreadable ? nullptr : MifAt(map, geom_offset);
    return in != nullptr && ReadSections(*in, *this, *this);
  });
}

// The polygon count is read again and must be the one the walk found.
bool XMifMidMPoly2D::LoadGeom() {
  return XGeoReload(*this, [this] {
    std::istream* in = unreadable ? nullptr : MifAt(map, geom_offset);
    uint32_t count = 0;
    if (in == nullptr || !ReadMifCount(*in, count) || count != nb_part) return false;
    return ReadSections(*in, *this, *this);
  });
}

// The point count is read again and must be the one the walk found, which
// counted only the points the file holds: the array is never sized by a
// count read now.
bool XMifMidMPoint2D::LoadGeom() {
  return XGeoReload(*this, [this] {
    std::istream* in = unreadable ? nullptr : MifAt(map, geom_offset);
    uint32_t count = 0;
    if (in == nullptr || !ReadMifCount(*in, count) || count != nb_pt) return false;
    pts = new (std::nothrow) double[2 * std::size_t{nb_pt} + 1];
    if (pts == nullptr) return false;
    for (uint32_t i = 0; i < nb_pt; ++i) {
      if (!ReadMifPair(*in, pts[2 * i], pts[2 * i + 1])) return false;
    }
    return true;
  });
}
