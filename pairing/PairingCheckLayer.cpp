#include "pairing/PairingCheckLayer.h"

#include <algorithm>

#include "common/FeatureParts.h"
#include "common/ParallelRanges.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Centimetres are what the vectors are about.
constexpr int kLengthDecimals = 3;
// Parcels held before their features are made: bounds the text in memory.
constexpr std::size_t kParcelRound = 4096;

std::vector<XPt2D> Outline(const XFrame& f) {
  return {{f.xmin, f.ymin}, {f.xmax, f.ymin}, {f.xmax, f.ymax}, {f.xmin, f.ymax}, {f.xmin, f.ymin}};
}

}  // namespace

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
  if (layer_.IsOpen())
    held_.push_back({vector.part, vector.num, vector.before, vector.after, vector.length});
  picture_.AddVector(vector.before, vector.after);
}

void PairingCheckLayer::AddUnpaired(XGeoVector* before, const std::string& key) {
  WriteParcel(key, before->Frame(), "sans correspondance",
              "Pas de parcelle de meme cle dans le fichier apres");
  if (picture_.IsOpen()) unpaired_.push_back(before);
}

void PairingCheckLayer::AddDuplicate(const std::string& key, const XFrame& frame) {
  WriteParcel(key, frame, "dupliquee", "Une parcelle avant de meme cle est deja appariee");
}

void PairingCheckLayer::DrawFeature(XGeoVector* feature, SvgShape shape) {
  const bool loaded = feature->IsLoaded();
  if (!loaded && !feature->LoadGeom2D()) return;
  points_.clear();
  for (uint32_t i = 0; i < feature->NbPt(); ++i)
    points_.push_back(feature->Pt(i));
  FeaturePartSizes(feature, points_.size(), parts_);
  picture_.AddShape(points_, parts_, true, shape);
  if (!loaded) feature->Unload();
}

void PairingCheckLayer::DrawParcels(const XGeoClass& after) {
  if (!picture_.IsOpen()) return;
  const std::vector<XGeoVector*>& features = after.Features();
  for (std::size_t i = 0; i < features.size(); ++i)
    DrawFeature(features[i], i < shapes_.size() ? shapes_[i] : SvgShape::kUnpaired);
  for (XGeoVector* before : unpaired_)
    DrawFeature(before, SvgShape::kUnpaired);
}

bool PairingCheckLayer::Finish() {
  WriteHeld();
  const std::vector<std::string> legend = {
      "Parcelles apres : en gris ; en orange endommagees ; en rouge sans vecteur (echec) ; en "
      "violet sans correspondance (et les parcelles avant sans correspondance)"};
  return FinishWith(legend);
}

void PairingCheckLayer::AddOutcome(const ParcelOutcome& outcome) {
  const std::size_t index = outcomes_++;
  if (picture_.IsOpen() && index < partners_.size()) {
    const std::size_t partner = partners_[index];
    if (partner >= shapes_.size()) shapes_.resize(partner + 1, SvgShape::kUnpaired);
    shapes_[partner] = outcome.status == ParcelStatus::kPaired    ? SvgShape::kPlain
                       : outcome.status == ParcelStatus::kDamaged ? SvgShape::kDamaged
                                                                  : SvgShape::kFailed;
  }
  if (!layer_.IsOpen()) return;
  const std::size_t first = parcels_.empty() ? 0 : parcels_.back().end_vector;
  parcels_.push_back({outcome.key, outcome.reason, outcome.status, first, held_.size(), index});
  if (parcels_.size() >= kParcelRound) WriteHeld();
}

void PairingCheckLayer::WriteHeld() {
  if (parcels_.empty()) return;
  // Kept from round to round: their text keeps its room.
  if (made_.size() < threads_) made_.resize(threads_, layer_.NewFeatures());
  RunInRanges(threads_, parcels_.size(), [&](std::size_t begin, std::size_t end, std::size_t r) {
    for (std::size_t p = begin; p < end; ++p)
      MakeFeatures(parcels_[p], made_[r]);
  });
  for (CheckFeatures& features : made_)
    layer_.Append(features);
  // Vectors told after the last outcome belong to the next parcel.
  held_.erase(held_.begin(),
              held_.begin() + static_cast<std::ptrdiff_t>(parcels_.back().end_vector));
  parcels_.clear();
}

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
  features.Null("partie");
  features.Null("num");
  features.Null("longueur");
  features.EndFeature();
}
