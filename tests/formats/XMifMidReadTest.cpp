// SPDX-License-Identifier: MIT
// ReadMifNumber against the stream's own `>> value`, text by text: the same
// value bit for bit, the same state and the same characters left behind.

#include "xgeo/formats/XMifMidRead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <sstream>
#include <string>

namespace {

struct Outcome {
  bool ok;
  uint64_t bits;
  bool fail, eof;
  std::string rest;
};

template <class Read>
Outcome ReadWith(const std::string& text, Read read) {
  std::istringstream in(text);
  double v = -7.0;
  Outcome o{};
  o.ok = read(in, v);
  std::memcpy(&o.bits, &v, sizeof v);
  o.fail = in.fail();
  o.eof = in.eof();
  in.clear();
  o.rest.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return o;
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

}  // namespace
