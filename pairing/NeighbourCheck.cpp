// SPDX-License-Identifier: MIT
#include "pairing/NeighbourCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

#include "common/LargePages.h"
#include "common/ParallelRanges.h"
#include "xgeo/core/FrameGrid.h"

namespace {

// Widening of the grid window beyond the rounding of its bounds.
constexpr double kWindowSlack = 1e-6;
// Biweight passes after the weighted medians: the fit settles in three or
// four on wrong vectors of any size.
constexpr int kPasses = 5;
// Tukey's biweight constant, in robust spreads: 95 % efficiency on Gaussian
// noise, and a vector beyond it has no weight at all.
constexpr double kBiweight = 4.685;
// Median of the length of a two-dimensional Gaussian error of unit spread
// per coordinate (sqrt(2 ln 2)): turns the median residual into a spread.
constexpr double kRayleighMedian = 1.1774100225154747;
// A spread under a millimetre is rounding: coordinates are written to the
// centimetre.
constexpr double kMinSpread = 1e-3;
// The neighbours fix a slope only when they spread in two directions: the
// smaller axis of their weighted scatter at least this share of the larger.
constexpr double kFlatness = 0.01;
// Nor when their scatter is small beside how far the slope is carried: the
// smaller axis of the scatter at least this share of the distance from
// their centre to the judged point. A slope fitted on vertices a metre apart
// (a curve digitised densely) holds their centimetres of noise, which grow
// to metres at a corner a hundred metres off.
constexpr double kSlopeBaseline = 0.1;
// Neighbours that fix a slope (three would fit any plane exactly).
constexpr std::size_t kSlopeNeighbours = 5;
// Vectors closer than this start at the same corner.
constexpr double kSameCorner = 0.05;
// Vectors chosen at most, per corner of the neighbourhood: a corner where
// many parcels meet brings one vector of each.
constexpr std::size_t kVectorsPerPlace = 4;
// First search window, in mean spacings of the vectors: dense places find
// their neighbours at once, sparse ones widen the window a few times.
constexpr double kFirstWindow = 0.5;
// Vectors judged from neighbours at distances within a factor of two of
// each other are pooled (a binary order of magnitude of the distance, and
// the one on either side) for the spread of prediction misses at that
// distance.
constexpr int kScaleBins = 64;
constexpr int kScaleBinFirst = -8;  // the bin of distances from 2^-8 m
// Vectors a pooled bin needs, in neighbourhoods (NeighbourRule::count): a
// damaged parcel lies among the neighbours of about one neighbourhood's
// worth of vectors and may spoil their misses, so four of them keep one
// from carrying the median. Fewer vectors are judged on their own
// residuals only.
constexpr std::size_t kScaleNeighbourhoods = 4;
// A run that judges fewer vectors than a bin needs (a commune of a few
// sheets, whose corners see one another a kilometre apart) pools them all,
// whatever their distances: they are judged from about as far, and its
// corners miss a re-survey's waves as much as those of a larger run do.
// Down to this many neighbourhoods' worth: fewer vectors tell nothing of
// the run's misses.
constexpr std::size_t kFewNeighbourhoods = 1;
// Among so few, one wrong vector lies among the neighbours of most others
// and spoils their misses (three fields, one corner 1.5 m off: half the
// run misses by 0.7 m), but only ever makes them larger: such a pool is
// read at its lower quartile, which three quarters of spoiled misses do
// not move, turned into a spread by the quartile of the length of a
// two-dimensional Gaussian error (sqrt(2 ln(4/3))), as the median is by
// the Rayleigh median.
constexpr double kFewQuantile = 0.25;
constexpr double kRayleighQuartile = 0.7585276164409828;
// A smooth field misses a linear model by no more than NeighbourRule::drift
// per metre of the distance it is known from (the slope going on changing
// between the vectors): a vector that misses by more is wrong, not the
// field, and stays out of the pool of a few; nor does the limit that pool
// sets pass drift times the distance. Sheets a kilometre apart miss a
// re-survey's waves by two metres at most; four parcels ten metres apart
// that miss one another by decimetres are damaged, not a field.

double Norm(double x, double y) {
  return std::sqrt(x * x + y * y);
}

// Vectors whose displacement is not a number give no model: they are left
// out of every neighbourhood, as those without a before point.
bool Indexed(const ParcelVector& v) {
  return std::isfinite(v.before.x) && std::isfinite(v.before.y) && std::isfinite(v.after.x) &&
         std::isfinite(v.after.y);
}

// The value at which the weights on either side balance (the lower one on a
// tie), for values given with their weights; scratch is reordered.
double WeightedMedian(std::vector<std::pair<double, double>>& scratch) {
  std::sort(scratch.begin(), scratch.end());
  double total = 0.0;
  for (const auto& s : scratch)
    total += s.second;
  double run = 0.0;
  for (const auto& s : scratch) {
    run += s.second;
    if (run >= 0.5 * total) return s.first;
  }
  return scratch.empty() ? 0.0 : scratch.back().first;
}

// The displacement as an affine function of the offset from the judged
// vector's before point: at that point, (x, y).
struct LocalModel {
  double x = 0.0, y = 0.0;
  double xx = 0.0, xy = 0.0, yx = 0.0, yy = 0.0;  // d(x)/d(ex), d(x)/d(ey), ...
  double AtX(double ex, double ey) const { return x + xx * ex + xy * ey; }
  double AtY(double ex, double ey) const { return y + yx * ex + yy * ey; }
};

struct Neighbour {
  double ex, ey;  // offset of its before point
  double ux, uy;  // its displacement
  double near;    // weight of its distance
  double fit;     // weight of its residual
};

// What a vector's judgement rests on, kept so that its limit can be set
// again once the misses of the whole run are known (floats: one is kept
// per vector of a national run, and they only scale a tolerance).
struct Judgement {
  float spread = 0.0f;   // of the model's residuals, metres per coordinate
  float reach = 0.0f;    // metres the model reaches beyond its vectors
  float support = 0.0f;  // metres: the distance of its nearest few neighbours
};

// The spread of the misses of the vectors judged from neighbours at about
// a given distance, over the whole run: how far the deformation bends away
// from a local linear model over that distance. Every judged vector is a
// prediction from neighbours it was not fitted on, so the median miss at a
// distance is an honest measure of the deformation's smoothness there: a
// few damaged vectors, a sale or a re-surveyed patch do not move it, while
// kilometre-size sheets under waves of a metre, whose corners see one
// another a kilometre apart, miss by metres everywhere.
class ScaleSpread {
 public:
  // From the verdicts and what they rest on (support 0: not judged); bins
  // of fewer than minimum vectors tell nothing, unless the whole run judges
  // fewer than minimum: then every bin holds all its vectors that miss by
  // at most slope metres per metre of their support, when there are at
  // least few of them, the spread being at most cap metres per metre.
  void Build(const std::vector<NeighbourVerdict>& verdicts,
             const std::vector<Judgement>& judgements, std::size_t minimum, std::size_t few,
             double slope, double cap) {
    cap_ = -1.0;
    std::vector<std::vector<float>> bins(kScaleBins);
    std::vector<float> pooled;
    std::size_t judged = 0;
    for (std::size_t k = 0; k < verdicts.size(); ++k) {
      const int b = Bin(judgements[k].support);
      if (b < 0 || !std::isfinite(verdicts[k].off)) continue;
      bins[static_cast<std::size_t>(b)].push_back(static_cast<float>(verdicts[k].off));
      ++judged;
      if (verdicts[k].off <= slope * static_cast<double>(judgements[k].support))
        pooled.push_back(static_cast<float>(verdicts[k].off));
    }
    if (judged < minimum) {
      spreads_.assign(kScaleBins, 0.0);
      if (pooled.size() < few || pooled.empty()) return;
      spreads_.assign(kScaleBins, Quantile(pooled, kFewQuantile) / kRayleighQuartile);
      cap_ = cap;
      return;
    }
    spreads_.assign(kScaleBins, 0.0);
    for (int b = 0; b < kScaleBins; ++b) {
      pooled.clear();
      for (int n = std::max(0, b - 1); n <= std::min(kScaleBins - 1, b + 1); ++n) {
        const std::vector<float>& bin = bins[static_cast<std::size_t>(n)];
        pooled.insert(pooled.end(), bin.begin(), bin.end());
      }
      if (pooled.empty() || pooled.size() < minimum) continue;
      spreads_[static_cast<std::size_t>(b)] = Quantile(pooled, 0.5) / kRayleighMedian;
    }
  }
  // Metres per coordinate; 0 before Build or without enough vectors.
  double At(float support) const {
    const int b = Bin(support);
    if (b < 0 || spreads_.empty()) return 0.0;
    const double spread = spreads_[static_cast<std::size_t>(b)];
    return cap_ >= 0.0 ? std::min(spread, cap_ * static_cast<double>(support)) : spread;
  }

 private:
  // The value of rank share * size (the upper median for one half); values
  // is reordered.
  static double Quantile(std::vector<float>& values, double share) {
    const auto rank = static_cast<std::size_t>(share * static_cast<double>(values.size()));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank),
                     values.end());
    return values[rank];
  }
  static int Bin(float support) {
    if (!(support > 0.0f) || !std::isfinite(support)) return -1;
    const int b = static_cast<int>(std::floor(std::log2(support))) - kScaleBinFirst;
    return std::min(std::max(b, 0), kScaleBins - 1);
  }
  std::vector<double> spreads_;
  // Metres per coordinate per metre of support, for the pool of a few;
  // negative: not capped.
  double cap_ = -1.0;
};

// The spread the pool of a few may give, in metres per metre of support:
// its limit at most drift times the support; 0 where the rule gives none.
double FewCap(const NeighbourRule& rule) {
  const double cap = rule.drift / rule.spread;
  return std::isfinite(cap) && cap > 0.0 ? cap : 0.0;
}

void SetLimits(const NeighbourRule& rule, const Judgement& j, const ScaleSpread& scales,
               NeighbourVerdict& verdict) {
  // The model is trusted as far as its own residuals say, or as far as
  // models fitted from as far away are seen to miss, whichever is less.
  const double usual = scales.At(j.support);
  const double spread = std::max(static_cast<double>(j.spread), usual);
  verdict.limit =
      std::max(rule.tolerance, rule.spread * spread + rule.drift * static_cast<double>(j.reach));
  verdict.usual = std::max(rule.tolerance, rule.spread * usual);
}

// One per thread: the grid is only read, the scratch lists are its own.
class Judge {
 public:
  Judge(const std::vector<ParcelVector>& vectors, const NeighbourRule& rule, const FrameGrid& grid,
        double first_window)
      : vectors_(vectors), rule_(rule), grid_(grid), first_window_(first_window) {}

  // The verdict on vector k from the neighbours that trusted accepts (all
  // when trusted is empty), and what it rests on; false when there are too
  // few.
  bool Judged(std::size_t k, const std::vector<char>& trusted, const ScaleSpread& scales,
              NeighbourVerdict& verdict, Judgement& judgement) {
    const ParcelVector& v = vectors_[k];
    // No distance to a point that is not one passes the bound: spare the
    // grid a window it would answer with every vector.
    if (!std::isfinite(v.before.x) || !std::isfinite(v.before.y)) return false;
    Gather(v, trusted);
    if (places_.size() < rule_.minimum || chosen_.empty()) return false;
    Fit();
    const double ox = v.after.x - v.before.x - model_.x;
    const double oy = v.after.y - v.before.y - model_.y;
    const double off = Norm(ox, oy);
    verdict.dx = ox;
    verdict.dy = oy;
    // A displacement that is not a number disagrees with everything.
    verdict.off = std::isnan(off) ? HUGE_VAL : off;
    judgement = {static_cast<float>(spread_), static_cast<float>(reach_),
                 static_cast<float>(support_)};
    SetLimits(rule_, judgement, scales, verdict);
    return true;
  }

 private:
  // chosen_ = the nearest vectors of other trusted parcels within the bound,
  // at most rule_.count, at most rule_.per_parcel of one parcel; ties in
  // distance by index, so that the choice is the one of a scan.
  void Gather(const ParcelVector& v, const std::vector<char>& trusted) {
    chosen_.clear();
    for (double half = first_window_;; half *= 2.0) {
      const double reach = std::min(half, rule_.bound);
      const double window = reach + kWindowSlack;
      grid_.QueryUnsorted(XFrame(v.before.x - window, v.before.y - window, v.before.x + window,
                                 v.before.y + window),
                          nearby_);
      found_.clear();
      for (const uint32_t i : nearby_) {
        const ParcelVector& w = vectors_[i];
        if (w.parcel == v.parcel || (!trusted.empty() && !trusted[w.parcel])) continue;
        const double d = Norm(w.before.x - v.before.x, w.before.y - v.before.y);
        // Another parcel's vector at the same corner is the same after
        // vertex: it tells nothing of the field that this one does not (a
        // moved boundary moves both).
        if (d <= reach && !(d < kSameCorner)) found_.emplace_back(d, i);
      }
      std::sort(found_.begin(), found_.end());
      chosen_.clear();
      taken_.clear();
      places_.clear();
      for (const auto& f : found_) {
        const std::size_t parcel = vectors_[f.second].parcel;
        auto at = std::find_if(taken_.begin(), taken_.end(),
                               [parcel](const auto& t) { return t.first == parcel; });
        if (at == taken_.end()) {
          taken_.emplace_back(parcel, 0);
          at = taken_.end() - 1;
        }
        if (at->second >= rule_.per_parcel) continue;
        ++at->second;
        chosen_.push_back(f);
        if (NewPlace(vectors_[f.second].before)) places_.push_back(f.first);
        if (places_.size() >= rule_.count || chosen_.size() >= kVectorsPerPlace * rule_.count)
          break;
      }
      // Everything outside the window lies farther than what it holds.
      if (places_.size() >= rule_.count || chosen_.size() >= kVectorsPerPlace * rule_.count ||
          !(reach < rule_.bound))
        break;
    }
    // Distance weights at the scale of the nearest few corners: a cluster of
    // vectors farther away (a curve digitised vertex by vertex) does not
    // outvote them.
    const double scale =
        places_.empty() ? 0.0 : places_[std::min(places_.size(), rule_.minimum) - 1];
    support_ = scale;
    neighbours_.clear();
    for (const auto& c : chosen_) {
      const ParcelVector& w = vectors_[c.second];
      const double r = scale > 0.0 ? c.first / scale : 0.0;
      const double near = 1.0 / ((1.0 + r * r) * (1.0 + r * r));
      neighbours_.push_back({w.before.x - v.before.x, w.before.y - v.before.y,
                             w.after.x - w.before.x, w.after.y - w.before.y, near, 1.0});
    }
    // The parcels around one corner share its vector: together they weigh
    // as one, so that a corner where four parcels meet does not outvote
    // three where two do.
    for (std::size_t i = 0; i < neighbours_.size(); ++i) {
      std::size_t same = 0;
      for (const Neighbour& m : neighbours_) {
        if (Norm(m.ex - neighbours_[i].ex, m.ey - neighbours_[i].ey) < kSameCorner) ++same;
      }
      shares_.push_back(static_cast<double>(same));
    }
    for (std::size_t i = 0; i < neighbours_.size(); ++i)
      neighbours_[i].near /= shares_[i];
    shares_.clear();
  }

  // Whether no chosen vector but the last starts at p: the parcels around a
  // corner share its vector, and the neighbourhood counts corners.
  bool NewPlace(const XPt2D& p) const {
    for (std::size_t i = 0; i + 1 < chosen_.size(); ++i) {
      const XPt2D& q = vectors_[chosen_[i].second].before;
      if (Norm(q.x - p.x, q.y - p.y) < kSameCorner) return false;
    }
    return true;
  }

  // The robust spread of the residuals, weighted by distance.
  double Spread() {
    scratch_.clear();
    for (const Neighbour& n : neighbours_) {
      scratch_.emplace_back(Norm(n.ux - model_.AtX(n.ex, n.ey), n.uy - model_.AtY(n.ex, n.ey)),
                            n.near);
    }
    const double s = WeightedMedian(scratch_) / kRayleighMedian;
    return std::isfinite(s) ? std::max(s, kMinSpread) : s;
  }

  void Fit() {
    // Start from the weighted medians, which a minority of wrong vectors
    // cannot move, then let the biweight refine.
    model_ = LocalModel();
    scratch_.clear();
    for (const Neighbour& n : neighbours_)
      scratch_.emplace_back(n.ux, n.near);
    model_.x = WeightedMedian(scratch_);
    scratch_.clear();
    for (const Neighbour& n : neighbours_)
      scratch_.emplace_back(n.uy, n.near);
    model_.y = WeightedMedian(scratch_);
    for (int pass = 0; pass < kPasses; ++pass) {
      const double reach = kBiweight * Spread();
      for (Neighbour& n : neighbours_) {
        const double r = Norm(n.ux - model_.AtX(n.ex, n.ey), n.uy - model_.AtY(n.ex, n.ey));
        const double u = r / reach;
        n.fit = u < 1.0 ? (1.0 - u * u) * (1.0 - u * u) : 0.0;
      }
      if (!LeastSquares()) break;
    }
    spread_ = Spread();
    // How far the model reaches beyond the vectors that carry it: a
    // constant one to their weighted mean distance, a sloped one only past
    // their spread around their centre (within, it follows the field
    // between them; outside, it extrapolates).
    double sw = 0.0, sd = 0.0, cx = 0.0, cy = 0.0;
    for (const Neighbour& n : neighbours_) {
      const double w = n.near * n.fit;
      sw += w;
      sd += w * Norm(n.ex, n.ey);
      cx += w * n.ex;
      cy += w * n.ey;
    }
    reach_ = 0.0;
    if (!(sw > 0.0)) return;
    const bool sloped =
        model_.xx != 0.0 || model_.xy != 0.0 || model_.yx != 0.0 || model_.yy != 0.0;
    if (!sloped) {
      reach_ = sd / sw;
      return;
    }
    cx /= sw, cy /= sw;
    double spread = 0.0;
    for (const Neighbour& n : neighbours_)
      spread += n.near * n.fit * ((n.ex - cx) * (n.ex - cx) + (n.ey - cy) * (n.ey - cy));
    reach_ = std::max(0.0, Norm(cx, cy) - std::sqrt(spread / sw));
  }

  // Weighted least squares of the model; false (model kept) without weight.
  bool LeastSquares() {
    double sw = 0.0, mx = 0.0, my = 0.0, ux = 0.0, uy = 0.0;
    std::size_t weighed = 0;
    for (const Neighbour& n : neighbours_) {
      const double w = n.near * n.fit;
      if (!(w > 0.0)) continue;
      ++weighed;
      sw += w;
      mx += w * n.ex;
      my += w * n.ey;
      ux += w * n.ux;
      uy += w * n.uy;
    }
    if (!(sw > 0.0)) return false;
    mx /= sw, my /= sw, ux /= sw, uy /= sw;
    double sxx = 0.0, sxy = 0.0, syy = 0.0, pxx = 0.0, pxy = 0.0, pyx = 0.0, pyy = 0.0;
    for (const Neighbour& n : neighbours_) {
      const double w = n.near * n.fit;
      if (!(w > 0.0)) continue;
      const double dx = n.ex - mx, dy = n.ey - my;
      sxx += w * dx * dx;
      sxy += w * dx * dy;
      syy += w * dy * dy;
      pxx += w * (n.ux - ux) * dx;
      pxy += w * (n.ux - ux) * dy;
      pyx += w * (n.uy - uy) * dx;
      pyy += w * (n.uy - uy) * dy;
    }
    model_ = LocalModel();
    const double det = sxx * syy - sxy * sxy;
    const double trace = sxx + syy;
    // The smaller eigenvalue of the scatter, per unit of weight.
    const double minor = 0.5 * (trace - std::sqrt(std::max(0.0, trace * trace - 4.0 * det))) / sw;
    const double carried = kSlopeBaseline * kSlopeBaseline * (mx * mx + my * my);
    if (weighed >= kSlopeNeighbours && trace > 0.0 && det > kFlatness * trace * trace &&
        minor >= carried) {
      model_.xx = (pxx * syy - pxy * sxy) / det;
      model_.xy = (pxy * sxx - pxx * sxy) / det;
      model_.yx = (pyx * syy - pyy * sxy) / det;
      model_.yy = (pyy * sxx - pyx * sxy) / det;
    }
    // At the judged point, the offset 0.
    model_.x = ux - model_.xx * mx - model_.xy * my;
    model_.y = uy - model_.yx * mx - model_.yy * my;
    return true;
  }

  const std::vector<ParcelVector>& vectors_;
  const NeighbourRule& rule_;
  const FrameGrid& grid_;
  double first_window_;
  std::vector<uint32_t> nearby_;
  std::vector<std::pair<double, uint32_t>> found_;
  std::vector<std::pair<double, uint32_t>> chosen_;
  std::vector<double> places_;  // distances of the chosen corners, nearest first
  std::vector<std::pair<std::size_t, std::size_t>> taken_;  // parcel, vectors chosen
  std::vector<Neighbour> neighbours_;
  std::vector<double> shares_;
  std::vector<std::pair<double, double>> scratch_;
  LocalModel model_;
  double spread_ = 0.0;
  double reach_ = 0.0;
  double support_ = 0.0;
};

// The mean spacing of the indexed before points, from their extent; 1 m
// when they have none.
double MeanSpacing(const std::vector<ParcelVector>& vectors) {
  double xmin = HUGE_VAL, ymin = HUGE_VAL, xmax = -HUGE_VAL, ymax = -HUGE_VAL;
  std::size_t n = 0;
  for (const ParcelVector& v : vectors) {
    if (!Indexed(v)) continue;
    ++n;
    xmin = std::min(xmin, v.before.x), xmax = std::max(xmax, v.before.x);
    ymin = std::min(ymin, v.before.y), ymax = std::max(ymax, v.before.y);
  }
  if (n == 0) return 1.0;
  const double w = xmax - xmin, h = ymax - ymin;
  const double area = std::max(w * h, std::max(w, h) * std::max(w, h) / static_cast<double>(n));
  const double spacing = std::sqrt(area / static_cast<double>(n));
  return std::isfinite(spacing) && spacing > 0.0 ? spacing : 1.0;
}

}  // namespace

std::vector<NeighbourVerdict> NeighbourDisagreement(const std::vector<ParcelVector>& vectors,
                                                    const NeighbourRule& rule,
                                                    std::size_t threads) {
  std::vector<NeighbourVerdict> result;
  ReserveLargePages(result, vectors.size());
  result.assign(vectors.size(), NeighbourVerdict());
  if (vectors.empty()) return result;
  std::size_t parcels = 0;
  for (const ParcelVector& v : vectors)
    parcels = std::max(parcels, v.parcel + 1);

  const double spacing = MeanSpacing(vectors);
  std::vector<XFrame> starts;
  std::vector<uint8_t> keep;
  ReserveLargePages(starts, vectors.size());
  keep.reserve(vectors.size());
  for (const ParcelVector& v : vectors) {
    starts.emplace_back(v.before.x, v.before.y, v.before.x, v.before.y);
    keep.push_back(Indexed(v) ? 1 : 0);
  }
  FrameGrid grid;
  grid.Build(starts, &keep, spacing);
  const double first_window = std::min(kFirstWindow * spacing, rule.bound);

  const std::vector<char> everyone;
  std::vector<Judgement> judgements;
  ReserveLargePages(judgements, vectors.size());
  judgements.assign(vectors.size(), Judgement());
  ScaleSpread scales;
  RunInRanges(threads, vectors.size(), [&](std::size_t begin, std::size_t end, std::size_t) {
    Judge judge(vectors, rule, grid, first_window);
    for (std::size_t k = begin; k < end; ++k)
      (void)judge.Judged(k, everyone, scales, result[k], judgements[k]);
  });
  // The misses at each distance, from every judged vector: the first
  // limits widen where the deformation is seen to bend over the distances
  // the models span.
  scales.Build(result, judgements, kScaleNeighbourhoods * rule.count,
               kFewNeighbourhoods * rule.count, rule.drift, FewCap(rule));
  for (std::size_t k = 0; k < vectors.size(); ++k) {
    if (judgements[k].support > 0.0f) SetLimits(rule, judgements[k], scales, result[k]);
  }
  // Between the passes, on one thread: a parcel fails on any of its vectors.
  std::vector<char> passed(parcels, 1);
  for (std::size_t k = 0; k < vectors.size(); ++k) {
    if (result[k].Disagrees()) passed[vectors[k].parcel] = 0;
  }
  RunInRanges(threads, vectors.size(), [&](std::size_t begin, std::size_t end, std::size_t) {
    Judge judge(vectors, rule, grid, first_window);
    for (std::size_t k = begin; k < end; ++k) {
      if (passed[vectors[k].parcel]) continue;
      NeighbourVerdict again;
      Judgement on;
      if (judge.Judged(k, passed, scales, again, on)) result[k] = again;
    }
  });
  return result;
}

namespace {

std::size_t Root(std::vector<std::size_t>& up, std::size_t i) {
  while (up[i] != i) {
    up[i] = up[up[i]];
    i = up[i];
  }
  return i;
}

double Cross(const XPt2D& o, const XPt2D& a, const XPt2D& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Andrew's monotone chain, closed; the points are reordered.
std::vector<XPt2D> ConvexHull(std::vector<XPt2D> points) {
  std::sort(points.begin(), points.end(),
            [](const XPt2D& a, const XPt2D& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (points.size() < 3) return points;
  std::vector<XPt2D> hull(2 * points.size());
  std::size_t k = 0;
  for (const XPt2D& p : points) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0.0)
      --k;
    hull[k++] = p;
  }
  for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0)
      --k;
    hull[k++] = points[i];
  }
  hull.resize(k);  // the last point repeats the first
  return hull;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Of a parcel's residuals, the one nearest the others (the sum of its
// distances to them the least; of a tie, the longer one, then the one
// farther east, then north, whatever the order of the vectors): a residual
// the parcel has. A parcel over a patch's edge has corners either
// side, shifted one way and the opposite way; medians taken coordinate by
// coordinate would mix the two into a shift that no corner shows.
XPt2D MedoidResidual(const std::vector<double>& rx, const std::vector<double>& ry) {
  std::size_t best = 0;
  double best_sum = 0.0, best_length = 0.0;
  for (std::size_t i = 0; i < rx.size(); ++i) {
    double sum = 0.0;
    for (std::size_t j = 0; j < rx.size(); ++j)
      sum += Norm(rx[i] - rx[j], ry[i] - ry[j]);
    const double length = Norm(rx[i], ry[i]);
    const bool tie = sum == best_sum && length == best_length;
    if (i == 0 || sum < best_sum || (sum == best_sum && length > best_length) ||
        (tie && (rx[i] > rx[best] || (rx[i] == rx[best] && ry[i] > ry[best]))))
      best = i, best_sum = sum, best_length = length;
  }
  return rx.empty() ? XPt2D(0.0, 0.0) : XPt2D(rx[best], ry[best]);
}

// Whether every residual of a parcel is its shift or the shift's opposite
// (within the agreement of a zone): a parcel that a re-surveyed patch moved
// shows one shift at every corner inside and its opposite outside, while
// a field that bends (sheets of a kilometre under a re-survey's waves)
// leaves residuals of every direction.
bool OneShift(const std::vector<double>& rx, const std::vector<double>& ry, const XPt2D& shift,
              const NeighbourRule& rule) {
  for (std::size_t i = 0; i < rx.size(); ++i) {
    const double larger = std::max(Norm(rx[i], ry[i]), Norm(shift.x, shift.y));
    const double within = std::max(rule.tolerance, rule.agree * larger);
    if (!(Norm(rx[i] - shift.x, ry[i] - shift.y) <= within) &&
        !(Norm(rx[i] + shift.x, ry[i] + shift.y) <= within))
      return false;
  }
  return true;
}

// The medians of the parcels' residuals, coordinate by coordinate, each
// taken the other way round where signs (when given) holds -1.
XPt2D MedianResidual(const std::vector<std::size_t>& group, const std::vector<double>& px,
                     const std::vector<double>& py, const std::vector<double>* signs = nullptr) {
  std::vector<double> gx, gy;
  for (std::size_t i = 0; i < group.size(); ++i) {
    const double sign = signs != nullptr ? (*signs)[i] : 1.0;
    gx.push_back(sign * px[group[i]]);
    gy.push_back(sign * py[group[i]]);
  }
  return XPt2D(Median(gx), Median(gy));
}

XFrame FrameOf(const std::vector<std::size_t>& group, const std::vector<XFrame>& frames,
               const std::vector<char>& framed) {
  XFrame frame;
  bool first = true;
  for (const std::size_t p : group) {
    if (!framed[p]) continue;
    if (first)
      frame = frames[p], first = false;
    else
      frame += frames[p];
  }
  return frame;
}

// A group of corner-sharing parcels that disagree alike: a zone, or a piece
// of one.
struct ZonePiece {
  std::vector<std::size_t> parcels;  // in increasing order
  // Per parcel, +1 or -1: the side of the patch's edge it lies on (the
  // parcels of the new survey disagree with a model of the old one by the
  // shift, those of the old survey with a model of the new by its opposite).
  std::vector<double> signs;
  XPt2D residual;  // the median one, on the side of the first parcel
  XFrame frame;
};

// Metres between two frames, 0 when they overlap.
double Gap(const XFrame& a, const XFrame& b) {
  const double dx = std::max(0.0, std::max(a.xmin - b.xmax, b.xmin - a.xmax));
  const double dy = std::max(0.0, std::max(a.ymin - b.ymax, b.ymin - a.ymax));
  return Norm(dx, dy);
}

double Extent(const XFrame& f) {
  return std::max(f.Width(), f.Height());
}

// A re-surveyed patch shows at its edge only, where the models mix the old
// survey and the new: inside, the model follows the new survey and nothing
// disagrees, and along the edge the parcels that disagree come in pieces,
// apart wherever a model happened to fall on the other side, on the inside
// of the edge (shifted) or on its outside (shifted the opposite way). Pieces
// that shift alike, or exactly the opposite way, and lie closer to each
// other than the larger is long are one patch; so are pieces farther apart,
// within the neighbourhoods' bound, whose shifts differ by less than the
// tolerance (the corners of a patch, where its edges stand out nowhere
// else): merged, until no two more are. Pieces of different patches shift
// otherwise, or lie beyond the bound.
void MergePieces(std::vector<ZonePiece>& pieces, const std::vector<double>& px,
                 const std::vector<double>& py, const std::vector<XFrame>& frames,
                 const std::vector<char>& framed, const NeighbourRule& rule) {
  const auto agree = [&](const XPt2D& a, const XPt2D& b) {
    const double larger = std::max(Norm(a.x, a.y), Norm(b.x, b.y));
    return Norm(a.x - b.x, a.y - b.y) <= std::max(rule.tolerance, rule.agree * larger);
  };
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      for (std::size_t j = i + 1; j < pieces.size(); ++j) {
        ZonePiece& a = pieces[i];
        const ZonePiece& b = pieces[j];
        const XPt2D opposite(-b.residual.x, -b.residual.y);
        const double side = agree(a.residual, b.residual) ? 1.0
                            : agree(a.residual, opposite) ? -1.0
                                                          : 0.0;
        if (side == 0.0) continue;
        const double gap = Gap(a.frame, b.frame);
        const XPt2D& other = side > 0.0 ? b.residual : opposite;
        const bool near = gap <= std::max(Extent(a.frame), Extent(b.frame));
        const bool same = gap <= rule.bound &&
                          Norm(a.residual.x - other.x, a.residual.y - other.y) <= rule.tolerance;
        if (!near && !same) continue;
        // Both lists in increasing order of parcel, with their signs.
        std::vector<std::size_t> both;
        std::vector<double> signs;
        for (std::size_t m = 0, n = 0; m < a.parcels.size() || n < b.parcels.size();) {
          if (n == b.parcels.size() || (m < a.parcels.size() && a.parcels[m] < b.parcels[n])) {
            both.push_back(a.parcels[m]);
            signs.push_back(a.signs[m++]);
          } else {
            both.push_back(b.parcels[n]);
            signs.push_back(side * b.signs[n++]);
          }
        }
        const XPt2D residual = MedianResidual(both, px, py, &signs);
        if (!(Norm(residual.x, residual.y) <= rule.zone_shift)) continue;
        // Told from the side of the first parcel.
        const double first = signs.front();
        for (double& sign : signs)
          sign *= first;
        a.parcels = std::move(both);
        a.signs = std::move(signs);
        a.residual = XPt2D(first * residual.x, first * residual.y);
        a.frame = FrameOf(a.parcels, frames, framed);
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        --j;
      }
    }
  }
}

// Fewer parcels than a zone holds, over a zone's edge: a pair or a single
// parcel that shares a corner with the zone's parcels and shifts as they do,
// or exactly the other way (the parcels just outside, whose model holds the
// new survey). Between fields of hundreds of metres the edge of a patch
// often stands out at one or two parcels at a time only, apart from the
// rest of it. Joined to the zone, until no more are; a group that joins no
// zone stays what it is (a moved boundary, a damaged parcel).
void JoinEdgePieces(const std::vector<const std::vector<std::size_t>*>& small,
                    const std::vector<std::vector<std::size_t>>& touching,
                    const std::vector<double>& px, const std::vector<double>& py,
                    const NeighbourRule& rule, std::vector<ZonePiece>& pieces,
                    std::vector<std::size_t>& zone_of) {
  const auto agree = [&](const XPt2D& a, const XPt2D& b) {
    const double larger = std::max(Norm(a.x, a.y), Norm(b.x, b.y));
    return Norm(a.x - b.x, a.y - b.y) <= std::max(rule.tolerance, rule.agree * larger);
  };
  std::vector<char> joined(small.size(), 0);
  for (bool more = true; more;) {
    more = false;
    for (std::size_t g = 0; g < small.size(); ++g) {
      if (joined[g]) continue;
      const std::vector<std::size_t>& group = *small[g];
      const XPt2D residual = MedianResidual(group, px, py);
      if (!(Norm(residual.x, residual.y) <= rule.zone_shift)) continue;
      // The first zone, by its index, that the group touches and shifts with.
      std::size_t zone = pieces.size();
      double side = 0.0;
      for (const std::size_t p : group) {
        for (const std::size_t q : touching[p]) {
          const std::size_t z = zone_of[q];
          if (z >= zone) continue;
          const XPt2D& r = pieces[z].residual;
          const double s = agree(residual, r)                   ? 1.0
                           : agree(residual, XPt2D(-r.x, -r.y)) ? -1.0
                                                                : 0.0;
          if (s == 0.0) continue;
          zone = z;
          side = s;
        }
      }
      if (zone == pieces.size()) continue;
      ZonePiece& piece = pieces[zone];
      for (const std::size_t p : group) {
        const auto at = std::lower_bound(piece.parcels.begin(), piece.parcels.end(), p);
        piece.signs.insert(piece.signs.begin() + (at - piece.parcels.begin()), side);
        piece.parcels.insert(at, p);
        zone_of[p] = zone;
      }
      joined[g] = 1;
      more = true;
    }
  }
}

}  // namespace

double ZoneReach(const DisagreeingGroup& zone, const NeighbourRule& rule) {
  return (1.0 + rule.agree) * zone.shift + rule.tolerance;
}

std::vector<double> ZoneSteps(const std::vector<ParcelVector>& vectors,
                              const std::vector<DisagreeingGroup>& zones, std::size_t parcels) {
  std::vector<double> steps(parcels, 0.0);
  for (const DisagreeingGroup& zone : zones) {
    for (const std::size_t p : zone.parcels) {
      if (p < parcels) steps[p] = std::max(steps[p], zone.shift);
    }
  }
  // The zones' before corners, by x, with their zone's step.
  std::vector<std::pair<XPt2D, double>> corners;
  for (const ParcelVector& v : vectors) {
    if (v.parcel < parcels && steps[v.parcel] > 0.0 && Indexed(v))
      corners.emplace_back(v.before, steps[v.parcel]);
  }
  std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) {
    return a.first.x < b.first.x || (a.first.x == b.first.x && a.first.y < b.first.y);
  });
  const std::vector<double> members = steps;
  for (const ParcelVector& v : vectors) {
    if (v.parcel >= parcels || members[v.parcel] > 0.0 || !Indexed(v)) continue;
    auto at =
        std::lower_bound(corners.begin(), corners.end(), v.before.x - kSameCorner,
                         [](const std::pair<XPt2D, double>& c, double x) { return c.first.x < x; });
    for (; at != corners.end() && at->first.x - v.before.x < kSameCorner; ++at) {
      if (Norm(at->first.x - v.before.x, at->first.y - v.before.y) < kSameCorner)
        steps[v.parcel] = std::max(steps[v.parcel], at->second);
    }
  }
  return steps;
}

DisagreeingGroups GroupDisagreements(const std::vector<ParcelVector>& vectors,
                                     const std::vector<NeighbourVerdict>& verdicts,
                                     const NeighbourRule& rule) {
  DisagreeingGroups groups;
  std::size_t parcels = 0;
  for (const ParcelVector& v : vectors)
    parcels = std::max(parcels, v.parcel + 1);
  // Each parcel's residual: one of its vectors that disagree or, for a
  // parcel none of whose vectors does, of those beyond the tolerance and
  // the run's usual misses. Fields of a few hundred metres have a corner
  // every few hundred metres, so the models over a patch's edge mix both
  // surveys and miss its corners by half the shift, while the patch swells
  // the spread of their residuals and their limit with it: the edge stays
  // within the limit, and only the corners beyond the run's usual misses
  // show it, all shifted one way or exactly the other. Such parcels are
  // never damaged; they only gather a zone.
  std::vector<std::vector<double>> rx(parcels), ry(parcels);
  std::vector<char> disagrees(parcels, 0);
  for (std::size_t k = 0; k < vectors.size() && k < verdicts.size(); ++k) {
    if (verdicts[k].Disagrees() && std::isfinite(verdicts[k].off)) disagrees[vectors[k].parcel] = 1;
  }
  for (std::size_t k = 0; k < vectors.size() && k < verdicts.size(); ++k) {
    const std::size_t p = vectors[k].parcel;
    if (!std::isfinite(verdicts[k].off)) continue;
    const double beyond = std::max(rule.tolerance, verdicts[k].usual);
    if (disagrees[p] ? !verdicts[k].Disagrees() : !(verdicts[k].off > beyond)) continue;
    rx[p].push_back(verdicts[k].dx);
    ry[p].push_back(verdicts[k].dy);
  }
  std::vector<double> px(parcels, 0.0), py(parcels, 0.0);
  std::vector<char> odd(parcels, 0);
  for (std::size_t p = 0; p < parcels; ++p) {
    if (rx[p].empty()) continue;
    const XPt2D residual = MedoidResidual(rx[p], ry[p]);
    if (!disagrees[p] && !OneShift(rx[p], ry[p], residual, rule)) continue;
    odd[p] = 1;
    px[p] = residual.x;
    py[p] = residual.y;
  }
  const auto agree = [&](std::size_t a, std::size_t b) {
    const double gap = Norm(px[a] - px[b], py[a] - py[b]);
    const double larger = std::max(Norm(px[a], py[a]), Norm(px[b], py[b]));
    return gap <= std::max(rule.tolerance, rule.agree * larger);
  };
  // Corners shared by the disagreeing parcels: their before points, one
  // list sorted so that coinciding points come together whatever the order
  // of the vectors.
  std::vector<std::size_t> corners;
  for (std::size_t k = 0; k < vectors.size(); ++k) {
    if (odd[vectors[k].parcel] && Indexed(vectors[k])) corners.push_back(k);
  }
  std::sort(corners.begin(), corners.end(), [&](std::size_t a, std::size_t b) {
    const XPt2D& p = vectors[a].before;
    const XPt2D& q = vectors[b].before;
    return p.x < q.x || (p.x == q.x && (p.y < q.y || (p.y == q.y && a < b)));
  });
  std::vector<std::size_t> up(parcels);
  std::iota(up.begin(), up.end(), std::size_t{0});
  // Pairs of parcels with a corner in common, and the corners of each pair.
  std::map<std::pair<std::size_t, std::size_t>, std::vector<std::size_t>> shared;
  // Each parcel's parcels with a corner in common, whether or not they agree.
  std::vector<std::vector<std::size_t>> touching(parcels);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const ParcelVector& v = vectors[corners[i]];
    for (std::size_t j = i + 1; j < corners.size(); ++j) {
      const ParcelVector& w = vectors[corners[j]];
      if (w.before.x - v.before.x >= kSameCorner) break;
      if (w.parcel == v.parcel ||
          !(Norm(w.before.x - v.before.x, w.before.y - v.before.y) < kSameCorner))
        continue;
      touching[v.parcel].push_back(w.parcel);
      touching[w.parcel].push_back(v.parcel);
      if (!agree(v.parcel, w.parcel)) continue;
      const auto pair = std::minmax(v.parcel, w.parcel);
      // The corner counts for the boundary when it disagrees on both sides.
      if (verdicts[corners[i]].Disagrees() && verdicts[corners[j]].Disagrees())
        shared[pair].push_back(corners[i]);
      else
        shared[pair];
      const std::size_t a = Root(up, v.parcel), b = Root(up, w.parcel);
      if (a != b) up[std::max(a, b)] = std::min(a, b);
    }
  }
  std::map<std::size_t, std::vector<std::size_t>> members;
  for (std::size_t p = 0; p < parcels; ++p) {
    if (odd[p]) members[Root(up, p)].push_back(p);
  }
  // Each disagreeing parcel's frame, from its before points.
  std::vector<XFrame> frames(parcels);
  std::vector<char> framed(parcels, 0);
  for (const ParcelVector& v : vectors) {
    if (!odd[v.parcel] || !Indexed(v)) continue;
    if (!framed[v.parcel])
      frames[v.parcel] = XFrame(v.before.x, v.before.y, v.before.x, v.before.y),
      framed[v.parcel] = 1;
    else
      frames[v.parcel] += v.before;
  }
  std::vector<ZonePiece> pieces;
  std::vector<const std::vector<std::size_t>*> small;
  for (const auto& entry : members) {
    const std::vector<std::size_t>& group = entry.second;
    const XPt2D residual = MedianResidual(group, px, py);
    if (group.size() >= rule.zone_parcels && Norm(residual.x, residual.y) <= rule.zone_shift)
      pieces.push_back({group, std::vector<double>(group.size(), 1.0), residual,
                        FrameOf(group, frames, framed)});
    else
      small.push_back(&group);
  }
  MergePieces(pieces, px, py, frames, framed, rule);
  std::vector<std::size_t> zone_of(parcels, pieces.size());
  for (std::size_t z = 0; z < pieces.size(); ++z) {
    for (const std::size_t p : pieces[z].parcels)
      zone_of[p] = z;
  }
  JoinEdgePieces(small, touching, px, py, rule, pieces, zone_of);
  for (const std::vector<std::size_t>* entry : small) {
    const std::vector<std::size_t>& group = *entry;
    if (group.size() != 2 || zone_of[group[0]] < pieces.size()) continue;
    DisagreeingGroup made;
    made.parcels = group;
    const auto found = shared.find(std::minmax(group[0], group[1]));
    if (found == shared.end() || found->second.empty()) continue;
    std::vector<double> moves;
    for (const std::size_t k : found->second) {
      made.outline.push_back(vectors[k].before);
      moves.push_back(verdicts[k].off);
    }
    made.shift = Median(moves);
    // Along the boundary: by the longer side of the corners' frame.
    XFrame frame;
    for (const XPt2D& p : made.outline)
      frame += p;
    const bool by_x = frame.xmax - frame.xmin >= frame.ymax - frame.ymin;
    std::sort(made.outline.begin(), made.outline.end(), [by_x](const XPt2D& a, const XPt2D& b) {
      return by_x ? (a.x < b.x || (a.x == b.x && a.y < b.y))
                  : (a.y < b.y || (a.y == b.y && a.x < b.x));
    });
    groups.boundaries.push_back(std::move(made));
  }
  std::vector<std::vector<XPt2D>> points(pieces.size());
  for (const ParcelVector& v : vectors) {
    if (zone_of[v.parcel] < pieces.size() && Indexed(v))
      points[zone_of[v.parcel]].push_back(v.before);
  }
  for (std::size_t z = 0; z < pieces.size(); ++z) {
    DisagreeingGroup made;
    made.parcels = std::move(pieces[z].parcels);
    made.shift = Norm(pieces[z].residual.x, pieces[z].residual.y);
    made.outline = ConvexHull(std::move(points[z]));
    groups.zones.push_back(std::move(made));
  }
  return groups;
}
