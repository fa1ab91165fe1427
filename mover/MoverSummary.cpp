// SPDX-License-Identifier: MIT
#include "mover/MoverSummary.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/RunReport.h"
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

// Summary file names for each VertexMove, in its order.
constexpr std::array<const char*, kVertexMoveKinds> kMoveNames = {
    "sur_sommet_de_feuille",         "sur_sommet_de_parcelle",   "sur_sommet_connu",
    "interpoles_dans_une_parcelle",  "interpoles_par_triangles", "hors_des_feuilles",
    "dans_une_feuille_sans_triangle"};

// The median by the console's rule: the lower middle. Selected again, it
// stays where the first selection put it.
double MedianOf(std::deque<double>& d) {
  // With four values this is index 1, the second smallest, and with five it is index 2, the true
  // middle. The deque must not be empty, since size() - 1 would wrap around; both callers test for
  // that first.
  const auto middle = d.begin() + static_cast<std::ptrdiff_t>((d.size() - 1) / 2);
  std::nth_element(d.begin(), middle, d.end());
  return *middle;
}

// Points on the frame's edges count as inside, and an empty frame holds no point.
bool Inside(const XFrame& frame, const XPt2D& p) {
  return !frame.IsEmpty() && p.x >= frame.xmin && p.x <= frame.xmax && p.y >= frame.ymin &&
         p.y <= frame.ymax;
}

}  // namespace

void MoverSummary::AddVertex(uint32_t feature, const XPt2D& from, const XPt2D& to, VertexMove how) {
  ++by_move[static_cast<std::size_t>(how)];
  // The test uses the position before the move, so a vertex carried across the frame's edge is
  // still counted by where it started.
  if (Inside(parcel_frame, from)) {
    ++inside_parcel_frame;
    if (how == VertexMove::kOutsideSheets) ++outside_sheets_in_frame;
  }
  const double d = std::hypot(to.x - from.x, to.y - from.y);
  displacements.push_back(d);
  // The first vertex is taken even when it did not move, so largest_feature comes from a vertex
  // that was added. The strict comparison keeps the earliest feature on a tie. The size test
  // relies on d being pushed just before.
  if (displacements.size() == 1 || d > largest) {
    largest = d;
    largest_feature = feature;
  }
}

void WriteMoverSummary(MoverSummary& s, std::ostream& out) {
  out << "Bilan :\n";
  out << "  objets lus : " << s.read << ", objets ecrits : " << s.written << "\n";
  // Without a vertex there is no median to select, so the summary stops after the feature counts.
  if (s.displacements.empty()) return;
  out << "  deplacement des sommets (m) : median " << TextFormat("%.3f", MedianOf(s.displacements))
      << ", max " << TextFormat("%.3f", s.largest) << " (objet " << s.largest_feature << ")\n";
  out << "  sommets places :";
  const char* separator = " ";
  for (std::size_t k = 0; k < kVertexMoveKinds; ++k) {
    // The separator changes only after a kind is printed, so skipped zero counts leave no stray
    // comma.
    if (s.by_move[k] == 0) continue;
    out << separator << s.by_move[k] << " " << kMoveWords[k];
    separator = ", ";
  }
  out << "\n";
}

void ReportMoverSummary(MoverSummary& s, RunReport& report) {
  // Without vertices the three displacement figures are written as null, which keeps them distinct
  // from a true displacement of 0.
  const bool any = !s.displacements.empty();
  report.AddFigure("objets_lus", JsonCount(s.read));
  report.AddFigure("objets_ecrits", JsonCount(s.written));
  report.AddFigure("sommets", JsonCount(s.displacements.size()));
  report.AddFigure("deplacement_median", any ? JsonNumber(MedianOf(s.displacements)) : "null");
  report.AddFigure("deplacement_max", any ? JsonNumber(s.largest) : "null");
  report.AddFigure("objet_deplacement_max", any ? JsonCount(s.largest_feature) : "null");
  JsonMembers moves;
  // Zero counts are kept here, unlike on the console, so the object has a member for each
  // VertexMove.
  for (std::size_t k = 0; k < kVertexMoveKinds; ++k)
    moves.emplace_back(kMoveNames[k], JsonCount(s.by_move[k]));
  report.AddFigure("sommets_places", JsonObject(moves));
  report.AddFigure("sommets_dans_l_emprise_des_parcelles", JsonCount(s.inside_parcel_frame));
  report.AddFigure("sommets_hors_feuilles_dans_l_emprise", JsonCount(s.outside_sheets_in_frame));
}
