// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

#include "xgeo/core/XAffinity2D.h"
#include "xml/XmlTestSupport.h"

namespace {

using xgeo_test::Parse;

// Checks the text XAffinity2D writes and the coefficients it reads back. The writer's fixed two
// decimals shape the cases: exact text, return of the stream's own number format, exact recovery
// of values that fit two decimals, and loss of finer digits. The last two cases cover a document
// without the element and a failed or null stream. Identity sets only R11 and R22 and relies on
// the other four starting at zero.
XAffinity2D Identity() {
  XAffinity2D a;
  a.R11 = 1;
  a.R22 = 1;
  return a;
}

TEST(XAffinity2DXmlTest, IdentityWritesFixedTwoDecimals) {
  std::ostringstream out;
  ASSERT_TRUE(Identity().XmlWrite(&out));
  EXPECT_EQ(out.str(),
            "<affinity2d>\r\n<Tx> 0.00 </Tx>\r\n<Ty> 0.00 </Ty>\r\n<R11> 1.00 </R11>\r\n"
            "<R12> 0.00 </R12>\r\n<R21> 0.00 </R21>\r\n<R22> 1.00 </R22>\r\n</affinity2d>\r\n");
}

TEST(XAffinity2DXmlTest, StreamFormatIsRestored) {
  std::ostringstream out;
  out << std::scientific << std::setprecision(3);
  ASSERT_TRUE(Identity().XmlWrite(&out));
  // Emptying the text leaves the format flags alone, so the next number shows the format the
  // writer left behind.
  out.str("");
  out << 0.25;
  EXPECT_EQ(out.str(), "2.500e-01");
}

TEST(XAffinity2DXmlTest, ReadsTheSixCoefficientsBack) {
  XAffinity2D a;
  // All six values fit two decimals and are exact in binary, so plain equality holds after the
  // round trip.
  a.Tx = 652000.25;
  a.Ty = -6860000.5;
  a.R11 = 2;
  a.R12 = -0.75;
  a.R21 = 0.25;
  a.R22 = 3.5;
  std::ostringstream out;
  ASSERT_TRUE(a.XmlWrite(&out));
  XParserXML parser = Parse(out.str());
  XAffinity2D back;
  ASSERT_TRUE(back.XmlRead(&parser, 0, nullptr));
  EXPECT_EQ(back.Tx, a.Tx);
  EXPECT_EQ(back.Ty, a.Ty);
  EXPECT_EQ(back.R11, a.R11);
  EXPECT_EQ(back.R12, a.R12);
  EXPECT_EQ(back.R21, a.R21);
  EXPECT_EQ(back.R22, a.R22);
}

TEST(XAffinity2DXmlTest, TwoDecimalsAreAllThatIsKept) {
  XAffinity2D a = Identity();
  a.R11 = 1.000123;
  std::ostringstream out;
  ASSERT_TRUE(a.XmlWrite(&out));
  XParserXML parser = Parse(out.str());
  XAffinity2D back;
  ASSERT_TRUE(back.XmlRead(&parser, 0, nullptr));
  EXPECT_EQ(back.R11, 1.0);
}

TEST(XAffinity2DXmlTest, MissingElementIsReported) {
  XParserXML parser = Parse("<frame><xmin>1</xmin></frame>");
  xgeo_test::RecordingError sink;
  // Starting from the identity shows that a failed read leaves R11 at 1.
  XAffinity2D a = Identity();
  EXPECT_FALSE(a.XmlRead(&parser, 0, &sink));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].first, "XAffinity2D::XmlRead");
  EXPECT_EQ(sink.messages[0].second, 7);
  EXPECT_EQ(a.R11, 1.0);
}

TEST(XAffinity2DXmlTest, FailedStreamIsReported) {
  std::ostringstream out;
  out.setstate(std::ios::failbit);
  EXPECT_FALSE(Identity().XmlWrite(&out));
  EXPECT_FALSE(Identity().XmlWrite(nullptr));
}

}  // namespace
