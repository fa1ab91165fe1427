// SPDX-License-Identifier: MIT
#include "pairing/PairingCheckLayer.h"

#include <algorithm>

#include "common/FeatureParts.h"
#include "common/LargePages.h"
#include "common/ParallelRanges.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Centimetres are what the vectors are about.
constexpr int kLengthDecimals = 3;
// Parcels held before their features are made: bounds the text in memory.
constexpr std::size_t kParcelRound = 4096;
// Features loaded at once for the picture: bounds the geometry in memory.
constexpr std::size_t kDrawRound = 4096;

// The first corner comes back as a fifth point to close the ring: a frame from (0,0) to (10,5)
// gives (0,0), (10,0), (10,5), (0,5), (0,0).
std::vector<XPt2D> Outline(const XFrame& f) {
  return {{f.xmin, f.ymin}, {f.xmax, f.ymin}, {f.xmax, f.ymax}, {f.xmin, f.ymax}, {f.xmin, f.ymin}};
}

}  // namespace

// A failed status leaves the switch for the final return, which also catches a value outside the
// enumeration.
const char* CheckStatus(ParcelStatus status) {
  switch (status) {
    case ParcelStatus::kPaired:
      return "appariee";
    case ParcelStatus::kDamaged:
      return "endommagee";
    case ParcelStatus::kFailed:
      break;
  }
  return "echec";
}

void PairingCheckLayer::AddVector(const WrittenVector& vector) {
  // Held only while the layer is open: with it closed no outcome would ever release these vectors,
  // and the list would grow for the whole run.
  if (layer_.IsOpen())
    held_.push_back({vector.part, vector.num, vector.before, vector.after, vector.length});
  // The picture needs no status for a vector, so it takes it at once.
  picture_.AddVector(vector.before, vector.after);
}

void PairingCheckLayer::AddUnpaired(XGeoVector* before, const std::string& key) {
  WriteParcel(key, before->Frame(), "sans correspondance",
              "Pas de parcelle de meme cle dans le fichier apres");
  // The layer record is written now but the drawing waits for DrawParcels, so the feature must
  // stay alive until then.
  if (picture_.IsOpen()) unpaired_.push_back(before);
}

void PairingCheckLayer::AddDuplicate(const std::string& key, const XFrame& frame) {
  WriteParcel(key, frame, "dupliquee", "Une parcelle avant de meme cle est deja appariee");
}

// No shape is noted for this parcel: it is still among the after features, and DrawParcels gives
// it the unpaired colour because no outcome ever names its index.
void PairingCheckLayer::AddShadowed(const std::string& key, const XFrame& frame) {
  WriteParcel(key, frame, "dupliquee",
              "Une parcelle apres de meme cle, plus loin dans le fichier apres, est retenue");
}

void PairingCheckLayer::AddKeyless(XGeoVector* before, const std::string& key) {
  WriteParcel(key, before->Frame(), "sans cle",
              "Valeur de lien vide : aucune parcelle apres ne lui correspond");
  if (picture_.IsOpen()) unpaired_.push_back(before);
}

void PairingCheckLayer::AddGroup(const GroupReport& report) {
  if (!layer_.IsOpen() || report.outline.empty()) return;
  // Held parcels go out first, so that the groups follow them in the file.
  WriteHeld();
  CheckFeatures features = layer_.NewFeatures();
  features.BeginFeature(report.outline.data(), report.outline.size());
  features.Text("objet", report.zone ? "zone" : "limite");
  // A zone is named by one key, a boundary by the keys on its two sides, separated by a space.
  features.Text("cle", report.zone ? report.key : report.key + " " + report.other_key);
  features.Text("statut", report.zone ? "suivie" : "endommagee");
  features.Text("raison", report.message);
  features.Null("partie");
  // For a group, "num" carries the number of parcels and "longueur" the shift, where a vector
  // record has its number and its length.
  features.Integer("num", static_cast<int64_t>(report.parcels));
  features.Number("longueur", report.shift, kLengthDecimals);
  features.EndFeature();
  layer_.Append(features);
}

// To be called once the outcomes are in, since they set the colours. The shapes reach only as far
// as the highest partner index met: with partners 2 and 5 there are six entries, and feature 7
// falls back to unpaired.
void PairingCheckLayer::DrawParcels(const XGeoClass& after) {
  if (!picture_.IsOpen()) return;
  std::vector<Drawn> all;
  const std::vector<XGeoVector*>& features = after.Features();
  ReserveLargePages(all, features.size() + unpaired_.size());
  for (std::size_t i = 0; i < features.size(); ++i)
    all.push_back(
        {features[i], i < shapes_.size() ? shapes_[i] : SvgShape::kUnpaired, false, false, {}});
  for (XGeoVector* before : unpaired_)
    all.push_back({before, SvgShape::kUnpaired, false, false, {}});
  // With 10000 features the rounds are 0 to 4096, 4096 to 8192 and 8192 to 10000, the end
  // excluded.
  for (std::size_t begin = 0; begin < all.size(); begin += kDrawRound)
    DrawRound(all, begin, std::min(all.size(), begin + kDrawRound));
}

void PairingCheckLayer::DrawRound(std::vector<Drawn>& all, std::size_t begin, std::size_t end) {
  // Geometry is read on this thread only (the files' streams are shared);
  // the paths are made on the threads, then drawn in order.
  for (std::size_t i = begin; i < end; ++i) {
    Drawn& d = all[i];
    // Remembered so that only geometry loaded for this round is unloaded after it; a feature
    // already in memory stays as it was found.
    d.loaded_here = !d.feature->IsLoaded();
    d.readable = !d.loaded_here || d.feature->LoadGeom2D();
  }
  // Ranges are relative to the round, hence begin added to both ends. Each thread writes only its
  // own entries of the list, which never changes size here.
  RunInRanges(threads_, end - begin, [&](std::size_t from, std::size_t to, std::size_t) {
    std::vector<XPt2D> points;
    std::vector<std::size_t> parts;
    for (std::size_t i = begin + from; i < begin + to; ++i) {
      Drawn& d = all[i];
      if (!d.readable) continue;
      points.clear();
      for (uint32_t k = 0; k < d.feature->NbPt(); ++k)
        points.push_back(d.feature->Pt(k));
      FeaturePartSizes(d.feature, points.size(), parts);
      d.path = picture_.ShapePath(points, parts, true, d.shape);
    }
  });
  for (std::size_t i = begin; i < end; ++i) {
    Drawn& d = all[i];
    if (d.readable) picture_.AddPath(d.path, d.shape);
    // The list lives through all the rounds, so each path is dropped once drawn rather than kept
    // to the end.
    d.path = std::string();
    if (d.loaded_here) d.feature->Unload();
  }
}

bool PairingCheckLayer::Finish() {
  // Fewer than kParcelRound parcels may still be waiting, and they must be in the layer before it
  // is closed.
  WriteHeld();
  const std::vector<std::string> legend = {
      "Parcelles apres : en gris ; en orange endommagees ; en rouge sans vecteur (echec) ; en "
      "violet sans correspondance (et les parcelles avant sans correspondance)"};
  return FinishWith(legend);
}

void PairingCheckLayer::AddOutcome(const ParcelOutcome& outcome) {
  // Counted even with both outputs closed. Outcomes carry no index, so they must come in the order
  // of the NoteParcel calls: the nth one takes the nth frame and partner.
  const std::size_t index = outcomes_++;
  if (picture_.IsOpen() && index < partners_.size()) {
    const std::size_t partner = partners_[index];
    if (partner >= shapes_.size()) shapes_.resize(partner + 1, SvgShape::kUnpaired);
    shapes_[partner] = outcome.status == ParcelStatus::kPaired    ? SvgShape::kPlain
                       : outcome.status == ParcelStatus::kDamaged ? SvgShape::kDamaged
                                                                  : SvgShape::kFailed;
  }
  if (!layer_.IsOpen()) return;
  // A parcel's vectors start where the previous one's end. Three vectors then two give [0,3) and
  // [3,5); a parcel without vectors gets the empty range [5,5).
  const std::size_t first = parcels_.empty() ? 0 : parcels_.back().end_vector;
  parcels_.push_back({outcome.key, outcome.reason, outcome.status, first, held_.size(), index});
  if (parcels_.size() >= kParcelRound) WriteHeld();
}

void PairingCheckLayer::WriteHeld() {
  if (parcels_.empty()) return;
  // Kept from round to round: their text keeps its room.
  if (made_.size() < threads_) made_.resize(threads_, layer_.NewFeatures());
  // Each range fills its own buffer, and the buffers are appended in range order, so the file
  // keeps the parcels' order whatever the number of threads.
  RunInRanges(threads_, parcels_.size(), [&](std::size_t begin, std::size_t end, std::size_t r) {
    for (std::size_t p = begin; p < end; ++p)
      MakeFeatures(parcels_[p], made_[r]);
  });
  for (CheckFeatures& features : made_)
    layer_.Append(features);
  // Vectors told after the last outcome belong to the next parcel.
  held_.erase(held_.begin(),
              held_.begin() + static_cast<std::ptrdiff_t>(parcels_.back().end_vector));
  // With the list empty, the next parcel's range starts at 0 again, which matches the vectors just
  // moved to the front of held_.
  parcels_.clear();
}

// Runs on several threads at once: it only reads the members and writes to the caller's buffer.
void PairingCheckLayer::MakeFeatures(const HeldParcel& parcel, CheckFeatures& features) const {
  const char* status = CheckStatus(parcel.status);
  if (parcel.first_vector < parcel.end_vector) {
    // The same for every vector of the parcel: converted once.
    const std::string object = features.Quote("vecteur");
    const std::string key = features.Quote(parcel.key);
    const std::string quoted_status = features.Quote(status);
    const std::string reason = features.Quote(parcel.reason);
    for (std::size_t i = parcel.first_vector; i < parcel.end_vector; ++i) {
      const HeldVector& v = held_[i];
      const XPt2D line[2] = {v.before, v.after};
      features.BeginFeature(line, 2);
      features.Quoted("objet", object);
      features.Quoted("cle", key);
      features.Quoted("statut", quoted_status);
      features.Quoted("raison", reason);
      features.Integer("partie", v.part);
      features.Integer("num", static_cast<int64_t>(v.num));
      features.Number("longueur", v.length, kLengthDecimals);
      features.EndFeature();
    }
  }
  // A paired parcel leaves only its vectors. Others add their outline after them: a damaged parcel
  // with two vectors makes three records, a failed one with none makes one.
  if (parcel.status == ParcelStatus::kPaired || parcel.frame >= frames_.size()) return;
  MakeParcel(parcel.key, frames_[parcel.frame], status, parcel.reason, features);
}

void PairingCheckLayer::WriteParcel(const std::string& key, const XFrame& frame, const char* status,
                                    const std::string& reason) {
  if (!layer_.IsOpen()) return;
  // After the parcels held, which came first.
  WriteHeld();
  CheckFeatures features = layer_.NewFeatures();
  MakeParcel(key, frame, status, reason, features);
  layer_.Append(features);
}

void PairingCheckLayer::MakeParcel(const std::string& key, const XFrame& frame, const char* status,
                                   const std::string& reason, CheckFeatures& features) {
  const std::vector<XPt2D> outline = Outline(frame);
  features.BeginFeature(outline.data(), outline.size());
  features.Text("objet", "parcelle");
  features.Text("cle", key);
  features.Text("statut", status);
  features.Text("raison", reason);
  // Written as null rather than left out, so that parcels have the same properties, in the same
  // order, as vectors.
  features.Null("partie");
  features.Null("num");
  features.Null("longueur");
  features.EndFeature();
}
