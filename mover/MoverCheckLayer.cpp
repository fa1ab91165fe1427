// SPDX-License-Identifier: MIT
#include "mover/MoverCheckLayer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "xgeo/model/XGeoClass.h"

namespace {

// Describes each moved feature for checking, as one line in a GeoJSON layer and one shape with
// shift vectors in an SVG picture. Make computes all of it into a Made without changing the
// outputs, and AddMade then writes that Made, so the costly half can run apart from the ordered
// writing. Add does both in turn for a feature not prepared beforehand. The status from MoveStatus
// drives both outputs: it is written in the layer and picks the drawing style. Open must come
// before either half, and Finish after the last feature.
constexpr int kShiftDecimals = 3;

// Property names of the counts, in the order of VertexMove.
constexpr const char* kCountNames[] = {"accroches_feuille",     // kSheetVertex
                                       "accroches_parcelle",    // kParcelVertex
                                       "accroches_connus",      // kFieldVertex
                                       "interpoles_parcelle",   // kParcelInterpolated
                                       "interpoles_triangles",  // kTriangulated
                                       "hors_feuilles",         // kOutsideSheets
                                       "non_deplaces"};         // kUnmovedInSheet

// How the picture draws a feature of the given status.
SvgShape ShapeOf(const char* status) {
  // Copied to a string so that == compares the text and not the pointers. Both "incomplet" and "a
  // cheval" fall through to kIncomplete.
  const std::string s = status;
  return s == "deplace"         ? SvgShape::kPlain
         : s == "hors feuilles" ? SvgShape::kOutside
                                : SvgShape::kIncomplete;
}

}  // namespace

const char* MoveStatus(const std::vector<VertexMove>& how, bool straddles) {
  const auto left = [](VertexMove m) {
    return m == VertexMove::kOutsideSheets || m == VertexMove::kUnmovedInSheet;
  };
  const std::size_t left_count =
      static_cast<std::size_t>(std::count_if(how.begin(), how.end(), left));
  // Tested before all_of, which is true for an empty list: a feature without vertices thus counts
  // as "deplace", not "hors feuilles". Straddling matters only here; with 5 vertices of which 2
  // were left, the answer is "incomplet" either way.
  if (left_count == 0) return straddles ? "a cheval" : "deplace";
  const bool all_outside = std::all_of(
      how.begin(), how.end(), [](VertexMove m) { return m == VertexMove::kOutsideSheets; });
  return all_outside ? "hors feuilles" : "incomplet";
}

std::string MoverCheckLayer::BaseFor(XGeoClass* cls, const std::string& output_directory) {
  return output_directory + "/" + cls->Name();
}

bool MoverCheckLayer::Finish() {
  const std::vector<std::string> legend = {
      "Objets deplaces : en gris ; en orange ceux dont des sommets sont restes en place, ou a "
      "cheval sur des parcelles appariees et des parcelles laissees de cote ; en pointille ceux "
      "hors des feuilles"};
  return FinishWith(legend);
}

void MoverCheckLayer::AddVectors(const std::vector<XPt2D>& original,
                                 const std::vector<XPt2D>& moved) {
  const std::size_t n = std::min(original.size(), moved.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Exact comparison: a vertex left in place keeps its very coordinates and gets no vector.
    if (moved[i].x != original[i].x || moved[i].y != original[i].y)
      picture_.AddVector(original[i], moved[i]);
  }
}

void MoverCheckLayer::Add(uint32_t index, const std::vector<XPt2D>& original,
                          const std::vector<XPt2D>& moved, const std::vector<VertexMove>& how,
                          const std::vector<std::size_t>& part_sizes, bool closed, bool straddles) {
  // A fresh Made for each call, so its feature is laid out anew; a Made kept in a reused task
  // avoids that.
  Made made;
  Make(index, original, moved, how, part_sizes, closed, made, straddles);
  AddMade(made, original, moved);
}

void MoverCheckLayer::AddMade(Made& made, const std::vector<XPt2D>& original,
                              const std::vector<XPt2D>& moved) {
  // Make leaves the path empty for a single vertex, so the point is drawn from its position.
  if (moved.size() == 1)
    picture_.AddPoint(moved.front(), made.shape);
  else
    picture_.AddPath(made.path, made.shape);
  // Falls back to one vector per vertex when no reduced vectors were made or the picture does not
  // take them.
  if (!made.reduced || !picture_.AddReducedVectors(made.vectors)) AddVectors(original, moved);
  layer_.Append(made.feature);
}

void MoverCheckLayer::Make(uint32_t index, const std::vector<XPt2D>& original,
                           const std::vector<XPt2D>& moved, const std::vector<VertexMove>& how,
                           const std::vector<std::size_t>& part_sizes, bool closed, Made& made,
                           bool straddles) const {
  const std::size_t n = std::min(original.size(), moved.size());
  std::size_t largest = 0;
  // Without vertices there is no shift to measure, so it starts as NaN and not as a misleading 0.
  double shift = n > 0 ? 0.0 : std::nan("");
  for (std::size_t i = 0; i < n; ++i) {
    const double d = std::hypot(moved[i].x - original[i].x, moved[i].y - original[i].y);
    if (!std::isfinite(d)) {
      // Written as null, with no geometry: the layer never holds such a number.
      shift = d;
      largest = i;
      break;
    }
    // Strictly greater, so the first of equal shifts wins: shifts of 2, 5 and 5 keep vertex 1.
    // When nothing moved, vertex 0 stays and the line runs from it to itself.
    if (d > shift) {
      shift = d;
      largest = i;
    }
  }
  std::array<int64_t, kMoveKinds> counts{};
  for (const VertexMove m : how) {
    const auto k = static_cast<std::size_t>(m);
    // Guards the array against a value beyond the known kinds, which is left uncounted.
    if (k < kMoveKinds) ++counts[k];
  }
  const char* status = MoveStatus(how, straddles);
  made.shape = ShapeOf(status);
  made.path.clear();
  if (moved.size() != 1 && picture_.IsOpen())
    made.path = picture_.ShapePath(moved, part_sizes, closed, made.shape);
  made.reduced = picture_.ReduceVectors(original, moved, made.vectors);
  // The picture's share is complete by now; only the layer's feature is skipped.
  if (!layer_.IsOpen()) return;
  // Laid out once per Made. MoveTask::Reset clears the feature but leaves laid_out set, so a
  // reused task keeps its layout.
  if (!made.laid_out) made.feature = layer_.NewFeatures();
  made.laid_out = true;
  // Needed at each call, or a reused Made would still carry the previous feature's line.
  made.feature.Clear();
  CheckFeatures& feature = made.feature;
  // With no vertices both ends are placeholders, and the count of 0 passed below keeps them out of
  // the geometry.
  const XPt2D line[] = {n > 0 ? original[largest] : XPt2D(), n > 0 ? moved[largest] : XPt2D()};
  feature.BeginFeature(line, n > 0 ? 2 : 0);
  feature.Integer("objet", index);
  feature.Text("statut", status);
  feature.Integer("sommets", static_cast<int64_t>(n));
  feature.Number("deplacement_max", shift, kShiftDecimals);
  // The names are matched to the counts by position, so kCountNames, kMoveKinds and VertexMove
  // must change together.
  for (std::size_t k = 0; k < kMoveKinds; ++k)
    feature.Integer(kCountNames[k], counts[k]);
  feature.EndFeature();
}
