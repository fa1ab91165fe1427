// SPDX-License-Identifier: MIT
#pragma once

#include "xgeo/model/XGeoVector.h"

// The loading discipline of every query that needs vertices: load the feature
// when it is not loaded, and unload on scope exit only what was loaded here,
// so that a feature loaded by its caller stays loaded.
class XGeoLoadGuard {
 public:
  enum Mode { Full, TwoD };

  explicit XGeoLoadGuard(XGeoVector* feature, Mode mode = Full)
      : feature_(feature), was_loaded_(feature->IsLoaded()) {
    ok_ = was_loaded_ || (mode == TwoD ? feature_->LoadGeom2D() : feature_->LoadGeom());
  }
  ~XGeoLoadGuard() {
    // A failed load may have left part of the arrays behind: release them too.
    if (!was_loaded_ && (ok_ || feature_->IsLoaded())) feature_->Unload();
  }
  XGeoLoadGuard(const XGeoLoadGuard&) = delete;
  XGeoLoadGuard& operator=(const XGeoLoadGuard&) = delete;

  // False when the feature could not be loaded: the query gives its negative result.
  bool Ok() const { return ok_; }

 private:
  XGeoVector* feature_;  // not owned
  bool was_loaded_;
  bool ok_;
};

// How every file format loads: start from an unloaded feature, run the
// loader, and leave the feature unloaded when it fails, so that a failed load
// never keeps half-filled arrays.
template <class Feature, class Loader>
bool XGeoReload(Feature& feature, Loader load) {
  feature.Unload();
  if (load()) return true;
  feature.Unload();
  return false;
}
