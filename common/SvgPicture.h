// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/OutputFile.h"
#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPt2D.h"

// How a shape of the picture is drawn.
enum class SvgShape {
  kPlain,       // a parcel or a feature nothing is wrong with
  kDamaged,     // a damaged parcel pair
  kFailed,      // a parcel that gave no vector
  kUnpaired,    // a parcel without partner
  kIncomplete,  // a moved feature some vertices of which stayed in place
  kOutside,     // a feature outside every sheet
};

// The deformation vectors a picture draws: all of them up to a limit, then,
// so that a departement still gives a file a browser opens, the longest of
// each cell of a grid of about that many cells over the extent (the long
// vectors are the ones to look at).
class VectorSample {
 public:
  struct Vector {
    XPt2D from;
    XPt2D to;
    double length;
  };

  // What a shape's vectors come to once the sample is thinned: the longest
  // of each cell, the first of equals, and how many were finite.
  struct Reduced {
    std::vector<Vector> kept;
    std::size_t total = 0;
    std::vector<std::pair<uint64_t, uint32_t>> order;  // scratch: cell and rank of each
  };

  VectorSample(const XFrame& extent, std::size_t limit);
  void Add(const XPt2D& from, const XPt2D& to);
  // The vectors from[i] -> to[i] of the points that moved, reduced on any
  // thread (the sample is only read) to what the sample keeps of them once
  // thinned, so that adding them costs one step per cell, not per vector.
  void Reduce(const std::vector<XPt2D>& from, const std::vector<XPt2D>& to, Reduced& out) const;
  // Adds them as Add would add each, once thinned; false, nothing added,
  // before: every vector is kept then, and the caller adds each.
  bool AddReduced(const Reduced& reduced);
  // What is kept, in no particular order.
  std::vector<Vector> Kept() const;
  std::size_t Total() const { return total_; }
  bool Thinned() const { return thinned_; }

 private:
  void Thin();
  void KeepInCell(const Vector& v);
  uint64_t CellOf(const XPt2D& from) const;
  // The kept vector of a cell of the extent's grid, or null beyond it.
  Vector* GridCell(uint64_t key);

  XFrame extent_;
  std::size_t limit_;
  std::size_t total_ = 0;
  bool thinned_ = false;
  double cell_ = 1.0;
  std::vector<Vector> all_;  // until thinned
  // The cells of the extent in a flat grid once thinned (a length below 0
  // where none is kept: no hashing, one place per cell), those beyond it
  // by key.
  std::size_t columns_ = 0;
  std::size_t rows_ = 0;
  std::vector<Vector> grid_;
  std::unordered_map<uint64_t, Vector> cells_;
};

// A picture of a run, "<base>_deformation.svg": shapes drawn as they come
// (outlines, coloured by what happened to them), then the deformation
// vectors exaggerated by a round factor chosen from their lengths, a scale
// bar and a legend that states the factor and any thinning. Text SVG, no
// dependency; lines end with CR LF like every output. Coordinates are
// rounded to the pixel's tenth and vertices closer than a pixel to the last
// drawn one are skipped, so that the file's size follows the picture's, not
// the data's.
class SvgPicture {
 public:
  // Longest side of the picture, in pixels.
  static constexpr double kSize = 1600.0;
  // Vectors drawn at most before the picture thins them out.
  static constexpr std::size_t kVectorLimit = 20000;

  // Creates the file (temporary name); nothing is written before Begin.
  [[nodiscard]] bool Open(const std::string& path, OutputCapacity* capacity = nullptr);
  // The ground extent shown (with a margin); writes the head. Shapes and
  // vectors come after.
  void Begin(const XFrame& extent, const std::string& title);
  void AddShape(const std::vector<XPt2D>& points, const std::vector<std::size_t>& part_sizes,
                bool closed, SvgShape shape);
  // The path AddShape would draw, made apart from the file (several threads
  // may make paths at once, after Begin): empty when the shape would be left
  // out.
  std::string ShapePath(const std::vector<XPt2D>& points,
                        const std::vector<std::size_t>& part_sizes, bool closed,
                        SvgShape shape) const;
  // Draws a path made by ShapePath; an empty one is a shape left out.
  void AddPath(const std::string& path, SvgShape shape);
  void AddPoint(const XPt2D& p, SvgShape shape);
  void AddVector(const XPt2D& from, const XPt2D& to);
  // The vectors of a shape's points that moved, reduced on any thread once
  // the head is written (VectorSample::Reduce; false before), then added in
  // the shapes' order; false, nothing added, when they must be added one by
  // one.
  bool ReduceVectors(const std::vector<XPt2D>& from, const std::vector<XPt2D>& to,
                     VectorSample::Reduced& out) const;
  [[nodiscard]] bool AddReducedVectors(const VectorSample::Reduced& reduced);
  // Draws the vectors, the scale bar and the legend (with the given lines
  // of the legend first), and ends the file. False when a write failed.
  [[nodiscard]] bool Finish(const std::vector<std::string>& legend);

  bool IsOpen() const { return open_; }
  bool Good() const { return !open_ || file_.Good(); }
  void AddFileTo(std::vector<OutputFile*>& files) {
    if (open_) files.push_back(&file_);
  }
  const std::string& FinalPath() const { return file_.FinalPath(); }

  // The factor vectors are drawn with: the round number (1, 2 or 5 times a
  // power of ten, at least 1) nearest to the one that makes the median
  // length target_pixels long at scale pixels per metre.
  static double ExaggerationFactor(double median_length, double pixels_per_metre,
                                   double target_pixels);
  // The length of the scale bar: a round number of metres near max_metres.
  static double ScaleBarLength(double max_metres);

  // "<base>_deformation.svg".
  static std::string PathFor(const std::string& base);

 private:
  double Px(double x) const;
  double Py(double y) const;
  void WriteNumber(double v);
  void WriteVectors(double factor);
  void WriteScaleBar();
  void WriteLegend(const std::vector<std::string>& lines, double factor);

  OutputFile file_;
  bool open_ = false;
  bool begun_ = false;
  XFrame extent_;
  double scale_ = 1.0;  // pixels per metre
  double width_ = kSize;
  double height_ = kSize;
  std::size_t skipped_shapes_ = 0;
  std::optional<VectorSample> sample_;  // made by Begin
};
