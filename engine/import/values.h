// The values of database exports and spreadsheets: numbers in any of the
// forms they use, and the texts that stand for "not determined" or "below
// detection".  Each cell is judged on its own, so a caller can read a single
// cell as well as a whole file.
#ifndef PELORAN_ENGINE_IMPORT_VALUES_H_
#define PELORAN_ENGINE_IMPORT_VALUES_H_

#include <array>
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
