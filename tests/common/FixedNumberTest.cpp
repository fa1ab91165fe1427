// SPDX-License-Identifier: MIT
#include "common/FixedNumber.h"

#include <gtest/gtest.h>

#include <cmath>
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

// WriteFixed, AppendFixed and AppendFixedPair against the stream's own
// formatting. The pair's second number, -v / 3, may take the other path.
::testing::AssertionResult SameText(double v, int precision) {
  const std::string a = ViaWriteFixed(v, precision);
  std::string appended;
  AppendFixed(appended, v, precision);
  const std::string b = ViaStream(v, precision);
  const double w = -v / 3;
  std::string pair = "x";
  AppendFixedPair(pair, "[", v, ", ", w, "]\r\n", precision);
  const std::string pair_expected = "x[" + b + ", " + ViaStream(w, precision) + "]\r\n";
  if (a == b && appended == b && pair == pair_expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "precision " << precision << ": " << a << " and "
                                       << appended << " vs " << b << "; " << pair;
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

// Up to three decimals, numbers are written in integer arithmetic: values
// on decimal grids (ties after rounding to binary, both sides of every
// half), binary fractions (exact ties, to even), any bit pattern, both signs
// and the edges of that path (2^52, small magnitudes, carries into a new
// digit).
TEST(FixedNumberTest, FewDecimalsAreWrittenAsTheStreamWritesThem) {
  std::mt19937_64 rng(7);
  const double edges[] = {4503599627370495.5,
                          4503599627370496.0,
                          9007199254740991.0,
                          0.0004882812500001,
                          0.00048828125,
                          0.0009765625,
                          0.0005,
                          9.9995,
                          99.995,
                          999.5,
                          0.5,
                          1.5};
  for (const double v : edges) {
    for (int decimals = 0; decimals <= 3; ++decimals) {
      EXPECT_TRUE(SameText(v, decimals));
      EXPECT_TRUE(SameText(-v, decimals));
    }
  }
  for (int n = 0; n < 400000; ++n) {
    double v = 0.0;
    switch (n % 4) {
      case 0:
        v = static_cast<double>(rng() % 7000000000000) / 1000.0;
        break;
      case 1:
        v = static_cast<double>(rng() % 70000000) / 2000.0;
        break;
      case 2:
        v = std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 70));
        break;
      default: {
        const uint64_t bits = rng();
        std::memcpy(&v, &bits, sizeof v);
      }
    }
    if (n % 8 >= 4) v = -v;
    ASSERT_TRUE(SameText(v, n % 4 == 3 ? static_cast<int>(rng() % 4) : static_cast<int>(n / 4 % 4)))
        << v;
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
