// SPDX-License-Identifier: MIT
#include "mover/XTrigField.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

#include "common/XDelaunay.h"
#include "common/XTrigVector.h"
#include "mover/ChainChecks.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Below this distance the point is taken to be the known vertex itself.
constexpr double kSnapDistance = 0.01;
// Triangulations kept for reuse: enough for the points of a feature to find
// theirs again as they go back and forth between neighbourhoods.
constexpr std::size_t kPatchCache = 16;
// Vertices the patches kept for reuse may hold together, the last one made
// aside: a patch costs about 250 bytes per vertex (its vertices, their
// displacements, the triangulation and its grid), so that the patches
// around a sheet of 100,000 vertices are not kept 16 times over.
constexpr std::size_t kPatchVertices = 100000;
// The same for the patches of grown margins (SetGrowing), each of which
// serves few points.
constexpr std::size_t kGrownPatchCache = 4;
constexpr std::size_t kGrownPatchVertices = 20000;
// Pairs of this many vertices together or more make a patch shared by the
// fields of one grid (as many as there are moving threads): one copy of a
// sheet of 100,000 vertices instead of one per thread. Those of the shared
// patches kept hold this many vertices together at most, the last one made
// aside.
constexpr std::size_t kSharedPatchFrom = 10000;
constexpr std::size_t kSharedPatchVertices = 200000;
// Bytes the vertices of the pairs read lately may take (about 3,000 parcel
// pairs, or one sheet of 30,000 vertices); the store is emptied when full.
// A pair costs its vertices and about kPairEntryBytes of bookkeeping.
constexpr std::size_t kPairCacheBytes = std::size_t{1} << 20;
constexpr std::size_t kPairEntryBytes = 128;
// Points of one patch located by a walk each (see DelaunayLocator) before
// it is triangulated: a walk costs a few passes over the patch, the
// triangulation about a hundred.
constexpr unsigned kWalksBeforeTriangulating = 8;
// Vertex count from which a triangulation is made by rounds: below it, in
// increasing x, it takes well under a tenth of a second.
constexpr std::size_t kRoundsFrom = 10000;
// The growing margin (SetGrowing) doubles until the corners of the triangle
// holding the point lie within it, up to this margin: a hole of two damaged
// fields of 500 m side by side is then bridged by the corners around it.
constexpr double kGrownMarginLimit = 1600.0;
// ... or until the vertices gathered reach this count: the triangles of a
// set that large are as near as the vertices allow.
constexpr std::size_t kGrowthVertices = 10000;

// The key of a patch: its list of pairs, hashed.
uint64_t HashOf(const std::vector<uint32_t>& pairs) {
  uint64_t hash = 1469598103934665603ull;
  for (const uint32_t c : pairs)
    hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

double Distance(const XPt2D& a, const XPt2D& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

void AppendPolygons(XGeoClass* cls, PairRule rule, std::vector<XGeoVector*>& out) {
  const std::vector<XGeoVector*> list = PolygonPairList(cls, rule);
  out.insert(out.end(), list.begin(), list.end());
}

// Distance(q, b) < kSnapDistance, with the root taken only for points close
// enough for it to matter (a squared distance of 1.1e-4 or more has a root
// above 0.0104): the same answer for every pair of points, NaN included.
bool WithinSnap(const XPt2D& q, const XPt2D& b) {
  const double dx = q.x - b.x;
  const double dy = q.y - b.y;
  const double d2 = dx * dx + dy * dy;
  return d2 < 1.1e-4 && std::sqrt(d2) < kSnapDistance;
}

bool InTriangle(const XPt2D& q, const XPt2D& p1, const XPt2D& p2, const XPt2D& p3,
                bool edges_hold) {
  if (p1.x > q.x && p2.x > q.x && p3.x > q.x) return false;
  if (p1.x < q.x && p2.x < q.x && p3.x < q.x) return false;
  if (p1.y > q.y && p2.y > q.y && p3.y > q.y) return false;
  if (p1.y < q.y && p2.y < q.y && p3.y < q.y) return false;
  const double c12 = (p2.x - p1.x) * (q.y - p1.y) - (p2.y - p1.y) * (q.x - p1.x);
  const double c23 = (p3.x - p2.x) * (q.y - p2.y) - (p3.y - p2.y) * (q.x - p2.x);
  const double c31 = (p1.x - p3.x) * (q.y - p3.y) - (p1.y - p3.y) * (q.x - p3.x);
  // Strict signs: a point on an edge or a corner is in no triangle.
  if (!edges_hold) return c23 * c12 > 0.0 && c23 * c31 > 0.0;
  // Closed signs, with a zero side allowed; all three zero is a point on the
  // line of a flat triangle, which bounds nothing.
  const bool left = c12 >= 0.0 && c23 >= 0.0 && c31 >= 0.0;
  const bool right = c12 <= 0.0 && c23 <= 0.0 && c31 <= 0.0;
  return (left || right) && !(c12 == 0.0 && c23 == 0.0 && c31 == 0.0);
}

void Tell(FieldMove* how, FieldMove what) {
  if (how != nullptr) *how = what;
}

// The largest of the x and y distances from q to p: the measure of the
// margins, which widen frames on every side.
double Reach(const XPt2D& q, const XPt2D& p) {
  return std::max(std::fabs(p.x - q.x), std::fabs(p.y - q.y));
}

// Q moved by the inverse-distance mean of the displacements at the corners of
// triangle t (summed last corner first). reach receives the farthest corner's
// Reach from q.
XPt2D MoveInTriangle(const XPt2D& q, const std::vector<XGeoVector*>& items,
                     const XDelaunay::Triangle& t, bool linear, double& reach) {
  const auto* v1 = static_cast<const XTrigVector*>(items[t.a]);
  const auto* v2 = static_cast<const XTrigVector*>(items[t.b]);
  const auto* v3 = static_cast<const XTrigVector*>(items[t.c]);
  reach = std::max({Reach(q, v1->Before()), Reach(q, v2->Before()), Reach(q, v3->Before())});
  if (linear) {
    // Barycentric weights: exact for an affine deformation, whatever the
    // triangle's shape.
    const XPt2D p1 = v1->Before(), p2 = v2->Before(), p3 = v3->Before();
    const double area = (p2.x - p1.x) * (p3.y - p1.y) - (p3.x - p1.x) * (p2.y - p1.y);
    if (area != 0.0 && std::isfinite(area)) {
      const double l2 = ((q.x - p1.x) * (p3.y - p1.y) - (p3.x - p1.x) * (q.y - p1.y)) / area;
      const double l3 = ((p2.x - p1.x) * (q.y - p1.y) - (q.x - p1.x) * (p2.y - p1.y)) / area;
      const double l1 = 1.0 - l2 - l3;
      const double dx =
          l1 * (v1->after_x - p1.x) + l2 * (v2->after_x - p2.x) + l3 * (v3->after_x - p3.x);
      const double dy =
          l1 * (v1->after_y - p1.y) + l2 * (v2->after_y - p2.y) + l3 * (v3->after_y - p3.y);
      return XPt2D(q.x + dx, q.y + dy);
    }
  }
  const double w1 = 1.0 / Distance(q, v1->Before());
  const double w2 = 1.0 / Distance(q, v2->Before());
  const double w3 = 1.0 / Distance(q, v3->Before());
  const double sum = w1 + w2 + w3;
  const double dx = (w3 * (v3->after_x - v3->Before().x) +
                     (w2 * (v2->after_x - v2->Before().x) + w1 * (v1->after_x - v1->Before().x))) /
                    sum;
  const double dy = (w3 * (v3->after_y - v3->Before().y) +
                     (w2 * (v2->after_y - v2->Before().y) + w1 * (v1->after_y - v1->Before().y))) /
                    sum;
  return XPt2D(q.x + dx, q.y + dy);
}

// The pair's before frame widened by the margin, unless it is empty.
XFrame Widened(const XFrame& f, double margin) {
  if (f.IsEmpty()) return f;
  return XFrame(f.xmin - margin, f.ymin - margin, f.xmax + margin, f.ymax + margin);
}

bool Outside(const XPt2D& q, const XFrame& f) {
  return q.x < f.xmin || q.y < f.ymin || q.x > f.xmax || q.y > f.ymax;
}

// Exact position key: the == of doubles, with +0 and -0 as one value. NaN
// positions equal nothing and are never looked up; an all-ones key (a NaN)
// marks an empty entry of the table below.
struct PositionKey {
  uint64_t x, y;
  bool operator==(const PositionKey& o) const { return x == o.x && y == o.y; }
};
constexpr PositionKey kNoPosition{~uint64_t{0}, ~uint64_t{0}};

PositionKey KeyOf(const XPt2D& p) {
  const double x = p.x == 0.0 ? 0.0 : p.x;
  const double y = p.y == 0.0 ? 0.0 : p.y;
  PositionKey k{};
  std::memcpy(&k.x, &x, sizeof x);
  std::memcpy(&k.y, &y, sizeof y);
  return k;
}

}  // namespace

// The positions met so far, in an open-addressing table kept between uses.
class XTrigField::PositionSet {
 public:
  void Reset(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count)
      size *= 2;
    table_.assign(size, kNoPosition);
  }
  // True when the position was not in the set.
  bool Insert(const PositionKey& k) {
    const std::size_t mask = table_.size() - 1;
    std::size_t h = static_cast<std::size_t>((k.x * 0x9E3779B97F4A7C15ull ^ k.y) >> 20) & mask;
    while (!(table_[h] == kNoPosition)) {
      if (table_[h] == k) return false;
      h = (h + 1) & mask;
    }
    table_[h] = k;
    return true;
  }

 private:
  std::vector<PositionKey> table_;
};

// The vertices of one list of contributing pairs, and their triangulation
// once walks no longer do (see Move).
struct XTrigField::Patch {
  std::vector<uint32_t> pairs;  // the key: pair numbers, in scan order
  uint64_t hash = 0;            // of the key, to pass over the others quickly
  std::vector<XPt2D> before;    // every vertex, in scan order (for the snap)
  std::vector<XPt2D> after;
  std::unique_ptr<XTrigVector[]> vectors;  // one per vertex; the items point here
  std::size_t vector_room = 0;
  // The triangulation's items are the first vertex at each position, in
  // scan order until it sorts them; positions holds theirs in that order.
  XDelaunay delaunay;
  std::vector<XPt2D> positions;
  bool triangulated = false;
  unsigned walks = 0;    // points located without the triangulation
  FrameGrid triangles;   // frames of the triangles, built at their second query
  unsigned queries = 0;  // points located in the triangulation

  // Empties the patch for another list of pairs, keeping its storage.
  void Reset(const std::vector<uint32_t>& key, uint64_t key_hash) {
    pairs = key;
    hash = key_hash;
    before.clear();
    after.clear();
    delaunay.Items().clear();
    positions.clear();
    triangulated = false;
    walks = 0;
    queries = 0;
  }

  void Triangulate() {
    if (triangulated) return;
    // Large sets by rounds: in increasing x, the holes of a long outline
    // grow with the square root of its vertex count.
    if (positions.size() >= kRoundsFrom) {
      (void)delaunay.TriangulateInRounds();
    } else {
      (void)delaunay.Triangulate();
    }
    triangulated = true;
  }

  void BuildTriangleGrid() {
    const std::vector<XPt2D>& pts = delaunay.Points();
    const std::vector<XDelaunay::Triangle>& tris = delaunay.Triangles();
    std::vector<XFrame> frames(static_cast<std::size_t>(delaunay.TriangleCount()));
    for (std::size_t t = 0; t < frames.size(); ++t) {
      const XPt2D& a = pts[tris[t].a];
      const XPt2D& b = pts[tris[t].b];
      const XPt2D& c = pts[tris[t].c];
      frames[t] = XFrame(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}),
                         std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}));
    }
    triangles.Build(frames);
  }
};

// The large patches of the fields of one grid. The first field to ask for
// a patch makes it while the others asking for it wait; each then reads it,
// triangulated and with its grid, and never changes it.
class XTrigField::SharedPatches {
 public:
  using Make = std::function<std::unique_ptr<Patch>()>;

  // The patch of the pairs (hash their HashOf), made by make when no field
  // made it yet; null when make gave a patch too small to share.
  std::shared_ptr<const Patch> Get(const std::vector<uint32_t>& pairs, uint64_t hash,
                                   const Make& make) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->hash != hash || it->pairs != pairs) continue;
      made_.wait(lock, [&] { return it->ready; });
      entries_.splice(entries_.begin(), entries_, it);
      return it->patch;
    }
    entries_.emplace_front();
    const auto mine = entries_.begin();
    mine->pairs = pairs;
    mine->hash = hash;
    lock.unlock();
    std::unique_ptr<Patch> patch = make();
    lock.lock();
    if (patch->positions.size() >= kRoundsFrom) mine->patch = std::move(patch);
    mine->ready = true;
    Trim();
    made_.notify_all();
    return mine->patch;
  }

 private:
  struct Entry {
    std::vector<uint32_t> pairs;
    uint64_t hash = 0;
    bool ready = false;
    std::shared_ptr<const Patch> patch;  // null: too small to share
  };

  // The least recently used patches go while the others hold too many
  // vertices (a field reading one keeps it until it is done); entries of
  // patches not shared cost their key only.
  void Trim() {
    std::size_t kept = 0;
    auto it = entries_.begin();
    for (++it; it != entries_.end();) {
      if (it->ready && it->patch != nullptr) {
        kept += it->patch->positions.size();
        if (kept > kSharedPatchVertices) {
          it = entries_.erase(it);
          continue;
        }
      }
      ++it;
    }
  }

  std::mutex mutex_;
  std::condition_variable made_;
  std::list<Entry> entries_;  // most recently used first
};

XTrigField::XTrigField() : known_positions_(std::make_unique<PositionSet>()) {}
XTrigField::~XTrigField() = default;

void XTrigField::AddClasses(XGeoClass* first, XGeoClass* second, PairRule rule) {
  Invalidate();
  AppendPolygons(first, rule, features_);
  parcel_pairs_ = features_.size() / 2;
  AppendPolygons(second, rule, features_);
}

bool XTrigField::Settled(const Attempt& attempt, double margin, const XPt2D& q,
                         const std::vector<XPt2D>& hull, bool beyond_hull) const {
  // Beyond the parcels' hull (the margin of a sheet) the sheet's corners are
  // the nearest there are, unless the margin has vertices of its own
  // (AddPairs): growing would gather parcels for nothing.
  return !grow_ || attempt.reach <= margin || margin >= kGrownMarginLimit ||
         attempt.vertices >= kGrowthVertices || (!beyond_hull && !InConvex(hull, q));
}

const std::vector<XPt2D>& XTrigField::ParcelHull() {
  if (grid_ != nullptr) return grid_->hull;
  if (!direct_hull_made_) {
    std::vector<XFrame> frames;
    for (std::size_t c = 0; c < parcel_pairs_ && 2 * c + 1 < features_.size(); ++c)
      frames.push_back(features_[2 * c]->Frame());
    direct_hull_ = HullOfFrames(frames);
    direct_hull_made_ = true;
  }
  return direct_hull_;
}

double XTrigField::NextExtra(double extra, double margin) {
  // Margins of margin, 2 margin, 4 margin...
  return 2.0 * extra + margin;
}

XPt2D XTrigField::MoveDirect(const XPt2D& q, double margin, bool edges_hold, FieldMove* how) {
  Tell(how, FieldMove::kNone);
  if (features_.size() < 2) return q;
  Attempt attempt;
  for (double extra = 0.0;; extra = NextExtra(extra, margin)) {
    attempt = MoveDirectWithin(q, margin, extra, edges_hold);
    if (Settled(attempt, margin + extra, q, ParcelHull(), added_pairs_ > 0)) break;
  }
  Tell(how, attempt.how);
  return attempt.moved;
}

XTrigField::Attempt XTrigField::MoveDirectWithin(const XPt2D& q, double margin, double extra,
                                                 bool edges_hold) {
  Attempt attempt{q, FieldMove::kNone};
  XDelaunay delaunay;
  std::vector<std::unique_ptr<XTrigVector>> vectors;
  std::vector<XGeoVector*>& items = delaunay.Items();

  for (std::size_t c = 0; c + 1 < features_.size(); c += 2) {
    XGeoVector* before = features_[c];
    XGeoVector* after = features_[c + 1];
    if (before->NbPt() != after->NbPt()) continue;
    if (Outside(q, Widened(Widened(before->Frame(), margin), extra))) continue;

    // Whatever is loaded here is unloaded again when the pair is done.
    const XGeoLoadGuard before_load(before, XGeoLoadGuard::TwoD);
    if (!before_load.Ok()) continue;
    const XGeoLoadGuard after_load(after, XGeoLoadGuard::TwoD);
    if (!after_load.Ok()) continue;

    const unsigned nb = before->NbPt();
    attempt.vertices += nb;
    for (unsigned j = 0; j < nb; ++j) {
      const XPt2D b = before->Pt(j);
      const XPt2D a = after->Pt(j);
      if (Distance(q, b) < kSnapDistance) return Attempt{a, FieldMove::kKnownVertex, 0.0};
      auto vector = std::make_unique<XTrigVector>(b, a);
      delaunay.FreeTables();
      bool known = false;
      for (const XGeoVector* item : items) {
        const XFrame g = item->Frame();
        if (g.xmin == b.x && g.ymax == b.y) {
          known = true;
          break;
        }
      }
      if (!known) items.push_back(vector.get());
      vectors.push_back(std::move(vector));
    }
  }

  // A failed triangulation leaves no triangle: q stays where it is.
  (void)delaunay.TriangulateDirect();

  const std::vector<XPt2D>& pts = delaunay.Points();
  const std::vector<XDelaunay::Triangle>& tris = delaunay.Triangles();
  for (int32_t t = 0; t < delaunay.TriangleCount(); ++t) {
    const XDelaunay::Triangle& tri = tris[t];
    if (InTriangle(q, pts[tri.a], pts[tri.b], pts[tri.c], edges_hold)) {
      attempt.how = FieldMove::kTriangle;
      attempt.moved = MoveInTriangle(q, items, tri, linear_, attempt.reach);
      return attempt;
    }
  }
  return attempt;
}

void XTrigField::Invalidate() {
  grid_.reset();
  shared_patches_.reset();
  shared_ = false;
  direct_hull_.clear();
  direct_hull_made_ = false;
  near_patches_.clear();
  grown_patches_.clear();
  pair_vertices_.clear();
  pair_bytes_ = 0;
}

void XTrigField::BuildGrid(double margin) {
  const std::size_t count = features_.size() / 2;
  auto grid = std::make_shared<PairGrid>();
  grid->widened.resize(count);
  grid->usable.resize(count);
  grid->vertices.resize(count);
  for (std::size_t c = 0; c < count; ++c) {
    const XGeoVector* before = features_[2 * c];
    grid->widened[c] = Widened(before->Frame(), margin);
    grid->usable[c] = before->NbPt() == features_[2 * c + 1]->NbPt() ? 1 : 0;
    grid->vertices[c] = before->NbPt();
  }
  grid->grid.Build(grid->widened);
  grid->margin = margin;
  std::vector<XFrame> parcel_frames;
  for (std::size_t c = 0; c < parcel_pairs_ && c < count; ++c)
    parcel_frames.push_back(features_[2 * c]->Frame());
  grid->hull = HullOfFrames(parcel_frames);
  grid->beyond_hull = added_pairs_ > 0;
  grid_ = std::move(grid);
  shared_patches_ = std::make_shared<SharedPatches>();
}

void XTrigField::Prepare(double margin) {
  // A shared grid is the prepared field's, built for the margin its users ask.
  if (grid_ != nullptr && (shared_ || grid_->margin == margin)) return;
  Invalidate();
  BuildGrid(margin);
}

void XTrigField::ShareGrid(const XTrigField& prepared, PairSource* source) {
  Invalidate();
  features_.clear();
  grid_ = prepared.grid_;
  shared_patches_ = prepared.shared_patches_;
  shared_ = grid_ != nullptr;
  source_ = source;
}

std::size_t XTrigField::PairCount() const {
  return shared_ ? grid_->widened.size() : features_.size() / 2;
}

void XTrigField::PairsNear(const XFrame& extent, double margin, std::vector<uint32_t>& out) {
  out.clear();
  if (PairCount() == 0) return;
  Prepare(margin);
  grid_->grid.Query(extent, candidates_);
  for (const uint32_t c : candidates_) {
    const XFrame& w = grid_->widened[c];
    const bool apart = w.xmin > extent.xmax || extent.xmin > w.xmax || w.ymin > extent.ymax ||
                       extent.ymin > w.ymax;
    if (grid_->usable[c] != 0 && !apart) out.push_back(c);
  }
}

const XTrigField::PairVertices& XTrigField::VerticesOf(uint32_t c) {
  const auto found = pair_vertices_.find(c);
  if (found != pair_vertices_.end()) return found->second;
  if (pair_bytes_ >= kPairCacheBytes) {
    pair_vertices_.clear();
    pair_bytes_ = 0;
  }

  PairVertices& pair = pair_vertices_[c];
  ReadPair(c, pair);
  pair_bytes_ += kPairEntryBytes + (pair.before.size() + pair.after.size()) * sizeof(XPt2D);
  return pair;
}

void XTrigField::ReadPair(uint32_t c, PairVertices& pair) {
  if (source_ != nullptr) {
    pair.loaded = source_->Read(c, pair.before, pair.after);
    return;
  }
  XGeoVector* before = features_[2 * c];
  XGeoVector* after = features_[2 * c + 1];
  // Whatever is loaded here is unloaded again when the pair is read.
  const XGeoLoadGuard before_load(before, XGeoLoadGuard::TwoD);
  if (!before_load.Ok()) return;
  const XGeoLoadGuard after_load(after, XGeoLoadGuard::TwoD);
  if (!after_load.Ok()) return;
  const unsigned nb = before->NbPt();
  pair.before.reserve(nb);
  pair.after.reserve(nb);
  for (unsigned j = 0; j < nb; ++j) {
    pair.before.push_back(before->Pt(j));
    pair.after.push_back(after->Pt(j));
  }
  pair.loaded = true;
}

void XTrigField::Gather(Patch& patch, const std::vector<uint32_t>& pairs, uint64_t hash) {
  patch.Reset(pairs, hash);
  for (const uint32_t c : pairs) {
    const PairVertices& pair = VerticesOf(c);
    if (!pair.loaded) continue;
    patch.before.insert(patch.before.end(), pair.before.begin(), pair.before.end());
    patch.after.insert(patch.after.end(), pair.after.begin(), pair.after.end());
  }
  const std::size_t count = patch.before.size();
  if (count > patch.vector_room) {
    patch.vectors = std::make_unique<XTrigVector[]>(count);
    patch.vector_room = count;
  }
  known_positions_->Reset(count);
  for (std::size_t v = 0; v < count; ++v) {
    const XPt2D& b = patch.before[v];
    XTrigVector& vector = patch.vectors[v];
    vector.Set(b, patch.after[v]);
    // The first vertex at a position stays; a NaN position equals none.
    const bool nan = std::isnan(b.x) || std::isnan(b.y);
    if (nan || known_positions_->Insert(KeyOf(b))) {
      patch.delaunay.Items().push_back(&vector);
      patch.positions.push_back(b);
    }
  }
}

std::shared_ptr<const XTrigField::Patch> XTrigField::SharedPatchOf(
    const std::vector<uint32_t>& pairs) {
  if (shared_patches_ == nullptr) return nullptr;
  std::size_t vertices = 0;
  for (const uint32_t c : pairs)
    vertices += grid_->vertices[c];
  if (vertices < kSharedPatchFrom) return nullptr;
  const uint64_t hash = HashOf(pairs);
  return shared_patches_->Get(pairs, hash, [&] {
    auto patch = std::make_unique<Patch>();
    Gather(*patch, pairs, hash);
    if (patch->positions.size() >= kRoundsFrom) {
      // What every point asks of it, made now: it is only read from here.
      patch->Triangulate();
      patch->BuildTriangleGrid();
    }
    return patch;
  });
}

XTrigField::Patch& XTrigField::FindPatch(const std::vector<uint32_t>& pairs, bool grown) {
  // The patches of grown margins are kept apart: a point far from the
  // parcels tries several, which would push the others out.
  std::vector<std::unique_ptr<Patch>>& patches = grown ? grown_patches_ : near_patches_;
  const std::size_t room = grown ? kGrownPatchCache : kPatchCache;
  const std::size_t vertex_room = grown ? kGrownPatchVertices : kPatchVertices;
  const uint64_t hash = HashOf(pairs);
  for (std::size_t i = 0; i < patches.size(); ++i) {
    if (patches[i]->hash != hash || patches[i]->pairs != pairs) continue;
    std::rotate(patches.begin(), patches.begin() + static_cast<std::ptrdiff_t>(i),
                patches.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return *patches.front();
  }

  // The least recently used patch is emptied and used again.
  std::unique_ptr<Patch> patch;
  if (patches.size() >= room) {
    patch = std::move(patches.back());
    patches.pop_back();
  } else {
    patch = std::make_unique<Patch>();
  }
  Gather(*patch, pairs, hash);
  patches.insert(patches.begin(), std::move(patch));
  // The least recently used patches go, storage and all, while the others
  // hold too many vertices.
  std::size_t kept = 0;
  for (std::size_t i = 1; i < patches.size(); ++i) {
    kept += patches[i]->vector_room;
    if (kept > vertex_room) {
      patches.resize(i);
      break;
    }
  }
  return *patches.front();
}

XPt2D XTrigField::Move(const XPt2D& q, double margin, bool edges_hold, FieldMove* how) {
  if (direct_) return MoveDirect(q, margin, edges_hold, how);
  Tell(how, FieldMove::kNone);
  if (PairCount() == 0) return q;
  Prepare(margin);
  Attempt attempt;
  for (double extra = 0.0;; extra = NextExtra(extra, grid_->margin)) {
    attempt = MoveWithin(q, extra, edges_hold);
    if (Settled(attempt, grid_->margin + extra, q, grid_->hull, grid_->beyond_hull)) break;
  }
  Tell(how, attempt.how);
  return attempt.moved;
}

XTrigField::Attempt XTrigField::MoveWithin(const XPt2D& q, double extra, bool edges_hold) {
  // The pairs of the direct scan, found among the grid's candidates and
  // kept in the same order.
  if (extra == 0.0) {
    grid_->grid.Query(q, candidates_);
  } else {
    grid_->grid.Query(XFrame(q.x - extra, q.y - extra, q.x + extra, q.y + extra), candidates_);
  }
  pairs_.clear();
  const std::vector<XFrame>& widened = grid_->widened;
  const std::vector<uint8_t>& usable = grid_->usable;
  for (const uint32_t c : candidates_) {
    if (usable[c] != 0 && !Outside(q, Widened(widened[c], extra))) pairs_.push_back(c);
  }

  Attempt attempt{q, FieldMove::kNone};
  // A shared patch is only read: it was triangulated, with its grid, when
  // made.
  const std::shared_ptr<const Patch> shared = SharedPatchOf(pairs_);
  Patch* own = shared == nullptr ? &FindPatch(pairs_, extra != 0.0) : nullptr;
  const Patch& patch = shared != nullptr ? *shared : *own;
  attempt.vertices = patch.before.size();
  for (std::size_t v = 0; v < patch.before.size(); ++v) {
    if (WithinSnap(q, patch.before[v]))
      return Attempt{patch.after[v], FieldMove::kKnownVertex, 0.0};
  }

  const std::vector<XPt2D>& pts = patch.delaunay.Points();
  const std::vector<XDelaunay::Triangle>& tris = patch.delaunay.Triangles();
  const auto holds = [&](const XDelaunay::Triangle& tri) {
    return InTriangle(q, pts[tri.a], pts[tri.b], pts[tri.c], edges_hold);
  };
  const auto moved_in = [&](const XDelaunay::Triangle& tri) {
    attempt.how = FieldMove::kTriangle;
    attempt.moved = MoveInTriangle(q, patch.delaunay.Items(), tri, linear_, attempt.reach);
    return attempt;
  };
  // Most patches serve one or two points: a walk to each is cheaper than
  // the triangulation. Large ones serve many, and their walks are long.
  if (own != nullptr && !own->triangulated && own->walks < kWalksBeforeTriangulating &&
      own->positions.size() < kRoundsFrom) {
    ++own->walks;
    XDelaunay::Triangle found;
    switch (locator_.Locate(patch.positions, q, found)) {
      case DelaunayLocator::Outcome::kInside:
        return moved_in(found);
      case DelaunayLocator::Outcome::kOutside:
        return attempt;
      case DelaunayLocator::Outcome::kUnsure:
        break;
    }
  }
  if (own != nullptr) {
    own->Triangulate();
    if (++own->queries == 1) {
      // A scan is cheaper than a grid for one point.
      for (int32_t t = 0; t < own->delaunay.TriangleCount(); ++t) {
        if (holds(tris[t])) return moved_in(tris[t]);
      }
      return attempt;
    }
    if (own->queries == 2) own->BuildTriangleGrid();
  }
  // Candidates come in increasing slot order: the first that holds q is the
  // scan's.
  patch.triangles.Query(q, candidates_);
  for (const uint32_t t : candidates_) {
    if (holds(tris[t])) return moved_in(tris[t]);
  }
  return attempt;
}
