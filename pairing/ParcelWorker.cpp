// SPDX-License-Identifier: MIT
#include "pairing/ParcelWorker.h"

#include "xgeo/core/XError.h"
#include "xgeo/model/XGeoVector.h"

// Turns a before and an after feature into one PairedParcel, part by part. Pair walks the before
// parts, and PairPart runs the pairer, then copies its homologous lists and, if the rules ask for
// them, its polygons into the parcel. Failure reasons go both to the sink and into the parcel. The
// pairer's working arrays are shared by successive calls, so a worker serves one thread at a time.
ParcelWorker::ParcelWorker(const ParcelPairer& pairer, const PartRules& rules,
                           const StretchJudge* judge, XError* sink)
    : pairer_(pairer),
      rules_(rules),
      judged_(judge != nullptr),
      judge_(judge != nullptr ? *judge : StretchJudge()),
      sink_(sink) {}

PairedParcel ParcelWorker::Pair(const XGeoVector& before, const XGeoVector& after,
                                const std::string& key) {
  PairedParcel parcel;
  parcel.key = key;
  // A fresh copy for each parcel; its parts then share it, so the worst stretch is kept over the
  // whole parcel and not carried into the next.
  parcel.polygon_judge = judge_;
  for (uint32_t h = 0; h < before.NbPart(); ++h)
    PairPart(before, after, h, parcel);
  return parcel;
}

void ParcelWorker::PairPart(const XGeoVector& before, const XGeoVector& after, uint32_t h,
                            PairedParcel& parcel) {
  const PartPairing pairing =
      pairer_.PairPart(before, after, h, rules_, judged_ ? &parcel.polygon_judge : nullptr);
  for (const char* reason : pairing.failures)
    PartFailure(reason, parcel);
  // Lists of different lengths pair nothing (and write nothing).
  if (!pairing.paired || pairer_.HomologousBefore().size() != pairer_.HomologousAfter().size())
    return;
  // Copied, because the pairer's lists are refilled by the next part.
  parcel.parts.push_back({h, pairer_.HomologousBefore(), pairer_.HomologousAfter()});
  if (!rules_.polygons) return;
  const std::vector<XPt2D>& before_polygon = pairer_.PolygonBefore();
  const std::vector<XPt2D>& after_polygon = pairer_.PolygonAfter();
  // One size serves both sides, as the polygons correspond vertex for vertex. Parts of 5 and 4
  // vertices give sizes {5, 4} and 9 points a side, the second part starting at 5.
  parcel.polygon_sizes.push_back(static_cast<int32_t>(before_polygon.size()));
  parcel.polygons_before.insert(parcel.polygons_before.end(), before_polygon.begin(),
                                before_polygon.end());
  parcel.polygons_after.insert(parcel.polygons_after.end(), after_polygon.begin(),
                               after_polygon.end());
}

void ParcelWorker::PartFailure(const char* reason, PairedParcel& parcel) {
  if (sink_ != nullptr) {
    const std::string line = std::string(reason) + " pour " + parcel.key;
    sink_->Alert(line.c_str(), 0);
  }
  // Two reasons read "a; b". They are kept even without a sink.
  if (!parcel.failures.empty()) parcel.failures += "; ";
  parcel.failures += reason;
}
