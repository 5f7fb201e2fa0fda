// Value cells of database exports and spreadsheets, one case a row.

#include "engine/import/values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace peloran_import {
namespace {

TEST(ReadCell, Kinds) {
  static const struct {
    const char* text;
    bool decimalComma;
    CellKind kind;
    double value;
    unsigned forms;
  } cases[] = {
      {"", false, CellKind::kEmpty, 0, 0},
      {"   ", false, CellKind::kEmpty, 0, 0},
      {"52.1", false, CellKind::kNumber, 52.1, 0},
      {" 52.1 ", false, CellKind::kNumber, 52.1, 0},
      {"52", false, CellKind::kNumber, 52, 0},
      {".5", false, CellKind::kNumber, 0.5, 0},
      {"0", false, CellKind::kNumber, 0, 0},
      {"NA", false, CellKind::kNotDetermined, 0, 0},
      {"n.a.", false, CellKind::kNotDetermined, 0, 0},
      {"n.d.", false, CellKind::kNotDetermined, 0, 0},
      {"ND", false, CellKind::kNotDetermined, 0, 0},
      {"-", false, CellKind::kNotDetermined, 0, 0},
      {"\"\"", false, CellKind::kNotDetermined, 0, 0},
      {"bdl", false, CellKind::kBelowDetection, 0, 0},
      {"B.D.L.", false, CellKind::kBelowDetection, 0, 0},
      {"<0.01", false, CellKind::kBelowDetection, 0, 0},
      {"< 0.01", false, CellKind::kBelowDetection, 0, 0},
      {"<0,01", true, CellKind::kBelowDetection, 0, 0},
      {"-1", false, CellKind::kNegative, 0, 0},
      {"-0.05", false, CellKind::kNegative, 0, 0},
      {"-999", false, CellKind::kNegative, 0, 0},
      {"0.52\\0.55", false, CellKind::kNumber, 0.52, kTwoValues},
      {"43,95", true, CellKind::kNumber, 43.95, kDecimalComma},
      {"1.2e-3", false, CellKind::kNumber, 1.2e-3, kExponent},
      {"2.15126076451432E-02", false, CellKind::kNumber, 2.15126076451432E-02,
       kExponent | kLongNumber},
      {"1,2e-1", true, CellKind::kNumber, 0.12, kDecimalComma | kExponent},
      {"46.9297535778799", false, CellKind::kNumber, 46.9297535778799,
       kLongNumber},
      {"12.345678901234567890", false, CellKind::kNumber, 12.345678901234567890,
       kLongNumber},
  };
  for (const auto& c : cases) {
    const CellValue v = ReadCell(c.text, c.decimalComma);
    EXPECT_EQ(v.kind, c.kind) << c.text;
    EXPECT_EQ(v.value, c.value) << c.text;
    EXPECT_EQ(v.forms, c.forms) << c.text;
  }
}

TEST(ReadCell, DataErrors) {
  static const struct {
    const char* text;
    bool decimalComma;
  } cases[] = {
      {"43,95", false}, {"52.1.2", false}, {"abc", false}, {"1e", false},
      {"1e+", false},   {"inf", false},    {"nan", false}, {"0x10", false},
      {"+5", false},    {"5 %", false},    {"<", false},   {"<abc", false},
      {"1,2,3", true},  {"1.234,5", true}, {"..", false},  {"\\5", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadCell(c.text, c.decimalComma).kind, CellKind::kInvalid)
        << c.text;
  }
}

// A number beyond the range of a double is infinite when too large, for the
// reader to refuse, and 0 when too small: below any detection limit.  The
// power of ten of the first significant digit decides, not the exponent
// alone.
TEST(ReadCell, NumbersBeyondTheRangeOfADouble) {
  static const struct {
    const char* text;
    bool infinite;
  } cases[] = {
      {"1e999", true},
      {"1E400", true},
      {"0.0001e320", true},
      {"1e-400", false},
      {"1000e-330", false},
      {"0.000001e-320", false},
      {"1e99999999999999999999", true},
  };
  for (const auto& c : cases) {
    const CellValue v = ReadCell(c.text, false);
    EXPECT_EQ(v.kind, CellKind::kNumber) << c.text;
    EXPECT_EQ(std::isinf(v.value), c.infinite) << c.text;
    if (!c.infinite) {
      EXPECT_EQ(v.value, 0.0) << c.text;
    }
  }
  EXPECT_EQ(ReadCell("-1e999", false).kind, CellKind::kNegative);
}

TEST(ValueCounts, CountsEachKindAndForm) {
  ValueCounts counts;
  for (const char* text :
       {"", "1", "n.d.", "<0.1", "-1", "1\\2", "1e2", "1.23456789012345678"}) {
    counts.Add(ReadCell(text, false));
  }
  EXPECT_EQ(counts.empty, 1);
  EXPECT_EQ(counts.numbers, 4);
  EXPECT_EQ(counts.notDetermined, 1);
  EXPECT_EQ(counts.belowDetection, 1);
  EXPECT_EQ(counts.negative, 1);
  EXPECT_EQ(counts.twoValues, 1);
  EXPECT_EQ(counts.exponent, 1);
  EXPECT_EQ(counts.longNumber, 1);
}

}  // namespace
}  // namespace peloran_import

namespace peloran_import {
namespace {

// The word reader and the byte reader of plain decimals agree on every
// text of 1 to 7 characters over digits, points and a few other bytes,
// and both agree with the general reader where they accept.
TEST(ReadShortDecimal, AgreesWithTheByteReader) {
  const char kBytes[] = "0123456789..5e- ,";
  std::mt19937 random(7);
  for (int i = 0; i < 200000; ++i) {
    const std::size_t length = 1 + random() % 7;
    char text[16] = {};
    for (std::size_t k = 0; k < length; ++k) {
      text[k] = kBytes[random() % (sizeof kBytes - 1)];
    }
    // The bytes after the text are whatever the buffer holds.
    for (std::size_t k = length; k < 16; ++k) text[k] = kBytes[random() % 17];
    const std::string_view view(text, length);
    double word = -1, bytes = -1;
    const bool byWord = ReadShortDecimal(text, length, word);
    ASSERT_EQ(byWord, ReadPlainDecimal(view, bytes)) << view;
    if (!byWord) continue;
    ASSERT_EQ(word, bytes) << view;
    const CellValue cell = ReadCell(view, false);
    ASSERT_EQ(cell.kind, CellKind::kNumber) << view;
    ASSERT_EQ(cell.value, word) << view;
  }
}

}  // namespace
}  // namespace peloran_import
