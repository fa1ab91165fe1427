#include "mover/MoverSummary.h"

#include <algorithm>
#include <cmath>

#include "xgeo/core/XText.h"

void MoverSummary::AddVertex(uint32_t feature, const XPt2D& from, const XPt2D& to) {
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
}
