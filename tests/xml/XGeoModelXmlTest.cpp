// SPDX-License-Identifier: MIT
// XML persistence of attributes, schemas, representations, classes, layers
// and maps.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "xgeo/model/XGeoAttribut.h"
#include "xgeo/model/XGeoClass.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/model/XGeoMap.h"
#include "xgeo/model/XGeoPoint.h"
#include "xgeo/model/XGeoRepres.h"
#include "xgeo/model/XGeoSchema.h"
#include "xml/ModelXmlSupport.h"
#include "xml/XmlTestSupport.h"

namespace {

using xgeo_test::Parse;
using xgeo_test::RecordingError;
using xgeo_test::XmlText;

// Checks how the model objects are saved as XML and restored, from single attributes up to whole
// layers and maps. Text cases fix the exact bytes of the writers; round trips go through XmlText
// and Parse, then compare with the Same functions of the support header. Other cases feed handmade
// XML to the readers to pin down defaults, limits and error reports. Two rules recur: reading a
// schema or a layer appends to what the object already holds, and a class with missing parts still
// reads while its sink receives one report per missing part.
TEST(XGeoAttributXmlTest, WritesEveryChildOnItsLine) {
  XGeoAttribut attr("SURF", "S", "Surface", ATTR_DOUBLE, 12, 2);
  EXPECT_EQ(XmlText(attr),
            "<xgeoattribut>\r\n<name> SURF</name>\r\n<short_name> S</short_name>\r\n"
            "<description> Surface</description>\r\n<type> double</type>\r\n"
            "<length> 12</length>\r\n<dec_count> 2</dec_count>\r\n</xgeoattribut>\r\n");
}

TEST(XGeoAttributXmlTest, RoundTripsWithMarkupCharacters) {
  XGeoAttribut attr("A&B", "<AB>", "a > b & c", ATTR_NUMERIC_N, 65535, 255);
  const std::string text = XmlText(attr);
  EXPECT_NE(text.find("<name> A&amp;B</name>"), std::string::npos) << text;
  XParserXML parser = Parse(text);
  XGeoAttribut back;
  ASSERT_TRUE(back.XmlRead(&parser, 0, nullptr));
  EXPECT_TRUE(xgeo_test::SameAttribut("attribute", attr, back));
}

struct TypeCase {
  const char* name;
  const char* text;
  uint32_t code;
};

class XGeoAttributTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(XGeoAttributTypeTest, TypeNameIsReadWithoutRegardToCase) {
  XParserXML parser = Parse(std::string("<xgeoattribut><name>N</name><type>") + GetParam().text +
                            "</type></xgeoattribut>");
  // Each starting value differs from what an absent child gives, so a field left untouched by the
  // read would fail the checks below.
  XGeoAttribut attr("old", "o", "d", ATTR_BOOL, 3, 1);
  ASSERT_TRUE(attr.XmlRead(&parser, 0, nullptr));
  EXPECT_EQ(attr.type, GetParam().code);
  // Absent children are assigned as empty or zero.
  EXPECT_EQ(attr.short_name, "");
  EXPECT_EQ(attr.description, "");
  EXPECT_EQ(attr.length, 0u);
  EXPECT_EQ(attr.dec_count, 0u);
}

// The codes are plain numbers, so renumbering the ATTR_ constants makes these cases fail. An
// unknown or empty type name falls back to 4, the code of string.
const TypeCase kTypes[] = {
    {"Bool", "bool", 0},         {"Int16", "INT16", 1},
    {"Int32", "int32", 2},       {"Double", "Double", 3},
    {"String", "string", 4},     {"List", "list", 5},
    {"NumericN", "NUMERICN", 6}, {"NumericF", "numericf", 7},
    {"Unknown", "date", 4},      {"Empty", "", 4},
};

INSTANTIATE_TEST_SUITE_P(Names, XGeoAttributTypeTest, ::testing::ValuesIn(kTypes),
                         [](const ::testing::TestParamInfo<TypeCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(XGeoAttributXmlTest, LengthAndDecimalsKeepTheirWidth) {
  XParserXML parser =
      Parse("<xgeoattribut><length>65537</length><dec_count>258</dec_count></xgeoattribut>");
  XGeoAttribut attr;
  ASSERT_TRUE(attr.XmlRead(&parser, 0, nullptr));
  // Values too large for the field wrap instead of being limited: 65537 is 65536 + 1 and leaves 1,
  // and 258 is 256 + 2 and leaves 2.
  EXPECT_EQ(attr.length, 1u);
  EXPECT_EQ(attr.dec_count, 2u);
}

TEST(XGeoSchemaXmlTest, RoundTripKeepsOrderAndAppendsToExistingAttributes) {
  XGeoSchema schema;
  schema.AddAttribut("NUMERO", "", "", ATTR_INT32, 10, 0);
  schema.AddAttribut("SECTION", "SEC", "Section <cadastrale>", ATTR_STRING, 2, 0);
  schema.AddAttribut("SURF", "", "", ATTR_DOUBLE, 12, 2);
  schema.Set("Parcelles & co", schema.Attributes());
  const std::string text = XmlText(schema);
  // A reverse search from position 0 can match only at the start, so this tests that the text
  // begins with the given prefix.
  EXPECT_EQ(text.rfind("<xgeoschema>\r\n<name> Parcelles &amp; co</name>\r\n<xgeoattribut>", 0), 0u)
      << text;
  XParserXML parser = Parse(text);

  XGeoSchema back;
  ASSERT_TRUE(back.XmlRead(&parser, 0, nullptr));
  EXPECT_TRUE(xgeo_test::SameSchema("schema", schema, back));

  XGeoSchema existing;
  existing.AddAttribut("ID", "", "", ATTR_INT32, 4, 0);
  // The same parser is read a second time, so reading must not use it up. The three attributes
  // join the existing one, while the name is replaced.
  ASSERT_TRUE(existing.XmlRead(&parser, 0, nullptr));
  ASSERT_EQ(existing.Attributes().size(), 4u);
  EXPECT_EQ(existing.Attributes()[0].name, "ID");
  EXPECT_EQ(existing.Attributes()[3].name, "SURF");
  EXPECT_EQ(existing.Name(), "Parcelles & co");
}

TEST(XGeoSchemaXmlTest, NameIsReadAtTheIndexGiven) {
  XParserXML parser = Parse(
      "<xgeoschema><name>first</name><name>second</name>"
      "<xgeoattribut><name>A</name></xgeoattribut></xgeoschema>");
  XGeoSchema schema;
  // The index selects among the name children, not among several schemas: 1 gives "second", and
  // the single attribute is still read.
  ASSERT_TRUE(schema.XmlRead(&parser, 1, nullptr));
  EXPECT_EQ(schema.Name(), "second");
  ASSERT_EQ(schema.Attributes().size(), 1u);
  EXPECT_EQ(schema.Attributes()[0].name, "A");
}

TEST(XGeoSchemaXmlTest, WrongElementIsReported) {
  XParserXML parser = Parse("<xgeoattribut><name>N</name></xgeoattribut>");
  RecordingError sink;
  XGeoSchema schema;
  EXPECT_FALSE(schema.XmlRead(&parser, 0, &sink));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].first, "XGeoSchema::XmlRead");
  EXPECT_EQ(sink.messages[0].second, 7);
}

TEST(XGeoRepresXmlTest, WritesTabsAndDecimalIntegers) {
  XGeoRepres r;
  r.name = "Trait";
  // Red is the high byte, so 0x102030 is written as 16, 32 and 48. A fill colour of -1 is written
  // as one flag in place of its three channels.
  r.color = 0x102030;
  r.fill_color = -1;
  r.symbol = 5;
  r.size = 3;
  r.font_size = 10;
  r.zorder = 4;
  r.transparency = 20;
  r.font = "Arial & co";
  r.min_scale = 100;
  r.max_scale = 5000;
  std::ostringstream out;
  out << std::hex << std::showpos;  // integers are decimal whatever the stream says
  ASSERT_TRUE(r.XmlWrite(&out));
  EXPECT_EQ(out.str(),
            "\t<xgeorepres>\r\n\t\t<name> Trait </name>\r\n"
            "\t\t<color_r> 16 </color_r>\r\n\t\t<color_g> 32 </color_g>\r\n"
            "\t\t<color_b> 48 </color_b>\r\n\t\t<fill_transparent>1 </fill_transparent>\r\n"
            "\t\t<symbol> 5 </symbol>\r\n\t\t<size> 3 </size>\r\n"
            "\t\t<font_size> 10 </font_size>\r\n\t\t<zorder> 4 </zorder>\r\n"
            "\t\t<transparency> 20 </transparency>\r\n\t\t<font> Arial &amp; co </font>\r\n"
            "\t\t<min_scale> 100 </min_scale>\r\n\t\t<max_scale> 5000 </max_scale>\r\n"
            "\t</xgeorepres>\r\n");
}

TEST(XGeoRepresXmlTest, TransparentPenWritesNoColourAndReadsBackMinusOne) {
  XGeoRepres r;
  r.color = -1;
  r.fill_color = 0xFF8000;
  const std::string text = XmlText(r);
  EXPECT_NE(text.find("\t\t<pen_transparent>1</pen_transparent>\r\n"), std::string::npos);
  // The first "color_r>" must be the tail of "fill_color_r>", five characters in, after "fill_". A
  // pen colour line would come earlier in the text and break the equality.
  EXPECT_EQ(text.find("color_r>"), text.find("fill_color_r>") + 5) << "no pen colour lines";
  EXPECT_NE(text.find("\t\t<fill_color_r> 255 </fill_color_r>\r\n"), std::string::npos);
  EXPECT_EQ(text.find("<font>"), std::string::npos);
  XParserXML parser = Parse(text);
  XGeoRepres back;
  back.owned = true;
  ASSERT_TRUE(back.XmlRead(&parser, 0, nullptr));
  EXPECT_EQ(back.color, -1);
  EXPECT_EQ(back.fill_color, 0xFF8000);
  EXPECT_TRUE(back.owned) << "owned is not part of the element";
  EXPECT_TRUE(xgeo_test::SameRepres("repres", r, back));
}

TEST(XGeoRepresXmlTest, ReadingAppliesTheLimits) {
  XParserXML parser = Parse(
      "<xgeorepres><size>300</size><font_size>0</font_size>"
      "<color_r>300</color_r><color_g>1</color_g><color_b>999</color_b>"
      "<fill_color_r>0</fill_color_r><fill_color_g>0</fill_color_g>"
      "<fill_color_b>7</fill_color_b></xgeorepres>");
  XGeoRepres r;
  ASSERT_TRUE(r.XmlRead(&parser, 0, nullptr));
  // An oversized value is not always cut to the maximum: size 300 becomes 1, whereas the colour
  // channels 300 and 999 become 255, which gives 0xFF01FF. The absent transparency becomes 50.
  EXPECT_EQ(r.size, 1u);
  EXPECT_EQ(r.font_size, 9u);
  EXPECT_EQ(r.transparency, 50u);
  EXPECT_EQ(r.color, 0xFF01FF);
  EXPECT_EQ(r.fill_color, 7);
  EXPECT_EQ(r.symbol, 0u);
  EXPECT_EQ(r.name, "");
}

struct ReprLimitCase {
  const char* name;
  // Raw XML placed between the xgeorepres tags, so it must be well formed by itself.
  const char* children;
  uint32_t size;
  uint32_t font_size;
  uint32_t transparency;
};

class XGeoRepresLimitTest : public ::testing::TestWithParam<ReprLimitCase> {};

TEST_P(XGeoRepresLimitTest, SizesAndTransparencyStayInRange) {
  XParserXML parser = Parse(std::string("<xgeorepres>") + GetParam().children + "</xgeorepres>");
  XGeoRepres r;
  ASSERT_TRUE(r.XmlRead(&parser, 0, nullptr));
  EXPECT_EQ(r.size, GetParam().size);
  EXPECT_EQ(r.font_size, GetParam().font_size);
  EXPECT_EQ(r.transparency, GetParam().transparency);
}

// Size keeps 0 to 255 and turns anything else into 1. Font size keeps 1 to 255 and otherwise
// becomes 9. Transparency is 50 when absent but 0 when the element is empty, and values beyond 100
// become 100. A -1 is treated like a value that is too large.
const ReprLimitCase kReprLimits[] = {
    {"AllAbsent", "", 0, 9, 50},
    {"Largest", "<size>255</size><font_size>255</font_size><transparency>100</transparency>", 255,
     255, 100},
    {"JustBeyond", "<size>256</size><font_size>256</font_size><transparency>101</transparency>", 1,
     9, 100},
    {"Zero", "<size>0</size><font_size>0</font_size><transparency>0</transparency>", 0, 9, 0},
    {"EmptyTransparency", "<transparency></transparency>", 0, 9, 0},
    {"Negative", "<size>-1</size><font_size>-1</font_size><transparency>-1</transparency>", 1, 9,
     100},
};

INSTANTIATE_TEST_SUITE_P(Values, XGeoRepresLimitTest, ::testing::ValuesIn(kReprLimits),
                         [](const ::testing::TestParamInfo<ReprLimitCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(XGeoRepresXmlTest, ZeroSymbolIsComposedFromItsParts) {
  XParserXML parser = Parse(
      "<xgeorepres><symbol> 0 </symbol><symbol_data>1</symbol_data><symbol_pen>2</symbol_pen>"
      "<symbol_brush>300</symbol_brush><symbol_cell>4</symbol_cell></xgeorepres>");
  XGeoRepres r;
  ASSERT_TRUE(r.XmlRead(&parser, 0, nullptr));
  // One byte per part, data highest and cell lowest, giving 0x0102FF04. The brush is limited to
  // 255 first; 300 shifted by 8 would carry into the pen byte and turn its 2 into 3.
  EXPECT_EQ(r.symbol, (1u << 24) + (2u << 16) + (255u << 8) + 4u);

  XParserXML direct =
      Parse("<xgeorepres><symbol>12</symbol><symbol_pen>2</symbol_pen></xgeorepres>");
  ASSERT_TRUE(r.XmlRead(&direct, 0, nullptr));
  // A symbol that is not zero is taken as it stands, and the pen part beside it is ignored.
  EXPECT_EQ(r.symbol, 12u);
}

TEST(XGeoRepresXmlTest, FillTransparentFlagWins) {
  XParserXML parser = Parse(
      "<xgeorepres><fill_color_r>1</fill_color_r><fill_transparent>1</fill_transparent>"
      "<pen_transparent>0</pen_transparent><color_b>9</color_b></xgeorepres>");
  XGeoRepres r;
  ASSERT_TRUE(r.XmlRead(&parser, 0, nullptr));
  // The red channel alone would give 0x010000, but the flag overrides it. A pen flag of 0 has no
  // effect, and the missing red and green count as zero, so the pen colour is 9.
  EXPECT_EQ(r.fill_color, -1);
  EXPECT_EQ(r.color, 9);
}

TEST(XGeoClassXmlTest, MissingFrameIsReportedButTheClassReads) {
  XParserXML parser = Parse(
      "<xgeoclass><name> Parcelles </name><description>D</description><state>-2</state>"
      "<xgeorepres><zorder>3</zorder></xgeorepres><xgeoschema><name>S</name></xgeoschema>"
      "</xgeoclass>");
  XGeoLayer layer;
  XGeoClass cls(&layer);
  cls.frame = XFrame(1, 2, 3, 4);
  RecordingError sink;
  // The return value speaks only for the class element itself. A caller that needs to know about
  // missing parts must pass a sink and look at its messages.
  ASSERT_TRUE(cls.XmlRead(&parser, 0, &sink));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].first, "XFrame::XmlRead");
  EXPECT_EQ(sink.messages[0].second, 7);
  EXPECT_EQ(cls.Name(), "Parcelles");
  EXPECT_EQ(cls.Description(), "D");
  // The field is unsigned, so the -2 in the text wraps to 4294967294.
  EXPECT_EQ(cls.state, 0xFFFFFFFEu);
  // The failed frame read leaves the earlier bounds in place. This differs from a frame that is
  // present but lacks children, whose missing bounds become zero.
  EXPECT_EQ(cls.frame, XFrame(1, 2, 3, 4));
  EXPECT_EQ(cls.Repres()->zorder, 3u);
  EXPECT_EQ(cls.Schema().Name(), "S");
}

TEST(XGeoClassXmlTest, EveryMissingPartIsReported) {
  XParserXML parser = Parse("<xgeoclass><name>C</name></xgeoclass>");
  XGeoClass cls;
  RecordingError sink;
  ASSERT_TRUE(cls.XmlRead(&parser, 0, &sink));
  // The reports follow the reading order: frame, representation, schema. Changing that order in
  // the reader changes these indexes.
  ASSERT_EQ(sink.messages.size(), 3u);
  EXPECT_EQ(sink.messages[0].first, "XFrame::XmlRead");
  EXPECT_EQ(sink.messages[1].first, "XGeoRepres::XmlRead");
  EXPECT_EQ(sink.messages[2].first, "XGeoSchema::XmlRead");
  EXPECT_EQ(cls.state, 0u) << "absent numbers read as 0";

  // The class is nested in a layer here, and the reader expects it at the root. The sink still
  // holds the three earlier messages, so only the last one is examined.
  XParserXML other = Parse("<xgeolayer><xgeoclass/></xgeolayer>");
  EXPECT_FALSE(cls.XmlRead(&other, 0, &sink));
  EXPECT_EQ(sink.messages.back().first, "XGeoClass::XmlRead");
  EXPECT_EQ(sink.messages.back().second, 7);
}

TEST(XGeoClassXmlTest, WritesItsLinesThenFrameRepresAndSchema) {
  XGeoLayer layer;
  XGeoClass* cls = layer.FindOrAddClass("A<B");
  cls->SetDescription("d");
  std::ostringstream frame_text;
  std::ostringstream repres_text;
  std::ostringstream schema_text;
  ASSERT_TRUE(cls->frame.XmlWrite(&frame_text));
  ASSERT_TRUE(cls->Repres()->XmlWrite(&repres_text));
  ASSERT_TRUE(cls->Schema().XmlWrite(&schema_text));
  std::ostringstream out;
  ASSERT_TRUE(cls->XmlWrite(&out));
  // The nested parts come from their own writers, so this case fixes the order and the class's own
  // lines without depending on their formats. The 22 is the state a new class has when nobody sets
  // it.
  EXPECT_EQ(out.str(),
            "<xgeoclass>\r\n<name> A&lt;B </name>\r\n<description> d </description>\r\n"
            "<state> 22 </state>\r\n" +
                frame_text.str() + repres_text.str() + schema_text.str() + "</xgeoclass>\r\n");
}

TEST(XGeoLayerXmlTest, RoundTripKeepsEveryMember) {
  XGeoLayer layer;
  xgeo_test::FillSampleLayer(layer);
  XParserXML parser = Parse(XmlText(layer));
  XGeoLayer back;
  RecordingError sink;
  ASSERT_TRUE(back.XmlRead(&parser, 0, &sink));
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_TRUE(xgeo_test::SameLayer(layer, back));
  // The link to the layer is not in the XML and SameLayer does not compare it. Each class must
  // point to the layer that read it, not to the one that was written.
  for (XGeoClass* cls : back.Classes())
    EXPECT_EQ(cls->Layer(), &back);
}

TEST(XGeoLayerXmlTest, ReadingTwiceDoublesTheClasses) {
  XGeoLayer layer;
  xgeo_test::FillSampleLayer(layer);
  XParserXML parser = Parse(XmlText(layer));
  XGeoLayer back;
  ASSERT_TRUE(back.XmlRead(&parser, 0, nullptr));
  ASSERT_TRUE(back.XmlRead(&parser, 0, nullptr));
  // Classes are appended without being matched by name, unlike with FindOrAddClass, so two reads
  // of two classes give four and positions 2 and 3 repeat 0 and 1.
  ASSERT_EQ(back.Classes().size(), 4u);
  EXPECT_TRUE(xgeo_test::SameClass("third", *layer.Classes()[0], *back.Classes()[2]));
  EXPECT_TRUE(xgeo_test::SameClass("fourth", *layer.Classes()[1], *back.Classes()[3]));
}

TEST(XGeoLayerXmlTest, WritesNameDescriptionThenClasses) {
  XGeoLayer layer;
  std::ostringstream empty;
  ASSERT_TRUE(layer.XmlWrite(&empty));
  // The default name and description are written like any others, so reading this text replaces
  // the "x" set below with "Sans nom".
  EXPECT_EQ(empty.str(),
            "<xgeolayer>\r\n<name> Sans nom </name>\r\n<description> Pas de description "
            "</description>\r\n</xgeolayer>\r\n");
  XParserXML parser = Parse(empty.str());
  XGeoLayer back;
  back.SetName("x");
  ASSERT_TRUE(back.XmlRead(&parser, 0, nullptr));
  EXPECT_EQ(back.Name(), "Sans nom");
  EXPECT_TRUE(back.Classes().empty());
}

TEST(XGeoLayerXmlTest, WrongElementIsReported) {
  XParserXML parser = Parse("<xgeomap><name>M</name></xgeomap>");
  XGeoLayer layer;
  RecordingError sink;
  EXPECT_FALSE(layer.XmlRead(&parser, 0, &sink));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].first, "XGeoLayer::XmlRead");
  EXPECT_EQ(layer.Name(), "Sans nom");
}

TEST(XGeoMapXmlTest, WritesItsNameAndEachFeature) {
  XGeoMap map;
  map.SetName("parcelles&bati");
  auto* a = new XGeoPoint2D(1, 2);
  auto* b = new XGeoPoint2D(3, 4);
  map.AppendFeature(a);
  map.AppendFeature(b);
  // The expected features are written to a stream with the same default format as the map's, so
  // their numbers come out identical.
  std::ostringstream features;
  ASSERT_TRUE(a->XmlWrite(&features));
  ASSERT_TRUE(b->XmlWrite(&features));
  std::ostringstream out;
  ASSERT_TRUE(map.XmlWrite(&out));
  EXPECT_EQ(out.str(), "<xgeomap>\r\n<name> parcelles&amp;bati </name>\r\n" + features.str() +
                           "</xgeomap>\r\n");
  // The whole element is well-formed XML with one child per feature.
  const XParserXML parser = Parse(out.str());
  EXPECT_EQ(parser.ReadString("/xgeomap/name", 0), "parcelles&bati");
  std::vector<XParserXML> found;
  // Each point is written as an xgeovector element directly under the root, so two features give
  // two matches.
  EXPECT_EQ(parser.FindAll("/xgeomap/xgeovector", found), 2u);
}

TEST(XGeoModelXmlTest, WritersReportAFailedStream) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  XGeoLayer layer;
  xgeo_test::FillSampleLayer(layer);
  XGeoMap map;
  XGeoAttribut attr;
  XGeoSchema schema;
  XGeoRepres repres;
  EXPECT_FALSE(layer.XmlWrite(&out));
  // The class is tried on its own because a layer that fails on its first lines may never reach
  // its classes.
  EXPECT_FALSE(layer.Classes()[0]->XmlWrite(&out));
  EXPECT_FALSE(map.XmlWrite(&out));
  EXPECT_FALSE(attr.XmlWrite(&out));
  EXPECT_FALSE(schema.XmlWrite(&out));
  EXPECT_FALSE(repres.XmlWrite(&out));
  EXPECT_FALSE(layer.XmlWrite(nullptr));
  EXPECT_FALSE(layer.XmlRead(nullptr, 0, nullptr));
}

}  // namespace
