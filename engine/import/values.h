// The values of database exports and spreadsheets: numbers in any of the
// forms they use, and the texts that stand for "not determined" or "below
// detection".  Each cell is judged on its own, so a caller can read a single
// cell as well as a whole file.
#ifndef PELORAN_ENGINE_IMPORT_VALUES_H_
#define PELORAN_ENGINE_IMPORT_VALUES_H_

#include <array>
#include <cstddef>
#include <string_view>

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
};

// Reads the text of one cell.  Spaces around the text do not matter.  A
// decimal comma is accepted only when decimalComma is true (semicolon-
// delimited files); a number of any length and with an exponent is read, to
// the nearest double.
CellValue ReadCell(std::string_view text, bool decimalComma);

// Reads text when it is a plain decimal of at most 15 characters (digits
// with at most one point, at least one digit), the form of nearly every
// value, with value its nearest double; false, value unchanged, for any
// other text, which ReadCell then judges.
inline bool ReadPlainDecimal(std::string_view text, double& value) {
  // 15 digits are below 2^53 and so are their powers of ten: the quotient
  // of two exact doubles is rounded once, as the library rounds the text.
  static constexpr double kPowersOfTen[16] = {1e0,  1e1,  1e2,  1e3, 1e4,  1e5,
                                              1e6,  1e7,  1e8,  1e9, 1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15};
  constexpr std::size_t kMaxChars = 15;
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
  value = static_cast<double>(digits) / kPowersOfTen[decimals];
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
