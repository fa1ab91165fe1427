// SPDX-License-Identifier: MIT
#include "mover/ChainChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "mover/MarginFit.h"
#include "xgeo/core/XText.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoLoadGuard.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Points gathered before the hull is taken again: bounds the memory of a
// national parcel file to the hull and one such batch.
constexpr std::size_t kHullBatch = std::size_t{1} << 16;
// Fewer sheet vertices compared than this say nothing of the chain.
constexpr std::size_t kFewestCompared = 3;
// The sheets and the parcels disagree when the median distance between
// their displacements is above this many times the parcel vectors' own
// spread, and above the floor (metres): a re-survey's vectors vary by
// centimetres to decimetres over a hundred metres, swapped layers or
// another run's sheets by metres.
constexpr double kSpreadFactor = 5.0;
constexpr double kDisagreementFloor = 0.5;
// Fewer vertices on corners than this say nothing of the layer.
constexpr std::size_t kFewestOnCorners = 5;

double Cross(const XPt2D& o, const XPt2D& a, const XPt2D& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double Median(std::vector<double>& values) {
  if (values.empty()) return 0.0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace

std::vector<std::size_t> ConvexHull(const std::vector<XPt2D>& points) {
  // Andrew's monotone chain on the finite points.
  std::vector<std::size_t> order;
  order.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (std::isfinite(points[i].x) && std::isfinite(points[i].y)) order.push_back(i);
  }
  std::sort(order.begin(), order.end(), [&points](std::size_t a, std::size_t b) {
    return points[a].x < points[b].x || (points[a].x == points[b].x && points[a].y < points[b].y);
  });
  order.erase(std::unique(order.begin(), order.end(),
                          [&points](std::size_t a, std::size_t b) {
                            return points[a].x == points[b].x && points[a].y == points[b].y;
                          }),
              order.end());
  if (order.size() < 3) return order;
  std::vector<std::size_t> hull(2 * order.size());
  std::size_t k = 0;
  for (const std::size_t i : order) {
    while (k >= 2 && Cross(points[hull[k - 2]], points[hull[k - 1]], points[i]) <= 0.0)
      --k;
    hull[k++] = i;
  }
  const std::size_t lower = k + 1;
  for (std::size_t j = order.size() - 1; j-- > 0;) {
    const std::size_t i = order[j];
    while (k >= lower && Cross(points[hull[k - 2]], points[hull[k - 1]], points[i]) <= 0.0)
      --k;
    hull[k++] = i;
  }
  hull.resize(k - 1);  // the last repeats the first
  return hull;
}

std::vector<XPt2D> HullOfFrames(const std::vector<XFrame>& frames) {
  std::vector<XPt2D> corners;
  const auto reduce = [&corners]() {
    std::vector<XPt2D> kept;
    for (const std::size_t i : ConvexHull(corners))
      kept.push_back(corners[i]);
    corners.swap(kept);
  };
  for (const XFrame& f : frames) {
    if (f.IsEmpty()) continue;
    corners.insert(corners.end(), {XPt2D(f.xmin, f.ymin), XPt2D(f.xmax, f.ymin),
                                   XPt2D(f.xmax, f.ymax), XPt2D(f.xmin, f.ymax)});
    if (corners.size() >= kHullBatch) reduce();
  }
  reduce();
  if (corners.size() < 3) corners.clear();
  return corners;
}

bool InConvex(const std::vector<XPt2D>& hull, const XPt2D& q) {
  if (hull.size() < 3) return false;
  for (std::size_t i = 0, j = hull.size() - 1; i < hull.size(); j = i++) {
    const XPt2D& a = hull[j];
    const XPt2D& b = hull[i];
    if ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x) < 0.0) return false;
  }
  return true;
}

ParcelHullSheet::~ParcelHullSheet() = default;

namespace {

// Largest push of a hull vertex, in multiples of the widening: a sharp
// corner is cut rather than drawn out.
constexpr double kMiterLimit = 4.0;

// The counter-clockwise convex ring pushed out by widen metres, each edge
// parallel to its own, each vertex carrying the displacement of the vertex it
// comes from.
void Widened(const std::vector<XPt2D>& before, const std::vector<XPt2D>& after, double widen,
             std::vector<XPt2D>& wide_before, std::vector<XPt2D>& wide_after) {
  const std::size_t n = before.size();
  const auto normal = [&before, n](std::size_t i) {  // outward, of edge i -> i + 1
    const XPt2D& a = before[i];
    const XPt2D& b = before[(i + 1) % n];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    return XPt2D((b.y - a.y) / length, (a.x - b.x) / length);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const XPt2D in = normal((i + n - 1) % n);
    const XPt2D out = normal(i);
    XPt2D mean(in.x + out.x, in.y + out.y);
    const double norm = std::hypot(mean.x, mean.y);
    mean = XPt2D(mean.x / norm, mean.y / norm);
    const double cosine = mean.x * out.x + mean.y * out.y;
    const double push = widen * std::min(1.0 / cosine, kMiterLimit);
    const XPt2D p(before[i].x + push * mean.x, before[i].y + push * mean.y);
    wide_before.push_back(p);
    wide_after.emplace_back(p.x + after[i].x - before[i].x, p.y + after[i].y - before[i].y);
  }
}

// The ring with a vertex every kMarginSpacing metres at most, each
// moved by the smooth fit of the parcel vectors around (MarginFit); where
// the fit gives nothing, as the ring's own vertices on either side, in
// proportion.
void FitRing(const std::vector<XGeoVector*>& parcels, std::vector<XPt2D>& before,
             std::vector<XPt2D>& after) {
  std::vector<XPt2D> dense_before, dense_after;
  const std::size_t n = before.size();
  for (std::size_t i = 0; i < n; ++i) {
    const XPt2D& a = before[i];
    const XPt2D& b = before[(i + 1) % n];
    const XPt2D da(after[i].x - a.x, after[i].y - a.y);
    const XPt2D& next = after[(i + 1) % n];
    const XPt2D db(next.x - b.x, next.y - b.y);
    const double steps = std::ceil(std::hypot(b.x - a.x, b.y - a.y) / kMarginSpacing);
    const auto count = static_cast<std::size_t>(std::max(steps, 1.0));
    for (std::size_t k = 0; k < count; ++k) {
      const double t = static_cast<double>(k) / static_cast<double>(count);
      const XPt2D p(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
      dense_before.push_back(p);
      dense_after.emplace_back(p.x + da.x + t * (db.x - da.x), p.y + da.y + t * (db.y - da.y));
    }
  }
  MarginFit fit(dense_before, 0.0);
  fit.Gather(parcels);
  const std::vector<MarginFit::Answer> answers = fit.Solve();
  for (std::size_t i = 0; i < dense_before.size(); ++i) {
    if (!answers[i].given) continue;
    dense_after[i] =
        XPt2D(dense_before[i].x + answers[i].move.x, dense_before[i].y + answers[i].move.y);
  }
  before.swap(dense_before);
  after.swap(dense_after);
}

}  // namespace

bool ParcelHullSheet::Build(const std::vector<XGeoVector*>& parcels, double widen,
                            bool ring_fitted) {
  std::vector<XPt2D> before;
  std::vector<XPt2D> after;
  const auto reduce = [&before, &after]() {
    const std::vector<std::size_t> hull = ConvexHull(before);
    std::vector<XPt2D> b, a;
    for (const std::size_t i : hull) {
      b.push_back(before[i]);
      a.push_back(after[i]);
    }
    before.swap(b);
    after.swap(a);
  };
  for (std::size_t k = 0; k + 1 < parcels.size(); k += 2) {
    const XGeoLoadGuard load_before(parcels[k], XGeoLoadGuard::TwoD);
    const XGeoLoadGuard load_after(parcels[k + 1], XGeoLoadGuard::TwoD);
    if (!load_before.Ok() || !load_after.Ok()) return false;
    const uint32_t n = std::min(parcels[k]->NbPt(), parcels[k + 1]->NbPt());
    for (uint32_t i = 0; i < n; ++i) {
      before.push_back(parcels[k]->Pt(i));
      after.push_back(parcels[k + 1]->Pt(i));
    }
    if (before.size() >= kHullBatch) reduce();
  }
  reduce();
  if (before.size() < 3) return false;
  before_ = before;
  after_ = after;
  class_ = std::make_unique<XGeoClass>();
  class_->SetName("enveloppe_des_parcelles");
  // Widened, a second sheet around the first: a point in the hull is in the
  // first, one in the band in the second, and the field knows the vertices
  // of both, so that the band's triangles join the hull to the ring.
  std::vector<XPt2D> wide_before, wide_after;
  if (widen > 0.0) Widened(before, after, widen, wide_before, wide_after);
  if (widen > 0.0 && ring_fitted) FitRing(parcels, wide_before, wide_after);
  for (std::vector<XPt2D>* ring : {&before, &after, &wide_before, &wide_after}) {
    if (ring->empty()) continue;
    ring->push_back(ring->front());
    auto polygon = std::make_unique<XGeoPoly2D>();
    polygon->SetPoints(*ring);
    class_->AddFeature(polygon.get());
    features_.push_back(std::move(polygon));
  }
  return true;
}

EmptyPairs CountEmptyPairs(const XGeoClass& cls) {
  // A pair is records 2k and 2k + 1; a record that made no feature counts as
  // empty, as the pairing's empty regions.
  EmptyPairs counts;
  const std::vector<XGeoVector*>& features = cls.Features();
  int64_t records = 0;
  std::vector<char> filled;
  for (std::size_t k = 0; k < features.size(); ++k) {
    const int32_t r = features[k]->RecordIndex();
    const int64_t record = r >= 0 ? r : static_cast<int64_t>(k);
    records = std::max(records, record + 1);
    if (static_cast<std::size_t>(record / 2) >= filled.size())
      filled.resize(static_cast<std::size_t>(record / 2) + 1, 0);
    if (features[k]->NbPt() > 0) filled[static_cast<std::size_t>(record / 2)] = 1;
  }
  counts.pairs = static_cast<std::size_t>(records / 2);
  for (std::size_t k = 0; k < counts.pairs; ++k)
    counts.empty += filled[k] != 0 ? 0 : 1;
  return counts;
}

bool CheckMostlyFilled(const EmptyPairs& counts, const std::string& kind, const std::string& path,
                       std::ostream& err) {
  if (counts.pairs == 0 || !(2 * counts.empty > counts.pairs)) return true;
  err << "Le fichier de " << kind << " " << path << " ne contient pour l'essentiel que des paires "
      << "vides : " << counts.empty << " sur " << counts.pairs
      << ". TarvoPairing ecrit vides les paires qu'il a trouvees endommagees ou sans points "
         "homologues ; son journal (.log) en donne la raison pour chacune. Rien n'a ete "
         "deplace.\n";
  return false;
}

void WarnEmptySheets(const EmptyPairs& counts, const std::string& path, std::ostream& err) {
  if (counts.empty == 0 || 2 * counts.empty > counts.pairs) return;
  err << "Attention : " << counts.empty << " des " << counts.pairs << " paires de feuilles de "
      << path << (counts.empty == 1 ? " est vide" : " sont vides")
      << " (TarvoPairing ecrit vides les paires qu'il a trouvees endommagees ou sans points "
         "homologues ; son journal en donne la raison) : les sommets hors des parcelles qui "
         "n'ont que ces feuilles ne sont pas deplaces.\n";
}

bool ChainAgreement::Agrees() const {
  if (compared < kFewestCompared) return true;
  return disagreement <= std::max(kDisagreementFloor, kSpreadFactor * spread);
}

void AddChainSample(const XPt2D& sheet_move, const std::vector<XPt2D>& parcel_moves,
                    std::vector<double>& disagreements, std::vector<double>& spreads) {
  if (parcel_moves.empty()) return;
  std::vector<double> xs, ys;
  for (const XPt2D& m : parcel_moves) {
    xs.push_back(m.x);
    ys.push_back(m.y);
  }
  const XPt2D median(Median(xs), Median(ys));
  std::vector<double> off;
  for (const XPt2D& m : parcel_moves)
    off.push_back(std::hypot(m.x - median.x, m.y - median.y));
  disagreements.push_back(std::hypot(sheet_move.x - median.x, sheet_move.y - median.y));
  spreads.push_back(Median(off));
}

ChainAgreement SummariseChain(std::vector<double> disagreements, std::vector<double> spreads) {
  ChainAgreement agreement;
  agreement.compared = disagreements.size();
  agreement.disagreement = Median(disagreements);
  agreement.spread = Median(spreads);
  return agreement;
}

std::string ExtraCoordinates(const XGeoClass& cls) {
  bool z = false;
  bool m = false;
  std::vector<double> measures;
  for (const XGeoVector* f : cls.Features()) {
    z = z || f->Is3D();
    // Read only from a feature that may hold them (a shapefile record with
    // their bytes, a layer of GDAL's with them).
    m = m || f->ReadMeasures(measures);
    if (z && m) break;
  }
  if (z && m) return "altitudes (Z) et mesures (M)";
  if (z) return "altitudes (Z)";
  return m ? "mesures (M)" : std::string();
}

bool CornerCounts::AlreadyMoved() const {
  return on_after >= kFewestOnCorners && on_after > 2 * on_before;
}
