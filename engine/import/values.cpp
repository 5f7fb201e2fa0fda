// Value cells: the not-determined and below-detection texts, then the
// number in its plain, decimal-comma, two-value, exponent or long form.

#include "engine/import/values.h"

#include <charconv>
#include <cstddef>
#include <string>
#include <system_error>

namespace peloran_import {
namespace {

// The longest value cell of the program's own files.
constexpr std::size_t kOwnValueChars = 15;

// Texts that mean "not determined", compared in capitals.
constexpr std::array<std::string_view, 6> kNotDeterminedTexts = {
    "NA", "N.A.", "N.D.", "ND", "-", "\"\""};
// Texts that mean "below detection", compared in capitals.
constexpr std::array<std::string_view, 2> kBelowDetectionTexts = {"BDL",
                                                                  "B.D.L."};

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

template <std::size_t N>
bool OneOf(std::string_view text, const std::array<std::string_view, N>& list) {
  for (std::string_view s : list) {
    if (EqualsUpper(text, s)) return true;
  }
  return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads text whole as a decimal number: an optional minus, digits with at
// most one decimal mark (a point, or a comma when decimalComma), at least
// one digit, and an optional exponent.  False for anything else.
bool ReadNumber(std::string_view text, bool decimalComma, double& value,
                unsigned& forms) {
  std::string copy;  // the text with a decimal comma made a point
  std::string_view number = text;
  if (decimalComma && text.find(',') != std::string_view::npos) {
    copy.assign(text);
    for (char& c : copy) {
      if (c == ',') c = '.';
    }
    number = copy;
    forms |= kDecimalComma;
  }
  // from_chars takes "inf", "nan" and hexadecimal forms too; only digits,
  // one point, a sign in front and an exponent are numbers here.
  std::size_t i = number.empty() || number[0] != '-' ? 0 : 1;
  int digits = 0;
  int points = 0;
  for (; i < number.size(); ++i) {
    const char c = number[i];
    if (IsDigit(c)) {
      ++digits;
    } else if (c == '.' && ++points == 1) {
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < number.size()) {
    if (number[i] != 'e' && number[i] != 'E') return false;
    std::size_t j = i + 1;
    if (j < number.size() && (number[j] == '-' || number[j] == '+')) ++j;
    if (j == number.size()) return false;
    for (; j < number.size(); ++j) {
      if (!IsDigit(number[j])) return false;
    }
    forms |= kExponent;
  }
  const char* begin = number.data();
  const char* end = begin + number.size();
  const std::from_chars_result r = std::from_chars(begin, end, value);
  // A number beyond the range of a double is no value of an analysis.
  if (r.ec != std::errc() || r.ptr != end) return false;
  if (number.size() > kOwnValueChars) forms |= kLongNumber;
  return true;
}

}  // namespace

CellValue ReadCell(std::string_view text, bool decimalComma) {
  CellValue cell;
  text = Trim(text);
  if (text.empty()) return cell;
  if (OneOf(text, kNotDeterminedTexts)) {
    cell.kind = CellKind::kNotDetermined;
    return cell;
  }
  if (OneOf(text, kBelowDetectionTexts)) {
    cell.kind = CellKind::kBelowDetection;
    return cell;
  }
  // "<0.01": below a detection limit, which must itself be a number.
  if (text.front() == '<') {
    const std::string_view limit = Trim(text.substr(1));
    double ignored;
    unsigned forms = 0;
    cell.kind = ReadNumber(limit, decimalComma, ignored, forms)
                    ? CellKind::kBelowDetection
                    : CellKind::kInvalid;
    return cell;
  }
  // "x\y": two determinations in one cell; the first is the value.
  const std::size_t backslash = text.find('\\');
  if (backslash != std::string_view::npos) {
    cell.forms |= kTwoValues;
    text = Trim(text.substr(0, backslash));
  }
  double value = 0.0;
  if (!ReadNumber(text, decimalComma, value, cell.forms)) {
    cell.kind = CellKind::kInvalid;
    cell.forms = 0;
    return cell;
  }
  if (value < 0) {
    cell.kind = CellKind::kNegative;
    return cell;
  }
  cell.kind = CellKind::kNumber;
  cell.value = value;
  return cell;
}

void ValueCounts::Add(const CellValue& cell) {
  switch (cell.kind) {
    case CellKind::kEmpty:
      ++empty;
      break;
    case CellKind::kNumber:
      ++numbers;
      break;
    case CellKind::kNotDetermined:
      ++notDetermined;
      break;
    case CellKind::kBelowDetection:
      ++belowDetection;
      break;
    case CellKind::kNegative:
      ++negative;
      break;
    case CellKind::kInvalid:
      ++invalid;
      break;
  }
  if (cell.forms & kTwoValues) ++twoValues;
  if (cell.forms & kDecimalComma) ++decimalComma;
  if (cell.forms & kExponent) ++exponent;
  if (cell.forms & kLongNumber) ++longNumber;
}

void ValueCounts::Add(const ValueCounts& o) {
  empty += o.empty;
  numbers += o.numbers;
  notDetermined += o.notDetermined;
  belowDetection += o.belowDetection;
  negative += o.negative;
  invalid += o.invalid;
  twoValues += o.twoValues;
  decimalComma += o.decimalComma;
  exponent += o.exponent;
  longNumber += o.longNumber;
}

}  // namespace peloran_import
