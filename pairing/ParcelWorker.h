// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "pairing/PairedParcel.h"
#include "pairing/ParcelPairer.h"

class XError;
class XGeoVector;

// Pairs parcels one at a time into PairedParcel, for one thread: the run's
// own, or one of the threads of PairBatch. It writes no record; the reasons
// a part gave nothing go to its sink as they are found.
class ParcelWorker {
 public:
  // judge: the floor and the allowance per metre of the stretches' judge,
  // or null when the polygon pairs are not judged. sink may be null.
  ParcelWorker(const ParcelPairer& pairer, const PartRules& rules, const StretchJudge* judge,
               XError* sink);

  // Every part of before (loaded) paired with the nearest part of after
  // (loaded). A feature that failed to load has no point: its parts clean
  // down to nothing and are reported as incorrect.
  PairedParcel Pair(const XGeoVector& before, const XGeoVector& after, const std::string& key);

 private:
  void PairPart(const XGeoVector& before, const XGeoVector& after, uint32_t h,
                PairedParcel& parcel);
  // A part that gave nothing: logged, and kept as the parcel's reason should
  // it give nothing at all.
  void PartFailure(const char* reason, PairedParcel& parcel);

  ParcelPairer pairer_;  // its working arrays are this thread's
  PartRules rules_;
  bool judged_;
  StretchJudge judge_;
  XError* sink_;  // not owned
};
