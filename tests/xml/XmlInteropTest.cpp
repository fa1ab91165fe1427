// Files produced by another XML tool (xmllint) from our output, with other
// whitespace, other line ends, another encoding, read back into the same
// objects.

#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"
#include "xgeo/model/XGeoLayer.h"
#include "xgeo/xml/XmlLoader.h"
#include "xml/ModelXmlSupport.h"

namespace {

struct ToolCase {
  const char* name;
  const char* options;
};

class XmlInteropTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(XmlInteropTest, XmllintOutputReadsAsTheSameLayer) {
  XGEO_REQUIRE_TOOL("xmllint");
  xgeo_test::TempDir dir;
  XGeoLayer layer;
  xgeo_test::FillSampleLayer(layer);
  const std::string ours = xgeo_test::XmlText(layer);
  xgeo_test::WriteFileBytes(dir.File("ours.xml"), ours);
  const std::string command = std::string("xmllint ") + GetParam().options + " '" +
                              dir.File("ours.xml") + "' > '" + dir.File("theirs.xml") + "'";
  ASSERT_EQ(xgeo_test::RunCommand(command), 0) << command;
  const std::string theirs = xgeo_test::ReadFileBytes(dir.File("theirs.xml"));
  ASSERT_NE(theirs, ours);

  XParserXML parser;
  std::string error;
  ASSERT_TRUE(XmlLoadFile(dir.File("theirs.xml"), parser, &error)) << error;
  XGeoLayer back;
  ASSERT_TRUE(back.XmlRead(&parser, 0, nullptr));
  EXPECT_TRUE(xgeo_test::SameLayer(layer, back));
}

const ToolCase kTools[] = {
    {"Indented", "--format"},
    {"NoBlanks", "--noblanks"},
    {"Latin1", "--format --encode ISO-8859-1"},
    {"Utf16", "--encode UTF-16"},
    {"Canonical", "--c14n"},
};

INSTANTIATE_TEST_SUITE_P(Xmllint, XmlInteropTest, ::testing::ValuesIn(kTools),
                         [](const ::testing::TestParamInfo<ToolCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
