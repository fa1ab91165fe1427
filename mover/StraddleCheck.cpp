// SPDX-License-Identifier: MIT
#include "mover/StraddleCheck.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

namespace {

// Features the warning names; the check layer holds them all.
constexpr std::size_t kNamedFeatures = 5;
// A parcel's line of the pairing's check layer (its frame, five points, and
// its properties) is a few hundred bytes; longer lines are something else
// and are read no further.
constexpr std::size_t kLongestLine = 4096;
// These markers are matched as plain text, without a JSON parser, so the single space after each
// colon counts: a parcel line spaced otherwise matches nothing and gives no frame.
constexpr const char kParcel[] = "\"objet\": \"parcelle\"";
constexpr const char kPaired[] = "\"statut\": \"appariee\"";
constexpr const char kCoordinates[] = "\"coordinates\": [";

bool ByParcel(VertexMove how) {
  return how == VertexMove::kParcelVertex || how == VertexMove::kParcelInterpolated;
}

// Shares no value with ByParcel, so a single vertex can never meet both conditions of Straddles.
bool InNoParcel(VertexMove how) {
  return how == VertexMove::kFieldVertex || how == VertexMove::kTriangulated ||
         how == VertexMove::kUnmovedInSheet;
}

// One line into line, at most kLongestLine bytes of it (the rest passed
// over); false at the end.
bool ReadBoundedLine(std::istream& in, std::string& line) {
  char buffer[kLongestLine + 1];
  in.getline(buffer, sizeof buffer);
  const std::streamsize got = in.gcount();
  // A blank line still counts its newline in gcount, so it comes back as an empty line; only a
  // read that extracts nothing ends the loop in Read.
  if (got == 0 && !in.good()) return false;
  line.assign(buffer);
  if (in.fail() && !in.eof()) {
    // Longer than the buffer: the rest of the line is passed over.
    in.clear();
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return true;
}

// The frame of the numbers of the coordinate array from text; false when
// there are not at least two finite points.
bool FrameOfCoordinates(const char* text, XFrame& frame) {
  // The numbers are read up to the first closing brace, which keeps those of the properties out; a
  // line cut before that brace gives no frame.
  const char* end = std::strchr(text, '}');
  if (end == nullptr) return false;
  std::vector<double> values;
  for (const char* p = text; p < end;) {
    if (*p == '-' || (*p >= '0' && *p <= '9')) {
      char* next = nullptr;
      values.push_back(std::strtod(p, &next));
      // A minus with no number after it leaves next at p; without this return the loop would never
      // advance.
      if (next == p) return false;
      p = next;
    } else {
      ++p;
    }
  }
  // Values are taken as x, y pairs: 2, 5, 8, 1 are the points (2, 5) and (8, 1), whose frame is
  // xmin 2, ymin 1, xmax 8, ymax 5.
  if (values.size() < 4 || values.size() % 2 != 0) return false;
  frame = XFrame(values[0], values[1], values[0], values[1]);
  for (std::size_t k = 0; k < values.size(); k += 2) {
    if (!std::isfinite(values[k]) || !std::isfinite(values[k + 1])) return false;
    frame = XFrame(std::fmin(frame.xmin, values[k]), std::fmin(frame.ymin, values[k + 1]),
                   std::fmax(frame.xmax, values[k]), std::fmax(frame.ymax, values[k + 1]));
  }
  return true;
}

}  // namespace

std::string UnpairedGround::CheckLayerOf(const std::string& poly_file) {
  const std::size_t dot = poly_file.rfind('.');
  const std::size_t slash = poly_file.find_last_of("/\\");
  // A dot before the last slash belongs to a directory: "v1.2/a_poly" is kept whole, while
  // "v1.2/a_poly.shp" loses ".shp"; both give "v1.2/a_controle.geojson".
  const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                               ? poly_file
                               : poly_file.substr(0, dot);
  constexpr const char kPoly[] = "_poly";
  const std::size_t n = sizeof kPoly - 1;
  // The size test comes first because stem.size() - n is unsigned and would wrap for a short name.
  // A name without the suffix gives an empty string.
  if (stem.size() < n || stem.compare(stem.size() - n, n, kPoly) != 0) return std::string();
  return stem.substr(0, stem.size() - n) + "_controle.geojson";
}

bool UnpairedGround::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in.is_open() && Read(in);
}

bool UnpairedGround::Read(std::istream& in) {
  frames_.clear();
  std::string line;
  while (ReadBoundedLine(in, line)) {
    if (line.find(kParcel) == std::string::npos || line.find(kPaired) != std::string::npos)
      continue;
    const std::size_t at = line.find(kCoordinates);
    XFrame frame;
    if (at != std::string::npos && FrameOfCoordinates(line.c_str() + at, frame))
      frames_.push_back(frame);
  }
  // Built once all frames are in, since Holds uses the grid's answers as indices into frames_.
  grid_.Build(frames_);
  return true;
}

bool UnpairedGround::Holds(const XPt2D& q) const {
  if (frames_.empty()) return false;
  // The grid only narrows the choice; the test below decides, borders included. candidates_ is
  // shared scratch space, so calls on one object must not overlap between threads.
  grid_.Query(q, candidates_);
  for (const uint32_t c : candidates_) {
    const XFrame& f = frames_[c];
    if (q.x >= f.xmin && q.x <= f.xmax && q.y >= f.ymin && q.y <= f.ymax) return true;
  }
  return false;
}

bool StraddleCount::Straddles(const std::vector<XPt2D>& points,
                              const std::vector<MovedVertex>& moved, const UnpairedGround& ground) {
  if (ground.Count() == 0) return false;
  bool by_parcel = false;
  bool left_out = false;
  const std::size_t n = std::min(points.size(), moved.size());
  for (std::size_t i = 0; i < n; ++i) {
    by_parcel = by_parcel || ByParcel(moved[i].how);
    left_out = left_out || (InNoParcel(moved[i].how) && ground.Holds(points[i]));
    // The two flags may come from different vertices in either order, and the scan stops once both
    // are set.
    if (by_parcel && left_out) return true;
  }
  return false;
}

void StraddleCount::Add(uint32_t index) {
  ++count_;
  // Counting goes on after the list is full: with seven features, count_ is 7 and named_ holds the
  // first five, which makes Warn add the dots.
  if (named_.size() < kNamedFeatures) named_.push_back(index);
}

void StraddleCount::Warn(const std::string& input, const std::string& check_layer,
                         std::ostream& err) const {
  if (count_ == 0) return;
  err << "Attention : " << count_ << (count_ == 1 ? " objet" : " objets") << " de " << input
      << " (objet";
  for (std::size_t k = 0; k < named_.size(); ++k)
    err << (k == 0 ? " " : ", ") << named_[k];
  err << (count_ > named_.size() ? " ..." : "") << ") " << (count_ == 1 ? "a" : "ont")
      << " des sommets dans des parcelles appariees et d'autres dans des parcelles que "
         "l'appariement a laissees de cote (sans correspondance ou ecartees, d'apres "
      << check_layer
      << ") : leurs parties suivent des deformations differentes ; la couche de controle les "
         "montre (statut \"a cheval\").\n";
}
