// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "xgeo/core/XFileStream.h"
#include "xgeo/model/XGeoAttribut.h"
#include "xgeo/model/XGeoMap.h"

// The map of one MIF/MID pair. Open parses the header and walks the objects
// once, keeping per feature its frame, counts and the offset of its
// coordinates in the .mif; LoadGeom parses them again. Attribute rows are
// read from the .mid on demand, front to back, with a one-row cache.
//
// Every object of the .mif (point, line, pline, region, arc, text, rect,
// roundrect, ellipse, multipoint, collection, none) takes its .mid row in
// order, as every writer of the format does; only points, lines, plines,
// regions and multipoints make features (a collection's parts make none),
// and a feature's row index is the position of its object among all
// objects.
class XMifMid : public XGeoMap {
 public:
  XMifMid() = default;
  ~XMifMid() override;

  // A .mif up to limit bytes is held in memory, a larger one read through
  // a bounded buffer (XFileBuf); set before Open.
  void SetHoldLimit(std::size_t limit) { mif_.set_hold_limit(limit); }
  [[nodiscard]] bool Open(const std::string& path);
  // The .mif seen changed while read through its buffer, or the .mid (read
  // on demand, never held) no longer the file found at open.
  std::string ChangedFile() const override;
  // The .mif (the .mid is never held).
  void LetGoOfHeldFiles() override { mif_.let_go_of_copy(); }
  // Whether Open compares the .mid rows with the objects (by default).
  void SetRowCheck(bool check) { row_check_ = check; }
  // Before Open: an object NONE makes a feature (STATE_NO_GEOMETRY).
  void SetGeometrylessKept(bool kept) { geometryless_kept_ = kept; }
  // Replaces the list by column name, value, ... of row index.
  [[nodiscard]] bool ReadRow(int32_t index, std::vector<std::string>& list);
  // The row as ReadRow reads it, without touching the row cache.
  [[nodiscard]] bool PeekRow(int32_t index, std::vector<std::string>& list);
  // One attribute per column, by the column type table.
  std::vector<XGeoAttribut> ColumnAttributes() const;

  uint16_t Version() const { return version_; }
  char Delimiter() const { return delimiter_; }
  const std::vector<std::string>& ColumnNames() const { return column_names_; }
  const std::vector<std::string>& ColumnTypes() const { return column_types_; }
  const std::string& Path() const { return path_; }
  // Number of objects of the .mif, feature or not (one .mid row each).
  int32_t ObjectCount() const { return object_count_; }
  // Why Open failed when the file could be read but its parts disagree
  // (French, one line); empty otherwise.
  const std::string& Problem() const { return problem_; }
  // The .mif stream, for the features' LoadGeom.
  XFileStream& MifStream() { return mif_; }

 private:
  // How the walk goes on after an object: Damaged objects are features
  // that cannot be loaded, and the walk resumes at the next object.
  enum class ObjectRead { Done, Damaged, TooLong, Last };

  bool ReadHeader();
  bool ReadColumns();
  bool ReadCharset();
  // False when a line is beyond the bound.
  bool WalkObjects();
  bool SkipToNextObject(std::streampos after_word);
  ObjectRead ReadObject(const std::string& word, char next);
  ObjectRead ReadPoint(int32_t row);
  ObjectRead ReadLine(int32_t row);
  ObjectRead ReadShape(bool region, char next, int32_t row);
  ObjectRead ReadMultiPoint(int32_t row);
  template <class F>
  ObjectRead Keep(F* feature, bool read);
  bool ReadRowFromFile(int32_t index, std::vector<std::string>& list);
  // Rows of the .mid (-1 without one, or beyond the bound).
  int32_t CountRows();
  // False, with the problem said, when the .mid has not one row per object.
  bool RowsMatchObjects();
  void SplitRow(const std::string& line, std::vector<std::string>& list) const;

  uint16_t version_ = 0;
  std::vector<std::string> column_names_;
  std::vector<std::string> column_types_;
  char delimiter_ = '\t';
  std::string path_;
  std::string mid_path_;  // found beside path_ at open, whatever its case
  XFileIdentity mid_identity_;
  bool mid_seen_ = false;  // mid_identity_ taken at open
  XFileStream mif_;
  std::ifstream mid_;
  int32_t next_line_ = 0;
  // Rows from this one on lie beyond a .mid line longer than the bound.
  int32_t unreadable_from_row_ = std::numeric_limits<int32_t>::max();
  std::vector<std::string> row_cache_;
  int32_t row_cache_index_ = -1;
  int32_t object_count_ = 0;
  int32_t first_damaged_ = -1;  // the first object that could not be read
  std::string problem_;
  bool row_check_ = true;
  bool geometryless_kept_ = false;
};

// Schema type, width and decimals of a MIF column type text.
XGeoAttribut MifColumnAttribut(const std::string& name, const std::string& type_text);
