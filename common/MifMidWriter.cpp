// SPDX-License-Identifier: MIT
#include "common/MifMidWriter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <ios>
#include <limits>
#include <locale>
#include <set>
#include <sstream>

#include "common/FixedNumber.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

constexpr const char* kEol = "\r\n";
// Degrees need more decimals than metres for the same precision on the ground.
constexpr int kGeographicDecimals = 6;
constexpr int kProjectedDecimals = 2;

// Bytes from 0x80 up are accepted untouched, so accented letters survive in single-byte and
// multi-byte character sets alike.
bool IsNameByte(unsigned char c) {
  return c >= 0x80 || std::isalnum(c) != 0 || c == '_';
}

std::string Lower(std::string text) {
  // The cast to unsigned char matters: tolower is undefined for negative values, which accented
  // bytes are where char is signed.
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Replaces byte for byte: "Nom rue" becomes "Nom_rue". An empty name takes its place in the table,
// counted from 1, so the third column becomes "COL3".
std::string ValidName(const std::string& name, std::size_t position) {
  std::string valid;
  for (const char c : name)
    valid.push_back(IsNameByte(static_cast<unsigned char>(c)) ? c : '_');
  if (valid.empty()) valid = "COL" + std::to_string(position + 1);
  return valid;
}

// Tabs and line ends made spaces: a MID row is a line of tab-separated
// values. True when one was.
bool SpaceBreaks(std::string& value) {
  bool changed = false;
  for (char& c : value) {
    if (c == '\t' || c == '\r' || c == '\n') {
      c = ' ';
      changed = true;
    }
  }
  return changed;
}

}  // namespace

bool AllFinite(const std::vector<XPt2D>& points) {
  return std::all_of(points.begin(), points.end(),
                     [](const XPt2D& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// Earlier columns keep their names and later ones give way. "A", "a", "A_2" become "A", "a_2",
// "A_2_2": the second takes the suffix, and the third then collides with it when case is ignored.
std::vector<std::string> ValidMifNames(const std::vector<std::string>& names) {
  std::vector<std::string> valid;
  std::set<std::string> taken;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string base = ValidName(names[i], i);
    std::string name = base;
    for (int suffix = 2; taken.count(Lower(name)) != 0; ++suffix)
      name = base + "_" + std::to_string(suffix);
    taken.insert(Lower(name));
    valid.push_back(name);
  }
  return valid;
}

MifMidWriter::MifMidWriter(std::ostream& mif, std::ostream& mid, int32_t projection)
    : mif_(mif),
      mid_(mid),
      projection_(projection),
      decimals_(projection == PROJECTION_GEOGRAPHIC ? kGeographicDecimals : kProjectedDecimals) {
  mif_ << std::fixed << std::setprecision(decimals_);
}

// The other writer's counts go back to zero, so calling this again after its next batch does not
// add the same ones twice. Renamed columns are not carried over.
void MifMidWriter::TakeCounts(MifMidWriter& other) {
  changed_values_ += other.changed_values_;
  emptied_objects_ += other.emptied_objects_;
  other.changed_values_ = 0;
  other.emptied_objects_ = 0;
}

bool MifMidWriter::WriteHeader() {
  mif_ << "VERSION 300" << kEol;
  mif_ << "Charset \"" << charset_ << "\"" << kEol;
  mif_ << ProjectionCoordSys(projection_) << kEol;
  return Good();
}

bool MifMidWriter::WriteColumns(const std::vector<MifColumn>& columns) {
  std::vector<std::string> names;
  for (const MifColumn& column : columns)
    names.push_back(column.name);
  if (protection_) {
    const std::vector<std::string> valid = ValidMifNames(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Records the change before the names are replaced, since the caller's warnings quote both
      // forms.
      if (valid[i] != names[i]) renamed_columns_.push_back(names[i] + " -> " + valid[i]);
    }
    names = valid;
  }
  mif_ << "COLUMNS " << columns.size() << kEol;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    mif_ << names[i];
    if (!columns[i].type.empty()) mif_ << ' ' << columns[i].type;
    mif_ << kEol;
  }
  mif_ << "DATA" << kEol;
  return Good();
}

// The result covers both streams: a MIF write also returns false once the MID has failed.
bool MifMidWriter::WriteText(std::ostream& out) {
  out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  text_.clear();
  return Good();
}

void MifMidWriter::AppendNumber(double v) {
  // The usual path skips the stream; only infinities and NaN, which protection keeps out of
  // objects, reach the slower one below.
  if (std::isfinite(v)) {
    AppendFixed(text_, v, decimals_);
    return;
  }
  // As the stream writes what is not a number (files written unprotected).
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(decimals_) << v;
  text_ += out.str();
}

double MifMidWriter::WrittenCoordinate(double v) const {
  if (!std::isfinite(v)) return v;
  std::string text;
  AppendFixed(text, v, decimals_);
  double read = v;
  (void)std::from_chars(text.data(), text.data() + text.size(), read);
  return read;
}

std::string MifMidWriter::WrittenValue(const std::string& value) const {
  std::string written = value;
  if (protection_) (void)SpaceBreaks(written);
  return written;
}

void MifMidWriter::AppendCount(std::size_t n) {
  // digits10 is one less than the longest value can need, so 2 more leaves a spare character: 19 +
  // 2 = 21 for the 20 digits of a 64-bit count. No terminator is written, as the end pointer gives
  // the length.
  char buffer[std::numeric_limits<std::size_t>::digits10 + 2];
  text_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
}

void MifMidWriter::AppendPoint(const XPt2D& p) {
  // Both coordinates must be finite for the pair to be formatted in one call; otherwise each is
  // written by itself in the same layout.
  if (std::isfinite(p.x) && std::isfinite(p.y)) {
    AppendFixedPair(text_, "", p.x, " ", p.y, kEol, decimals_);
    return;
  }
  AppendNumber(p.x);
  text_ += ' ';
  AppendNumber(p.y);
  text_ += kEol;
}

void MifMidWriter::WriteEmpty(MifObject kind) {
  ++emptied_objects_;
  // A region without rings keeps the region pairs of the parcel files in
  // step; anything else has MapInfo's object without geometry.
  if (kind == MifObject::kRegion) {
    mif_ << "REGION 0" << kEol;
  } else {
    mif_ << "NONE" << kEol;
    // Makes the style calls that follow write nothing. It is not set for an empty region, whose
    // style lines are still written.
    last_object_none_ = true;
  }
}

bool MifMidWriter::WriteNone() {
  mif_ << "NONE" << kEol;
  last_object_none_ = true;
  return Good();
}

bool MifMidWriter::WriteObject(MifObject kind, const std::vector<XPt2D>& points,
                               const std::vector<std::size_t>& part_sizes) {
  last_object_none_ = false;
  const bool pointlike = kind == MifObject::kPoint || kind == MifObject::kMultiPoint;
  if (protection_ && (!AllFinite(points) || (pointlike && points.empty()))) {
    WriteEmpty(kind);
    return Good();
  }
  text_.clear();
  if (kind == MifObject::kPoint) {
    text_ += "POINT ";
    AppendPoint(points.empty() ? XPt2D() : points.front());
    return WriteText(mif_);
  }
  if (kind == MifObject::kMultiPoint) {
    text_ += "MULTIPOINT ";
    AppendCount(points.size());
    text_ += kEol;
    for (const XPt2D& p : points)
      AppendPoint(p);
    return WriteText(mif_);
  }
  if (kind == MifObject::kRegion) {
    text_ += "REGION ";
    AppendCount(part_sizes.size());
    text_ += kEol;
  } else if (part_sizes.size() < 2) {
    text_.append("PLINE").append(kEol);
  } else {
    text_ += "PLINE MULTIPLE ";
    AppendCount(part_sizes.size());
    text_ += kEol;
  }
  std::size_t next = 0;
  for (const std::size_t size : part_sizes) {
    const std::size_t count = std::min(size, points.size() - next);
    AppendCount(count);
    text_ += kEol;
    for (const std::size_t end = next + count; next < end; ++next)
      AppendPoint(points[next]);
  }
  return WriteText(mif_);
}

bool MifMidWriter::WriteStyle(const char* name, uint32_t a, uint32_t b, uint32_t c) {
  // Reports the stream state rather than a failure, so callers can send styles without knowing
  // that the object was emptied.
  if (last_object_none_) return Good();
  text_.clear();
  text_.append("\t").append(name).append(" (");
  AppendCount(a);
  text_ += ", ";
  AppendCount(b);
  text_ += ", ";
  AppendCount(c);
  text_.append(")").append(kEol);
  return WriteText(mif_);
}

bool MifMidWriter::WriteSymbol(uint32_t shape, uint32_t color, unsigned size) {
  return WriteStyle("SYMBOL", shape, color, size);
}

bool MifMidWriter::WritePen(unsigned width, uint32_t pattern, uint32_t color) {
  return WriteStyle("PEN", width, pattern, color);
}

bool MifMidWriter::WriteBrush(uint32_t pattern, uint32_t fore_color, uint32_t back_color) {
  return WriteStyle("BRUSH", pattern, fore_color, back_color);
}

void MifMidWriter::AppendValue(const std::string& value) {
  if (!protection_ || value.find_first_of("\t\r\n\"") == std::string::npos) {
    text_ += value;
    return;
  }
  clean_ = value;
  if (SpaceBreaks(clean_)) ++changed_values_;
  if (clean_.find('"') == std::string::npos) {
    text_ += clean_;
    return;
  }
  // A quoted value, its quotes doubled, reads back as written.
  text_ += '"';
  for (const char c : clean_) {
    if (c == '"') text_ += '"';
    text_ += c;
  }
  text_ += '"';
}

// The number of values is not checked against the columns; callers must supply them in the same
// order and number.
bool MifMidWriter::WriteRow(const std::vector<std::string>& values) {
  text_.clear();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text_ += '\t';
    AppendValue(values[i]);
  }
  text_ += kEol;
  return WriteText(mid_);
}
