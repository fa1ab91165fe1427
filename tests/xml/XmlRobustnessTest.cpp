// SPDX-License-Identifier: MIT
// Damaged XML texts: every truncation and random byte changes of a written
// layer either fail to load cleanly or load into a tree that the readers
// walk without harm.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "xgeo/model/XGeoLayer.h"
#include "xgeo/xml/XmlLoader.h"
#include "xml/ModelXmlSupport.h"
#include "xml/XmlTestSupport.h"

namespace {

std::string SampleText() {
  XGeoLayer layer;
  xgeo_test::FillSampleLayer(layer);
  return xgeo_test::XmlText(layer);
}

TEST(XmlRobustnessTest, EveryTruncationBeforeTheLastTagFails) {
  const std::string text = SampleText();
  const std::size_t closing = text.rfind("</xgeolayer>");
  ASSERT_NE(closing, std::string::npos);
  for (std::size_t size = 0; size < closing + 11; ++size) {
    XParserXML parser = xgeo_test::Parse("<kept/>");
    std::string error;
    ASSERT_FALSE(XmlLoadString(text.substr(0, size), parser, &error)) << "size " << size;
    ASSERT_FALSE(error.empty());
    ASSERT_TRUE(parser.Exists("/kept", 0));
  }
}

TEST(XmlRobustnessTest, RandomByteChangesNeverHarmTheReaders) {
  const std::string text = SampleText();
  std::mt19937 random(20241214);
  std::uniform_int_distribution<std::size_t> position(0, text.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  const char markup[] = "<>/&;!? \t\r\n0123456789-";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof markup - 2);
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string damaged = text;
    const int changes = 1 + round % 4;
    for (int i = 0; i < changes; ++i) {
      damaged[position(random)] =
          (round % 2 == 0) ? static_cast<char>(byte(random)) : markup[pick(random)];
    }
    XParserXML parser;
    std::string error;
    if (!XmlLoadString(damaged, parser, &error)) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    ++loaded;
    XGeoLayer layer;
    const bool read = layer.XmlRead(&parser, 0, nullptr);
    EXPECT_EQ(read, parser.Current().Name() == "xgeolayer");
  }
  // Most single changes land in texts and numbers and still load.
  EXPECT_GT(loaded, 0);
}

}  // namespace
