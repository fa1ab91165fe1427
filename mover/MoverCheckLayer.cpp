// SPDX-License-Identifier: MIT
#include "mover/MoverCheckLayer.h"

#include <algorithm>
#include <cmath>

#include "xgeo/model/XGeoClass.h"

namespace {

constexpr int kShiftDecimals = 3;

// Property names of the counts, in the order of VertexMove.
constexpr const char* kCountNames[] = {"accroches_feuille",     // kSheetVertex
                                       "accroches_parcelle",    // kParcelVertex
                                       "accroches_connus",      // kFieldVertex
                                       "interpoles_parcelle",   // kParcelInterpolated
                                       "interpoles_triangles",  // kTriangulated
                                       "hors_feuilles",         // kOutsideSheets
                                       "non_deplaces"};         // kUnmovedInSheet

}  // namespace

const char* MoveStatus(const std::vector<VertexMove>& how) {
  const auto left = [](VertexMove m) {
    return m == VertexMove::kOutsideSheets || m == VertexMove::kUnmovedInSheet;
  };
  const std::size_t left_count =
      static_cast<std::size_t>(std::count_if(how.begin(), how.end(), left));
  if (left_count == 0) return "deplace";
  const bool all_outside = std::all_of(
      how.begin(), how.end(), [](VertexMove m) { return m == VertexMove::kOutsideSheets; });
  return all_outside ? "hors feuilles" : "incomplet";
}

std::string MoverCheckLayer::BaseFor(XGeoClass* cls, const std::string& output_directory) {
  return output_directory + "/" + cls->Name();
}

bool MoverCheckLayer::Finish() {
  const std::vector<std::string> legend = {
      "Objets deplaces : en gris ; en orange ceux dont des sommets sont restes en place ; en "
      "pointille ceux hors des feuilles"};
  return FinishWith(legend);
}

void MoverCheckLayer::Draw(const std::vector<XPt2D>& original, const std::vector<XPt2D>& moved,
                           const std::vector<std::size_t>& part_sizes, bool closed,
                           const char* status) {
  const std::string s = status;
  const SvgShape shape = s == "deplace"         ? SvgShape::kPlain
                         : s == "hors feuilles" ? SvgShape::kOutside
                                                : SvgShape::kIncomplete;
  if (moved.size() == 1) {
    picture_.AddPoint(moved.front(), shape);
  } else {
    picture_.AddShape(moved, part_sizes, closed, shape);
  }
  const std::size_t n = std::min(original.size(), moved.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (moved[i].x != original[i].x || moved[i].y != original[i].y)
      picture_.AddVector(original[i], moved[i]);
  }
}

void MoverCheckLayer::Add(uint32_t index, const std::vector<XPt2D>& original,
                          const std::vector<XPt2D>& moved, const std::vector<VertexMove>& how,
                          const std::vector<std::size_t>& part_sizes, bool closed) {
  const std::size_t n = std::min(original.size(), moved.size());
  std::size_t largest = 0;
  double shift = n > 0 ? 0.0 : std::nan("");
  for (std::size_t i = 0; i < n; ++i) {
    const double d = std::hypot(moved[i].x - original[i].x, moved[i].y - original[i].y);
    if (!std::isfinite(d)) {
      // Written as null, with no geometry: the layer never holds such a number.
      shift = d;
      largest = i;
      break;
    }
    if (d > shift) {
      shift = d;
      largest = i;
    }
  }
  counts_.fill(0);
  for (const VertexMove m : how) {
    const auto k = static_cast<std::size_t>(m);
    if (k < kMoveKinds) ++counts_[k];
  }
  std::vector<XPt2D> line;
  if (n > 0) line = {original[largest], moved[largest]};
  const char* status = MoveStatus(how);
  Draw(original, moved, part_sizes, closed, status);
  layer_.BeginFeature(line);
  layer_.Integer("objet", index);
  layer_.Text("statut", status);
  layer_.Integer("sommets", static_cast<int64_t>(n));
  layer_.Number("deplacement_max", shift, kShiftDecimals);
  for (std::size_t k = 0; k < kMoveKinds; ++k)
    layer_.Integer(kCountNames[k], counts_[k]);
  layer_.EndFeature();
}
