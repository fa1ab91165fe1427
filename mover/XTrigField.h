// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "mover/DelaunayLocator.h"
#include "mover/ParcelSelection.h"
#include "xgeo/core/FrameGrid.h"
#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPt2D.h"

class XGeoClass;
class XGeoVector;

// How the field placed a point.
enum class FieldMove {
  kKnownVertex,  // within 1 cm of a known vertex: onto its after position
  kTriangle,     // interpolated in the triangle that holds it
  kNone          // no triangle holds it: left where it is
};

// The known displacements of every parcel and sheet vertex, used where a point
// lies inside a sheet but in no parcel: the vertices of the pairs around the
// point are triangulated and the point moves by the inverse-distance mean of
// the displacements at the corners of its triangle.
//
// Move finds the pairs around the point with a grid over their frames and
// keeps the vertices of the last lists of pairs it met (a patch each), keyed
// by the exact list. The first points of a small patch find their triangle
// by a walk (DelaunayLocator) where it is clear-cut; the patch is
// triangulated once a walk cannot tell or the patch serves more points,
// and the vertices sharing its pairs then share that triangulation.
// A patch of many vertices (a sheet of a hundred thousand) is made once,
// by the first field to need it, and shared read-only by every field of
// the same grid (ShareGrid): the moving threads then keep no copy of their
// own.
// MoveDirect scans every pair and triangulates afresh for every point. Both
// give the same position, bit for bit.
class XTrigField {
 public:
  XTrigField();
  ~XTrigField();
  XTrigField(const XTrigField&) = delete;
  XTrigField& operator=(const XTrigField&) = delete;

  // Appends the pair list of the first class, then that of the second (see
  // PolygonPairList and its rule); positions 2c and 2c + 1 of the whole list
  // form pair c (before, after).
  void AddClasses(XGeoClass* first, XGeoClass* second, PairRule rule = PairRule::kByFilePosition);

  // New position of q. Only pairs whose before frame, widened by margin,
  // contains q take part. Polygons are left in the loaded state they were in.
  // With edges_hold, a point on an edge or a corner of a triangle is in the
  // first such triangle (in slot order); without it only a triangle's
  // interior holds a point, and a point on an edge stays put while its
  // neighbours move. how, when given, receives what was done.
  XPt2D Move(const XPt2D& q, double margin, bool edges_hold = false, FieldMove* how = nullptr);
  XPt2D MoveDirect(const XPt2D& q, double margin, bool edges_hold = false,
                   FieldMove* how = nullptr);

  // Makes Move the direct scan (the reference the indexed search is checked
  // against).
  void SetDirect(bool direct) { direct_ = direct; }
  // Barycentric weights in the triangle that holds a point (MoveRules::
  // linear_in_triangles) rather than the inverse distances of its corners.
  void SetLinearInTriangles(bool linear) { linear_ = linear; }
  // The margin doubles, from the one asked, while a corner of the triangle
  // holding the point lies beyond it (MoveRules::field_grows), inside the
  // hull of the parcel pairs (the first class of AddClasses; Features()
  // alone: none, every pair counts): a point in a hole of several hundred
  // metres (a damaged field) is then moved by the corners around the hole
  // rather than by the sheet's, kilometres away.
  void SetGrowing(bool grow) { grow_ = grow; }

  // Where Move reads the vertices of a pair instead of loading its features:
  // a thread that must not touch the shared features reads copies made by
  // the reading thread. Read returns false for a pair that cannot be read.
  class PairSource {
   public:
    virtual ~PairSource() = default;
    virtual bool Read(uint32_t pair, std::vector<XPt2D>& before, std::vector<XPt2D>& after) = 0;
  };
  // Not owned; null: the field loads its features.
  void SetPairSource(PairSource* source) { source_ = source; }

  // Builds the grid of Move for margin now, so that Move never reads the
  // features again (with a pair source, it may then run on another thread).
  void Prepare(double margin);

  // Makes this field, whose list stays empty, use the grid of a prepared
  // field and read its pairs from source: the grid is only read, so that
  // the fields of any number of threads share one. The prepared field
  // outlives the sharing, and is not prepared again meanwhile.
  void ShareGrid(const XTrigField& prepared, PairSource* source);

  // Pairs that Move may take for a point of the extent (pairs of equal
  // vertex counts whose before frame, widened by margin, overlaps it), in
  // increasing order, into out. Prepares the grid for margin.
  void PairsNear(const XFrame& extent, double margin, std::vector<uint32_t>& out);

  // Handing out the list for change drops the grid and the triangulations
  // built from it; they are made again at the next Move.
  // Pairs given this way are all parcel pairs (ParcelHull).
  std::vector<XGeoVector*>& Features() {
    Invalidate();
    parcel_pairs_ = kAllPairs;
    added_pairs_ = 0;
    return features_;
  }
  const std::vector<XGeoVector*>& Features() const { return features_; }
  // Appends pairs (before, after) of known vertices that are neither parcels
  // nor sheets (MarginVertices), after those of AddClasses; not owned.
  // With such pairs, a growing margin (SetGrowing) grows beyond the parcels'
  // hull too: it meets them there rather than the sheet's far corners.
  void AddPairs(const std::vector<XGeoVector*>& pairs) {
    Invalidate();
    features_.insert(features_.end(), pairs.begin(), pairs.end());
    added_pairs_ += pairs.size() / 2;
  }
  // Of the pairs of Features(), the first count are parcel pairs, the others
  // sheet pairs (AddClasses says so itself).
  void SetParcelPairCount(std::size_t count) {
    Invalidate();
    parcel_pairs_ = count;
  }

 private:
  struct Patch;
  class PositionSet;
  class SharedPatches;
  struct PairVertices {
    bool loaded = false;  // false: a polygon of the pair could not be loaded
    std::vector<XPt2D> before;
    std::vector<XPt2D> after;
  };

  // The grid over the pairs' widened before frames, and what it was built
  // from: never changed once built.
  struct PairGrid {
    FrameGrid grid;                  // widened before frames of the pairs
    std::vector<XFrame> widened;     // per pair: its before frame widened
    std::vector<uint8_t> usable;     // per pair: before and after have as many vertices
    std::vector<uint32_t> vertices;  // per pair: its before's vertex count
    double margin = 0.0;
    std::vector<XPt2D> hull;   // of the parcel pairs' before frames (SetGrowing)
    bool beyond_hull = false;  // growth beyond it too (AddPairs)
  };

  // One try of Move or MoveDirect at one margin: where q goes, how, the
  // farthest corner of its triangle (Reach, 0 at a known vertex, infinite
  // when no triangle holds q) and the vertices taken.
  struct Attempt {
    XPt2D moved;
    FieldMove how = FieldMove::kNone;
    double reach = HUGE_VAL;
    std::size_t vertices = 0;
  };
  // True when the try at margin is the answer: the triangle's corners
  // within it, growth off, or no further growth.
  bool Settled(const Attempt& attempt, double margin, const XPt2D& q,
               const std::vector<XPt2D>& hull, bool beyond_hull) const;
  // The hull of the before frames of the first class's pairs (AddClasses):
  // the margin grows inside it only.
  const std::vector<XPt2D>& ParcelHull();
  static double NextExtra(double extra, double margin);
  // With the pairs whose before frame, widened by the grid's margin and
  // then by extra, holds q.
  Attempt MoveWithin(const XPt2D& q, double extra, bool edges_hold);
  Attempt MoveDirectWithin(const XPt2D& q, double margin, double extra, bool edges_hold);

  void Invalidate();
  void BuildGrid(double margin);
  std::size_t PairCount() const;
  Patch& FindPatch(const std::vector<uint32_t>& pairs, bool grown);
  // Gathers the vertices of the pairs into patch, emptied first.
  void Gather(Patch& patch, const std::vector<uint32_t>& pairs, uint64_t hash);
  // The shared patch of the pairs when they hold enough vertices for one;
  // null otherwise (FindPatch's then).
  std::shared_ptr<const Patch> SharedPatchOf(const std::vector<uint32_t>& pairs);
  const PairVertices& VerticesOf(uint32_t pair);
  // The vertices of the pair from the source or the features.
  void ReadPair(uint32_t c, PairVertices& pair);

  std::vector<XGeoVector*> features_;  // pointers not owned
  bool direct_ = false;
  bool linear_ = false;
  bool grow_ = false;
  static constexpr std::size_t kAllPairs = ~std::size_t{0};
  std::size_t parcel_pairs_ = 0;  // pairs of the first class given to AddClasses
  std::size_t added_pairs_ = 0;   // pairs given to AddPairs
  // ParcelHull of the direct scan, which has no grid.
  std::vector<XPt2D> direct_hull_;
  bool direct_hull_made_ = false;
  PairSource* source_ = nullptr;          // not owned
  std::shared_ptr<const PairGrid> grid_;  // null until built
  // The large patches of the fields that share grid_, made with it.
  std::shared_ptr<SharedPatches> shared_patches_;
  bool shared_ = false;  // grid_ is another field's
  std::vector<uint32_t> candidates_;
  std::vector<uint32_t> pairs_;
  std::vector<std::unique_ptr<Patch>> near_patches_;   // most recently used first
  std::vector<std::unique_ptr<Patch>> grown_patches_;  // those of grown margins
  // Vertices of the pairs read lately, so that a pair shared by many
  // triangulations is read from its file once.
  std::unordered_map<uint32_t, PairVertices> pair_vertices_;
  std::size_t pair_bytes_ = 0;  // what pair_vertices_ holds, as kPairCacheBytes counts
  DelaunayLocator locator_;
  // Positions already among the vertices of the patch being gathered.
  std::unique_ptr<PositionSet> known_positions_;
};
