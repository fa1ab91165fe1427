// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "mover/MovePoint.h"
#include "xgeo/core/FrameGrid.h"
#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPt2D.h"

// The ground of the before parcels the pairing did not pair cleanly
// (without partner, damaged, failed, duplicated, without key), as its check
// layer (<result>_controle.geojson, beside <result>_poly) draws them: their
// frames. The pair file holds nothing of them.
class UnpairedGround {
 public:
  // The check layer of the pairing whose pair file is poly_file
  // ("<result>_poly.<ext>" gives "<result>_controle.geojson").
  static std::string CheckLayerOf(const std::string& poly_file);

  // Reads the frames of the parcels of a check layer that are not
  // "appariee"; lines of another shape are passed over. False when the file
  // cannot be opened.
  bool Read(const std::string& path);
  bool Read(std::istream& in);

  std::size_t Count() const { return frames_.size(); }
  // True when q lies in the frame of one of those parcels.
  bool Holds(const XPt2D& q) const;

 private:
  std::vector<XFrame> frames_;
  FrameGrid grid_;
  mutable std::vector<uint32_t> candidates_;
};

// The features of a run whose vertices lie partly in paired parcels and
// partly in parcels the pairing left out (UnpairedGround): the two parts
// follow different deformations, the second one the nearest known vertices
// however far they are, so such a feature may bend.
class StraddleCount {
 public:
  // True when some vertex was placed by a paired parcel (snapped to one of
  // its corners or interpolated in it) and another, inside a sheet and in
  // no paired parcel, lies in the ground of a parcel left out.
  static bool Straddles(const std::vector<XPt2D>& points, const std::vector<MovedVertex>& moved,
                        const UnpairedGround& ground);

  // Counts feature index as straddling.
  void Add(uint32_t index);
  std::size_t Count() const { return count_; }

  // The warning on err, naming the first features, when any straddled.
  void Warn(const std::string& input, const std::string& check_layer, std::ostream& err) const;

 private:
  std::size_t count_ = 0;
  std::vector<uint32_t> named_;  // the first indices, in input order
};
