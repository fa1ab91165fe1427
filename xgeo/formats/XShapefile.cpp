// SPDX-License-Identifier: MIT
#include "xgeo/formats/XShapefile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <type_traits>

#include "xgeo/core/XEndian.h"
#include "xgeo/core/XPath.h"
#include "xgeo/core/XTextEncoding.h"
#include "xgeo/formats/XShapefileVector.h"
#include "xgeo/model/XGeoDescription.h"

XShapefileRecord::~XShapefileRecord() = default;

bool XShapefileRecord::WriteHtml(std::ostream* out) {
  return WriteShapeRecordHtml(this, shape_type, out);
}

XShapefile::~XShapefile() = default;

std::unique_ptr<XShapefileRecord> XShapefile::NewRecord() {
  return std::make_unique<XShapefileRecord>();
}

namespace {

constexpr uint64_t kHeaderBytes = 100;
constexpr uint64_t kRecordHeaderBytes = 8;

template <typename T>
bool ReadLE(std::istream& in, T& v) {
  XEndian endian;
  return endian.Read(in, XEndian::kLittle, &v, sizeof v);
}

template <typename T>
bool ReadBE(std::istream& in, T& v) {
  XEndian endian;
  return endian.Read(in, XEndian::kBig, &v, sizeof v);
}

// A record's header and the start of its content (type, box and counts of
// every type) are read at once: a read per number cost more than the rest
// of opening a file.
constexpr std::size_t kContentStartBytes = 44;

// The little-endian T at offset of the bytes read; false past them.
template <typename T>
bool TakeLE(const unsigned char* bytes, std::size_t size, std::size_t offset, T& v) {
  if (offset > size || size - offset < sizeof v) return false;
  std::memcpy(&v, bytes + offset, sizeof v);  // hosts are little-endian (XEndian.h)
  return true;
}

uint32_t BigEndian32(const unsigned char* b) {
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

bool IsPointType(int32_t t) {
  return t == 1 || t == 21 || t == 11;
}
bool IsMultiPointType(int32_t t) {
  return t == 8 || t == 28 || t == 18;
}
bool IsPolyType(int32_t t) {
  return t == 3 || t == 23 || t == 5 || t == 25 || t == 13 || t == 15;
}
bool HasZ(int32_t t) {
  return t == 11 || t == 18 || t == 13 || t == 15;
}
// The types that may hold measures; in every one of them they are optional.
bool MayHaveM(int32_t t) {
  return HasZ(t) || t == 21 || t == 28 || t == 23 || t == 25;
}

// Bytes a record of the file's type needs for what is read of it: fixed
// start, part starts, vertices, and the Z range and values of Z types
// (measures are optional, so their absence is no fault).
uint64_t BytesNeeded(int32_t type, uint64_t nb_part, uint64_t nb_pt) {
  uint64_t need = IsMultiPointType(type) ? 40 : 44 + 4 * nb_part;
  need += 16 * nb_pt;
  if (HasZ(type)) need += 16 + 8 * nb_pt;
  return need;
}

// Offset of a point record's measure: after its type, x, y (and z).
std::size_t PointMeasureOffset(int32_t type) {
  return type == 11 ? 28 : 20;
}

bool IsSupportedType(int32_t t) {
  return IsPointType(t) || IsMultiPointType(t) || IsPolyType(t);
}

bool IsFinite(const XFrame& f) {
  return std::isfinite(f.xmin) && std::isfinite(f.ymin) && std::isfinite(f.xmax) &&
         std::isfinite(f.ymax);
}

template <class F>
F* MakeLazy(XShapefile* map, int32_t index, uint64_t offset, uint32_t nb_part, uint32_t nb_pt) {
  auto* f = map->PlaceFeature<F>();
  f->map = map;
  f->record_index = index;
  f->geom_offset = static_cast<uint32_t>(offset);
  f->nb_pt = nb_pt;
  if constexpr (std::is_base_of_v<XGeoPartArray, F>) f->nb_part = nb_part;
  return f;
}

template <class F>
F* MakePoint(XShapefile* map, int32_t index) {
  auto* f = map->PlaceFeature<F>();
  f->map = map;
  f->record_index = index;
  return f;
}

XGeoVector* MakePolyFeature(int32_t type, XShapefile* map, int32_t index, uint64_t offset,
                            uint32_t nb_part, uint32_t nb_pt) {
  const bool single = nb_part == 1;
  switch (type) {
    case 3:
    case 23:
      if (single) return MakeLazy<XShapefileLine2D>(map, index, offset, nb_part, nb_pt);
      return MakeLazy<XShapefileMLine2D>(map, index, offset, nb_part, nb_pt);
    case 5:
    case 25:
      if (single) return MakeLazy<XShapefilePoly2D>(map, index, offset, nb_part, nb_pt);
      return MakeLazy<XShapefileMPoly2D>(map, index, offset, nb_part, nb_pt);
    case 13:
      if (single) return MakeLazy<XShapefileLine3D>(map, index, offset, nb_part, nb_pt);
      return MakeLazy<XShapefileMLine3D>(map, index, offset, nb_part, nb_pt);
    default:  // 15
      if (single) return MakeLazy<XShapefilePoly3D>(map, index, offset, nb_part, nb_pt);
      return MakeLazy<XShapefileMPoly3D>(map, index, offset, nb_part, nb_pt);
  }
}

// The feature of a record of a supported type, without counts.
XGeoVector* MakeFeature(int32_t type, XShapefile* map, int32_t index) {
  if (type == 11) return MakePoint<XShapefilePoint3D>(map, index);
  if (IsPointType(type)) return MakePoint<XShapefilePoint2D>(map, index);
  if (type == 18) return MakeLazy<XShapefileMPoint3D>(map, index, 0, 0, 0);
  if (IsMultiPointType(type)) return MakeLazy<XShapefileMPoint2D>(map, index, 0, 0, 0);
  return MakePolyFeature(type, map, index, 0, 0, 0);
}

// A record that cannot be read becomes a feature that fails every load, so
// that the programs report it by their loading rules; it keeps its record
// index for its attributes, and no frame.
XGeoVector* MakeUnreadable(int32_t type, XShapefile* map, int32_t index) {
  XGeoVector* f = MakeFeature(type, map, index);
  dynamic_cast<XShapefileVector*>(f)->unreadable = true;
  f->frame = XFrame();
  return f;
}

}  // namespace

bool XShapefile::Open(const std::string& path) {
  path_ = path;
  SetName(PathFileName(path));
  file_.SetPath(path, std::ios::in | std::ios::binary);
  file_.SetHoldLimit(hold_limit_);
  XFileStream* in = file_.Access();
  if (in == nullptr) return false;
  in->seekg(0, std::ios::end);
  const std::streamoff size = in->tellg();
  in->seekg(0);
  if (size < 0 || !in->good()) return false;
  if (!ReadHeader(*in)) return false;
  SetFrame(XFrame(header_.xmin, header_.ymin, header_.xmax, header_.ymax));
  WalkRecords(*in, static_cast<uint64_t>(size));
  return true;
}

bool XShapefile::ReadHeader(std::istream& in) {
  XShapefileHeader h;
  bool ok = ReadBE(in, h.file_code);
  for (int32_t& u : h.unused)
    ok = ok && ReadBE(in, u);
  ok = ok && ReadBE(in, h.file_length) && ReadLE(in, h.version) && ReadLE(in, h.shape_type);
  for (double* d : {&h.xmin, &h.ymin, &h.xmax, &h.ymax, &h.zmin, &h.zmax, &h.mmin, &h.mmax})
    ok = ok && ReadLE(in, *d);
  if (!ok || h.file_code != 9994 || h.version != 1000) return false;
  header_ = h;
  return true;
}

// Each step first checks that a record header can follow (so a file of
// header only opens empty), and every step advances by at least the record
// header, so the walk ends. The walk stops at the real end of the file,
// whatever the header's file length says; a record whose content runs past
// that end is a feature that cannot be loaded, and the last one.
void XShapefile::WalkRecords(std::istream& in, uint64_t file_size) {
  const uint64_t declared_end =
      2 * static_cast<uint64_t>(static_cast<uint32_t>(header_.file_length));
  const uint64_t end = std::min(declared_end, file_size);
  uint64_t pos = kHeaderBytes;
  unsigned char head[kRecordHeaderBytes + kContentStartBytes];
  for (int32_t index = 0; pos + kRecordHeaderBytes <= end; ++index) {
    XFile::SeekTo(in, pos);
    const uint64_t room = std::min<uint64_t>(sizeof head, file_size - pos);
    in.read(reinterpret_cast<char*>(head), static_cast<std::streamsize>(room));
    const std::size_t got = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0));
    if (got < kRecordHeaderBytes) return;
    record_slots_ = static_cast<uint32_t>(index) + 1;
    const uint32_t length = BigEndian32(head + 4);
    const uint64_t content_start = pos + kRecordHeaderBytes;
    const uint64_t content_bytes = 2 * uint64_t{length};
    const bool cut = content_start + content_bytes > file_size;
    const uint64_t held = cut ? file_size - content_start : content_bytes;
    const ContentStart start{head + kRecordHeaderBytes, static_cast<std::size_t>(std::min<uint64_t>(
                                                            got - kRecordHeaderBytes, held))};
    ReadContent(start, index, content_start, held, cut);
    if (cut || index == std::numeric_limits<int32_t>::max()) return;
    pos = content_start + content_bytes;
  }
}

// A record of another type than the file's is read as its own type, as
// other readers do; a record that does not hold what its counts say, or whose
// type no feature class has, cannot be loaded but keeps its place.
void XShapefile::ReadContent(const ContentStart& start, int32_t index, uint64_t content_start,
                             uint64_t content_bytes, bool cut) {
  const int32_t file_type = header_.shape_type;
  // Too short to hold even its shape type: nothing to read, a null record.
  int32_t type = content_bytes < 4 && !cut ? 0 : file_type;
  if (content_bytes >= 4 && !TakeLE(start.bytes, start.size, 0, type)) type = -1;
  if (type == 0) {
    // Kept, of the file's type, so that the row keeps its place.
    if (geometryless_kept_ && IsSupportedType(file_type)) {
      XGeoVector* f = MakeUnreadable(file_type, this, index);
      f->state |= STATE_NO_GEOMETRY;
      AppendFeature(f);
    }
    return;
  }
  if (!IsSupportedType(type)) {
    // A type no class holds: unreadable when the file's type has a class
    // (multipatch files keep giving no feature).
    if (IsSupportedType(file_type)) AppendFeature(MakeUnreadable(file_type, this, index));
    return;
  }
  XGeoVector* f = cut ? nullptr : ReadShape(start, type, index, content_start, content_bytes);
  if (f == nullptr) f = MakeUnreadable(type, this, index);
  AppendFeature(f);
}

// The feature of a record of a supported type, or null when the record does
// not hold what it declares or its coordinates are not finite.
XGeoVector* XShapefile::ReadShape(const ContentStart& start, int32_t type, int32_t index,
                                  uint64_t content_start, uint64_t content_bytes) {
  const unsigned char* b = start.bytes;
  const std::size_t n = start.size;
  if (IsPointType(type)) {
    double x = 0, y = 0, z = 0;
    if (content_bytes < (type == 11 ? 28u : 20u)) return nullptr;
    if (!TakeLE(b, n, 4, x) || !TakeLE(b, n, 12, y) || !std::isfinite(x) || !std::isfinite(y))
      return nullptr;
    if (type == 11 && !TakeLE(b, n, 20, z)) return nullptr;
    double m = std::numeric_limits<double>::quiet_NaN();  // none
    const std::size_t at = PointMeasureOffset(type);
    if (type != 1 && content_bytes >= at + 8 && !TakeLE(b, n, at, m)) return nullptr;
    XGeoVector* f = nullptr;
    if (IsNoMeasure(m)) {
      f = MakeFeature(type, this, index);
    } else if (type == 11) {
      f = MakePoint<XShapefilePointZM>(this, index);
      static_cast<XShapefilePointZM*>(f)->m = m;
    } else {
      f = MakePoint<XShapefilePointM>(this, index);
      static_cast<XShapefilePointM*>(f)->m = m;
    }
    if (type == 11) static_cast<XShapefilePoint3D*>(f)->z = z;
    f->frame = XFrame(x, y, x, y);
    return f;
  }
  XFrame box;
  uint32_t nb_part = 0;
  uint32_t nb_pt = 0;
  const bool poly = IsPolyType(type);
  if (content_bytes < (poly ? 44u : 40u) || !TakeLE(b, n, 4, box.xmin) ||
      !TakeLE(b, n, 12, box.ymin) || !TakeLE(b, n, 20, box.xmax) || !TakeLE(b, n, 28, box.ymax) ||
      !IsFinite(box))
    return nullptr;
  if (poly && !TakeLE(b, n, 36, nb_part)) return nullptr;
  if (!TakeLE(b, n, poly ? 40 : 36, nb_pt)) return nullptr;
  if (BytesNeeded(type, nb_part, nb_pt) > content_bytes) return nullptr;
  const uint64_t offset = content_start + (poly ? 44 : 40);
  if (offset > std::numeric_limits<uint32_t>::max()) return nullptr;
  XGeoVector* f = nullptr;
  if (type == 18) {
    f = MakeLazy<XShapefileMPoint3D>(this, index, offset, nb_part, nb_pt);
  } else if (!poly) {
    f = MakeLazy<XShapefileMPoint2D>(this, index, offset, nb_part, nb_pt);
  } else {
    f = MakePolyFeature(type, this, index, offset, nb_part, nb_pt);
  }
  f->frame = box;
  // Measures are there when the record holds their range and one per vertex.
  const uint64_t with_m = BytesNeeded(type, nb_part, nb_pt) + 16 + 8 * uint64_t{nb_pt};
  if (MayHaveM(type) && content_bytes >= with_m)
    dynamic_cast<XShapefileVector*>(f)->measured = true;
  return f;
}

std::string XShapefile::ChangedFile() const {
  if (file_.Changed()) return path_;
  if (table_ != nullptr && table_->Changed()) return table_->Name();
  return std::string();
}

bool XShapefile::OpenTable() {
  if (table_ != nullptr) return true;
  auto table = std::make_unique<XDBaseFile>();
  // Looked up once: a file without a table is asked again for every feature.
  if (dbf_path_.empty()) dbf_path_ = FindCompanionFile(path_, ".dbf");
  table->SetHoldLimit(hold_limit_);
  if (!table->Open(dbf_path_)) return false;
  table_ = std::move(table);
  std::ifstream cpg(FindCompanionFile(path_, ".cpg"));
  std::string word;
  if (cpg >> word && (word == "UTF-8" || word == "utf-8")) SetUtf8(true);
  SetCharset(TableCharset());
  return true;
}

std::string XShapefile::TableCharset() const {
  // The code page file is what GIS tools write today and wins; the language
  // driver byte is the older way and often left at 0.
  // Only the first line counts, and no code page name is longer than this.
  constexpr std::size_t kCodePageBytes = 64;
  std::ifstream cpg(FindCompanionFile(path_, ".cpg"), std::ios::binary);
  char bytes[kCodePageBytes] = {};
  cpg.read(bytes, kCodePageBytes);
  std::string line(bytes, static_cast<std::size_t>(cpg.gcount()));
  line = line.substr(0, line.find_first_of("\r\n"));
  const std::string charset = CharsetOfCodePage(line);
  if (!charset.empty()) return charset;
  return table_ != nullptr ? CharsetOfLanguageDriver(table_->Header().language_driver)
                           : std::string();
}

bool ShapefileHasTable(const std::string& path) {
  XDBaseFile table;
  return table.Open(FindCompanionFile(path, ".dbf"));
}

uint32_t DBaseAttributType(XDBaseFieldKind kind) {
  switch (kind) {
    case XDBaseFieldKind::N:
      return ATTR_NUMERIC_N;
    case XDBaseFieldKind::F:
      return ATTR_NUMERIC_F;
    case XDBaseFieldKind::I2:
      return ATTR_INT16;
    case XDBaseFieldKind::I4:
      return ATTR_INT32;
    case XDBaseFieldKind::R8:
      return ATTR_DOUBLE;
    default:
      return ATTR_STRING;
  }
}

std::vector<XGeoAttribut> XShapefile::TableAttributes() const {
  std::vector<XGeoAttribut> attributes;
  if (table_ == nullptr) return attributes;
  for (const XDBaseFieldDescriptor& field : table_->Fields()) {
    attributes.emplace_back(field.name, field.name, std::string(), DBaseAttributType(field.kind),
                            field.length, field.dec_count);
  }
  return attributes;
}
