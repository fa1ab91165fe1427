// SPDX-License-Identifier: MIT
#include "xgeo/xml/XmlLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"
#include "xml/XmlTestSupport.h"

namespace {

using xgeo_test::Parse;

// Checks how the loader turns a text or a file into a tree, and what it does with input it
// refuses. Good texts are read back through path queries. Bad ones must return false, fill the
// error and leave the tree the parser held before. Messages are checked by a fragment only, such
// as the line, the depth wording or the file name.
TEST(XmlLoaderTest, BuildsNamesTextsAndChildrenInOrder) {
  const XParserXML parser = Parse(
      "<?xml version=\"1.0\"?>\r\n"
      "<!-- made by hand -->\r\n"
      "<xgeoclass kind=\"ignored\">\r\n"
      "<name> A&amp;B &lt;1&gt; </name>\r\n"
      "<description><![CDATA[ x < y ]]></description>\r\n"
      "<empty/>\r\n"
      "<state>\r\n 22 \r\n</state>\r\n"
      "</xgeoclass>\r\n");
  const XNodeXML& root = parser.Current();
  EXPECT_EQ(root.Name(), "xgeoclass");
  // Only line breaks stand between the child tags, and they leave no text on the root.
  EXPECT_EQ(root.Text(), "");
  // The declaration, the comment and the kind attribute add no node.
  ASSERT_EQ(root.NbChildren(), 4u);
  EXPECT_EQ(parser.ReadString("/xgeoclass/name", 0), "A&B <1>");
  // Blanks around the text are dropped inside CDATA too.
  EXPECT_EQ(parser.ReadString("/xgeoclass/description", 0), "x < y");
  EXPECT_TRUE(parser.Exists("/xgeoclass/empty", 0));
  EXPECT_EQ(parser.ReadInt("/xgeoclass/state"), 22);
}

TEST(XmlLoaderTest, EightBitBytesPassThrough) {
  // Latin-1 texts of dBASE files come back byte for byte.
  const XParserXML parser = Parse("<name>Parcelle \xE9t\xE9</name>");
  // The hex escape ends at t because t is no hex digit; a letter from a to f there would be taken
  // into the escape.
  EXPECT_EQ(parser.ReadString("/name", 0), "Parcelle \xE9t\xE9");
}

struct MalformedCase {
  const char* name;
  const char* text;
};

class XmlLoaderMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(XmlLoaderMalformedTest, FailsCleanlyAndLeavesTheParser) {
  // Starting from a loaded tree lets the last check tell a kept tree from a cleared or half-built
  // one.
  XParserXML parser = Parse("<kept>1</kept>");
  std::string error;
  EXPECT_FALSE(XmlLoadString(GetParam().text, parser, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(parser.ReadInt("/kept"), 1);
}

const MalformedCase kMalformed[] = {
    {"Empty", ""},
    {"TextOnly", "just text"},
    {"Unclosed", "<xgeolayer><name>Cadastre</name>"},
    {"Truncated", "<xgeolayer><name> Cad"},
    {"Mismatched", "<a><b></a></b>"},
    {"BadTag", "<a><</a>"},
    {"TwoRoots", "<a></a><b></b>"},
    {"BadComment", "<a><!-- x</a>"},
    {"BadAttribute", "<a x=1></a>"},
};

INSTANTIATE_TEST_SUITE_P(Texts, XmlLoaderMalformedTest, ::testing::ValuesIn(kMalformed),
                         [](const ::testing::TestParamInfo<MalformedCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(XmlLoaderTest, DocumentTypeEntitiesAreNotExpanded) {
  // Entity definitions are not processed, so nested definitions cannot blow
  // the text up: the reference stays as written.
  std::string text = "<!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
  // Each entity holds the previous one ten times, so a full expansion of lol9 would give 10^9
  // copies of a three-letter text, about 3 GB.
  for (int i = 1; i < 10; ++i) {
    const std::string prev = "&lol" + std::to_string(i - 1) + ";";
    text += "<!ENTITY lol" + std::to_string(i) + " \"" + prev + prev + prev + prev + prev + prev +
            prev + prev + prev + prev + "\">";
  }
  text += "]>\n<name>&lol9;</name>";
  const XParserXML parser = Parse(text);
  EXPECT_EQ(parser.ReadString("/name", 0), "&lol9;");
}

TEST(XmlLoaderTest, MessageGivesThePlace) {
  XParserXML parser;
  std::string error;
  EXPECT_FALSE(XmlLoadString("<a>\n<b>\n</c>\n</a>", parser, &error));
  EXPECT_NE(error.find("ligne 3"), std::string::npos) << error;
}

// Gives one chain of elements: a depth of 2 makes <e><e></e></e>.
std::string Nested(unsigned depth) {
  std::string text;
  for (unsigned i = 0; i < depth; ++i)
    text += "<e>";
  for (unsigned i = 0; i < depth; ++i)
    text += "</e>";
  return text;
}

TEST(XmlLoaderTest, NestingIsBounded) {
  XParserXML parser;
  std::string error;
  EXPECT_TRUE(XmlLoadString(Nested(kXmlMaxDepth), parser, &error)) << error;
  // The limit itself is accepted and one level more is refused.
  EXPECT_FALSE(XmlLoadString(Nested(kXmlMaxDepth + 1), parser, &error));
  EXPECT_NE(error.find("niveaux"), std::string::npos) << error;
  // A depth this far over the limit must come back as an ordinary failure, without exhausting the
  // stack.
  EXPECT_FALSE(XmlLoadString(Nested(1000000), parser, &error));
}

TEST(XmlLoaderTest, LoadsFilesAndReportsMissingOnes) {
  xgeo_test::TempDir dir;
  const std::string path = dir.File("layer.xml");
  xgeo_test::WriteFileBytes(path, "<xgeolayer>\r\n<name> L </name>\r\n</xgeolayer>\r\n");
  XParserXML parser;
  std::string error;
  ASSERT_TRUE(XmlLoadFile(path, parser, &error)) << error;
  EXPECT_EQ(parser.ReadString("/xgeolayer/name", 0), "L");

  EXPECT_FALSE(XmlLoadFile(dir.File("absent.xml"), parser, &error));
  EXPECT_NE(error.find("absent.xml"), std::string::npos) << error;

  // The file now exists but its XML is cut short; the message has to name the file in this case as
  // well.
  xgeo_test::WriteFileBytes(path, "<xgeolayer><name>");
  EXPECT_FALSE(XmlLoadFile(path, parser, &error));
  EXPECT_NE(error.find("layer.xml"), std::string::npos) << error;
  // Still the tree of the first load, after two failed ones.
  EXPECT_EQ(parser.ReadString("/xgeolayer/name", 0), "L");
}

}  // namespace
