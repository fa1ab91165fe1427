// SPDX-License-Identifier: MIT
#pragma once

// In-memory features for the mover's unit tests.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "xgeo/core/XPt2D.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoMLine.h"
#include "xgeo/model/XGeoPoint.h"

namespace mover_test {

inline std::unique_ptr<XGeoPoly2D> MakePolygon(const std::vector<XPt2D>& pts) {
  auto poly = std::make_unique<XGeoPoly2D>();
  poly->SetPoints(pts);
  return poly;
}

inline std::vector<XPt2D> Square(double x0, double y0, double side) {
  return {XPt2D(x0, y0), XPt2D(x0 + side, y0), XPt2D(x0 + side, y0 + side), XPt2D(x0, y0 + side)};
}

inline std::vector<XPt2D> Closed(std::vector<XPt2D> ring) {
  ring.push_back(ring.front());
  return ring;
}

inline std::vector<XPt2D> Shifted(const std::vector<XPt2D>& pts, double dx, double dy) {
  std::vector<XPt2D> out;
  for (const XPt2D& p : pts)
    out.emplace_back(p.x + dx, p.y + dy);
  return out;
}

// A polygon pair (before, after) owned by the test; Flat() gives the pointer
// list in the order the mover expects (before, after, before, after ...).
class PairList {
 public:
  void Add(const std::vector<XPt2D>& before, const std::vector<XPt2D>& after) {
    owned_.push_back(MakePolygon(before));
    owned_.push_back(MakePolygon(after));
    flat_.push_back(owned_[owned_.size() - 2].get());
    flat_.push_back(owned_.back().get());
  }
  const std::vector<XGeoVector*>& Flat() const { return flat_; }
  std::vector<XGeoVector*>& Flat() { return flat_; }

 private:
  std::vector<std::unique_ptr<XGeoPoly2D>> owned_;
  std::vector<XGeoVector*> flat_;
};

// Attribute list given by the test, as a reader would give it.
template <class Base>
class WithAttributes : public Base {
 public:
  std::vector<std::string> attributes;
  bool ReadAttributes(std::vector<std::string>& out) override {
    if (attributes.empty()) return false;
    out = attributes;
    return true;
  }
};

}  // namespace mover_test
