// SPDX-License-Identifier: MIT
#include "xgeo/core/XEndian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace {

// Checks that numbers stored in either byte order reach memory with the right value, and that
// reads which cannot be met answer false. Each test puts raw bytes in a string stream and reads
// them through XEndian, singly with the order named or as an array.
TEST(XEndianTest, BigEndianFileCodeReadsAs9994) {
  // The explicit length is needed, as the string would otherwise end at the first zero byte.
  // 0x270A is 9994.
  std::istringstream in(std::string("\x00\x00\x27\x0A", 4));
  XEndian endian;
  int32_t value = 0;
  ASSERT_TRUE(endian.Read(in, XEndian::kBig, &value, 4));
  EXPECT_EQ(value, 9994);
}

TEST(XEndianTest, LittleEndianItemReadsStraight) {
  std::istringstream in(std::string("\xE8\x03\x00\x00", 4));
  XEndian endian;
  int32_t value = 0;
  ASSERT_TRUE(endian.Read(in, XEndian::kLittle, &value, 4));
  EXPECT_EQ(value, 1000);
}

TEST(XEndianTest, ReadingPastTheEndIsFalse) {
  std::istringstream in(std::string("\x01\x02", 2));
  XEndian endian;
  int32_t value = 0;
  EXPECT_FALSE(endian.Read(in, XEndian::kBig, &value, 4));
}

TEST(XEndianTest, ItemLongerThan64BytesIsRefused) {
  std::istringstream in(std::string(100, 'a'));
  XEndian endian;
  char buffer[100];
  EXPECT_FALSE(endian.Read(in, XEndian::kBig, buffer, 65));
  // Refused before any byte is taken, so the stream has not moved.
  EXPECT_EQ(in.tellg(), 0);
}

TEST(XEndianTest, ReadArrayReadsLittleEndianDoubles) {
  const double values[3] = {1.5, -2.25, 1e10};
  std::istringstream in(std::string(reinterpret_cast<const char*>(values), sizeof values));
  XEndian endian;
  double out[3] = {};
  ASSERT_TRUE(endian.ReadArray(in, out, sizeof(double), 3));
  EXPECT_EQ(out[0], 1.5);
  EXPECT_EQ(out[1], -2.25);
  EXPECT_EQ(out[2], 1e10);
  // The three doubles used up the stream.
  EXPECT_FALSE(endian.ReadArray(in, out, sizeof(double), 1));
}

}  // namespace
