// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPt2D.h"
#include "xgeo/model/XGeoVector.h"

// The vertices of every polygon pair of a list (positions 2c and 2c + 1 form
// pair c), read once from the features by the thread that reads the files,
// then never changed: any number of threads read it at once, and the moving
// threads never touch the features, whose lazy loading shares the library's
// files. One flat array holds the vertices of all polygons, another their
// part starts; per polygon, its ranges in them, the frame read with the
// feature and whether it is closed.
class PairStore {
 public:
  PairStore() = default;
  // Loads each feature of the list once (unloaded again unless it was
  // loaded). The list is not kept.
  explicit PairStore(const std::vector<XGeoVector*>& list) { Add(list.begin(), list.end()); }

  // The features of [begin, end) loaded as the constructor loads them, after
  // those held: the parcels' pairs, read while the rest is opened, then the
  // sheets'.
  void Add(std::vector<XGeoVector*>::const_iterator begin,
           std::vector<XGeoVector*>::const_iterator end);

  // Polygons held, pairs or not; complete pairs among them.
  std::size_t PolygonCount() const { return flags_.size(); }
  std::size_t PairCount() const { return PolygonCount() / 2; }
  // Polygon k loaded, every vertex finite: what a pair needs to be read whole.
  bool Readable(std::size_t k) const {
    return (flags_[k] & (kLoaded | kFinite)) == (kLoaded | kFinite);
  }
  // False when a polygon of the pair could not be read, or beyond the pairs.
  bool PairLoaded(uint32_t pair) const;

  // Polygon k of the list (pair k / 2); k < PolygonCount().
  uint32_t NbPt(std::size_t k) const;
  const double* Pts(std::size_t k) const { return xy_.data() + 2 * vertex_start_[k]; }
  uint32_t NbPart(std::size_t k) const;
  const uint32_t* Parts(std::size_t k) const { return parts_.data() + part_start_[k]; }
  XFrame Frame(std::size_t k) const {
    const Box& b = frames_[k];
    return XFrame(b.xmin, b.ymin, b.xmax, b.ymax);
  }
  bool Closed(std::size_t k) const { return (flags_[k] & kClosed) != 0; }

  // The vertices of the field's reading: every vertex of before, and the
  // after vertex of the same rank (the null point beyond the after ones).
  // False, nothing appended, when the pair could not be read.
  bool Vertices(uint32_t pair, std::vector<XPt2D>& before, std::vector<XPt2D>& after) const;

 private:
  static constexpr uint8_t kLoaded = 1;
  static constexpr uint8_t kClosed = 2;
  static constexpr uint8_t kFinite = 4;

  // A frame's four bounds alone: an XFrame also carries a vtable pointer,
  // 16 MB over the two million polygons of a million parcel pairs.
  struct Box {
    double xmin, ymin, xmax, ymax;
  };

  std::vector<double> xy_;                    // x, y of every vertex, polygon after polygon
  std::vector<uint32_t> parts_;               // part starts, polygon after polygon
  std::vector<std::size_t> vertex_start_{0};  // per polygon, and one past the last
  std::vector<std::size_t> part_start_{0};    // the same for parts_
  std::vector<Box> frames_;                   // per polygon
  std::vector<uint8_t> flags_;                // per polygon: kLoaded, kClosed, kFinite
};

// One polygon of a store seen as a feature, for the services that take
// features (point search, point in polygon, interpolation): always loaded,
// never unloaded, its vertices those of the store. A view is bound to a
// polygon, then to another, by the thread that uses it; the store outlives
// the binding.
class StoredPolygon final : public XGeoVector {
 public:
  StoredPolygon() = default;

  void Bind(const PairStore& store, std::size_t polygon);

  int Type() const override;
  uint32_t NbPt() const override { return nb_pt_; }
  // Read only: the store never changes.
  double* Pts() const override { return const_cast<double*>(pts_); }
  XPt2D Pt(uint32_t i) const override;
  uint32_t NbPart() const override { return nb_part_; }
  uint32_t Part(uint32_t i) const override;
  uint32_t* Parts() const override { return const_cast<uint32_t*>(parts_); }
  bool IsClosed() const override { return closed_; }
  [[nodiscard]] bool LoadGeom() override { return true; }
  [[nodiscard]] bool LoadGeom2D() override { return true; }
  void Unload() override {}
  bool IsLoaded() const override { return true; }

 private:
  const double* pts_ = nullptr;  // not owned: the store's
  const uint32_t* parts_ = nullptr;
  uint32_t nb_pt_ = 0;
  uint32_t nb_part_ = 0;
  bool closed_ = false;
};
