#include "pairing/PairingCheckLayer.h"

#include "common/FeatureParts.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoVector.h"

namespace {

// Centimetres are what the vectors are about.
constexpr int kLengthDecimals = 3;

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

void PairingCheckLayer::DrawParcels(const XGeoClass& after,
                                    const std::vector<std::string>& after_keys) {
  if (!picture_.IsOpen()) return;
  const std::vector<XGeoVector*>& features = after.Features();
  for (std::size_t i = 0; i < features.size() && i < after_keys.size(); ++i) {
    const auto found = status_.find(after_keys[i]);
    SvgShape shape = SvgShape::kUnpaired;
    if (found != status_.end()) {
      shape = found->second == ParcelStatus::kPaired    ? SvgShape::kPlain
              : found->second == ParcelStatus::kDamaged ? SvgShape::kDamaged
                                                        : SvgShape::kFailed;
    }
    DrawFeature(features[i], shape);
  }
  for (XGeoVector* before : unpaired_)
    DrawFeature(before, SvgShape::kUnpaired);
}

bool PairingCheckLayer::Finish() {
  const std::vector<std::string> legend = {
      "Parcelles apres : en gris ; en orange endommagees ; en rouge sans vecteur (echec) ; en "
      "violet sans correspondance (et les parcelles avant sans correspondance)"};
  return FinishWith(legend);
}

void PairingCheckLayer::AddOutcome(const ParcelOutcome& outcome) {
  const char* status = CheckStatus(outcome.status);
  for (const HeldVector& v : held_) {
    const XPt2D line[2] = {v.before, v.after};
    layer_.BeginFeature(line, 2);
    layer_.Text("objet", "vecteur");
    layer_.Text("cle", outcome.key);
    layer_.Text("statut", status);
    layer_.Text("raison", outcome.reason);
    layer_.Integer("partie", v.part);
    layer_.Integer("num", static_cast<int64_t>(v.num));
    layer_.Number("longueur", v.length, kLengthDecimals);
    layer_.EndFeature();
  }
  held_.clear();
  if (picture_.IsOpen()) status_[outcome.key] = outcome.status;
  const std::size_t index = outcomes_++;
  if (outcome.status == ParcelStatus::kPaired || index >= frames_.size()) return;
  WriteParcel(outcome.key, frames_[index], status, outcome.reason);
}

void PairingCheckLayer::WriteParcel(const std::string& key, const XFrame& frame, const char* status,
                                    const std::string& reason) {
  layer_.BeginFeature(Outline(frame));
  layer_.Text("objet", "parcelle");
  layer_.Text("cle", key);
  layer_.Text("statut", status);
  layer_.Text("raison", reason);
  layer_.Null("partie");
  layer_.Null("num");
  layer_.Null("longueur");
  layer_.EndFeature();
}
