// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/CheckOutputs.h"
#include "mover/MovePoint.h"
#include "xgeo/core/XPt2D.h"

class XGeoClass;

// The mover's check outputs beside the moved layer, fed in input order from
// the point where the moved features are written:
// - "<output folder>/<input stem>_controle.geojson": one line per moved
//   feature, from its vertex that moved most to where that vertex went,
//   with the largest shift and how many of its vertices were placed each
//   way;
// - "<output folder>/<input stem>_deformation.svg": the moved features, in
//   colour when some vertices stayed in place, and the shift of every
//   vertex, exaggerated.
class MoverCheckLayer : public CheckOutputs {
 public:
  // Creates both files for the outputs of base ("<folder>/<stem>"); extent
  // is the ground the picture shows. False when one cannot be created
  // (FailedPath names it).
  [[nodiscard]] bool Open(const std::string& base, int32_t projection, const XFrame& extent,
                          OutputCapacity* capacity) {
    // No text of the input goes into the layer: no charset to convert from.
    return CheckOutputs::Open(base, projection, std::string(), extent, capacity);
  }

  // Feature index (in the file to transform), its vertices before and
  // after the move, and how each was placed (one entry per vertex); its
  // parts (vertex counts) and whether they are rings, for the picture;
  // whether it straddles paired parcels and parcels the pairing left out
  // (StraddleCount).
  void Add(uint32_t index, const std::vector<XPt2D>& original, const std::vector<XPt2D>& moved,
           const std::vector<VertexMove>& how, const std::vector<std::size_t>& part_sizes,
           bool closed, bool straddles = false);

  // What Add writes of a feature, made apart from the files: the layer's
  // line and the picture's shape. Make may run on any thread once the
  // outputs are open; AddMade writes it in order, with the vectors.
  struct Made {
    CheckFeatures feature{std::string(), 0};
    bool laid_out = false;  // feature is laid out as the layer's
    std::string path;       // the shape's path; unused for a point
    SvgShape shape = SvgShape::kPlain;
    VectorSample::Reduced vectors;  // the picture's vectors of the shape
    bool reduced = false;           // vectors made
  };
  void Make(uint32_t index, const std::vector<XPt2D>& original, const std::vector<XPt2D>& moved,
            const std::vector<VertexMove>& how, const std::vector<std::size_t>& part_sizes,
            bool closed, Made& made, bool straddles = false) const;
  void AddMade(Made& made, const std::vector<XPt2D>& original, const std::vector<XPt2D>& moved);

  // Ends both files; false when a write failed (FailedPath names it).
  [[nodiscard]] bool Finish();

  // "<folder>/<stem>" of the outputs of a class.
  static std::string BaseFor(XGeoClass* cls, const std::string& output_directory);

 private:
  static constexpr std::size_t kMoveKinds = 7;  // the values of VertexMove

  void AddVectors(const std::vector<XPt2D>& original, const std::vector<XPt2D>& moved);
};

// What the check layer says of a feature: "deplace" (every vertex placed by
// the deformation), "hors feuilles" (every vertex outside the sheets, left
// in place) or "incomplet" (some left in place); a feature every vertex of
// which was placed but that straddles paired parcels and parcels the
// pairing left out is "a cheval".
const char* MoveStatus(const std::vector<VertexMove>& how, bool straddles = false);
