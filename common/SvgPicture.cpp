// SPDX-License-Identifier: MIT
#include "common/SvgPicture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>

#include "common/FixedNumber.h"

namespace {

constexpr const char* kEol = "\r\n";
constexpr double kMargin = 20.0;        // pixels around the extent
constexpr double kLegendHeight = 90.0;  // pixels below the map
constexpr double kMinPixels = 1.0;      // vertices closer than this are not drawn
// A thinned sample's grid of cells, at most this many times the limit.
constexpr std::size_t kGridCellsPerLimit = 4;
constexpr double kVectorPixels = 40.0;  // a median vector drawn about this long
constexpr double kScaleBarShare = 0.2;  // of the width
// Long runs of vectors are cut into several path elements: 2500 vectors make three.
constexpr std::size_t kSegmentsPerPath = 1000;

// These letters are the class names of the style sheet written by Begin, so both must change
// together.
const char* ClassOf(SvgShape shape) {
  switch (shape) {
    case SvgShape::kPlain:
      return "p";
    case SvgShape::kDamaged:
      return "d";
    case SvgShape::kFailed:
      return "f";
    case SvgShape::kUnpaired:
      return "u";
    case SvgShape::kIncomplete:
      return "i";
    case SvgShape::kOutside:
      return "o";
  }
  return "p";
}

// 1, 2 or 5 times a power of ten, the largest not above value (value > 0).
double RoundDown(double value) {
  // For 37 the power is 10: 50 is too large, 20 fits. For 0.7 the power is 0.1 and the result 0.5.
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (const double step : {5.0, 2.0}) {
    if (step * power <= value) return step * power;
  }
  return power;
}

// A pixel coordinate with one decimal, whatever the locale.
void AppendTenths(std::string& text, double v) {
  char buffer[64];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 1);
  if (r.ec == std::errc()) text.append(buffer, r.ptr);
}

// Text for an SVG element: markup characters escaped, and bytes beyond
// ASCII (a file name in any charset) replaced, so that the file stays the
// UTF-8 it declares.
std::string XmlText(const std::string& text) {
  // Works byte by byte, so an accented letter in UTF-8 becomes two question marks, and a tab or
  // line feed one. Quotes are left alone: the result fits between tags, not inside an attribute.
  std::string escaped;
  for (const char c : text) {
    if (c == '&') {
      escaped += "&amp;";
    } else if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>') {
      escaped += "&gt;";
    } else if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20) {
      escaped += '?';
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace

VectorSample::VectorSample(const XFrame& extent, std::size_t limit)
    : extent_(extent), limit_(std::max<std::size_t>(limit, 1)) {
  // The cells of a thinned sample, known from the start so that threads
  // reduce shapes to them while vectors are added.
  const double area =
      std::max(extent_.xmax - extent_.xmin, 1.0) * std::max(extent_.ymax - extent_.ymin, 1.0);
  // An extent of 1000 by 400 with a limit of 4000 gives cells of side 10. Sides count for at least
  // 1 and so does the limit, which keeps the cell above zero for an empty extent.
  cell_ = std::sqrt(area / static_cast<double>(limit_));
}

void VectorSample::Add(const XPt2D& from, const XPt2D& to) {
  const Vector v{from, to, std::hypot(to.x - from.x, to.y - from.y)};
  // A coordinate that is not finite makes the length not finite too; such a vector is neither kept
  // nor counted.
  if (!std::isfinite(v.length)) return;
  ++total_;
  if (thinned_) {
    KeepInCell(v);
    return;
  }
  all_.push_back(v);
  // Up to the limit every vector is kept; the first one beyond it switches to one vector per cell
  // for good.
  if (all_.size() > limit_) Thin();
}

void VectorSample::Thin() {
  thinned_ = true;
  // About limit_ cells; a narrow extent, whose grid may be longer, keeps
  // its cells by key alone.
  const double columns = std::floor(std::max(extent_.xmax - extent_.xmin, 0.0) / cell_) + 1;
  const double rows = std::floor(std::max(extent_.ymax - extent_.ymin, 0.0) / cell_) + 1;
  // The 1000 by 400 extent above takes 101 by 41 cells, 4141, well under 16000, and gets a grid.
  // An extent 1000000 long and flat, with a limit of 100, would need 10001 cells against 400 and
  // uses the map.
  if (columns * rows <= static_cast<double>(kGridCellsPerLimit * limit_)) {
    columns_ = static_cast<std::size_t>(columns);
    rows_ = static_cast<std::size_t>(rows);
    // A length of -1 marks an empty cell: any real length beats it, and Kept skips it.
    grid_.assign(columns_ * rows_, Vector{XPt2D(), XPt2D(), -1.0});
  }
  for (const Vector& v : all_)
    KeepInCell(v);
  all_.clear();
  all_.shrink_to_fit();
}

uint64_t VectorSample::CellOf(const XPt2D& from) const {
  // Vectors outside the extent share the border cells.
  const double cx = std::clamp((from.x - extent_.xmin) / cell_, 0.0, 4.0e9);
  // The upper bound stays under 2^32, so each index fits its half of the key.
  const double cy = std::clamp((from.y - extent_.ymin) / cell_, 0.0, 4.0e9);
  // Column in the high half, row in the low one; GridCell takes them apart the same way.
  return (static_cast<uint64_t>(cx) << 32) | static_cast<uint64_t>(cy);
}

VectorSample::Vector* VectorSample::GridCell(uint64_t key) {
  const uint64_t column = key >> 32;
  const uint64_t row = key & 0xffffffffu;
  // Starts past the right or top of the extent can fall outside the grid; they go to the map
  // instead.
  if (column >= columns_ || row >= rows_) return nullptr;
  return &grid_[row * columns_ + column];
}

// The longest vector of a cell stays, and on equal lengths the first one to come.
void VectorSample::KeepInCell(const Vector& v) {
  const uint64_t key = CellOf(v.from);
  if (Vector* cell = GridCell(key)) {
    if (v.length > cell->length) *cell = v;  // every length beats an empty cell's
    return;
  }
  const auto found = cells_.find(key);
  if (found == cells_.end()) {
    cells_.emplace(key, v);
  } else if (v.length > found->second.length) {
    found->second = v;
  }
}

void VectorSample::Reduce(const std::vector<XPt2D>& from, const std::vector<XPt2D>& to,
                          Reduced& out) const {
  // Clearing keeps the storage, so a caller that passes the same Reduced again saves allocations.
  // The sample itself is only read, through the extent and cell size set by the constructor.
  out.kept.clear();
  out.order.clear();
  out.total = 0;
  const std::size_t n = std::min(from.size(), to.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Vertices that did not move are left out of the total as well, unlike in Add.
    if (to[i].x == from[i].x && to[i].y == from[i].y) continue;
    const Vector v{from[i], to[i], std::hypot(to[i].x - from[i].x, to[i].y - from[i].y)};
    if (!std::isfinite(v.length)) continue;
    // The rank is the place the vector takes in kept on the next line.
    out.order.emplace_back(CellOf(v.from), static_cast<uint32_t>(out.kept.size()));
    out.kept.push_back(v);
  }
  // Taken before the reduction, so that the legend's total counts the vectors dropped here too.
  out.total = out.kept.size();
  // By cell, then by rank: the first of each cell's longest stays.
  std::sort(out.order.begin(), out.order.end());
  std::size_t kept = 0;
  for (std::size_t a = 0; a < out.order.size();) {
    std::size_t best = a;
    std::size_t b = a + 1;
    for (; b < out.order.size() && out.order[b].first == out.order[a].first; ++b) {
      // Ranks rise within a cell, so the strict comparison leaves a tie to the lowest rank.
      if (out.kept[out.order[b].second].length > out.kept[out.order[best].second].length) best = b;
    }
    // The write place never passes the start of the group just read, so no unread entry is lost.
    out.order[kept++] = out.order[best];
    a = b;
  }
  // One vector per cell, whatever their order; put back in rank order, each
  // winner moves down in place.
  std::sort(out.order.begin(), out.order.begin() + static_cast<std::ptrdiff_t>(kept),
            [](const auto& p, const auto& q) { return p.second < q.second; });
  // Ranks are distinct and rising, so the source is never before the target: ranks 1, 4 and 5 move
  // to 0, 1 and 2, and none is overwritten before it is read.
  for (std::size_t k = 0; k < kept; ++k)
    out.kept[k] = out.kept[out.order[k].second];
  out.kept.resize(kept);
}

bool VectorSample::AddReduced(const Reduced& reduced) {
  // Before thinning every vector is still wanted, so nothing is taken and the caller has to pass
  // the full vectors to Add.
  if (!thinned_) return false;
  total_ += reduced.total;
  for (const Vector& v : reduced.kept)
    KeepInCell(v);
  return true;
}

std::vector<VectorSample::Vector> VectorSample::Kept() const {
  if (!thinned_) return all_;
  std::vector<Vector> kept;
  kept.reserve(cells_.size());
  for (const Vector& cell : grid_) {
    if (cell.length >= 0) kept.push_back(cell);
  }
  for (const auto& cell : cells_)
    kept.push_back(cell.second);
  // Cells come in no set order; the file must not depend on the hash.
  std::sort(kept.begin(), kept.end(), [](const Vector& a, const Vector& b) {
    // Equal starts share a cell, which keeps one vector, so no two entries tie here and the order
    // is fully set.
    return a.from.x != b.from.x ? a.from.x < b.from.x : a.from.y < b.from.y;
  });
  return kept;
}

std::string SvgPicture::PathFor(const std::string& base) {
  return base + "_deformation.svg";
}

double SvgPicture::ExaggerationFactor(double median_length, double pixels_per_metre,
                                      double target_pixels) {
  // Written as negations so that a NaN also ends here.
  if (!(median_length > 0.0) || !(pixels_per_metre > 0.0)) return 1.0;
  const double wanted = target_pixels / (median_length * pixels_per_metre);
  if (!std::isfinite(wanted) || wanted <= 1.0) return 1.0;
  // The round number nearest by ratio: below or the next one above.
  const double below = RoundDown(wanted);
  const double mantissa = below / std::pow(10.0, std::floor(std::log10(below)));
  // After 2 comes 5, 2.5 times more; after 1 or 5 the next is twice as much.
  const double above = below * (std::lround(mantissa) == 2 ? 2.5 : 2.0);
  // For a wanted 37 the candidates are 20 and 50: the ratios are 1.85 and 1.35, so 50 wins. For 30
  // they are 1.5 and 1.67, and 20 wins.
  const double nearest = wanted / below <= above / wanted ? below : above;
  return std::round(nearest);
}

double SvgPicture::ScaleBarLength(double max_metres) {
  return max_metres > 0.0 && std::isfinite(max_metres) ? RoundDown(max_metres) : 1.0;
}

bool SvgPicture::Open(const std::string& path, OutputCapacity* capacity) {
  if (!file_.Open(path, capacity)) return false;
  // Set only on success. Without it the drawing methods write nothing and Finish reports success.
  open_ = true;
  return true;
}

double SvgPicture::Px(double x) const {
  return kMargin + (x - extent_.xmin) * scale_;
}

// Map y grows upwards and SVG y downwards, so the top of the extent lands on the top margin.
double SvgPicture::Py(double y) const {
  return kMargin + (extent_.ymax - y) * scale_;
}

void SvgPicture::WriteNumber(double v) {
  WriteFixed(file_.Stream(), v);
}

void SvgPicture::Begin(const XFrame& extent, const std::string& title) {
  extent_ = extent;
  const double w = std::max(extent.xmax - extent.xmin, 1.0);
  const double h = std::max(extent.ymax - extent.ymin, 1.0);
  // One scale for both axes, set by the longer side, so that shapes keep their proportions.
  scale_ = (kSize - 2 * kMargin) / std::max(w, h);
  if (!std::isfinite(scale_) || !(scale_ > 0.0)) scale_ = 1.0;
  width_ = std::ceil(w * scale_ + 2 * kMargin);
  height_ = std::ceil(h * scale_ + 2 * kMargin + kLegendHeight);
  sample_.emplace(extent, kVectorLimit);
  begun_ = true;
  // The scale and the sample are set even with no file open, so vectors can still be added and
  // reduced.
  if (!open_) return;
  std::ostream& out = file_.Stream();
  out << std::fixed << std::setprecision(1);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << kEol;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width_ << "\" height=\"" << height_
      << "\" viewBox=\"0 0 " << width_ << " " << height_ << "\">" << kEol;
  out << "<title>" << XmlText(title) << "</title>" << kEol;
  out << "<style>" << kEol << "path{fill:none;stroke-linejoin:round}" << kEol
      << ".p{stroke:#8c8c8c;stroke-width:0.6}" << kEol
      << ".d{stroke:#d95f02;stroke-width:1.2;fill:#fdb863;fill-opacity:0.6}" << kEol
      << ".f{stroke:#b2182b;stroke-width:1.2;fill:#ef8a62;fill-opacity:0.6}" << kEol
      << ".u{stroke:#7b3294;stroke-width:1.2;stroke-dasharray:4 2;fill:#c2a5cf;fill-opacity:0.5}"
      << kEol << ".i{stroke:#d95f02;stroke-width:1.2}" << kEol
      << ".o{stroke:#bdbdbd;stroke-width:0.6;stroke-dasharray:3 2}" << kEol
      << ".v{stroke:#2166ac;stroke-width:1}" << kEol
      << "circle.p{fill:#8c8c8c;stroke:none}circle.i{fill:#d95f02;stroke:none}"
      << "circle.o{fill:#bdbdbd;stroke:none}" << kEol
      << "text{font-family:sans-serif;font-size:13px;fill:#222}" << kEol << "</style>" << kEol;
  // SVG paints in document order: the background has to come before the shapes, and the vectors,
  // written by Finish, lie on top.
  out << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>" << kEol;
}

void SvgPicture::AddShape(const std::vector<XPt2D>& points,
                          const std::vector<std::size_t>& part_sizes, bool closed, SvgShape shape) {
  if (!open_ || !begun_) return;
  // ShapePath changes nothing in the picture and AddPath does the writing, so the text can also be
  // prepared apart and handed over later.
  AddPath(ShapePath(points, part_sizes, closed, shape), shape);
}

std::string SvgPicture::ShapePath(const std::vector<XPt2D>& points,
                                  const std::vector<std::size_t>& part_sizes, bool closed,
                                  SvgShape shape) const {
  std::string d;
  std::size_t next = 0;
  bool any = false;
  for (const std::size_t size : part_sizes) {
    // The parts follow one another in points; sizes that add up to more than there are stop at the
    // last point.
    const std::size_t end = std::min(points.size(), next + size);
    std::size_t drawn = 0;
    double last_x = 0.0;
    double last_y = 0.0;
    for (; next < end; ++next) {
      const double x = Px(points[next].x);
      const double y = Py(points[next].y);
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      // The distance is taken from the last vertex drawn, not the previous one, so small steps add
      // up: at 0, 0.4, 0.8 and 1.2 pixels, the first and the last are drawn. The end of a part is
      // drawn however close it is.
      if (drawn > 0 && std::fabs(x - last_x) < kMinPixels && std::fabs(y - last_y) < kMinPixels &&
          next + 1 < end)
        continue;
      d += drawn == 0 ? (d.empty() ? "M" : " M") : " L";
      AppendTenths(d, x);
      d += ' ';
      AppendTenths(d, y);
      last_x = x;
      last_y = y;
      ++drawn;
    }
    // A part with a single drawn vertex has no line to show and does not make the shape count as
    // drawn.
    if (drawn > 1) {
      any = true;
      if (closed) d += "Z";
    }
  }
  // A shape under a pixel is left out unless it shows something wrong.
  if (!any || (shape == SvgShape::kPlain && d.find(" L") == std::string::npos)) d.clear();
  return d;
}

void SvgPicture::AddPath(const std::string& path, SvgShape shape) {
  if (!open_ || !begun_) return;
  // An empty text is a shape ShapePath left out; the legend gives their number.
  if (path.empty()) {
    ++skipped_shapes_;
    return;
  }
  file_.Stream() << "<path class=\"" << ClassOf(shape) << "\" d=\"" << path << "\"/>" << kEol;
}

void SvgPicture::AddPoint(const XPt2D& p, SvgShape shape) {
  if (!open_ || !begun_) return;
  const double x = Px(p.x);
  const double y = Py(p.y);
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  std::ostream& out = file_.Stream();
  out << std::fixed << std::setprecision(1) << "<circle class=\"" << ClassOf(shape) << "\" cx=\"";
  WriteNumber(x);
  out << "\" cy=\"";
  WriteNumber(y);
  out << "\" r=\"2\"/>" << kEol;
}

void SvgPicture::AddVector(const XPt2D& from, const XPt2D& to) {
  // Vectors given before Begin are dropped, as there is no extent yet to sample them by.
  if (sample_) sample_->Add(from, to);
}

bool SvgPicture::ReduceVectors(const std::vector<XPt2D>& from, const std::vector<XPt2D>& to,
                               VectorSample::Reduced& out) const {
  if (!sample_) return false;
  sample_->Reduce(from, to, out);
  return true;
}

bool SvgPicture::AddReducedVectors(const VectorSample::Reduced& reduced) {
  // False before Begin and as long as the sample is not thinned; the vectors must then go through
  // AddVector.
  return sample_ && sample_->AddReduced(reduced);
}

void SvgPicture::WriteVectors(double factor) {
  std::ostream& out = file_.Stream();
  const std::vector<VectorSample::Vector> kept = sample_->Kept();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // At 0, 1000, 2000 and so on a new path opens, after closing the previous one if there is one.
    if (i % kSegmentsPerPath == 0)
      out << (i == 0 ? "" : "\"/>") << (i == 0 ? "" : kEol) << "<path class=\"v\" d=\"";
    const VectorSample::Vector& v = kept[i];
    out << (i % kSegmentsPerPath == 0 ? "M" : " M");
    WriteNumber(Px(v.from.x));
    out << ' ';
    WriteNumber(Py(v.from.y));
    out << " l";
    // The start stays at its true place and only the displacement is enlarged: 0.1 m at 2 pixels
    // per metre with a factor of 50 is drawn 10 pixels long.
    WriteNumber((v.to.x - v.from.x) * factor * scale_);
    out << ' ';
    // The sign changes because Py turns the y axis over.
    WriteNumber(-(v.to.y - v.from.y) * factor * scale_);
  }
  // Closes the last path, which was opened only if there was a vector.
  if (!kept.empty()) out << "\"/>" << kEol;
}

void SvgPicture::WriteScaleBar() {
  std::ostream& out = file_.Stream();
  // The drawable width is turned into metres, then a fifth of it rounded down: 960 pixels at 4 per
  // metre give 48 m, so a bar of 20 m, 80 pixels long.
  const double metres = ScaleBarLength((width_ - 2 * kMargin) * kScaleBarShare / scale_);
  const double x0 = kMargin;
  const double y0 = height_ - kLegendHeight + 25.0;
  const double x1 = x0 + metres * scale_;
  out << "<path style=\"stroke:#222;stroke-width:2\" d=\"M";
  WriteNumber(x0);
  out << ' ';
  WriteNumber(y0 - 5);
  out << " L";
  WriteNumber(x0);
  out << ' ';
  WriteNumber(y0);
  out << " L";
  WriteNumber(x1);
  out << ' ';
  WriteNumber(y0);
  out << " L";
  WriteNumber(x1);
  out << ' ';
  WriteNumber(y0 - 5);
  out << "\"/>" << kEol << "<text x=\"";
  WriteNumber(x1 + 8);
  out << "\" y=\"";
  WriteNumber(y0 + 4);
  // Round lengths print whole: "20 m", "0.5 m".
  out << "\">" << std::defaultfloat << std::setprecision(6) << metres << std::fixed
      << std::setprecision(1) << " m</text>" << kEol;
}

void SvgPicture::WriteLegend(const std::vector<std::string>& lines, double factor) {
  std::ostream& out = file_.Stream();
  std::vector<std::string> all = lines;
  std::string vectors = "Vecteurs (en bleu) exageres x " + std::to_string(std::lround(factor));
  if (sample_->Thinned()) {
    vectors += " ; " + std::to_string(sample_->Kept().size()) + " dessines sur " +
               std::to_string(sample_->Total()) + " (le plus long de chaque case)";
  }
  all.push_back(vectors);
  if (skipped_shapes_ > 0)
    all.push_back(std::to_string(skipped_shapes_) + " objets de moins d'un pixel non dessines");
  // Lines stand at 45, 61 and 77 pixels in a band of 90, so three fit, the one or two added above
  // included. More lines need a larger kLegendHeight.
  double y = height_ - kLegendHeight + 45.0;
  for (const std::string& line : all) {
    out << "<text x=\"" << kMargin << "\" y=\"" << y << "\">" << XmlText(line) << "</text>" << kEol;
    y += 16.0;
  }
}

bool SvgPicture::Finish(const std::vector<std::string>& legend) {
  if (!open_) return true;
  // A picture with nothing begun still becomes a complete document, and the steps below need the
  // sample that Begin creates.
  if (!begun_) Begin(XFrame(0, 0, 1, 1), "");
  std::ostream& out = file_.Stream();
  out << std::fixed << std::setprecision(1);
  std::vector<double> lengths;
  for (const VectorSample::Vector& v : sample_->Kept())
    lengths.push_back(v.length);
  double median = 0.0;
  if (!lengths.empty()) {
    // Only the middle place has to be right, so no full sort is needed. With four lengths this
    // takes the third smallest.
    std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
    median = lengths[lengths.size() / 2];
  }
  // The median comes from the vectors actually drawn, so a thinned sample is scaled by the longest
  // of each cell.
  const double factor = ExaggerationFactor(median, scale_, kVectorPixels);
  WriteVectors(factor);
  WriteScaleBar();
  WriteLegend(legend, factor);
  out << "</svg>" << kEol;
  // Errors of the writes above are not looked at before this call, whose result stands for the
  // whole picture.
  return file_.Flush();
}
