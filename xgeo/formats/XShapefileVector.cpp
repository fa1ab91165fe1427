// SPDX-License-Identifier: MIT
#include "xgeo/formats/XShapefileVector.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "xgeo/core/XEndian.h"
#include "xgeo/core/XFileStream.h"
#include "xgeo/model/XGeoLoadGuard.h"

// Serves the parts of a feature that are read on demand from the map: its arrays, its measures and
// its dBASE attributes. Each LoadGeom or LoadGeom2D here hands XGeoReload a lambda that calls one
// of three loaders, chosen by record layout. The loader seeks the map's stream to geom_offset and
// reads the arrays in file order: part starts, vertices, then elevations. The counts must already
// be set, since they size the arrays. Attribute reads go through the map's table, with
// record_index as the row.
bool XShapefileVector::ReadShapeAttributes(std::vector<std::string>& list) const {
  list.clear();
  if (map == nullptr || !map->OpenTable()) return false;
  return map->Table()->ReadRecord(record_index, list);
}

std::string XShapefileVector::FindShapeAttribute(const std::string& name, bool lower) const {
  if (map == nullptr || !map->OpenTable()) return std::string();
  const int index = map->Table()->FieldIndex(name, lower);
  if (index < 0) return std::string();
  std::vector<std::string> list;
  if (!map->Table()->ReadRecord(record_index, list)) return std::string();
  // The record list holds two entries per field, and the second is the one returned: field 3 is
  // list[7].
  return list[2 * static_cast<std::size_t>(index) + 1];
}

namespace {

// True for an empty list as well, so a record with zero measures counts as having none.
bool AllNoData(const std::vector<double>& ms) {
  return std::all_of(ms.begin(), ms.end(), IsNoMeasure);
}

// The map's stream, positioned at offset; null when the record cannot be
// read or the file cannot be (re)opened.
XFileStream* StreamAt(const XShapefileVector& source, uint32_t offset) {
  // An unreadable record is refused here, before the stream is touched, which makes all three
  // loaders below fail for it.
  if (source.map == nullptr || source.unreadable) return nullptr;
  XFileStream* in = source.map->File().Access();
  if (in == nullptr) return nullptr;
  // The stream belongs to the map and stands wherever the last read left it, so every load has to
  // seek first.
  XFile::SeekTo(*in, offset);
  return in->good() ? in : nullptr;
}

// The counts were checked at open against the record and the file, so each
// allocation is backed by bytes of the file. A coordinate that is not a
// finite number fails the load: no consumer can place it.
bool ReadVertices(std::istream& in, XGeoPtArray& a) {
  // The size_t operand keeps the product from being computed in 32 bits, where 2^31 points would
  // wrap to 0. The feature owns the array from this point, so an early return below leaves it to
  // the feature to free.
  a.pts = new (std::nothrow) double[2 * std::size_t{a.nb_pt}];
  if (a.pts == nullptr) return false;
  XEndian endian;
  // One element is a whole X, Y pair of 16 bytes, hence a count of nb_pt and not twice that.
  if (!endian.ReadArray(in, a.pts, 2 * sizeof(double), a.nb_pt)) return false;
  return std::all_of(a.pts, a.pts + 2 * std::size_t{a.nb_pt},
                     [](double v) { return std::isfinite(v); });
}

bool ReadElevations(std::istream& in, XGeoZArray& z, uint32_t nb_pt) {
  z.z_range = new (std::nothrow) double[2];
  // A count of zero still allocates one element, so zs is non-null and null keeps meaning
  // "unloaded".
  z.zs = new (std::nothrow) double[nb_pt == 0 ? 1 : nb_pt];
  if (z.z_range == nullptr || z.zs == nullptr) return false;
  XEndian endian;
  // The range comes before the elevations in the file, so these two reads cannot be swapped.
  return endian.ReadArray(in, z.z_range, sizeof(double), 2) &&
         endian.ReadArray(in, z.zs, sizeof(double), nb_pt);
}

// Part starts must stay inside the vertex range and never go back, or the
// part walks of every consumer would leave the arrays.
bool ReadPartStarts(std::istream& in, XGeoPartArray& p, uint32_t nb_pt) {
  p.parts = new (std::nothrow) uint32_t[p.nb_part == 0 ? 1 : p.nb_part];
  if (p.parts == nullptr) return false;
  XEndian endian;
  if (!endian.ReadArray(in, p.parts, sizeof(uint32_t), p.nb_part)) return false;
  for (uint32_t k = 0; k < p.nb_part; ++k) {
    // With 10 vertices, starts 0, 4, 4 pass and the equal pair is an empty part; 0, 6, 4 goes back
    // and fails; 0, 10 fails because no vertex has index 10.
    if (p.parts[k] >= nb_pt) return false;
    if (k > 0 && p.parts[k] < p.parts[k - 1]) return false;
  }
  return true;
}

// Multi-points have no part array, so offset is already that of the vertices. A null z stops after
// them.
bool LoadMultiPoint(const XShapefileVector& source, uint32_t offset, XGeoPtArray& pts,
                    XGeoZArray* z) {
  XFileStream* in = StreamAt(source, offset);
  if (in == nullptr || !ReadVertices(*in, pts)) return false;
  return z == nullptr || ReadElevations(*in, *z, pts.nb_pt);
}

// A single-part class is made for a part count of 1: its only part must
// start at vertex 0.
bool LoadSinglePart(const XShapefileVector& source, uint32_t offset, XGeoPtArray& pts,
                    XGeoZArray* z) {
  XFileStream* in = StreamAt(source, offset);
  if (in == nullptr) return false;
  // Begins at a value the check rejects, so only a 0 read from the file can pass.
  uint32_t start = 1;
  XEndian endian;
  // Reading the start also moves the stream on to the vertices. The value is not stored, as these
  // classes have no part array.
  if (!endian.ReadArray(*in, &start, sizeof start, 1) || start != 0) return false;
  if (!ReadVertices(*in, pts)) return false;
  return z == nullptr || ReadElevations(*in, *z, pts.nb_pt);
}

bool LoadMultiPart(const XShapefileVector& source, uint32_t offset, XGeoPartArray& parts,
                   XGeoPtArray& pts, XGeoZArray* z) {
  XFileStream* in = StreamAt(source, offset);
  // The part starts are checked against the vertex count set at open, before memory is taken for
  // the vertices.
  if (in == nullptr || !ReadPartStarts(*in, parts, pts.nb_pt)) return false;
  if (!ReadVertices(*in, pts)) return false;
  return z == nullptr || ReadElevations(*in, *z, pts.nb_pt);
}

}  // namespace

// Fills only the caller's vector and leaves the feature's arrays alone, so it works whether or not
// the geometry is loaded. The 64-bit offset goes straight to SeekTo, because StreamAt takes 32
// bits. For a 3-D multi-line of 2 parts and 10 vertices, the offset is geom_offset + 8 + 160 + 96
// + 16.
bool XShapefileVector::ReadShapeMeasures(uint64_t offset, uint32_t nb_pt,
                                         std::vector<double>& out) const {
  out.clear();
  if (!measured || map == nullptr || unreadable) return false;
  XFileStream* in = map->File().Access();
  if (in == nullptr) return false;
  XFile::SeekTo(*in, offset);
  // The walk found these bytes in the record: the allocation is backed by
  // the file.
  out.resize(nb_pt);
  XEndian endian;
  // One real measure is enough to keep the whole list: -1e39, 5 is returned as it stands, so
  // callers must still test each value with IsNoMeasure.
  if (!in->good() || !endian.ReadArray(*in, out.data(), sizeof(double), nb_pt) || AllNoData(out)) {
    out.clear();
    return false;
  }
  return true;
}

// Defining the destructors here gives each class a virtual that is not inline, which lets common
// ABIs emit its vtable in this one place.
XShapefilePoint2D::~XShapefilePoint2D() = default;
XShapefilePointM::~XShapefilePointM() = default;
XShapefilePointZM::~XShapefilePointZM() = default;

// The single measure is kept in the feature, so no file access is needed and this cannot fail.
bool XShapefilePointM::ReadMeasures(std::vector<double>& out) const {
  out.assign(1, m);
  return true;
}

bool XShapefilePointZM::ReadMeasures(std::vector<double>& out) const {
  out.assign(1, m);
  return true;
}

XShapefilePoint3D::~XShapefilePoint3D() = default;
XShapefileMPoint2D::~XShapefileMPoint2D() = default;
XShapefileMPoint3D::~XShapefileMPoint3D() = default;
XShapefileLine2D::~XShapefileLine2D() = default;
XShapefileMLine2D::~XShapefileMLine2D() = default;
XShapefilePoly2D::~XShapefilePoly2D() = default;
XShapefileMPoly2D::~XShapefileMPoly2D() = default;
XShapefileLine3D::~XShapefileLine3D() = default;
XShapefileMLine3D::~XShapefileMLine3D() = default;
XShapefilePoly3D::~XShapefilePoly3D() = default;
XShapefileMPoly3D::~XShapefileMPoly3D() = default;

// The feature is passed both as the source of map and flags and as the array to fill.
bool XShapefileMPoint2D::LoadGeom() {
  return XGeoReload(*this, [this] { return LoadMultiPoint(*this, geom_offset, *this, nullptr); });
}
bool XShapefileMPoint3D::LoadGeom() {
  return XGeoReload(*this, [this] { return LoadMultiPoint(*this, geom_offset, *this, this); });
}
// The elevations come last in the record, so a 2-D load just stops before them.
bool XShapefileMPoint3D::LoadGeom2D() {
  return XGeoReload(*this, [this] { return LoadMultiPoint(*this, geom_offset, *this, nullptr); });
}

// A single-part record still stores its one part start, and geom_offset points at it, not at the
// vertices.
bool XShapefileLine2D::LoadGeom() {
  return XGeoReload(*this, [this] { return LoadSinglePart(*this, geom_offset, *this, nullptr); });
}
// Polygons share the line loader; ring closure is not checked here.
bool XShapefilePoly2D::LoadGeom() {
  return XGeoReload(*this, [this] { return LoadSinglePart(*this, geom_offset, *this, nullptr); });
}
bool XShapefileLine3D::LoadGeom() {
  return XGeoReload(*this, [this] { return LoadSinglePart(*this, geom_offset, *this, this); });
}
bool XShapefileLine3D::LoadGeom2D() {
  return XGeoReload(*this, [this] { return LoadSinglePart(*this, geom_offset, *this, nullptr); });
}
bool XShapefilePoly3D::LoadGeom() {
  return XGeoReload(*this, [this] { return LoadSinglePart(*this, geom_offset, *this, this); });
}
bool XShapefilePoly3D::LoadGeom2D() {
  return XGeoReload(*this, [this] { return LoadSinglePart(*this, geom_offset, *this, nullptr); });
}

// The feature plays three roles here: source, part array and vertex array.
bool XShapefileMLine2D::LoadGeom() {
  return XGeoReload(*this,
                    [this] { return LoadMultiPart(*this, geom_offset, *this, *this, nullptr); });
}
bool XShapefileMPoly2D::LoadGeom() {
  return XGeoReload(*this,
                    [this] { return LoadMultiPart(*this, geom_offset, *this, *this, nullptr); });
}
bool XShapefileMLine3D::LoadGeom() {
  return XGeoReload(*this,
                    [this] { return LoadMultiPart(*this, geom_offset, *this, *this, this); });
}
bool XShapefileMLine3D::LoadGeom2D() {
  return XGeoReload(*this,
                    [this] { return LoadMultiPart(*this, geom_offset, *this, *this, nullptr); });
}
bool XShapefileMPoly3D::LoadGeom() {
  return XGeoReload(*this,
                    [this] { return LoadMultiPart(*this, geom_offset, *this, *this, this); });
}
// The part starts are still read and checked in a 2-D load, since they precede the vertices and
// index them.
bool XShapefileMPoly3D::LoadGeom2D() {
  return XGeoReload(*this,
                    [this] { return LoadMultiPart(*this, geom_offset, *this, *this, nullptr); });
}
