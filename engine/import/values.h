// The values of database exports and spreadsheets: numbers in any of the
// forms they use, and the texts that stand for "not determined" or "below
// detection".  Each cell is judged on its own, so a caller can read a single
// cell as well as a whole file.
#ifndef PELORAN_ENGINE_IMPORT_VALUES_H_
#define PELORAN_ENGINE_IMPORT_VALUES_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/cell_scanners.h"

namespace peloran_import {

// What a value cell holds.
enum class CellKind {
  kEmpty,           // nothing, or only spaces: 0
  kNumber,          // a number of zero or more
  kNotDetermined,   // "NA", "n.a.", "n.d.", "nd", "-", "\"\"": 0
  kBelowDetection,  // "bdl", "b.d.l.", "<x", "< x": 0
  kNegative,        // a negative number, below detection by convention: 0
  kInvalid          // anything else: a data error
};

// The forms of a number that the program's own files do not accept, each
// counted per column.  A number may take several.
enum NumberForm : unsigned {
  kTwoValues = 1u << 0,     // "x\y": the first is taken
  kDecimalComma = 1u << 1,  // "52,1" in a semicolon-delimited file
  kExponent = 1u << 2,      // "1.2e-3"
  kLongNumber = 1u << 3,    // more than the 15 characters of a value cell
};

// One cell read as a value.
struct CellValue {
  CellKind kind = CellKind::kEmpty;
  double value = 0.0;  // the number for kNumber, 0 for every other kind
  unsigned forms = 0;  // NumberForm bits, for kNumber and kNegative
  // The detection limit that a kBelowDetection cell ("<0.05") or a
  // kNegative one (-0.05) gives, in the column's unit; 0 for a text
  // without a number ("bdl") and for every other kind.
  double limit = 0.0;
};

// What a value below its detection limit becomes in the analysis: 0 (the
// program's old reading), half the limit, the limit over the square root
// of 2, or left out.  A cell that gives no limit is always left out.
enum class BelowDetection { kZero, kHalf, kSqrt2, kMissing };

// The value that policy gives a cell below the detection limit limit
// (weight %, 0 when the cell names none); 0 when it is left out or when
// the limit is no weight % of a rock (above 100: a "-999" for "not
// determined").
double ValueBelowDetection(double limit, BelowDetection policy);

// Reads the text of one cell.  Spaces around the text do not matter.  A
// decimal comma is accepted only when decimalComma is true (semicolon-
// delimited files); a number of any length and with an exponent is read, to
// the nearest double, one beyond its range as infinity (too large) or 0
// (too small), so that the caller can refuse the one and take the other as
// below detection.
CellValue ReadCell(std::string_view text, bool decimalComma);

// Reads text when it is a plain decimal of at most 15 characters (digits
// with at most one point, at least one digit), the form of nearly every
// value, with value its nearest double; false, value unchanged, for any
// other text, which ReadCell then judges.
inline bool ReadPlainDecimal(std::string_view text, double& value) {
  // 15 digits are below 2^53 and so are their powers of ten: the quotient
  // of two exact doubles is rounded once, as the library rounds the text.
  constexpr std::size_t kMaxChars = kMaxExactDigits;
  if (text.empty() || text.size() > kMaxChars) return false;
  unsigned long long digits = 0;
  std::size_t point = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned d = static_cast<unsigned char>(text[i]) - '0';
    if (d <= 9) {
      digits = digits * 10 + d;
    } else if (text[i] == '.' && point == text.size()) {
      point = i;
    } else {
      return false;
    }
  }
  const bool hasPoint = point != text.size();
  if (hasPoint && text.size() == 1) return false;
  const std::size_t decimals = hasPoint ? text.size() - point - 1 : 0;
  value = static_cast<double>(digits) / kExactPowersOfTen[decimals];
  return true;
}

// Reads a plain decimal of 1 to 7 characters (digits with at most one
// point, at least one digit) as one word, without a branch on its bytes:
// the lengths of values and the places of their points follow no order
// that a processor could foresee.  The 8 bytes from text must be readable.
// Same result as ReadPlainDecimal.
inline bool ReadShortDecimal(const char* text, std::size_t length,
                             double& value) {
  if constexpr (std::endian::native != std::endian::little) {
    return ReadPlainDecimal(std::string_view(text, length), value);
  }
  const int len = static_cast<int>(length);
  std::uint64_t word;
  std::memcpy(&word, text, sizeof word);
  const std::uint64_t inCell = FirstBytes(len) & kHighBits;
  // A digit's high half is 3 and its low half at most 9.
  const std::uint64_t lowHalves = word & kEachByte * 0x0F;
  const std::uint64_t notDigits =
      ((word & kEachByte * 0xF0) ^ kEachByte * 0x30) |
      ((lowHalves + kEachByte * 6) & kEachByte * 0x10);
  const std::uint64_t points = ZeroBytes(word ^ kEachByte * '.') & inCell;
  const std::uint64_t others = ~(ZeroBytes(notDigits) | points) & inCell;
  if (others != 0 || (points & (points - 1)) != 0) return false;
  const bool hasPoint = points != 0;
  if (hasPoint && len == 1) return false;
  // The digits close up over the point.
  const int point = hasPoint ? std::countr_zero(points) / 8 : len;
  const std::uint64_t digits = (lowHalves & FirstBytes(point)) |
                               (lowHalves >> 8 * point >> 8 << 8 * point);
  const int count = len - hasPoint;
  value = static_cast<double>(DigitsValue(digits & FirstBytes(count), count)) /
          kExactPowersOfTen[len - point - hasPoint];
  return true;
}

// Plain decimals up to this length are read as one word.
constexpr std::size_t kShortDecimalChars = 7;

// Reads a cell into cell as ReadCell does; true when it is a plain decimal
// (the form of nearly every value, read in one pass), false for any other
// text, which ReadCell judges.  When padded, the 8 bytes from text.data()
// are readable (as those of the importer's rows are), and a short decimal
// is read as one word.
inline bool ReadValueCell(std::string_view text, bool decimalComma,
                          CellValue& cell, bool padded) {
  const bool plain =
      padded && text.size() <= kShortDecimalChars
          ? ReadShortDecimal(text.data(), text.size(), cell.value)
          : ReadPlainDecimal(text, cell.value);
  if (!plain) {
    cell = ReadCell(text, decimalComma);
    return false;
  }
  cell.kind = CellKind::kNumber;
  cell.forms = 0;
  cell.limit = 0.0;
  return true;
}

// The counts of one column: the cells of each kind and of each form.
struct ValueCounts {
  long empty = 0;
  long numbers = 0;
  long notDetermined = 0;
  long belowDetection = 0;
  long negative = 0;
  long invalid = 0;
  long twoValues = 0;
  long decimalComma = 0;
  long exponent = 0;
  long longNumber = 0;

  // Counts one cell.
  void Add(const CellValue& cell);
  // Adds the counts of another column.
  void Add(const ValueCounts& other);
};

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_VALUES_H_
