// SPDX-License-Identifier: MIT
#include "common/ConsoleText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/CliTestSupport.h"

namespace {

// Checks the conversion of text to a console's encoding at three levels: whole strings through
// ConsoleTextOf, a stream buffer that receives text in pieces, and a scoped object that converts
// what is written to two streams. With Utf8, valid UTF-8 passes unchanged and other bytes are read
// as Windows-1252; with Bytes nothing changes. The last test maps charset names to these
// encodings.
struct TextCase {
  const char* label;
  std::string text;
  ConsoleEncoding encoding;
  std::string console;
};

class ConsoleTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConsoleTextTest, ConvertsWhatIsNotUtf8) {
  EXPECT_EQ(ConsoleTextOf(GetParam().text, GetParam().encoding), GetParam().console);
}

// Some literals are split after a hex escape because a following letter such as "a" would be read
// as part of it. The byte C3 before "(" starts no valid sequence, so it is converted alone to C3
// 83.
INSTANTIATE_TEST_SUITE_P(
    Console, ConsoleTextTest,
    ::testing::Values(
        TextCase{"AsciiKept", "Traitement\r12%\n", ConsoleEncoding::Utf8, "Traitement\r12%\n"},
        TextCase{"Latin1ToUtf8",
                 "R\xE9union, Noum\xE9"
                 "a",
                 ConsoleEncoding::Utf8,
                 "R\xC3\xA9union, Noum\xC3\xA9"
                 "a"},
        TextCase{"LastByteToUtf8", "Noum\xE9", ConsoleEncoding::Utf8, "Noum\xC3\xA9"},
        TextCase{"Utf8Kept",
                 "donn\xC3\xA9"
                 "es.shp \xE2\x82\xAC",
                 ConsoleEncoding::Utf8,
                 "donn\xC3\xA9"
                 "es.shp \xE2\x82\xAC"},
        TextCase{"Windows1252Euro", "\x80 \x9C", ConsoleEncoding::Utf8, "\xE2\x82\xAC \xC5\x93"},
        TextCase{"UndefinedByte", "\x81", ConsoleEncoding::Utf8, "\xEF\xBF\xBD"},
        TextCase{"CutSequenceIsLatin1", "\xC3(", ConsoleEncoding::Utf8, "\xC3\x83("},
        TextCase{"BytesKept", "R\xE9union \xC3\xA9", ConsoleEncoding::Bytes, "R\xE9union \xC3\xA9"},
        TextCase{"Cp850", "R\xE9union \xE0 \xC9t\xE9", ConsoleEncoding::Cp850,
                 "R\x82union \x85 \x90t\x82"}),
    cli_test::LabelName());

TEST(ConsoleBufferTest, SequenceSplitOverWritesIsKept) {
  std::ostringstream target;
  {
    ConsoleBuffer buffer(target.rdbuf(), ConsoleEncoding::Utf8);
    std::ostream out(&buffer);
    out << "donn\xC3" << std::flush;
    EXPECT_EQ(target.str(), "donn");  // waits for the rest of the sequence
    // A9 completes the C3 held back by the first write. The final E9 could open a longer sequence,
    // so it waits in turn and only "es R" comes out.
    out << "\xA9"
           "es R\xE9"
        << std::flush;
    EXPECT_EQ(target.str(),
              "donn\xC3\xA9"
              "es R");
  }
  // The end converts what was still waiting.
  EXPECT_EQ(target.str(),
            "donn\xC3\xA9"
            "es R\xC3\xA9");
}

TEST(ConsoleStreamsTest, ConvertsWhileItLivesThenGivesTheBuffersBack) {
  std::ostringstream out;
  std::ostringstream err;
  {
    const ConsoleStreams console(out, err, ConsoleEncoding::Utf8);
    out << "R\xE9union\n";
    err << "Noum\xE9"
        << "a\n";
  }
  // The original buffer is back in place, so this byte arrives unconverted.
  out << "\xE9";
  EXPECT_EQ(out.str(), "R\xC3\xA9union\n\xE9");
  EXPECT_EQ(err.str(),
            "Noum\xC3\xA9"
            "a\n");
  {
    const ConsoleStreams console(out, err, ConsoleEncoding::Bytes);
    out << "\xE9";
  }
  EXPECT_EQ(out.str(), "R\xC3\xA9union\n\xE9\xE9");
}

TEST(EncodingOfCharsetTest, NamesOfTheLocales) {
  EXPECT_EQ(EncodingOfCharset("UTF-8"), ConsoleEncoding::Utf8);
  EXPECT_EQ(EncodingOfCharset("utf8"), ConsoleEncoding::Utf8);
  EXPECT_EQ(EncodingOfCharset("IBM850"), ConsoleEncoding::Cp850);
  EXPECT_EQ(EncodingOfCharset("ISO-8859-1"), ConsoleEncoding::Bytes);
  EXPECT_EQ(EncodingOfCharset("ANSI_X3.4-1968"), ConsoleEncoding::Bytes);
  EXPECT_EQ(EncodingOfCharset(""), ConsoleEncoding::Bytes);
}

}  // namespace
