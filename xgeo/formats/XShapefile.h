// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "xgeo/core/XFile.h"
#include "xgeo/formats/XDBaseFile.h"
#include "xgeo/model/XGeoAttribut.h"
#include "xgeo/model/XGeoMap.h"
#include "xgeo/model/XGeoVector.h"

// The 100-byte header of a .shp file.
struct XShapefileHeader {
  int32_t file_code = 0;
  int32_t unused[5] = {0, 0, 0, 0, 0};
  int32_t file_length = 0;  // in 16-bit words
  int32_t version = 0;
  int32_t shape_type = 0;
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0, zmin = 0, zmax = 0, mmin = 0, mmax = 0;
};

// A generic feature able to hold any shape type; made by the map's factory.
class XShapefileRecord : public XGeoVector {
 public:
  XShapefileRecord() = default;
  ~XShapefileRecord() override;

  // The shorter description page of a shapefile record, by its shape type.
  bool WriteHtml(std::ostream* out) override;

  int32_t shape_type = 0;
};

// The map of one .shp file. Open walks every record once and keeps, per
// shape, its frame, counts and the offset of its arrays; the arrays are read
// when a feature is loaded. Attributes come from the .dbf beside the file.
// A damaged record is a feature that cannot be loaded; only a damaged file
// header fails Open.
class XShapefile : public XGeoMap {
 public:
  XShapefile() = default;
  ~XShapefile() override;

  // Files up to limit bytes are held in memory, larger ones read through a
  // bounded buffer (XFileBuf); set before Open.
  void SetHoldLimit(std::size_t limit) { hold_limit_ = limit; }
  // Before Open: a null record makes a feature (STATE_NO_GEOMETRY).
  void SetGeometrylessKept(bool kept) { geometryless_kept_ = kept; }
  [[nodiscard]] bool Open(const std::string& path);
  // Opens the dBASE table once (and reads the code page file); true when the
  // map has a table.
  [[nodiscard]] bool OpenTable();
  // One attribute per field of the table, in order (empty without a table).
  std::vector<XGeoAttribut> TableAttributes() const;

  double Xmin() const override { return header_.xmin; }
  double Xmax() const override { return header_.xmax; }
  double Ymin() const override { return header_.ymin; }
  double Ymax() const override { return header_.ymax; }
  double Zmin() const override { return header_.zmin; }
  double Zmax() const override { return header_.zmax; }

  virtual std::unique_ptr<XShapefileRecord> NewRecord();

  const std::string& Path() const { return path_; }
  // Records the walk found in the .shp, null records included.
  uint32_t RecordSlots() const { return record_slots_; }
  const XShapefileHeader& Header() const { return header_; }
  XFile& File() { return file_; }
  XDBaseFile* Table() const { return table_.get(); }
  std::string ChangedFile() const override;

 private:
  bool ReadHeader(std::istream& in);
  // The charset of the table: its code page file, else its language driver.
  std::string TableCharset() const;
  void WalkRecords(std::istream& in, uint64_t file_size);
  // The first bytes of a record's content, as read: its type, box and
  // counts lie within them.
  struct ContentStart {
    const unsigned char* bytes;
    std::size_t size;
  };
  // cut: the record runs past the end of the file (content_bytes is what
  // the file holds of it).
  void ReadContent(const ContentStart& start, int32_t index, uint64_t content_start,
                   uint64_t content_bytes, bool cut);
  XGeoVector* ReadShape(const ContentStart& start, int32_t type, int32_t index,
                        uint64_t content_start, uint64_t content_bytes);

  std::string path_;
  std::string dbf_path_;  // the table found beside path_, once looked up
  XShapefileHeader header_;
  XFile file_;
  std::unique_ptr<XDBaseFile> table_;
  uint32_t record_slots_ = 0;
  std::size_t hold_limit_ = XFileMapping::kCopyLimit;
  bool geometryless_kept_ = false;
};

// True when the shapefile at path has a dBASE table that opens (found
// whatever the case of its extension). Without one, every feature of the
// file has no attribute: a link attribute can never be found in it.
[[nodiscard]] bool ShapefileHasTable(const std::string& path);

// Attribute type (schema code) of a dBASE field kind.
uint32_t DBaseAttributType(XDBaseFieldKind kind);
