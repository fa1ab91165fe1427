// SPDX-License-Identifier: MIT
#include "mover/PairCopies.h"

#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoMLine.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Copies kept at most; a département's neighbourhoods are revisited within
// far fewer features than this.
constexpr std::size_t kCopiesKept = 16384;

}  // namespace

bool PairCopy::Vertices(std::vector<XPt2D>& before_points, std::vector<XPt2D>& after_points) const {
  if (!loaded) return false;
  const uint32_t nb = before->NbPt();
  before_points.reserve(nb);
  after_points.reserve(nb);
  for (uint32_t j = 0; j < nb; ++j) {
    before_points.push_back(before->Pt(j));
    after_points.push_back(after->Pt(j));
  }
  return true;
}

std::unique_ptr<XGeoVector> CopyGeometry(XGeoVector* f) {
  const XGeoLoadGuard load(f, XGeoLoadGuard::TwoD);
  if (!load.Ok()) return nullptr;
  std::vector<XPt2D> points(f->NbPt());
  for (uint32_t i = 0; i < f->NbPt(); ++i)
    points[i] = f->Pt(i);
  std::vector<uint32_t> parts(f->NbPart());
  for (uint32_t k = 0; k < f->NbPart(); ++k)
    parts[k] = f->Part(k);
  // Closed or not decides whether the copy contains points, as the feature.
  std::unique_ptr<XGeoMLine2D> copy;
  if (f->IsClosed()) {
    copy = std::make_unique<XGeoMPoly2D>();
  } else {
    copy = std::make_unique<XGeoMLine2D>();
  }
  copy->SetPoints(points);
  copy->SetParts(parts);
  // The frame read with the feature, which every search and test starts
  // from, even where it is not the vertices' exact extent.
  copy->frame = f->Frame();
  return copy;
}

std::shared_ptr<const PairCopy> PairCopyCache::Get(uint32_t pair) {
  const auto found = copies_.find(pair);
  if (found != copies_.end()) return found->second;
  if (copies_.size() >= kCopiesKept) copies_.clear();
  auto copy = std::make_shared<PairCopy>();
  const std::size_t b = 2 * static_cast<std::size_t>(pair);
  if (b + 1 < list_.size()) {
    copy->before = CopyGeometry(list_[b]);
    copy->after = CopyGeometry(list_[b + 1]);
    copy->loaded = copy->before != nullptr && copy->after != nullptr;
  }
  copies_.emplace(pair, copy);
  return copy;
}
