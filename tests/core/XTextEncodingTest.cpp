// SPDX-License-Identifier: MIT
// Character sets of attribute text: how the names GIS tools write in code
// page files, dBASE language drivers and MIF headers are recognised, and the
// conversion to UTF-8 against iconv.

#include "xgeo/core/XTextEncoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/TestSupport.h"

namespace {

struct NameCase {
  const char* given;
  const char* charset;  // empty: not recognised
};

class CodePageFileTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CodePageFileTest, NamesTheMifCharset) {
  EXPECT_EQ(CharsetOfCodePage(GetParam().given), GetParam().charset) << GetParam().given;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CodePageFileTest,
    ::testing::Values(NameCase{"UTF-8", "UTF-8"}, NameCase{"utf8", "UTF-8"},
                      NameCase{"65001", "UTF-8"}, NameCase{"1252", "WindowsLatin1"},
                      NameCase{"ANSI 1252", "WindowsLatin1"}, NameCase{"cp1252", "WindowsLatin1"},
                      NameCase{"Windows-1252", "WindowsLatin1"},
                      NameCase{"ISO-8859-1", "ISO8859_1"}, NameCase{"88591", "ISO8859_1"},
                      NameCase{"latin1", "ISO8859_1"}, NameCase{"ISO 8859-2", "ISO8859_2"},
                      NameCase{"CP850", "CodePage850"}, NameCase{"OEM 850", "CodePage850"},
                      NameCase{"850", "CodePage850"}, NameCase{"437", "CodePage437"},
                      NameCase{"1250", "WindowsLatin2"}, NameCase{"", ""}, NameCase{"UTF-16", ""},
                      NameCase{"12520", ""}, NameCase{"CP", ""}));

TEST(LanguageDriverTest, KnownDriversNameTheirCodePage) {
  EXPECT_EQ(CharsetOfLanguageDriver(0x01), "CodePage437");
  EXPECT_EQ(CharsetOfLanguageDriver(0x02), "CodePage850");
  EXPECT_EQ(CharsetOfLanguageDriver(0x03), "WindowsLatin1");
  EXPECT_EQ(CharsetOfLanguageDriver(0x57), "WindowsLatin1");
  EXPECT_EQ(CharsetOfLanguageDriver(0xC8), "WindowsLatin2");
  // No driver, and a driver of a code page MapInfo does not name.
  EXPECT_EQ(CharsetOfLanguageDriver(0x00), "");
  EXPECT_EQ(CharsetOfLanguageDriver(0x7B), "");
}

TEST(MifCharsetClauseTest, KeepsPlainNamesOnly) {
  EXPECT_EQ(CharsetOfMifClause("WindowsLatin2"), "WindowsLatin2");
  EXPECT_EQ(CharsetOfMifClause("UTF-8"), "UTF-8");
  EXPECT_EQ(CharsetOfMifClause("ISO8859_1"), "ISO8859_1");
  // Written back into output headers: nothing that could break a line.
  EXPECT_EQ(CharsetOfMifClause("Windows\"Latin1"), "");
  EXPECT_EQ(CharsetOfMifClause("a b"), "");
  EXPECT_EQ(CharsetOfMifClause("\r\nDATA"), "");
  EXPECT_EQ(CharsetOfMifClause(std::string(33, 'a')), "");
  EXPECT_EQ(CharsetOfMifClause(""), "");
}

struct ConversionCase {
  const char* charset;
  std::string bytes;
  const char* utf8;
  bool whole;
};

class Utf8ConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Utf8ConversionTest, GivesTheCharacters) {
  const ConversionCase& c = GetParam();
  std::string out = "x";  // appended to
  EXPECT_EQ(AppendUtf8(c.bytes, c.charset, out), c.whole);
  EXPECT_EQ(out, std::string("x") + c.utf8) << c.charset;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ConversionTest,
    ::testing::Values(
        ConversionCase{"WindowsLatin1", "\xC9glise \x80", "\xC3\x89glise \xE2\x82\xAC", true},
        ConversionCase{"", "Libell\xE9", "Libell\xC3\xA9", true},
        ConversionCase{"ISO8859_1", "\xC9t\xE9 \x80", "\xC3\x89t\xC3\xA9 \xC2\x80", true},
        ConversionCase{"CodePage850", "\x90glise \x87", "\xC3\x89glise \xC3\xA7", true},
        ConversionCase{"CodePage437", "\x90t\x82", "\xC3\x89t\xC3\xA9", true},
        ConversionCase{"UTF-8", "\xC3\x89glise \xF0\x9F\x8F\xA0", "\xC3\x89glise \xF0\x9F\x8F\xA0",
                       true},
        // A cut sequence, a lone continuation byte, an overlong form and a
        // surrogate are no characters.
        ConversionCase{"UTF-8", "a\xC3", "a\xEF\xBF\xBD", false},
        ConversionCase{"UTF-8", "\x80z", "\xEF\xBF\xBDz", false},
        ConversionCase{"UTF-8", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", false},
        ConversionCase{"UTF-8", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false},
        // A hole of Windows-1252, and a set without table.
        ConversionCase{"WindowsLatin1", "\x81", "\xEF\xBF\xBD", false},
        ConversionCase{"WindowsCyrillic", "ab\xC0", "ab\xEF\xBF\xBD", false}));

TEST(Utf8ConversionTest, KnownSetsConvert) {
  for (const char* charset : {"UTF-8", "WindowsLatin1", "ISO8859_1", "CodePage850", "CodePage437"})
    EXPECT_TRUE(CharsetConvertsToUtf8(charset)) << charset;
  EXPECT_FALSE(CharsetConvertsToUtf8("WindowsCyrillic"));
}

// Every byte beyond ASCII of each single-byte table, against iconv.
class HighHalfOracleTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(HighHalfOracleTest, MatchesIconv) {
  XGEO_REQUIRE_TOOL("iconv");
  const auto& [charset, iconv_name] = GetParam();
  // Each byte on a line of its own; iconv -c leaves the line of a byte it
  // has no character for empty.
  std::string bytes;
  for (int b = 0x80; b <= 0xFF; ++b) {
    bytes.push_back(static_cast<char>(b));
    bytes.push_back('\n');
  }
  const xgeo_test::TempDir dir;
  ASSERT_TRUE(xgeo_test::WriteFileBytes(dir.File("high"), bytes));
  std::string theirs;
  xgeo_test::RunCommand(
      "iconv -c -f " + std::string(iconv_name) + " -t UTF-8 " + dir.File("high") + " 2>/dev/null",
      &theirs);
  std::size_t at = 0;
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::size_t end = theirs.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "iconv gave no line for byte " << b;
    const std::string expected = theirs.substr(at, end - at);
    at = end + 1;
    std::string ours;
    const bool whole = AppendUtf8(std::string(1, static_cast<char>(b)), charset, ours);
    if (expected.empty()) {
      EXPECT_FALSE(whole) << charset << " byte " << b;
    } else {
      EXPECT_EQ(ours, expected) << charset << " byte " << b;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, HighHalfOracleTest,
                         ::testing::Values(std::make_pair("WindowsLatin1", "CP1252"),
                                           std::make_pair("CodePage850", "CP850"),
                                           std::make_pair("CodePage437", "CP437"),
                                           std::make_pair("ISO8859_1", "ISO-8859-1")));

}  // namespace
