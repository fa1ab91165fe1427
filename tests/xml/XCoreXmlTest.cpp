// SPDX-License-Identifier: MIT
// XML elements of the core value types.

#include <gtest/gtest.h>

#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

#include "xgeo/core/XFrame.h"
#include "xgeo/core/XPolygone2D.h"
#include "xgeo/core/XPt2D.h"
#include "xgeo/core/XPt3D.h"
#include "xml/XmlTestSupport.h"

namespace {

using xgeo_test::Parse;
using xgeo_test::RecordingError;

// Checks the XML of frames, points and polygons in both directions. Written turns an object into
// text at a chosen precision, Parse makes a parser of it, and XmlRead fills a second object to
// compare. Frames and points follow the precision of the stream, while polygons set two fixed
// decimals and then restore it. A table runs one wrong-element check over four types, and the
// polygon cases also cover counts that disagree with the values present.
template <class T>
std::string Written(const T& object, int precision = 6) {
  std::ostringstream out;
  out << std::setprecision(precision);
  EXPECT_TRUE(object.XmlWrite(&out));
  return out.str();
}

TEST(XCoreXmlTest, FrameWritesItsFourBounds) {
  // The bounds are written as given, with no ordering: xmax lies below xmin here. At six digits
  // 4e6 switches to exponent form, hence 4e+06.
  const XFrame frame(1.5, 2, -3.25, 4e6);
  EXPECT_EQ(Written(frame),
            "<frame> \r\n<xmin> 1.5 </xmin>\r\n<ymin> 2 </ymin>\r\n<xmax> -3.25 </xmax>\r\n"
            "<ymax> 4e+06 </ymax>\r\n</frame>\r\n");
}

TEST(XCoreXmlTest, FrameRoundTripsAtFullPrecision) {
  const XFrame frame(652345.123456789, 6861234.987654321, -0.1, 1e-300);
  XParserXML parser = Parse(Written(frame, std::numeric_limits<double>::max_digits10));
  // Starts with values unlike the expected ones, so a bound the reader skipped would show.
  XFrame back(9, 9, 9, 9);
  ASSERT_TRUE(back.XmlRead(&parser, 0, nullptr));
  EXPECT_EQ(back, frame);
}

TEST(XCoreXmlTest, PointsWriteAndReadBack) {
  EXPECT_EQ(Written(XPt2D(1, -2)), "<pt2d> \r\n<x> 1 </x>\r\n<y> -2 </y>\r\n</pt2d>\r\n");
  EXPECT_EQ(Written(XPt3D(1, 2, 3.5)),
            "<pt3d> \r\n<x> 1 </x>\r\n<y> 2 </y>\r\n<z> 3.5 </z>\r\n</pt3d>\r\n");

  XParserXML p2 = Parse(Written(XPt2D(0.1, 1e10), 17));
  XPt2D pt;
  ASSERT_TRUE(pt.XmlRead(&p2, 0, nullptr));
  EXPECT_EQ(pt, XPt2D(0.1, 1e10));

  XParserXML p3 = Parse(Written(XPt3D(-4, 5.25, 6e-3), 17));
  XPt3D pt3;
  ASSERT_TRUE(pt3.XmlRead(&p3, 0, nullptr));
  EXPECT_EQ(pt3.x, -4);
  EXPECT_EQ(pt3.y, 5.25);
  EXPECT_EQ(pt3.z, 6e-3);
}

TEST(XCoreXmlTest, MissingChildrenReadAsZero) {
  // An incomplete frame is still a success, unlike an absent one. The bounds 1, 2 and 4 must be
  // overwritten with zero rather than kept.
  XParserXML parser = Parse("<frame><xmax>5</xmax></frame>");
  XFrame frame(1, 2, 3, 4);
  ASSERT_TRUE(frame.XmlRead(&parser, 0, nullptr));
  EXPECT_EQ(frame, XFrame(0, 0, 5, 0));
}

struct WrongElementCase {
  const char* name;
  const char* expected_message;
  // A plain function pointer is enough because the lambdas in the table capture nothing. Each
  // reads into a temporary, since only the result and the report matter.
  bool (*read)(XParserXML* parser, XError* error);
};

class XCoreXmlWrongElementTest : public ::testing::TestWithParam<WrongElementCase> {};

TEST_P(XCoreXmlWrongElementTest, ReportsItsQualifiedNameWithCode7) {
  // The frame here is a child of another root. The readers look for their element at the top of
  // the document, so XFrame must fail too.
  XParserXML parser = Parse("<xgeoclass><frame/></xgeoclass>");
  RecordingError sink;
  EXPECT_FALSE(GetParam().read(&parser, &sink));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].first, GetParam().expected_message);
  EXPECT_EQ(sink.messages[0].second, 7);
  // No sink: the same failure, silently.
  EXPECT_FALSE(GetParam().read(&parser, nullptr));
  EXPECT_FALSE(GetParam().read(nullptr, nullptr));
}

const WrongElementCase kWrongElement[] = {
    {"Frame", "XFrame::XmlRead",
     [](XParserXML* p, XError* e) { return XFrame().XmlRead(p, 0, e); }},
    {"Pt2D", "XPt2D::XmlRead", [](XParserXML* p, XError* e) { return XPt2D().XmlRead(p, 0, e); }},
    {"Pt3D", "XPt3D::XmlRead", [](XParserXML* p, XError* e) { return XPt3D().XmlRead(p, 0, e); }},
    {"Polygone2D", "XPolygone2D::XmlRead",
     [](XParserXML* p, XError* e) { return XPolygone2D().XmlRead(p, 0, e); }},
};

// The names become test name suffixes, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Types, XCoreXmlWrongElementTest, ::testing::ValuesIn(kWrongElement),
                         [](const ::testing::TestParamInfo<WrongElementCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(XCoreXmlTest, PolygonWritesFixedTwoDecimalsAndRestoresTheStream) {
  XPolygone2D poly;
  poly.AddPt(XPt2D(1, 2));
  // The double nearest to 0.005 lies slightly above it, so -0.005 rounds to -0.01 and not to
  // -0.00.
  poly.AddPt(XPt2D(652345.678, -0.005));
  std::ostringstream out;
  out << std::setprecision(3);
  ASSERT_TRUE(poly.XmlWrite(&out));
  EXPECT_EQ(out.str(),
            "<polygon2d>\r\n<nb_pt> 2 </nb_pt>\r\n<x> 1.00</x> <y> 2.00</y> \r\n"
            "<x> 652345.68</x> <y> -0.01</y> \r\n</polygon2d>\r\n");
  out.str("");
  // The caller's precision of 3 gives 0.333; a leftover precision of 2 would give 0.33.
  out << 1.0 / 3.0;
  EXPECT_EQ(out.str(), "0.333");
}

TEST(XCoreXmlTest, PolygonReadAppendsToExistingPoints) {
  XPolygone2D source;
  source.AddPt(XPt2D(10, 20));
  source.AddPt(XPt2D(30.25, 40.5));
  source.AddPt(XPt2D(-1, -2));
  std::ostringstream out;
  ASSERT_TRUE(source.XmlWrite(&out));
  XParserXML parser = Parse(out.str());

  XPolygone2D poly;
  poly.AddPt(XPt2D(7, 7));
  ASSERT_TRUE(poly.XmlRead(&parser, 0, nullptr));
  // One point was there before and three were read, so the points of the source start at index 1.
  ASSERT_EQ(poly.NbPt(), 4u);
  EXPECT_EQ(poly.Points()[0], XPt2D(7, 7));
  EXPECT_EQ(poly.Points()[2], XPt2D(30.25, 40.5));
  EXPECT_EQ(poly.Points()[3], XPt2D(-1, -2));
}

TEST(XCoreXmlTest, PolygonCountBeyondItsValuesGivesZeroPoints) {
  // nb_pt 5 with three x/y pairs: the last two points read as (0, 0).
  XParserXML parser = Parse(
      "<polygon2d><nb_pt>5</nb_pt><x>1</x><y>2</y><x>3</x><y>4</y><x>5</x><y>6</y></polygon2d>");
  XPolygone2D poly;
  ASSERT_TRUE(poly.XmlRead(&parser, 0, nullptr));
  // The element has seven children, so the limit tested in the next case does not cut the count of
  // five.
  ASSERT_EQ(poly.NbPt(), 5u);
  EXPECT_EQ(poly.Points()[2], XPt2D(5, 6));
  EXPECT_EQ(poly.Points()[4], XPt2D(0, 0));
}

TEST(XCoreXmlTest, PolygonForgedCountIsBoundedByTheElement) {
  XParserXML parser = Parse("<polygon2d><nb_pt>4000000000</nb_pt><x>1</x><y>2</y></polygon2d>");
  XPolygone2D poly;
  // Without a limit the count would ask for four billion points, at least 64 GB for two doubles
  // each. The limit counts every child, nb_pt included, so it is looser than the single x/y pair
  // present.
  ASSERT_TRUE(poly.XmlRead(&parser, 0, nullptr));
  // Three children cannot describe more than three points.
  EXPECT_EQ(poly.NbPt(), 3u);
  EXPECT_EQ(poly.Points()[0], XPt2D(1, 2));
}

TEST(XCoreXmlTest, PolygonSkipsEmptyValuesLikeReadDouble) {
  // Empty elements are dropped from each list before pairing: x gives 1, 3 and y gives 2, 4, hence
  // (1, 2) and (3, 4). Counting them as zeros would pair 0 with 2 and 1 with 0.
  XParserXML parser =
      Parse("<polygon2d><nb_pt>2</nb_pt><x></x><x>1</x><y>2</y><x>3</x><y/><y>4</y></polygon2d>");
  XPolygone2D poly;
  ASSERT_TRUE(poly.XmlRead(&parser, 0, nullptr));
  ASSERT_EQ(poly.NbPt(), 2u);
  EXPECT_EQ(poly.Points()[0],
            XPt2D(parser.ReadDouble("/polygon2d/x", 0), parser.ReadDouble("/polygon2d/y", 0)));
  EXPECT_EQ(poly.Points()[1], XPt2D(3, 4));
}

TEST(XCoreXmlTest, WriteReportsAFailedStream) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  EXPECT_FALSE(XFrame(1, 2, 3, 4).XmlWrite(&out));
  EXPECT_FALSE(XPt2D().XmlWrite(&out));
  EXPECT_FALSE(XPt3D().XmlWrite(&out));
  EXPECT_FALSE(XPolygone2D().XmlWrite(&out));
  EXPECT_FALSE(XFrame().XmlWrite(nullptr));
}

}  // namespace
