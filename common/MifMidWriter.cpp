#include "common/MifMidWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iomanip>
#include <ios>
#include <set>

#include "common/FixedNumber.h"
#include "xgeo/projections/XProjectionCatalog.h"

namespace {

constexpr const char* kEol = "\r\n";
// Degrees need more decimals than metres for the same precision on the ground.
constexpr int kGeographicDecimals = 6;
constexpr int kProjectedDecimals = 2;

bool IsNameByte(unsigned char c) {
  return c >= 0x80 || std::isalnum(c) != 0 || c == '_';
}

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string ValidName(const std::string& name, std::size_t position) {
  std::string valid;
  for (const char c : name)
    valid.push_back(IsNameByte(static_cast<unsigned char>(c)) ? c : '_');
  if (valid.empty()) valid = "COL" + std::to_string(position + 1);
  return valid;
}

}  // namespace

bool AllFinite(const std::vector<XPt2D>& points) {
  return std::all_of(points.begin(), points.end(),
                     [](const XPt2D& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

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
    : mif_(mif), mid_(mid), projection_(projection) {
  mif_ << std::fixed
       << std::setprecision(projection == PROJECTION_GEOGRAPHIC ? kGeographicDecimals
                                                                : kProjectedDecimals);
}

void MifMidWriter::AddCounts(const MifMidWriter& other) {
  changed_values_ += other.changed_values_;
  emptied_objects_ += other.emptied_objects_;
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

void MifMidWriter::WritePoint(const XPt2D& p) {
  WriteFixed(mif_, p.x);
  mif_ << ' ';
  WriteFixed(mif_, p.y);
  mif_ << kEol;
}

void MifMidWriter::WriteEmpty(MifObject kind) {
  ++emptied_objects_;
  // A region without rings keeps the region pairs of the parcel files in
  // step; anything else has MapInfo's object without geometry.
  if (kind == MifObject::kRegion) {
    mif_ << "REGION 0" << kEol;
  } else {
    mif_ << "NONE" << kEol;
    last_object_none_ = true;
  }
}

bool MifMidWriter::WriteObject(MifObject kind, const std::vector<XPt2D>& points,
                               const std::vector<std::size_t>& part_sizes) {
  last_object_none_ = false;
  if (protection_ && (!AllFinite(points) || (kind == MifObject::kPoint && points.empty()))) {
    WriteEmpty(kind);
    return Good();
  }
  if (kind == MifObject::kPoint) {
    mif_ << "POINT ";
    WritePoint(points.empty() ? XPt2D() : points.front());
    return Good();
  }
  if (kind == MifObject::kRegion) {
    mif_ << "REGION " << part_sizes.size() << kEol;
  } else if (part_sizes.size() < 2) {
    mif_ << "PLINE" << kEol;
  } else {
    mif_ << "PLINE MULTIPLE " << part_sizes.size() << kEol;
  }
  std::size_t next = 0;
  for (const std::size_t size : part_sizes) {
    const std::size_t count = std::min(size, points.size() - next);
    mif_ << count << kEol;
    for (const std::size_t end = next + count; next < end; ++next)
      WritePoint(points[next]);
  }
  return Good();
}

bool MifMidWriter::WriteSymbol(uint32_t shape, uint32_t color, unsigned size) {
  if (last_object_none_) return Good();
  mif_ << "\tSYMBOL (" << shape << ", " << color << ", " << size << ")" << kEol;
  return Good();
}

bool MifMidWriter::WritePen(unsigned width, uint32_t pattern, uint32_t color) {
  if (last_object_none_) return Good();
  mif_ << "\tPEN (" << width << ", " << pattern << ", " << color << ")" << kEol;
  return Good();
}

bool MifMidWriter::WriteBrush(uint32_t pattern, uint32_t fore_color, uint32_t back_color) {
  if (last_object_none_) return Good();
  mif_ << "\tBRUSH (" << pattern << ", " << fore_color << ", " << back_color << ")" << kEol;
  return Good();
}

void MifMidWriter::WriteValue(const std::string& value) {
  if (!protection_ || value.find_first_of("\t\r\n\"") == std::string::npos) {
    mid_ << value;
    return;
  }
  clean_ = value;
  bool changed = false;
  for (char& c : clean_) {
    if (c == '\t' || c == '\r' || c == '\n') {
      c = ' ';
      changed = true;
    }
  }
  if (changed) ++changed_values_;
  if (clean_.find('"') == std::string::npos) {
    mid_ << clean_;
    return;
  }
  // A quoted value, its quotes doubled, reads back as written.
  mid_ << '"';
  for (const char c : clean_) {
    if (c == '"') mid_ << '"';
    mid_ << c;
  }
  mid_ << '"';
}

bool MifMidWriter::WriteRow(const std::vector<std::string>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) mid_ << '\t';
    WriteValue(values[i]);
  }
  mid_ << kEol;
  return Good();
}
