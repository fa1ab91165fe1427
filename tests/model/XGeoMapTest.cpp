// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoFeatureSlabs.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/model/XGeoPoint.h"

namespace {

class XGeoMapTest : public ::testing::Test {
 protected:
  XGeoMapTest() {
    cls = layer.FindOrAddClass("c");
    for (int i = 0; i < 3; ++i) {
      auto* p = new XGeoPoint2D(i, i);
      map.AppendFeature(p);
      // Each point is registered by the same pointer with the map and with the class, so a change
      // made through one is seen through the other.
      cls->AddFeature(p);
    }
  }
  XGeoLayer layer;
  XGeoClass* cls = nullptr;
  XGeoMap map;
};

TEST_F(XGeoMapTest, Defaults) {
  XGeoMap m;
  EXPECT_EQ(m.ObjectKind(), 1);
  EXPECT_EQ(m.Name(), "");
  EXPECT_EQ(m.Zmin(), NULL_VALUE);
  EXPECT_EQ(m.Zmax(), NULL_VALUE);
  EXPECT_FALSE(m.Utf8());
  EXPECT_TRUE(m.frame.IsEmpty());
}

TEST_F(XGeoMapTest, ReaderSetters) {
  map.SetName("parcelles.shp");
  map.SetUtf8(true);
  map.SetZRange(10, 250);
  map.SetFrame(XFrame(0, 0, 2, 2));
  EXPECT_EQ(map.Name(), "parcelles.shp");
  EXPECT_TRUE(map.Utf8());
  EXPECT_EQ(map.Zmin(), 10.0);
  EXPECT_EQ(map.Zmax(), 250.0);
  EXPECT_EQ(map.Frame(), XFrame(0, 0, 2, 2));
  EXPECT_EQ(map.Features().size(), 3u);
}

TEST_F(XGeoMapTest, State04IsPassedOnToEveryFeature) {
  map.SetState04(false);
  EXPECT_EQ(map.state & STATE_AVAILABLE, 0u);
  for (XGeoVector* f : map.Features())
    EXPECT_EQ(f->state & STATE_AVAILABLE, 0u);
  map.SetState04(true);
  EXPECT_NE(map.state & STATE_AVAILABLE, 0u);
  for (XGeoVector* f : map.Features())
    EXPECT_EQ(f->state, 22u);
}

TEST_F(XGeoMapTest, HidingTheMapHidesItsFeaturesNotTheirClassOrLayer) {
  map.SetVisible(false);
  EXPECT_FALSE(map.IsVisible());
  for (XGeoVector* f : map.Features())
    EXPECT_FALSE(f->IsVisible());
  EXPECT_TRUE(cls->IsVisible());
  EXPECT_TRUE(layer.IsVisible());
  map.SetVisible(true);
  for (XGeoVector* f : map.Features())
    EXPECT_TRUE(f->IsVisible());
}

TEST_F(XGeoMapTest, HidingTheClassKeepsTheFeaturesOwnBits) {
  cls->SetVisible(false);
  for (XGeoVector* f : map.Features()) {
    EXPECT_FALSE(f->IsVisible());
    // The feature's own bit stays set, so IsVisible must also take the class into account.
    EXPECT_NE(f->state & STATE_VISIBLE, 0u);
  }
}

// A feature that counts the ends of its life.
class CountedPoint : public XGeoPoint2D {
 public:
  static int ended;
  ~CountedPoint() override { ++ended; }
  double padding[5] = {};  // a size that is no power of two
};
int CountedPoint::ended = 0;

// Features made in the map's storage and with new, mixed, each end once
// and the right way (a delete of one in the storage, or a storage freed
// under a live one, is what the sanitizer builds catch).
TEST(XGeoMapStorageTest, FeaturesMadeEitherWayEndWithTheMap) {
  constexpr int kFeatures = 5000;  // several blocks of the storage
  CountedPoint::ended = 0;
  {
    XGeoMap m;
    for (int i = 0; i < kFeatures; ++i) {
      XGeoVector* f = i % 7 == 3 ? new CountedPoint() : m.PlaceFeature<CountedPoint>();
      f->frame = XFrame(i, i, i, i);
      m.AppendFeature(f);
    }
    ASSERT_EQ(m.Features().size(), static_cast<std::size_t>(kFeatures));
    for (int i = 0; i < kFeatures; ++i)
      EXPECT_EQ(m.Features()[static_cast<std::size_t>(i)]->frame.xmin, i);
  }
  EXPECT_EQ(CountedPoint::ended, kFeatures);
}

struct SlabCase {
  const char* name;
  std::vector<std::size_t> sizes;  // allocated in turn, again and again
  std::size_t align;
};

class XGeoFeatureSlabsTest : public ::testing::TestWithParam<SlabCase> {};

// Every block given is aligned, apart from the others, and held; what the
// storage did not give is not.
TEST_P(XGeoFeatureSlabsTest, BlocksAlignedApartAndHeld) {
  XGeoFeatureSlabs slabs;
  struct Given {
    const unsigned char* at;
    std::size_t size;
  };
  std::vector<Given> given;
  for (int round = 0; round < 200; ++round) {
    for (const std::size_t size : GetParam().sizes) {
      auto* p = static_cast<unsigned char*>(slabs.Allocate(size, GetParam().align));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % GetParam().align, 0u);
      given.push_back({p, size});
    }
  }
  std::vector<Given> sorted = given;
  std::sort(sorted.begin(), sorted.end(), [](const Given& a, const Given& b) {
    return std::less<const unsigned char*>()(a.at, b.at);
  });
  for (std::size_t k = 1; k < sorted.size(); ++k)
    EXPECT_FALSE(
        std::less<const unsigned char*>()(sorted[k].at, sorted[k - 1].at + sorted[k - 1].size));
  for (const Given& g : given) {
    EXPECT_TRUE(slabs.Holds(g.at));
    EXPECT_TRUE(slabs.Holds(g.at + g.size - 1));
  }
  const std::vector<unsigned char> elsewhere(64);
  EXPECT_FALSE(slabs.Holds(elsewhere.data()));
  const XGeoFeatureSlabs empty;
  EXPECT_FALSE(empty.Holds(given.front().at));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, XGeoFeatureSlabsTest,
    ::testing::Values(SlabCase{"Features", {88, 120, 128, 96}, alignof(XGeoVector)},
                      SlabCase{"OddSizes", {1, 3, 17, 5}, 8},
                      // Larger than the first blocks: a block of its own.
                      SlabCase{"BeyondABlock", {100000, 24}, 16}),
    [](const ::testing::TestParamInfo<SlabCase>& param) { return std::string(param.param.name); });

}  // namespace
