// SPDX-License-Identifier: MIT
#pragma once

// Test-only features that behave like features read from a file: they keep
// their geometry aside, count their loads and unloads, can be told to fail
// loading, and serve a fixed attribute list.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "xgeo/model/XGeoArrays.h"
#include "xgeo/model/XGeoLine.h"
#include "xgeo/model/XGeoMLine.h"
#include "xgeo/model/XGeoPoint.h"

namespace model_test {

template <class Base>
class FileFeature : public Base {
 public:
  explicit FileFeature(std::vector<XPt3D> points, std::vector<uint32_t> starts = {})
      : points_(std::move(points)), starts_(std::move(starts)) {
    Fill(true);
    Base::Unload();  // like a reader: counts and frame only
  }

  [[nodiscard]] bool LoadGeom() override {
    ++loads;
    if (fail_load) return false;
    Fill(true);
    return true;
  }
  [[nodiscard]] bool LoadGeom2D() override {
    ++loads_2d;
    if (fail_load) return false;
    Fill(false);
    return true;
  }
  void Unload() override {
    ++unloads;
    Base::Unload();
  }
  bool ReadAttributes(std::vector<std::string>& out) override {
    ++attribute_reads;
    if (!attributes) return false;
    out = *attributes;
    return true;
  }

  int loads = 0;
  int loads_2d = 0;
  int unloads = 0;
  int attribute_reads = 0;
  bool fail_load = false;
  std::optional<std::vector<std::string>> attributes;

 private:
  void Fill(bool with_z) {
    if constexpr (std::is_base_of_v<XGeoZArray, Base>) {
      if (with_z) {
        this->SetPoints(points_);
      } else {
        this->AssignPts(points_, this->frame);
      }
    } else {
      std::vector<XPt2D> flat;
      for (const XPt3D& p : points_)
        flat.emplace_back(p.x, p.y);
      this->SetPoints(flat);
    }
    if constexpr (std::is_base_of_v<XGeoPartArray, Base>) this->SetParts(starts_);
  }

  std::vector<XPt3D> points_;
  std::vector<uint32_t> starts_;
};

// A point feature with attributes (points are always loaded).
template <class Base>
class AttributedPoint : public Base {
 public:
  using Base::Base;
  bool ReadAttributes(std::vector<std::string>& out) override {
    if (!attributes) return false;
    out = *attributes;
    return true;
  }
  std::optional<std::vector<std::string>> attributes;
};

inline std::vector<XPt3D> Flat(const std::vector<XPt2D>& points) {
  std::vector<XPt3D> out;
  for (const XPt2D& p : points)
    out.emplace_back(p.x, p.y, 0.0);
  return out;
}

// The square ring (0,0)-(10,0)-(10,10)-(0,10)-(0,0), anticlockwise.
inline std::vector<XPt2D> Square10() {
  return {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
}

// One geometry class of a table: how to make it and what it answers.
struct ClassCase {
  const char* name;
  std::function<std::unique_ptr<XGeoVector>()> make;
  int type;
  bool is_3d;
  bool closed;
};

// Names TEST_P instances after the case's name field.
struct ParamName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& param_info) const {
    return param_info.param.name;
  }
};

}  // namespace model_test
