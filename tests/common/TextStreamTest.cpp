// SPDX-License-Identifier: MIT
#include "common/TextStream.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <locale>
#include <string>

namespace {

// Groups thousands with a space, as a French user locale would.
class Grouping : public std::numpunct<char> {
 protected:
  char do_thousands_sep() const override { return ' '; }
  std::string do_grouping() const override { return "\3"; }
  char do_decimal_point() const override { return ','; }
};

TEST(TextStreamTest, WritesInTheClassicLocaleWhateverTheGlobalOne) {
  // The locale owns the new facet and deletes it, so nothing is freed here. The stream must be
  // made after this line, as a standard stream takes the global locale when constructed.
  const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new Grouping));
  TextStream text;
  // 650000.125 is exact in binary, so two decimals meet a true tie, which goes to the even digit:
  // .12.
  text << std::fixed << std::setprecision(2) << 650000.125 << ' ' << 1234567;
  text.write("\r\n", 2);
  std::locale::global(saved);
  EXPECT_EQ(text.Text(), "650000.12 1234567\r\n");
}

TEST(TextStreamTest, ClearKeepsTheRoomAndTheStreamUsable) {
  TextStream text;
  const std::string block(100000, 'a');
  text << block;
  const std::size_t room = text.Text().capacity();
  // Clear must also reset the error state, or the next insertion would write nothing.
  text.setstate(std::ios::failbit);
  text.Clear();
  EXPECT_TRUE(text.Text().empty());
  EXPECT_EQ(text.Text().capacity(), room);
  text << "b" << 7;
  EXPECT_TRUE(text.good());
  EXPECT_EQ(text.Text(), "b7");
}

}  // namespace
