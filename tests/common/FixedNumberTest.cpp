#include "common/FixedNumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>

namespace {

std::string ViaStream(double v, int precision) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed;
  out.precision(precision);
  out << v;
  return out.str();
}

std::string ViaWriteFixed(double v, int precision) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed;
  out.precision(precision);
  WriteFixed(out, v);
  return out.str();
}

::testing::AssertionResult SameText(double v, int precision) {
  const std::string a = ViaWriteFixed(v, precision);
  const std::string b = ViaStream(v, precision);
  if (a == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "precision " << precision << ": " << a << " vs " << b;
}

// Exact ties (a 5 right after the last written decimal), tiny and huge
// magnitudes, signed zeros and values that are not numbers.
TEST(FixedNumberTest, HardValuesAreWrittenAsTheStreamWritesThem) {
  const double values[] = {0.0,
                           -0.0,
                           0.125,
                           0.375,
                           2.5,
                           -2.5,
                           0.005,
                           1.005,
                           650000.125,
                           6860000.375,
                           1e-7,
                           -1e-7,
                           123.455,
                           1e22,
                           -1e300,
                           5e-324,
                           0.0000005,
                           0.0000015,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (const double v : values) {
    for (const int precision : {0, 2, 3, 6})
      EXPECT_TRUE(SameText(v, precision));
  }
}

TEST(FixedNumberTest, RandomCoordinatesAreWrittenAsTheStreamWritesThem) {
  std::mt19937_64 rng(42);
  for (int n = 0; n < 200000; ++n) {
    double v = 0.0;
    if (n % 2 == 0) {
      // Lambert-like coordinates on a fine grid of binary fractions (many ties).
      v = static_cast<double>(rng() % 700000000) / 1024.0;
    } else {
      const uint64_t bits = rng();
      std::memcpy(&v, &bits, sizeof v);
    }
    ASSERT_TRUE(SameText(v, n % 3 == 0 ? 6 : 2));
  }
}

// Into a string, as the stream writes them, up to more decimals than the
// fast path's buffer holds.
TEST(FixedNumberTest, AppendedAsTheStreamWritesThem) {
  for (const double v : {650000.125, -2.5, 1.005, std::numeric_limits<double>::max(), 5e-324}) {
    for (const int decimals : {0, 3, 17, 400}) {
      std::string text = "x";
      AppendFixed(text, v, decimals);
      EXPECT_EQ(text, "x" + ViaStream(v, decimals)) << v << " with " << decimals;
    }
  }
}

TEST(FixedNumberTest, StreamsThatAreNotPlainFixedWriteThemselves) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.precision(3);
  WriteFixed(out, 1.23456);  // general notation
  out << ' ' << std::fixed << std::showpos;
  WriteFixed(out, 1.23456);
  EXPECT_EQ(out.str(), "1.23 +1.235");
}

}  // namespace
