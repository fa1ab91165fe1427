// SPDX-License-Identifier: MIT
#include "xgeo/core/XText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds TextEscapeControls one text per case and compares the result with what must be shown:
// control bytes become a readable \xNN, while tab, CR, LF and the bytes of UTF-8 letters pass
// unchanged.
struct EscapeCase {
  std::string name;
  std::string text;
  std::string shown;
};

class TextEscapeControlsTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(TextEscapeControlsTest, ControlsButTabCrLfAreShownAsHex) {
  EXPECT_EQ(TextEscapeControls(GetParam().text), GetParam().shown);
}

// The Nul text gives its length, since a string built from the bare literal would stop at the zero
// byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextEscapeControlsTest,
    ::testing::Values(EscapeCase{"Plain", "000AB12 e\xc3\xa9", "000AB12 e\xc3\xa9"},
                      EscapeCase{"TabCrLfKept", "a\tb\r\nc", "a\tb\r\nc"},
                      EscapeCase{"Escape", "\x1b[2Jx", "\\x1b[2Jx"},
                      EscapeCase{"BellAndDelete", "\x07\x7f", "\\x07\\x7f"},
                      EscapeCase{"Nul", std::string("a\0b", 3), "a\\x00b"},
                      EscapeCase{"UnitSeparator", "\x1f", "\\x1f"}),
    [](const ::testing::TestParamInfo<EscapeCase>& param_info) { return param_info.param.name; });

}  // namespace
