// SPDX-License-Identifier: MIT
#include "xgeo/xml/XParserXML.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "xml/XmlTestSupport.h"

namespace {

using xgeo_test::Parse;

// Checks path queries on a parsed tree: which nodes a path matches, how an index picks among them
// and how texts turn into numbers. Most tests load a short text with Parse and query it with Find,
// FindAll, Exists or the Read calls. A parser got from Find or FindAll stands on a node of the
// origin's tree, so the origin has to outlive it, and its own paths start with that node's name.
const char* const kLayer =
    "<xgeolayer>"
    "<name> Cadastre </name>"
    "<xgeoclass><name>Parcelles</name></xgeoclass>"
    "<xgeoclass><name>Batiments</name></xgeoclass>"
    "</xgeolayer>";

TEST(XParserXMLTest, FindAllGivesEveryMatchAndFindPicksByIndex) {
  const XParserXML layer = Parse(kLayer);
  std::vector<XParserXML> classes;
  EXPECT_EQ(layer.FindAll("/xgeolayer/xgeoclass", classes), 2u);
  ASSERT_EQ(classes.size(), 2u);
  EXPECT_EQ(classes[0].ReadString("/xgeoclass/name", 0), "Parcelles");
  EXPECT_EQ(classes[1].ReadString("/xgeoclass/name", 0), "Batiments");

  const XParserXML second = layer.Find("/xgeolayer/xgeoclass", 1);
  EXPECT_FALSE(second.IsEmpty());
  EXPECT_EQ(second.ReadString("/xgeoclass/name", 0), "Batiments");
  // The two classes have indexes 0 and 1; an index past the last match gives an empty parser, not
  // an error.
  EXPECT_TRUE(layer.Find("/xgeolayer/xgeoclass", 2).IsEmpty());
}

TEST(XParserXMLTest, FindAllAppendsToTheList) {
  const XParserXML layer = Parse(kLayer);
  std::vector<XParserXML> found;
  EXPECT_EQ(layer.FindAll("/xgeolayer/name", found), 1u);
  // The result is the size of the list after the call, not the number of new matches: 1 name
  // already there plus 2 classes.
  EXPECT_EQ(layer.FindAll("/xgeolayer/xgeoclass", found), 3u);
  EXPECT_EQ(found[0].ReadString("/name", 0), "Cadastre");
}

TEST(XParserXMLTest, FirstSegmentNamesTheNodeStoodOn) {
  const XParserXML layer = Parse(kLayer);
  const XParserXML cls = layer.Find("/xgeolayer/xgeoclass", 0);
  EXPECT_TRUE(cls.Find("/xgeolayer", 0).IsEmpty());
  EXPECT_FALSE(cls.Exists("/xgeolayer/xgeoclass", 0));
  EXPECT_TRUE(cls.Exists("/xgeoclass", 0));
  // A one-segment path gives the node itself, whatever the index.
  const XParserXML self = cls.Find("/xgeoclass", 5);
  EXPECT_FALSE(self.IsEmpty());
  EXPECT_EQ(&self.Current(), &cls.Current());
}

TEST(XParserXMLTest, PathWithoutLeadingSlashMatchesNothing) {
  const XParserXML layer = Parse(kLayer);
  std::vector<XParserXML> found;
  EXPECT_TRUE(layer.Find("xgeolayer/name", 0).IsEmpty());
  EXPECT_FALSE(layer.Exists("xgeolayer", 0));
  EXPECT_EQ(layer.ReadString("xgeolayer/name", 0), "");
  EXPECT_EQ(layer.FindAll("xgeolayer/xgeoclass", found), 0u);
  EXPECT_FALSE(layer.Exists("", 0));
}

TEST(XParserXMLTest, ReadDoubleCountsOnlyChildrenWithText) {
  const XParserXML poly = Parse(
      "<polygon2d><nb_pt>4</nb_pt>"
      "<x>1.5</x><y>1</y><x></x><x>2.5</x><y>2</y><x>3.5</x><y>3</y><x>4.5</x><y>4</y>"
      "</polygon2d>");
  // The x texts are 1.5, empty, 2.5, 3.5 and 4.5. With the empty one skipped, index 1 is 2.5 and
  // index 3 is 4.5.
  EXPECT_DOUBLE_EQ(poly.ReadDouble("/polygon2d/x", 3), 4.5);
  EXPECT_DOUBLE_EQ(poly.ReadDouble("/polygon2d/x", 1), 2.5);
  EXPECT_EQ(poly.ReadString("/polygon2d/x", 1), "2.5");
  // Only four x have a text, so index 4 is past the end and reads as zero.
  EXPECT_DOUBLE_EQ(poly.ReadDouble("/polygon2d/x", 4), 0.0);
  // Find and Exists count every match, empty ones included.
  EXPECT_TRUE(poly.Exists("/polygon2d/x", 4));
  // Index 1 is the empty x here, while ReadDouble gives 2.5 for the same index.
  EXPECT_EQ(poly.Find("/polygon2d/x", 1).Current().Text(), "");
}

TEST(XParserXMLTest, IndexCountsOneMatchPerChild) {
  const XParserXML parser = Parse("<a><b><c>1</c><c>2</c></b><b><c>3</c><c>4</c></b></a>");
  EXPECT_EQ(parser.ReadString("/a/b/c", 0), "1");
  // Each b counts for one match, its first c, so index 1 moves on to the second b and gives 3, not
  // 2. Index 2 would need a third b.
  EXPECT_EQ(parser.ReadString("/a/b/c", 1), "3");
  EXPECT_EQ(parser.ReadString("/a/b/c", 2), "");
  EXPECT_FALSE(parser.Exists("/a/b/c", 2));
  std::vector<XParserXML> all;
  // FindAll has no such limit: it gives 1, 2, 3, 4 in document order.
  EXPECT_EQ(parser.FindAll("/a/b/c", all), 4u);
  EXPECT_EQ(all[3].ReadString("/c", 0), "4");
}

TEST(XParserXMLTest, ReadStringSkipsChildrenWhoseFirstMatchIsEmpty) {
  const XParserXML parser = Parse("<a><b><c></c><c>x</c></b><b><c>y</c></b></a>");
  // Within the first b the first c with text is taken.
  EXPECT_EQ(parser.ReadString("/a/b/c", 0), "x");
  // The first b is used up by x, so index 1 is the y of the second b.
  EXPECT_EQ(parser.ReadString("/a/b/c", 1), "y");
}

struct NumberCase {
  // Becomes the end of the test name, so it must be unique and made of letters and digits.
  const char* name;
  const char* text;
  int as_int;
  uint32_t as_uint;
  double as_double;
  bool as_bool;
};

class XParserXMLNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(XParserXMLNumberTest, ReadsAsTheCScanWould) {
  const NumberCase& c = GetParam();
  // The tree is built by hand, so the text reaches the readers exactly as written in the table,
  // blanks included.
  XNodeXML root("v", "");
  root.AddChild(XNodeXML("n", c.text));
  const XParserXML parser(root);
  EXPECT_EQ(parser.ReadInt("/v/n"), c.as_int);
  EXPECT_EQ(parser.ReadUInt("/v/n"), c.as_uint);
  EXPECT_DOUBLE_EQ(parser.ReadDouble("/v/n", 0), c.as_double);
  EXPECT_EQ(parser.ReadBool("/v/n"), c.as_bool);
}

// The integer readers stop at the first character that cannot continue the number, so 1e3 is 1 for
// them and 1000 as a double. A negative text wraps when read as unsigned: -7 gives 4294967296 - 7
// = 4294967289. Values out of range stop at the limits of the type. The boolean is true in the
// rows where the integer is not zero.
const NumberCase kNumberCases[] = {
    {"Plain", "42", 42, 42u, 42.0, true},
    {"LeadingBlanks", " \t 7", 7, 7u, 7.0, true},
    {"TrailingGarbage", "12abc", 12, 12u, 12.0, true},
    {"Decimal", "3.75", 3, 3u, 3.75, true},
    {"Exponent", "1e3", 1, 1u, 1000.0, true},
    {"Negative", "-7", -7, 4294967289u, -7.0, true},
    {"MinusOne", "-1", -1, 4294967295u, -1.0, true},
    {"NotANumber", "abc", 0, 0u, 0.0, false},
    {"Empty", "", 0, 0u, 0.0, false},
    {"Zero", "0", 0, 0u, 0.0, false},
    {"DoubleSign", "--1", 0, 0u, 0.0, false},
    {"HugeSaturates", "99999999999", INT_MAX, UINT32_MAX, 99999999999.0, true},
    {"HugeNegativeSaturates", "-99999999999", INT_MIN, UINT32_MAX, -99999999999.0, true},
    {"UIntMax", "4294967295", INT_MAX, 4294967295u, 4294967295.0, true},
};

INSTANTIATE_TEST_SUITE_P(Texts, XParserXMLNumberTest, ::testing::ValuesIn(kNumberCases),
                         [](const ::testing::TestParamInfo<NumberCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// These reads give the same answer for a missing node as for a stored zero or an empty text;
// Exists tells them apart.
TEST(XParserXMLTest, MissingPathsReadAsZeroAndEmpty) {
  const XParserXML layer = Parse(kLayer);
  EXPECT_EQ(layer.ReadInt("/xgeolayer/state"), 0);
  EXPECT_EQ(layer.ReadUInt("/xgeolayer/state"), 0u);
  EXPECT_EQ(layer.ReadDouble("/xgeolayer/xmin", 0), 0.0);
  EXPECT_FALSE(layer.ReadBool("/xgeolayer/state"));
  EXPECT_EQ(layer.ReadString("/xgeolayer/description", 0), "");
}

TEST(XParserXMLTest, EmptyParserAnswersNothing) {
  const XParserXML empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(empty.Find("/", 0).IsEmpty());
  EXPECT_FALSE(empty.Exists("/a", 0));
  // The parser returned by Parse dies at the end of this statement. The result can be used
  // afterwards only because nothing was found; a found node would dangle.
  const XParserXML missing = Parse(kLayer).Find("/nothing", 0);
  EXPECT_TRUE(missing.IsEmpty());
  EXPECT_TRUE(missing.Find("/nothing", 0).IsEmpty());
}

TEST(XParserXMLTest, CopyDeepCopiesTheRootAndKeepsTheContext) {
  XParserXML original = Parse(kLayer);
  original.SetContext("import");
  XParserXML copy(original);
  // Drops the original tree, so the reads below succeed only if the copy has its own.
  original = XParserXML();
  EXPECT_EQ(copy.Context(), "import");
  EXPECT_EQ(copy.ReadString("/xgeolayer/xgeoclass/name", 1), "Batiments");
  const XParserXML derived = copy.Find("/xgeolayer/xgeoclass", 0);
  EXPECT_EQ(derived.Context(), "import");
  // A derived parser carries no tree: its root is empty and its current node lies in the tree of
  // copy.
  EXPECT_TRUE(derived.Root().IsEmpty());
  std::vector<XParserXML> all;
  copy.FindAll("/xgeolayer/xgeoclass", all);
  EXPECT_EQ(all[1].Context(), "import");
  // A copy of a derived parser stands on the same node of the origin's tree.
  const XParserXML derived_copy(derived);
  EXPECT_EQ(&derived_copy.Current(), &derived.Current());
}

}  // namespace
