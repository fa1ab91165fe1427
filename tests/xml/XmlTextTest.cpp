// SPDX-License-Identifier: MIT
#include "xgeo/xml/XmlText.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "xml/XmlTestSupport.h"

namespace {

// Checks the helpers for writing XML text: escaping, a scope that sets two fixed decimals on a
// stream, and the report of a failed read. The escaped text is also loaded again to prove the
// round trip.
TEST(XmlTextTest, EscapesTheThreeMarkupCharacters) {
  EXPECT_EQ(XmlEscape("A&B <c> \"d\" 'e'"), "A&amp;B &lt;c&gt; \"d\" 'e'");
  EXPECT_EQ(XmlEscape(""), "");
  EXPECT_EQ(XmlEscape("]]>"), "]]&gt;");
  // The text already holds an entity, so its ampersand must be escaped again to come back
  // unchanged.
  const std::string text = "&amp; <x> & \xE9";
  const XParserXML back = xgeo_test::Parse("<n>" + XmlEscape(text) + "</n>");
  EXPECT_EQ(back.ReadString("/n", 0), text);
}

TEST(XmlTextTest, FixedScopeRestoresFormatAndPrecision) {
  std::ostringstream out;
  out << std::scientific << std::setprecision(9);
  {
    const XmlFixed2Scope fixed(out);
    out << 1.0 / 3.0;
  }
  out << ' ' << 0.5;
  EXPECT_EQ(out.str(), "0.33 5.000000000e-01");
}

TEST(XmlTextTest, ReadFailureIsReportedWithCode7) {
  xgeo_test::RecordingError sink;
  EXPECT_FALSE(XmlReadFailed(&sink, "XFrame::XmlRead"));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].first, "XFrame::XmlRead");
  EXPECT_EQ(sink.messages[0].second, 7);
  EXPECT_EQ(sink.ErrorCount(), 1);
  // The result is false with or without a sink.
  EXPECT_FALSE(XmlReadFailed(nullptr, "XFrame::XmlRead"));
}

}  // namespace
