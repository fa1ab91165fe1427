// SPDX-License-Identifier: MIT
#include "xgeo/formats/XMifMid.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include "xgeo/core/XPath.h"
#include "xgeo/core/XText.h"
#include "xgeo/core/XTextEncoding.h"
#include "xgeo/formats/XMifMidRead.h"
#include "xgeo/formats/XMifMidVector.h"

XMifMid::~XMifMid() = default;

namespace {

// What the walk learnt of a pline, a region or a multipoint: only what was
// actually read counts, so that counts never exceed the data of the file.
struct ShapeScan {
  uint32_t nb_part = 0;
  uint32_t nb_pt = 0;
  XFrame frame;
};

bool ScanPairs(std::istream& in, uint32_t n, ShapeScan& s) {
  for (uint32_t i = 0; i < n; ++i) {
    double x = 0;
    double y = 0;
    if (!ReadMifPair(in, x, y)) return false;
    s.frame += XPt2D(x, y);
    ++s.nb_pt;
  }
  return true;
}

bool ScanSections(std::istream& in, uint32_t sections, ShapeScan& s) {
  for (uint32_t k = 0; k < sections; ++k) {
    uint32_t n = 0;
    if (!ReadMifCount(in, n)) return false;
    ++s.nb_part;
    if (!ScanPairs(in, n, s)) return false;
  }
  return true;
}

// After "pline": either "multiple k" or the first section's vertex count,
// which is then read again as a number. Returns the section count.
uint32_t ReadPlineHead(std::istream& in, char next) {
  if (next == '\n' || next == '\r') return 1;
  const std::streampos mark = in.tellg();
  std::string word;
  if (ReadMifWord(in, word) && TextToLower(word) == "multiple") {
    uint32_t k = 0;
    if (!ReadMifCount(in, k)) return 0;
    return k;
  }
  in.clear();
  in.seekg(mark);
  return 1;
}

// False only when the line is beyond the bound.
bool SkipLine(std::istream& in) {
  return ReadMifLine(in, nullptr) != MifLine::TooLong;
}

bool IsObjectKeyword(const std::string& w) {
  static const char* const kObjects[] = {"point",   "line",       "pline",      "region",
                                         "arc",     "text",       "rect",       "roundrect",
                                         "ellipse", "multipoint", "collection", "none"};
  for (const char* k : kObjects) {
    if (w == k) return true;
  }
  return false;
}

// The parts a collection announces (regions, plines, multipoints, and the
// lines and points some writers put there) belong to it: they are read here
// and make no feature. A top-level object keyword before all parts came ends
// the collection early (the keyword is read again as the next object).
void SkipCollection(std::istream& in, uint32_t parts) {
  uint32_t done = 0;
  while (done < parts && in.good()) {
    const std::streampos mark = in.tellg();
    std::string word;
    if (!ReadMifWord(in, word)) return;
    const std::string w = TextToLower(word);
    char next = '\0';
    ShapeScan s;
    if (w == "region") {
      uint32_t k = 0;
      if (!ReadMifCount(in, k) || !ScanSections(in, k, s)) return;
      ++done;
    } else if (w == "pline") {
      if (!in.get(next)) return;
      const uint32_t k = ReadPlineHead(in, next);
      if (!in || !ScanSections(in, k, s)) return;
      ++done;
    } else if (w == "multipoint") {
      uint32_t n = 0;
      if (!ReadMifCount(in, n) || !ScanPairs(in, n, s)) return;
      ++done;
    } else if (w == "line" || w == "point") {
      // Written as parts by some tools (GDAL reads them so).
      if (!ScanPairs(in, w == "line" ? 2 : 1, s)) return;
      ++done;
    } else if (IsObjectKeyword(w)) {
      in.seekg(mark);
      return;
    } else if (!SkipLine(in)) {
      return;
    }
  }
}

template <class F>
F* NewFeature(XMifMid* map, int32_t row) {
  auto* f = map->PlaceFeature<F>();
  f->map = map;
  f->row_index = row;
  return f;
}

bool OffsetFits(std::streampos pos) {
  return pos >= 0 && static_cast<unsigned long long>(pos) <= std::numeric_limits<uint32_t>::max();
}

template <class Shape>
void FillShape(Shape& shape, const ShapeScan& s, std::streampos at) {
  shape.geom_offset = static_cast<uint32_t>(at);
  shape.nb_part = s.nb_part;
  shape.nb_pt = s.nb_pt;
  shape.frame = s.frame;
}

}  // namespace

std::string XMifMid::ChangedFile() const {
  if (mif_.changed()) return path_;
  XFileIdentity now;
  if (mid_seen_ && (!XFileIdentity::Of(mid_path_, now) || now != mid_identity_)) return mid_path_;
  return std::string();
}

bool XMifMid::Open(const std::string& path) {
  path_ = path;
  mid_path_ = FindCompanionFile(path, ".mid");
  mid_seen_ = XFileIdentity::Of(mid_path_, mid_identity_);
  SetName(PathFileName(path));
  mif_.open(path, std::ios::in | std::ios::binary);
  if (!mif_.is_open()) return false;
  if (!ReadHeader()) return false;
  SetFrame(XFrame());
  // A line beyond the bound is no MIF: the file is refused rather than read
  // in part.
  if (!WalkObjects()) return false;
  mif_.clear();
  return RowsMatchObjects();
}

// A .mid with more or fewer rows than the .mif has objects gives every
// object after the place they part another's attributes: refused, naming
// that place (the first damaged object, where the walk had to resume, or
// the first object past the shorter count).
bool XMifMid::RowsMatchObjects() {
  if (!row_check_ || column_names_.empty()) return true;
  const int32_t rows = CountRows();
  // An empty .mid, as a missing one, gives no attribute to any object.
  if (rows <= 0 || rows == object_count_) return true;
  const int32_t parted = first_damaged_ >= 0 ? first_damaged_ : std::min(rows, object_count_);
  problem_ = "Le fichier " + mid_path_ + " a " + std::to_string(rows) + " lignes pour " +
             std::to_string(object_count_) + " objets dans " + path_ +
             " : les attributs ne suivent plus les objets a partir du " +
             std::to_string(parted + 1) + "e objet";
  return false;
}

bool XMifMid::ReadHeader() {
  std::string word;
  while (ReadMifWord(mif_, word)) {
    const std::string key = TextToLower(word);
    if (key == "data") return true;
    if (key == "version") {
      mif_ >> version_;
    } else if (key == "delimiter") {
      std::string quoted;
      if (ReadMifWord(mif_, quoted) && quoted.size() > 2) delimiter_ = quoted[1];
    } else if (key == "columns") {
      if (!ReadColumns()) return false;
    } else if (key == "charset" && mif_.peek() != '\n') {
      if (!ReadCharset()) return false;
    } else {
      // A skipped clause with nothing after its keyword ends the header.
      if (mif_.peek() == '\n' || !SkipLine(mif_)) return false;
    }
  }
  return false;
}

// Charset "name": the rest of the line, the name between its quotes.
bool XMifMid::ReadCharset() {
  std::string line;
  if (ReadMifLine(mif_, &line) != MifLine::Read) return false;
  const std::size_t open = line.find('"');
  const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
  if (close != std::string::npos)
    SetCharset(CharsetOfMifClause(line.substr(open + 1, close - open - 1)));
  return true;
}

// Column lines: the name, the type word, then the rest of the line appended
// unchanged (so "NOM Char (40)" gives the type text "Char (40)").
bool XMifMid::ReadColumns() {
  uint16_t count = 0;
  if (!(mif_ >> count)) return false;
  column_names_.clear();
  column_types_.clear();
  // Grown as lines arrive: the declared count allocates nothing.
  for (uint16_t i = 0; i < count; ++i) {
    std::string name;
    std::string type;
    std::string rest;
    if (!ReadMifWord(mif_, name) || !ReadMifWord(mif_, type)) return false;
    if (ReadMifLine(mif_, &rest) == MifLine::TooLong) return false;
    column_names_.push_back(name);
    column_types_.push_back(type + rest);
  }
  return true;
}

bool XMifMid::WalkObjects() {
  for (;;) {
    std::string word;
    char next = '\0';
    if (!ReadMifWord(mif_, word)) return true;
    const std::streampos after_word = mif_.tellg();
    mif_.get(next);
    if (!mif_.good()) return true;
    switch (ReadObject(TextToLower(word), next)) {
      case ObjectRead::Done:
        break;
      case ObjectRead::Damaged:
        if (first_damaged_ < 0) first_damaged_ = object_count_ - 1;
        if (!SkipToNextObject(after_word)) return false;
        break;
      case ObjectRead::TooLong:
        return false;
      case ObjectRead::Last:
        return true;
    }
  }
}

// After an object whose numbers could not all be read: the walk goes on at
// the next line that starts with an object keyword, so that one bad number
// costs one object, not the rest of the layer. The object's own line is
// always passed, so the walk moves on.
bool XMifMid::SkipToNextObject(std::streampos after_word) {
  mif_.clear();
  mif_.seekg(after_word);
  if (!SkipLine(mif_)) return false;
  std::string line;
  for (;;) {
    const std::streampos line_start = mif_.tellg();
    const MifLine got = ReadMifLine(mif_, &line);
    if (got == MifLine::TooLong) return false;
    if (got == MifLine::End) return true;
    const auto first = line.find_first_not_of(" \t");
    const auto last = line.find_first_of(" \t", first);
    if (first != std::string::npos &&
        IsObjectKeyword(TextToLower(line.substr(first, last - first)))) {
      mif_.clear();
      mif_.seekg(line_start);
      return true;
    }
  }
}

// Reads one word's object (or skips a clause).
XMifMid::ObjectRead XMifMid::ReadObject(const std::string& w, char next) {
  if (!IsObjectKeyword(w)) {
    if (next != '\n' && next != '\r' && !SkipLine(mif_)) return ObjectRead::TooLong;
    return ObjectRead::Done;
  }
  if (object_count_ == std::numeric_limits<int32_t>::max()) return ObjectRead::Last;
  const int32_t row = object_count_++;
  if (w == "point") return ReadPoint(row);
  if (w == "line") return ReadLine(row);
  if (w == "pline" || w == "region") return ReadShape(w == "region", next, row);
  if (w == "multipoint") return ReadMultiPoint(row);
  if (w == "none" && geometryless_kept_) {
    // Its row kept in its place; the feature loads nothing.
    auto* none = NewFeature<XMifMidPoint2D>(this, row);
    none->unreadable = true;
    none->state |= STATE_NO_GEOMETRY;
    AppendFeature(none);
    return ObjectRead::Done;
  }
  if (w == "collection") {
    uint32_t parts = 0;
    if (!ReadMifCount(mif_, parts)) return ObjectRead::Damaged;
    SkipCollection(mif_, parts);
    return ObjectRead::Done;
  }
  if (w != "none" && next != '\n' && next != '\r' && !SkipLine(mif_)) return ObjectRead::TooLong;
  // Arc, text, rect, roundrect, ellipse: their lines are passed over one by
  // one (numbers are never keywords).
  return ObjectRead::Done;
}

// A feature whose object could not be read keeps its row (the .mid stays in
// step) and fails every load: the programs report it by their loading rules
// and never see its numbers. A pline or region keeps the counts and frame of
// what was read of it, as the programs' selections go by them.
template <class F>
XMifMid::ObjectRead XMifMid::Keep(F* feature, bool read) {
  feature->unreadable = !read;
  AppendFeature(feature);
  frame += feature->frame;
  return read ? ObjectRead::Done : ObjectRead::Damaged;
}

XMifMid::ObjectRead XMifMid::ReadPoint(int32_t row) {
  double x = 0;
  double y = 0;
  const bool read = ReadMifPair(mif_, x, y);
  auto* point = NewFeature<XMifMidPoint2D>(this, row);
  if (read) point->frame = XFrame(x, y, x, y);
  return Keep(point, read);
}

XMifMid::ObjectRead XMifMid::ReadLine(int32_t row) {
  const std::streampos at = mif_.tellg();
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  const bool read = OffsetFits(at) && ReadMifPair(mif_, x1, y1) && ReadMifPair(mif_, x2, y2);
  auto* line = NewFeature<XMifMidLine2D>(this, row);
  line->geom_offset = read ? static_cast<uint32_t>(at) : 0;
  line->nb_pt = 2;
  if (read)
    line->frame = XFrame(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  return Keep(line, read);
}

XMifMid::ObjectRead XMifMid::ReadShape(bool region, char next, int32_t row) {
  ShapeScan s;
  std::streampos at = mif_.tellg();
  uint32_t sections = 0;
  bool read = false;
  if (region) {
    read = ReadMifCount(mif_, sections);
  } else {
    sections = ReadPlineHead(mif_, next);
    at = mif_.tellg();
    read = static_cast<bool>(mif_);
  }
  read = read && OffsetFits(at) && ScanSections(mif_, sections, s);
  if (region) {
    auto* shape = NewFeature<XMifMidMPoly2D>(this, row);
    FillShape(*shape, s, read ? at : std::streampos(0));
    return Keep(shape, read);
  }
  auto* shape = NewFeature<XMifMidMLine2D>(this, row);
  FillShape(*shape, s, read ? at : std::streampos(0));
  return Keep(shape, read);
}

// "MULTIPOINT n", then n pairs (a point a line as MapInfo and GDAL write
// them; any white space between the numbers reads). The feature keeps the
// points actually read: a count beyond them damages the object, never
// sizes anything.
XMifMid::ObjectRead XMifMid::ReadMultiPoint(int32_t row) {
  ShapeScan s;
  // The walk has taken the character after the keyword; the count follows.
  const std::streampos at = mif_.tellg();
  uint32_t n = 0;
  const bool read = OffsetFits(at) && ReadMifCount(mif_, n) && ScanPairs(mif_, n, s) && s.nb_pt > 0;
  auto* points = NewFeature<XMifMidMPoint2D>(this, row);
  points->geom_offset = read ? static_cast<uint32_t>(at) : 0;
  points->nb_pt = s.nb_pt;
  points->frame = s.frame;
  return Keep(points, read);
}

XGeoAttribut MifColumnAttribut(const std::string& name, const std::string& type_text) {
  uint32_t type = ATTR_STRING;
  int width = 20;
  int decimals = 0;
  auto starts = [&type_text](const char* a, const char* b) {
    return type_text.rfind(a, 0) == 0 || type_text.rfind(b, 0) == 0;
  };
  const auto paren = type_text.find('(');
  if (type_text == "integer" || type_text == "Integer") {
    type = ATTR_INT32;
  } else if (type_text == "smallint" || type_text == "Smallint") {
    type = ATTR_INT16;
  } else if (type_text == "float" || type_text == "Float") {
    type = ATTR_DOUBLE;
  } else if (starts("decimal", "Decimal") && paren != std::string::npos) {
    type = ATTR_NUMERIC_N;
    std::sscanf(type_text.c_str() + paren + 1, "%d", &width);
    const auto comma = type_text.find(',');
    if (comma != std::string::npos) std::sscanf(type_text.c_str() + comma + 1, "%d", &decimals);
  } else if (starts("char", "Char") && paren != std::string::npos) {
    std::sscanf(type_text.c_str() + paren + 1, "%d", &width);
  }
  return XGeoAttribut(name, name, std::string(), type, static_cast<uint32_t>(width),
                      static_cast<uint8_t>(decimals));
}

std::vector<XGeoAttribut> XMifMid::ColumnAttributes() const {
  std::vector<XGeoAttribut> attributes;
  for (std::size_t i = 0; i < column_names_.size(); ++i)
    attributes.push_back(MifColumnAttribut(column_names_[i], column_types_[i]));
  return attributes;
}
