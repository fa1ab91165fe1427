// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <iosfwd>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "xgeo/model/XGeoFeatureSlabs.h"
#include "xgeo/model/XGeoObject.h"

class XGeoVector;

// The features read from one file; owns them. File maps (shapefile, MIF/MID)
// derive from it and fill it through AppendFeature and the setters.
class XGeoMap : public XGeoObject {
 public:
  XGeoMap() = default;
  ~XGeoMap() override;
  XGeoMap(const XGeoMap&) = delete;
  XGeoMap& operator=(const XGeoMap&) = delete;

  int ObjectKind() const override;
  // Also passed on to every feature of the map.
  void SetState04(bool on) override;
  void SetVisible(bool on) override;
  double Zmin() const override;
  double Zmax() const override;
  std::string Name() override;
  void SetName(std::string map_name) override;
  bool XmlWrite(std::ostream* out) override;

  // Takes ownership of the feature (made with new, or by PlaceFeature of
  // this map) and appends it in file order.
  void AppendFeature(XGeoVector* feature);
  // A feature of class F made in the map's own storage (XGeoFeatureSlabs),
  // for the readers that make one per record: the map ends its life, never
  // delete.
  template <class F>
  F* PlaceFeature() {
    return new (slabs_.Allocate(sizeof(F), alignof(F))) F();
  }
  // Gives back the room the list grew beyond its features (a reader calls
  // it once every feature is appended: millions of them leave up to half
  // as much again unused).
  void FitFeatures() { features_.shrink_to_fit(); }
  const std::vector<XGeoVector*>& Features() const { return features_; }

  void SetFrame(const XFrame& f) { frame = f; }
  void SetZRange(double zmin, double zmax) {
    zmin_ = zmin;
    zmax_ = zmax;
  }
  bool Utf8() const { return utf8_; }
  void SetUtf8(bool utf8) { utf8_ = utf8; }
  // The character set of the map's text, as MapInfo names it (see
  // XTextEncoding.h); empty when the file does not say.
  const std::string& Charset() const { return charset_; }
  void SetCharset(std::string charset) { charset_ = std::move(charset); }

  // The file of the map that another program changed while the map was
  // read (shortened, rewritten, replaced); empty when none did. A changed
  // file is not read again: its features no longer load.
  virtual std::string ChangedFile() const { return std::string(); }
  // Gives back the copies of its files held in memory (XFileMapping): for a
  // map whose features were all read into something else, so that the
  // copies do not stay for the rest of a run. Later reads go through the
  // bounded buffer. Maps that hold no copy of their own do nothing.
  virtual void LetGoOfHeldFiles() {}

 private:
  std::vector<XGeoVector*> features_;  // owned
  XGeoFeatureSlabs slabs_;             // of the features PlaceFeature made
  std::string name_;
  double zmin_ = NULL_VALUE;
  double zmax_ = NULL_VALUE;
  bool utf8_ = false;
  std::string charset_;
};
