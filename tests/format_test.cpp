// The two-decimal number format of every table must give the very text of
// printf's "%.2f" (exact binary value, rounded half to even), except that
// values rounding to zero never carry a minus sign.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>

#include "engine/number_format.h"
#include "engine/peloran.h"
#include "engine/result_columns.h"

namespace {

std::string Formatted(double value) {
  char text[kMaxFixed2Chars];
  return std::string(text, FormatFixed2(value, text));
}

// printf's text with the minus sign of a rounded zero dropped.
std::string Expected(double value) {
  char text[kMaxFixed2Chars + 8];
  std::snprintf(text, sizeof text, "%.2f", value);
  if (std::strcmp(text, "-0.00") == 0) return "0.00";
  return text;
}

// Compares one value and stops the test after a handful of mismatches, so
// that a fault does not flood the log with millions of lines.
class Comparer {
 public:
  void Check(double value) {
    if (mismatches_ >= kMaxReported) return;
    const std::string got = Formatted(value);
    const std::string want = Expected(value);
    if (got != want) {
      ++mismatches_;
      ADD_FAILURE() << "value " << std::hexfloat << value << ": got " << got
                    << ", printf gives " << want;
    }
  }
  // The value and its two neighbours one ulp away, with both signs.
  void CheckAround(double value) {
    for (double v : {std::nextafter(value, -INFINITY), value,
                     std::nextafter(value, INFINITY)}) {
      Check(v);
      Check(-v);
    }
  }

 private:
  static constexpr int kMaxReported = 10;
  int mismatches_ = 0;
};

TEST(FormatFixed2Test, CasesWrittenOut) {
  static const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.00"},
      {-0.0, "0.00"},
      {-0.004, "0.00"},
      {-0.005, "-0.01"},
      {-1e-300, "0.00"},
      {0.125, "0.12"},
      {0.375, "0.38"},
      {-0.125, "-0.12"},
      {2.675, "2.67"},
      {1.005, "1.00"},
      {1.015, "1.01"},
      {0.995, "0.99"},
      {99.995, "100.00"},
      {49.6, "49.60"},
      {100.0, "100.00"},
      {1234.5, "1234.50"},
      {-0.12, "-0.12"},
      {1e15, "1000000000000000.00"},
      {4503599627370495.5, "4503599627370495.50"},
      {9007199254740993.0, "9007199254740992.00"},
      {1.8446744073709552e19, "18446744073709551616.00"},
      {std::numeric_limits<double>::denorm_min(), "0.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Formatted(c.value), c.text) << std::hexfloat << c.value;
  }
}

// Ties of half a hundredth that binary holds exactly (k/8) and the decimal
// ties x.xx5 that it does not, each with its neighbours one ulp away.
TEST(FormatFixed2Test, MatchesPrintfAtAndAroundTies) {
  Comparer comparer;
  for (int k = 0; k < 800000; ++k) comparer.CheckAround(k / 8.0);
  for (int k = 0; k < 200000; ++k) comparer.CheckAround((2 * k + 1) / 200.0);
  for (int k = 0; k < 200000; ++k) comparer.CheckAround(k / 100.0);
}

TEST(FormatFixed2Test, MatchesPrintfOnIntegersAndPowersOfTwo) {
  Comparer comparer;
  for (int k = 0; k < 100000; ++k) comparer.CheckAround(k);
  for (int e = -1074; e <= 1023; ++e) comparer.CheckAround(std::ldexp(1.0, e));
  for (int e = -1074; e <= 1023; ++e) {
    comparer.CheckAround(std::ldexp(1.0, e) * 3.0);
  }
  comparer.Check(std::numeric_limits<double>::max());
  comparer.Check(-std::numeric_limits<double>::max());
  comparer.Check(std::numeric_limits<double>::min());
}

TEST(FormatFixed2Test, MatchesPrintfOnRandomValues) {
  Comparer comparer;
  std::mt19937_64 random(20240611);
  // Any finite double; most of these are far beyond the tables' range.
  for (int n = 0; n < 300000; ++n) {
    std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) comparer.Check(value);
  }
  // Random mantissas from 2^-70, which rounds to zero, to 2^66, beyond the
  // 64-bit integers.
  std::uniform_int_distribution<int> binaryExponent(-70, 66);
  for (int n = 0; n < 2000000; ++n) {
    const double mantissa = 1.0 + static_cast<double>(random() >> 12) * 0x1p-52;
    const double value = std::ldexp(mantissa, binaryExponent(random));
    comparer.Check((n & 1) != 0 ? value : -value);
  }
  // The magnitudes the tables hold, from traces to totals and beyond.
  std::uniform_real_distribution<double> exponent(-12.0, 22.0);
  for (int n = 0; n < 3000000; ++n) {
    const double value = std::pow(10.0, exponent(random));
    comparer.Check((n & 1) != 0 ? value : -value);
  }
  // Weight percentages with two to four decimals, as analyses are given.
  std::uniform_int_distribution<int> tenThousandths(0, 1000000);
  for (int n = 0; n < 1000000; ++n) {
    comparer.CheckAround(tenThousandths(random) / 10000.0);
  }
}

// Values below 100 are rounded by one multiplication where its product
// lies well clear of a tie, and exactly otherwise: on either side of where
// one gives way to the other, from a quarter of a hundredth to within a
// hair of a tie, and over the whole range the tables print, the text must
// be printf's.
TEST(FormatFixed2Test, MatchesPrintfBelowAHundredOnEitherSideOfQuickRounding) {
  Comparer comparer;
  const double offsets[] = {0.25, 0.48, 0.489999, 0.49, 0.490001, 0.4999};
  for (int k = 0; k <= 10000; ++k) {
    for (double offset : offsets) {
      comparer.CheckAround((k + offset) / 100);
      comparer.CheckAround((k - offset) / 100);
    }
  }
  std::mt19937_64 random(20270104);
  std::uniform_real_distribution<double> belowAHundred(-100.0, 100.0);
  for (int n = 0; n < 10000000; ++n) comparer.Check(belowAHundred(random));
}

// The value that the table's text of value reads back as.
double ReadBack(double value) {
  char text[kMaxFixed2Chars];
  double read = 0;
  std::from_chars(text, FormatFixed2(value, text), read);
  return read;
}

// TableValue gives, bit for bit, what the table's text reads back as: at and
// around ties, on powers of two, around the largest value it divides, at
// random magnitudes, and for values that are not finite.
TEST(TableValueTest, IsWhatTheTableTextReadsBackAs) {
  long mismatches = 0;
  const auto check = [&mismatches](double value) {
    for (double v : {std::nextafter(value, -INFINITY), value,
                     std::nextafter(value, INFINITY)}) {
      for (double signed_value : {v, -v}) {
        const auto got = std::bit_cast<std::uint64_t>(TableValue(signed_value));
        const auto want = std::bit_cast<std::uint64_t>(ReadBack(signed_value));
        if (got != want && ++mismatches <= 10) {
          ADD_FAILURE() << std::hexfloat << signed_value;
        }
      }
    }
  };
  for (int k = 0; k < 200000; ++k) {
    check(k / 8.0);
    check((2 * k + 1) / 200.0);
    check(k / 100.0);
  }
  for (int e = -1074; e <= 1023; ++e) check(std::ldexp(1.0, e));
  for (double large : {1e13, 9e15, 0x1p52, 0x1p53}) check(large);
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> exponent(-12.0, 16.0);
  for (int n = 0; n < 1000000; ++n) check(std::pow(10.0, exponent(random)));
  check(0.0);
  check(std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(TableValue(INFINITY), INFINITY);
  EXPECT_EQ(TableValue(-INFINITY), -INFINITY);
  EXPECT_TRUE(std::isnan(TableValue(NAN)));
  EXPECT_EQ(mismatches, 0);
}

TEST(FormatFixed2Test, NonFiniteValuesDoNotCrash) {
  EXPECT_EQ(Formatted(INFINITY), "inf");
  EXPECT_EQ(Formatted(-INFINITY), "-inf");
  EXPECT_NE(Formatted(std::nan("")).find("nan"), std::string::npos);
}

// A stream's locale and formatting state must not reach the tables: the
// point stays a point and no digits are grouped.
TEST(WriteFixed2Test, IgnoresLocaleAndStreamState) {
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '\''; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::ostringstream out;
  out.imbue(std::locale(std::locale::classic(), new CommaPoint));
  out.setf(std::ios::scientific | std::ios::showpos);
  out.precision(9);
  out.width(20);
  WriteFixed2(out, 12345.678);
  out.put(' ');
  WriteFixed2(out, -0.0);
  EXPECT_EQ(out.str(), "12345.68 0.00");
}

}  // namespace

// The ratios' three decimals are printf's "%.3f" to the byte: at the ties
// that binary holds exactly (k/16) and the decimal ties x.xxx5 it does not,
// over the range of molar ratios and beyond, with its signed zeros.
TEST(FormatFixed3Test, MatchesPrintf) {
  const auto check = [](double value) {
    char printed[512];
    std::snprintf(printed, sizeof printed, "%.3f", value);
    char formatted[kMaxFixed3Chars];
    const std::string ours(formatted, FormatFixed3(value, formatted));
    return ours == printed;
  };
  long mismatches = 0;
  std::mt19937_64 random(20270104);
  std::uniform_real_distribution<double> exponent(-6.0, 8.0);
  for (int n = 0; n < 200000; ++n) {
    for (const double value :
         {n / 16.0, (2 * n + 1) / 2000.0, std::pow(10.0, exponent(random)),
          -std::pow(10.0, exponent(random))}) {
      mismatches += !check(value) + !check(std::nextafter(value, 0.0)) +
                    !check(std::nextafter(value, 1e300));
    }
  }
  for (const double value :
       {0.0, -0.0, -0.0004, 1e300, -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::denorm_min()}) {
    mismatches += !check(value);
  }
  EXPECT_EQ(mismatches, 0);
}
