// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "xgeo/core/XPt2D.h"

// One attribute column of a MIF header: its name and its MapInfo type text
// ("char (40)", "Integer", "decimal (10,2)"...; empty for a name alone).
struct MifColumn {
  std::string name;
  std::string type;
};

// The MapInfo objects the programs write.
enum class MifObject { kPoint, kPline, kRegion, kMultiPoint };

// Writes a MIF/MID pair in the one layout both programs use: the header
// (version, character set, the CoordSys clause of a catalogue projection,
// columns), then objects in the MIF and their attribute rows in the MID.
// Coordinates are in fixed notation, 6 decimals for the geographic system
// (degrees) and 2 for every projection (metres). Lines end with CR LF on
// every platform. A feature is one WriteObject call, its style lines and one
// WriteRow call, so that callers may write whole features in any grouping.
//
// With protection on (the default) the writer never lets a value break the
// files: MID values lose their tabs and line ends (counted), values holding
// a double quote are quoted with the quote doubled, column names are made
// valid and unique, and an object with a non-finite coordinate is written as
// the empty object (counted). Off, everything is written as given, which
// reproduces the files of earlier versions byte for byte.
class MifMidWriter {
 public:
  static constexpr const char* kDefaultCharset = "WindowsLatin1";

  // The streams are not owned and must outlive the writer.
  MifMidWriter(std::ostream& mif, std::ostream& mid, int32_t projection);

  // The character set the header declares (before WriteHeader); the default
  // is what the programs have always declared.
  void SetCharset(const std::string& charset) { charset_ = charset; }
  void SetProtection(bool on) { protection_ = on; }
  bool Protection() const { return protection_; }

  // "VERSION 300", the Charset line and the CoordSys clause.
  [[nodiscard]] bool WriteHeader();
  // "COLUMNS n", one line per column, then "DATA".
  [[nodiscard]] bool WriteColumns(const std::vector<MifColumn>& columns);

  // One object: a point (the first point; none given is written as the
  // empty object), a multi-point of every point ("MULTIPOINT n", a point a
  // line, as MapInfo and GDAL read it; the part sizes are not used), or a
  // polyline or a region whose parts hold the given vertex counts, in order
  // (counts beyond the points are cut).
  [[nodiscard]] bool WriteObject(MifObject kind, const std::vector<XPt2D>& points,
                                 const std::vector<std::size_t>& part_sizes);
  // The object without geometry, "NONE", for a feature that could not be
  // read: its row still follows.
  [[nodiscard]] bool WriteNone();
  // Style lines of the last object; nothing after an empty "NONE" object,
  // which takes no style.
  [[nodiscard]] bool WriteSymbol(uint32_t shape, uint32_t color, unsigned size);
  [[nodiscard]] bool WritePen(unsigned width, uint32_t pattern, uint32_t color);
  [[nodiscard]] bool WriteBrush(uint32_t pattern, uint32_t fore_color, uint32_t back_color);

  // One MID line: the values separated by tabs.
  [[nodiscard]] bool WriteRow(const std::vector<std::string>& values);

  // What a reader of these files gets back of a coordinate written (v in
  // the fixed notation of the header's system, read as the nearest double)
  // and of a value (its tabs and line ends made spaces, protection on), so
  // that a copy of the records in another format holds the same data.
  double WrittenCoordinate(double v) const;
  std::string WrittenValue(const std::string& value) const;

  // False once a write to either stream has failed.
  bool Good() const { return mif_.good() && mid_.good(); }

  // Values whose tabs or line ends were replaced by a space.
  std::size_t ChangedValues() const { return changed_values_; }
  // Objects written empty because of a non-finite coordinate.
  std::size_t EmptiedObjects() const { return emptied_objects_; }
  // Moves here the counts of a writer that formatted records of the same
  // files elsewhere (another thread's text, appended to these streams).
  void TakeCounts(MifMidWriter& other);
  // "old -> new" for every column name that had to change.
  const std::vector<std::string>& RenamedColumns() const { return renamed_columns_; }

 private:
  // Each object, style line and row is made in text_, then written at once:
  // the stream's operators, called per number, cost more than the numbers.
  void AppendPoint(const XPt2D& p);
  void AppendNumber(double v);
  void AppendCount(std::size_t n);
  void AppendValue(const std::string& value);
  void WriteEmpty(MifObject kind);
  // "\tNAME (a, b, c)", nothing after an empty "NONE" object.
  bool WriteStyle(const char* name, uint32_t a, uint32_t b, uint32_t c);
  bool WriteText(std::ostream& out);

  std::ostream& mif_;  // not owned
  std::ostream& mid_;  // not owned
  int32_t projection_;
  std::string charset_ = kDefaultCharset;
  bool protection_ = true;
  bool last_object_none_ = false;
  std::size_t changed_values_ = 0;
  std::size_t emptied_objects_ = 0;
  std::vector<std::string> renamed_columns_;
  int decimals_;
  std::string clean_;  // reused between values
  std::string text_;   // reused between records
};

// True when every coordinate of points is finite.
bool AllFinite(const std::vector<XPt2D>& points);

// Column names MapInfo and GDAL accept: letters, digits, underscores (and
// bytes beyond ASCII), none empty, no two equal ignoring case. A name that
// already is one is kept as it is.
std::vector<std::string> ValidMifNames(const std::vector<std::string>& names);
