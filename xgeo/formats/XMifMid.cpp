#include "xgeo/formats/XMifMid.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include "xgeo/core/XPath.h"
#include "xgeo/core/XText.h"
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
  if (next == '\n') return 1;
  const std::streampos mark = in.tellg();
  std::string word;
  if (in >> word && TextToLower(word) == "multiple") {
    uint32_t k = 0;
    if (!ReadMifCount(in, k)) return 0;
    return k;
  }
  in.clear();
  in.seekg(mark);
  return 1;
}

void SkipLine(std::istream& in) {
  in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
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
    if (!(in >> word)) return;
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
    } else {
      SkipLine(in);
    }
  }
}

template <class F>
F* NewFeature(XMifMid* map, int32_t row) {
  auto* f = new F();
  f->map = map;
  f->row_index = row;
  return f;
}

bool OffsetFits(std::streampos pos) {
  return pos >= 0 && static_cast<unsigned long long>(pos) <= std::numeric_limits<uint32_t>::max();
}

}  // namespace

bool XMifMid::Open(const std::string& path) {
  path_ = path;
  SetName(PathFileName(path));
  mif_.open(path, std::ios::in | std::ios::binary);
  if (!mif_.is_open()) return false;
  if (!ReadHeader()) return false;
  SetFrame(XFrame());
  WalkObjects();
  // The walk ends at the end of the file or on the first thing it cannot
  // read; either way the features made so far keep a usable stream.
  mif_.clear();
  return true;
}

bool XMifMid::ReadHeader() {
  std::string word;
  while (mif_ >> word) {
    const std::string key = TextToLower(word);
    if (key == "data") return true;
    if (key == "version") {
      mif_ >> version_;
    } else if (key == "delimiter") {
      std::string quoted;
      if (mif_ >> quoted && quoted.size() > 2) delimiter_ = quoted[1];
    } else if (key == "columns") {
      if (!ReadColumns()) return false;
    } else {
      // A skipped clause with nothing after its keyword ends the header.
      if (mif_.peek() == '\n') return false;
      SkipLine(mif_);
    }
  }
  return false;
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
    if (!(mif_ >> name >> type)) return false;
    std::getline(mif_, rest);
    if (!rest.empty() && rest.back() == '\r') rest.pop_back();
    column_names_.push_back(name);
    column_types_.push_back(type + rest);
  }
  return true;
}

void XMifMid::WalkObjects() {
  while (mif_.good() && !mif_.eof()) {
    std::string word;
    char next = '\0';
    mif_ >> word;
    mif_.get(next);
    if (!mif_.good()) return;
    if (!ReadObject(TextToLower(word), next)) return;
  }
}

// Reads one word's object (or skips a clause); false ends the walk.
bool XMifMid::ReadObject(const std::string& w, char next) {
  if (!IsObjectKeyword(w)) {
    if (next != '\n' && next != '\r') SkipLine(mif_);
    return true;
  }
  if (object_count_ == std::numeric_limits<int32_t>::max()) return false;
  const int32_t row = object_count_++;
  XGeoVector* feature = nullptr;
  bool complete = true;
  if (w == "point") {
    double x = 0;
    double y = 0;
    if (!ReadMifPair(mif_, x, y)) return false;
    feature = NewFeature<XMifMidPoint2D>(this, row);
    feature->frame = XFrame(x, y, x, y);
  } else if (w == "line") {
    const std::streampos at = mif_.tellg();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!OffsetFits(at)) return false;
    complete = ReadMifPair(mif_, x1, y1) && ReadMifPair(mif_, x2, y2);
    auto* line = NewFeature<XMifMidLine2D>(this, row);
    line->geom_offset = static_cast<uint32_t>(at);
    line->nb_pt = 2;
    line->frame = XFrame(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    feature = line;
  } else if (w == "pline" || w == "region") {
    ShapeScan s;
    std::streampos at = mif_.tellg();
    uint32_t sections = 0;
    if (w == "pline") {
      sections = ReadPlineHead(mif_, next);
      at = mif_.tellg();
      complete = static_cast<bool>(mif_);
    } else {
      complete = ReadMifCount(mif_, sections);
    }
    if (!OffsetFits(at)) return false;
    complete = complete && ScanSections(mif_, sections, s);
    if (w == "pline") {
      auto* pline = NewFeature<XMifMidMLine2D>(this, row);
      pline->geom_offset = static_cast<uint32_t>(at);
      pline->nb_part = s.nb_part;
      pline->nb_pt = s.nb_pt;
      feature = pline;
    } else {
      auto* region = NewFeature<XMifMidMPoly2D>(this, row);
      region->geom_offset = static_cast<uint32_t>(at);
      region->nb_part = s.nb_part;
      region->nb_pt = s.nb_pt;
      feature = region;
    }
    feature->frame = s.frame;
  } else if (w == "collection") {
    uint32_t parts = 0;
    if (!ReadMifCount(mif_, parts)) return false;
    SkipCollection(mif_, parts);
    return true;
  } else if (w != "none" && next != '\n' && next != '\r') {
    // Arc, text, rect, roundrect, ellipse, multipoint: their lines are passed
    // over one by one (numbers are never keywords).
    SkipLine(mif_);
  }
  if (feature == nullptr) return true;
  AppendFeature(feature);
  frame += feature->frame;
  return complete;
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
