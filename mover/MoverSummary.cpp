// SPDX-License-Identifier: MIT
#include "mover/MoverSummary.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "xgeo/core/XText.h"

namespace {

// Console words for each VertexMove, in its order.
constexpr std::array<const char*, kVertexMoveKinds> kMoveWords = {
    "sur un sommet de feuille",
    "sur un sommet de parcelle",
    "sur un sommet connu",
    "interpoles dans une parcelle",
    "interpoles par triangulation",
    "hors des feuilles (non deplaces)",
    "dans une feuille sans triangle (non deplaces)"};

bool Inside(const XFrame& frame, const XPt2D& p) {
  return !frame.IsEmpty() && p.x >= frame.xmin && p.x <= frame.xmax && p.y >= frame.ymin &&
         p.y <= frame.ymax;
}

}  // namespace

void MoverSummary::AddVertex(uint32_t feature, const XPt2D& from, const XPt2D& to, VertexMove how) {
  ++by_move[static_cast<std::size_t>(how)];
  if (Inside(parcel_frame, from)) {
    ++inside_parcel_frame;
    if (how == VertexMove::kOutsideSheets) ++outside_sheets_in_frame;
  }
  const double d = std::hypot(to.x - from.x, to.y - from.y);
  displacements.push_back(d);
  if (displacements.size() == 1 || d > largest) {
    largest = d;
    largest_feature = feature;
  }
}

void WriteMoverSummary(const MoverSummary& s, std::ostream& out) {
  out << "Bilan :\n";
  out << "  objets lus : " << s.read << ", objets ecrits : " << s.written << "\n";
  if (s.displacements.empty()) return;
  std::vector<double> d = s.displacements;
  const auto middle = d.begin() + static_cast<std::ptrdiff_t>((d.size() - 1) / 2);
  std::nth_element(d.begin(), middle, d.end());
  out << "  deplacement des sommets (m) : median " << TextFormat("%.3f", *middle) << ", max "
      << TextFormat("%.3f", s.largest) << " (objet " << s.largest_feature << ")\n";
  out << "  sommets places :";
  const char* separator = " ";
  for (std::size_t k = 0; k < kVertexMoveKinds; ++k) {
    if (s.by_move[k] == 0) continue;
    out << separator << s.by_move[k] << " " << kMoveWords[k];
    separator = ", ";
  }
  out << "\n";
}
