// SPDX-License-Identifier: MIT
// ReadMifNumber against the stream's own `>> value`, text by text: the same
// value bit for bit, the same state and the same characters left behind.

#include "xgeo/formats/XMifMidRead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "xgeo/core/XFileStream.h"

namespace {

// The value is kept as its bit pattern because == on doubles would take -0.0 for 0.0 and would
// never find a NaN equal to itself.
struct Outcome {
  bool ok;
  uint64_t bits;
  bool fail, eof;
  std::string rest;
};

template <class Read>
Outcome ReadWith(const std::string& text, Read read) {
  std::istringstream in(text);
  // A start value that none of the texts spells: if a reader leaves v alone, as the stream does
  // for empty text, the bits show it.
  double v = -7.0;
  Outcome o{};
  o.ok = read(in, v);
  std::memcpy(&o.bits, &v, sizeof v);
  o.fail = in.fail();
  o.eof = in.eof();
  in.clear();
  // Stream buffer iterators do not skip white space, so blanks and line ends left behind are
  // compared too.
  o.rest.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return o;
}

void ExpectSameAsStream(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    const Outcome fast =
        ReadWith(text, [](std::istream& in, double& v) { return ReadMifNumber(in, v); });
    const Outcome stream =
        ReadWith(text, [](std::istream& in, double& v) { return static_cast<bool>(in >> v); });
    EXPECT_EQ(fast.ok, stream.ok) << '"' << text << '"';
    EXPECT_EQ(fast.bits, stream.bits) << '"' << text << '"';
    EXPECT_EQ(fast.fail, stream.fail) << '"' << text << '"';
    EXPECT_EQ(fast.eof, stream.eof) << '"' << text << '"';
    EXPECT_EQ(fast.rest, stream.rest) << '"' << text << '"';
  }
}

TEST(XMifMidReadTest, NumbersReadAsTheStreamReadsThem) {
  const std::string long_digits = "0." + std::string(400, '3') + "1";
  const char* const kTexts[] = {
      "652000.125 6862000.5",
      "  \t-0.0\r\n",
      "+5",
      "-7.25e+3x",
      "5.",
      ".5",
      ".",
      "-",
      "+",
      "1e",
      "1e+",
      "1e+5e3",
      "1.2.3",
      "00012.5000",
      "0x10",
      "nan",
      "inf",
      "1e400",
      "-1e400",
      "1e-400",
      "4.9e-324",
      "1E5",
      "e5",
      "",
      "   ",
      "123abc",
      "2.2250738585072011e-308",
      "9007199254740993",
  };
  std::vector<std::string> texts(std::begin(kTexts), std::end(kTexts));
  texts.push_back(long_digits);
  ExpectSameAsStream(texts);
}

// Coordinates as writers put them: up to 20 digits before and 25 after the
// point, around the limits of the exact conversion (2^53, 22 decimals), with
// and without a sign, a leading zero or an exponent.
TEST(XMifMidReadTest, WrittenCoordinatesReadAsTheStreamReadsThem) {
  std::mt19937_64 random(36);
  std::vector<std::string> texts = {"9007199254740992",
                                    "9007199254740991.5",
                                    "0.9007199254740993",
                                    "123.4567890123456789012",
                                    "1.0000000000000000000001",
                                    "0.0000000000000000000000001",
                                    "-00000.000123"};
  const std::string signs[] = {"", "-", "+"};
  for (int n = 0; n < 20000; ++n) {
    std::string text = signs[random() % 3];
    const int before = static_cast<int>(random() % 21);
    const int after = static_cast<int>(random() % 26);
    for (int d = 0; d < before; ++d)
      text.push_back(static_cast<char>('0' + random() % 10));
    if (after > 0 || before == 0) text.push_back('.');
    for (int d = 0; d < after || (before == 0 && d == 0); ++d)
      text.push_back(static_cast<char>('0' + random() % 10));
    if (random() % 16 == 0) text += "e" + std::to_string(static_cast<int>(random() % 40) - 20);
    texts.push_back(text + (random() % 2 ? " " : ""));
  }
  ExpectSameAsStream(texts);
}

// Pairs read from a file (in place, from its mapping) as a string stream
// reads them with `>> x >> y`: the same values, the same failures, the same
// position after each pair, whatever separates the numbers and whatever
// ends the file (a number cut by the end of the file included).
TEST(XMifMidReadTest, PairsReadInPlaceAsTheStreamReadsThem) {
  std::mt19937_64 random(3636);
  const std::vector<std::string> odd = {"1e5",   "nan", "12345678901234567890", "-.5", ".",  "-",
                                        "1.2.3", "0x1", "9007199254740993",     "+7",  "5.", "x"};
  const char* const gaps[] = {" ", "\t", "\r\n", "  \n"};
  for (int file = 0; file < 40; ++file) {
    std::string text;
    for (int k = 0; k < 200; ++k) {
      if (random() % 50 == 0) {
        text += odd[random() % odd.size()];
      } else {
        text += std::to_string(random() % 1000000);
        if (random() % 4 != 0) text += "." + std::to_string(random() % 1000);
      }
      text += gaps[random() % 4];
    }
    if (file % 2 == 1) text += std::to_string(file);  // the file ends within a number
    xgeo_test::TempDir dir;
    const std::string path = dir.File("pairs.mif");
    std::ofstream(path, std::ios::binary) << text;
    XFileStream in;
    in.open(path);
    ASSERT_TRUE(in.is_open());
    std::istringstream expected(text);
    for (int pair = 0;; ++pair) {
      SCOPED_TRACE("file " + std::to_string(file) + ", pair " + std::to_string(pair));
      double x = -1, y = -1, ex = -1, ey = -1;
      const bool read = ReadMifPair(in, x, y);
      const bool expected_read =
          static_cast<bool>(expected >> ex >> ey) && std::isfinite(ex) && std::isfinite(ey);
      ASSERT_EQ(read, expected_read);
      if (!read) break;
      EXPECT_EQ(std::memcmp(&x, &ex, sizeof x), 0) << x << " " << ex;
      EXPECT_EQ(std::memcmp(&y, &ey, sizeof y), 0) << y << " " << ey;
      ASSERT_EQ(in.tellg(), expected.tellg());
      EXPECT_EQ(in.eof(), expected.eof());
    }
  }
}

}  // namespace
