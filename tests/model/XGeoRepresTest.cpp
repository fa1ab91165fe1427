// SPDX-License-Identifier: MIT
#include "xgeo/model/XGeoRepres.h"

#include <gtest/gtest.h>

namespace {

// Pins the default record to literal values, then checks that CopyDefault brings a record whose
// fields were all changed back to that state. The second test compares only with Default(), so the
// literals in the first are what tie both to real numbers.
TEST(XGeoRepresTest, DefaultValues) {
  const XGeoRepres& d = XGeoRepres::Default();
  EXPECT_EQ(d.name, "");
  EXPECT_EQ(d.font, "");
  EXPECT_EQ(d.color, 16581630);
  EXPECT_EQ(d.fill_color, -1);
  EXPECT_EQ(d.symbol, 0u);
  EXPECT_EQ(d.zorder, 0u);
  EXPECT_EQ(d.size, 2u);
  EXPECT_EQ(d.font_size, 12u);
  EXPECT_EQ(d.transparency, 20u);
  EXPECT_FALSE(d.owned);
  EXPECT_EQ(d.min_scale, 0u);
  EXPECT_EQ(d.max_scale, 0u);
}

TEST(XGeoRepresTest, CopyDefaultOverwritesEveryField) {
  XGeoRepres r;
  // Each value set here differs from its default, for example size 9 against 2 and owned true
  // against false, so a field that CopyDefault skipped would fail its comparison.
  r.name = "parcelle";
  r.font = "Arial";
  r.color = 0;
  r.fill_color = 255;
  r.symbol = 3;
  r.zorder = 7;
  r.size = 9;
  r.font_size = 8;
  r.transparency = 0;
  r.owned = true;
  r.min_scale = 1;
  r.max_scale = 2;
  r.CopyDefault();
  const XGeoRepres& d = XGeoRepres::Default();
  EXPECT_EQ(r.name, d.name);
  EXPECT_EQ(r.font, d.font);
  EXPECT_EQ(r.color, d.color);
  EXPECT_EQ(r.fill_color, d.fill_color);
  EXPECT_EQ(r.symbol, d.symbol);
  EXPECT_EQ(r.zorder, d.zorder);
  EXPECT_EQ(r.size, d.size);
  EXPECT_EQ(r.font_size, d.font_size);
  EXPECT_EQ(r.transparency, d.transparency);
  EXPECT_EQ(r.owned, d.owned);
  EXPECT_EQ(r.min_scale, d.min_scale);
  EXPECT_EQ(r.max_scale, d.max_scale);
}

}  // namespace
