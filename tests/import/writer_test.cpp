// The own-format writer: values in at most 15 characters with as many
// digits as fit, and rows that the menu's reader takes.

#include "engine/import/writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace peloran_import {
namespace {

TEST(FormatValueCell, MostDigitsThatFit) {
  static const struct {
    double value;
    const char* text;
    bool exact;
  } cases[] = {
      {0, "", true},
      {52.1, "52.1", true},
      {100, "100", true},
      {0.5, "0.5", true},
      {46.9297535778799, "46.92975357788", false},
      {2.15126076451432E-02, "0.0215126076451", false},
      {0.1 + 0.2, "0.3", false},
      {123456789012345, "123456789012345", true},
      {127251575540793.75, "127251575540794", false},
      {999999999999999.9, "", false},
      {99.99999999999999, "100", false},
      {1e-20, "0", false},
      {1e15, "", false},
      {-1, "", false},
  };
  for (const auto& c : cases) {
    bool exact;
    EXPECT_EQ(FormatValueCell(c.value, exact), c.text) << c.value;
    EXPECT_EQ(exact, c.exact) << c.value;
  }
}

// Every text fits the menu's value cell, is a plain decimal, and is the
// closest the 15 characters allow.
TEST(FormatValueCell, RandomValuesFitAndRoundTrip) {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> exponent(-8, 15);
  for (int i = 0; i < 100000; ++i) {
    const double value = std::pow(10.0, exponent(random));
    bool exact;
    const std::string text = FormatValueCell(value, exact);
    ASSERT_LE(text.size(), 15u) << value;
    ASSERT_EQ(text.find_first_not_of("0123456789."), std::string::npos);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(exact, back == value);
    // Rounded to the last place that 15 characters hold beside the whole
    // part and the point.
    const std::size_t point = text.find('.');
    const int whole = int(point == std::string::npos ? text.size() : point);
    const int places = std::max(0, 15 - whole - 1);
    // The text itself reads back to the nearest double, a few units of
    // the last bit of value away.
    const double bitsOff = 4 * value * std::numeric_limits<double>::epsilon();
    ASSERT_LE(std::fabs(back - value), 0.5 * std::pow(10.0, -places) + bitsOff)
        << value << " " << text;
  }
}

// The cell as the standard library's exact formatters make it: the
// shortest fixed text that reads back as value when it fits, otherwise
// value rounded half to even to the most decimals that fit, without
// trailing zeros.
std::string LibraryCell(double value) {
  if (!(value > 0) || value >= 1e15) return "";
  char text[400];
  auto r =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  std::size_t length = static_cast<std::size_t>(r.ptr - text);
  if (length <= 15) return std::string(text, length);
  const int whole =
      value < 1 ? 1 : static_cast<int>(std::floor(std::log10(value))) + 1;
  for (int decimals = std::max(0, 15 - whole - 1); decimals >= 0; --decimals) {
    r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                      decimals);
    length = static_cast<std::size_t>(r.ptr - text);
    if (length <= 15) break;
  }
  if (length > 15) return "";
  std::string cell(text, length);
  if (cell.find('.') != std::string::npos) {
    while (cell.back() == '0') cell.pop_back();
    if (cell.back() == '.') cell.pop_back();
  }
  return cell;
}

// The cells agree with the library's formatters digit for digit: values
// read from short decimals, scaled from ppm, split iron, exact binary
// halves at the last decimal that fits, and the neighbours of every power
// of ten.
TEST(FormatValueCell, SameDigitsAsTheLibrary) {
  std::vector<double> values;
  std::mt19937_64 random(7);
  std::uniform_int_distribution<long> mantissa(1, 99999999);
  std::uniform_int_distribution<int> places(0, 9);
  std::uniform_real_distribution<double> exponent(-16, 15.2);
  for (int i = 0; i < 200000; ++i) {
    const double decimal =
        static_cast<double>(mantissa(random)) / std::pow(10.0, places(random));
    values.push_back(decimal);
    values.push_back(decimal * 1.3508 / 10000);  // Zr ppm as ZrO2 wt %
    values.push_back(decimal * 0.8998);          // FeO of an Fe2O3 total
    values.push_back(std::pow(10.0, exponent(random)));
  }
  for (int bits = 1; bits <= 16; ++bits) {
    for (int whole = 0; whole <= 14; ++whole) {
      values.push_back(std::pow(10.0, whole) + std::ldexp(1.0, -bits));
      values.push_back(std::pow(10.0, whole) + 3 * std::ldexp(1.0, -bits));
    }
  }
  for (int power = -13; power <= 15; ++power) {
    double value = std::pow(10.0, power);
    for (int step = 0; step < 4; ++step) value = std::nextafter(value, 0.0);
    for (int step = 0; step < 8; ++step) {
      values.push_back(value);
      value = std::nextafter(value, 1e300);
    }
  }
  for (const double value : values) {
    bool exact;
    const std::string text = FormatValueCell(value, exact);
    ASSERT_EQ(text, LibraryCell(value)) << std::hexfloat << value;
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(exact, !text.empty() && back == value) << value;
  }
}

// A value without a cell the menu reads makes the row unwritten, never a
// row with an empty cell.
TEST(WriteOwnRow, ValueWithoutCellIsNotWritten) {
  for (const double value :
       {1e15, 1e20, std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), -1.0}) {
    SCOPED_TRACE(value);
    EXPECT_FALSE(FitsValueCell(value));
    std::ostringstream out;
    SOxidepc ox{};
    ox.named.SiO2 = 50;
    ox.named.K2O = value;
    EXPECT_EQ(WriteOwnRow(out, "a", ox), -1);
    EXPECT_EQ(out.str(), "");
  }
  for (const double value : {0.0, 1e-300, 100.0, 999999999999999.0}) {
    EXPECT_TRUE(FitsValueCell(value)) << value;
  }
}

// A name of any length stays on its row: a long one goes out apart from
// its cells, its tabs and line breaks made spaces as in a short one.
TEST(WriteOwnRow, NamesOfAnyLengthOnOneLine) {
  for (const std::size_t length : {1u, 255u, 256u, 257u, 5000u}) {
    SCOPED_TRACE(length);
    std::string name(length, 'x');
    name[0] = '\t';
    name[length / 2] = '\r';
    std::string expected = name;
    std::replace_if(
        expected.begin(), expected.end(),
        [](char c) { return c == '\t' || c == '\r'; }, ' ');
    SOxidepc ox{};
    ox.named.SiO2 = 50.25;
    std::ostringstream out;
    EXPECT_EQ(WriteOwnRow(out, name, ox), 0);
    EXPECT_EQ(out.str(), expected + "\t50.25" + std::string(25, '\t') + "\n");
  }
}

TEST(WriteOwnRow, HeaderAndRow) {
  std::ostringstream out;
  WriteOwnHeader(out);
  SOxidepc ox{};
  ox.named.SiO2 = 46.9297535778799;
  ox.named.FeO = 8.5;
  ox.named.S = 0.02;
  EXPECT_EQ(WriteOwnRow(out, "a\tb\nc", ox), 1);
  EXPECT_EQ(out.str(),
            "Name\tSiO2\tTiO2\tAl2O3\tFe2O3\tFeO\tMnO\tMgO\tCaO\tNa2O\tK2O\t"
            "P2O5\tH2O+\tH2O-\tCO2\tOther\tZrO2\tCr2O3\tV2O3\tNiO\tCoO\tBaO\t"
            "SrO\tRb2O\tF\tCl\tS\n"
            "a b c\t46.92975357788\t\t\t\t8.5\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
            "\t\t\t\t\t0.02\n");
}

}  // namespace
}  // namespace peloran_import
