// Value cells: the not-determined and below-detection texts, then the
// number in its plain, decimal-comma, two-value, exponent or long form.

#include "engine/import/values.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <system_error>

#include "engine/ascii_case.h"
#include "engine/import/fill_rule.h"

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

template <std::size_t N>
bool OneOf(std::string_view text, const std::array<std::string_view, N>& list) {
  for (std::string_view s : list) {
    if (EqualsIgnoringCase(text, s)) return true;
  }
  return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of at most this many decimal digits is below 2^53, so it is an
// exact double, and so is every power of ten it may be divided by: their
// quotient is then rounded once, as the library would round the text.
constexpr int kMaxExactDigits = 15;
constexpr double kExactPowersOfTen[kMaxExactDigits + 1] = {
    1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// True when text, a number beyond the range of a double, is too large
// rather than too small: the power of ten of its first significant digit,
// its exponent added, is above 0.
bool OverflowsDouble(std::string_view text) {
  // An exponent this large says all there is to say.
  constexpr std::int64_t kExponentCap = std::int64_t{1} << 40;
  std::int64_t wholeDigits = 0;
  std::int64_t zerosAfterMark = 0;
  bool significant = false;
  bool afterMark = false;
  std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    const char c = text[i];
    if (!IsDigit(c)) {
      afterMark = true;
    } else if (!afterMark) {
      significant = significant || c != '0';
      wholeDigits += significant;
    } else if (!significant) {
      significant = c != '0';
      zerosAfterMark += !significant;
    }
  }
  std::int64_t exponent = 0;
  bool negativeExponent = false;
  if (i < text.size()) ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negativeExponent = text[i++] == '-';
  }
  for (; i < text.size() && exponent < kExponentCap; ++i) {
    exponent = exponent * 10 + (text[i] - '0');
  }
  const std::int64_t order =
      wholeDigits > 0 ? wholeDigits - 1 : -(zerosAfterMark + 1);
  return order + (negativeExponent ? -exponent : exponent) > 0;
}

// Reads text whole as a decimal number: an optional minus, digits with at
// most one decimal mark (a point, or a comma when decimalComma), at least
// one digit, and an optional exponent.  False for anything else.
bool ReadNumber(std::string_view text, bool decimalComma, double& value,
                unsigned& forms) {
  const char mark = decimalComma ? ',' : '.';
  const bool negative = !text.empty() && text[0] == '-';
  std::size_t i = negative ? 1 : 0;
  std::uint64_t digits = 0;  // wraps beyond 19 digits, and is then unused
  int count = 0;
  int decimals = 0;
  int marks = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      digits = digits * 10 + static_cast<unsigned>(c - '0');
      ++count;
      decimals += marks;
    } else if ((c == mark || c == '.') && ++marks == 1) {
      if (c == ',') forms |= kDecimalComma;
    } else {
      break;
    }
  }
  if (count == 0) return false;
  const bool exponent = i < text.size();
  if (exponent) {
    if (text[i] != 'e' && text[i] != 'E') return false;
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    if (j == text.size()) return false;
    for (; j < text.size(); ++j) {
      if (!IsDigit(text[j])) return false;
    }
    forms |= kExponent;
  }
  if (text.size() > kOwnValueChars) forms |= kLongNumber;
  if (!exponent && count <= kMaxExactDigits) {
    value = static_cast<double>(digits) / kExactPowersOfTen[decimals];
    if (negative) value = -value;
    return true;
  }
  // Long numbers and exponents go to the library, with a point for a
  // decimal comma.
  std::string copy(text);
  for (char& c : copy) {
    if (c == ',') c = '.';
  }
  const char* begin = copy.data();
  const char* end = begin + copy.size();
  const std::from_chars_result r = std::from_chars(begin, end, value);
  if (r.ptr != end) return false;
  // Beyond the range of a double: infinite, for the reader to refuse, or
  // below any detection limit, 0.
  if (r.ec == std::errc::result_out_of_range) {
    value = OverflowsDouble(text) ? HUGE_VAL : 0.0;
    if (negative) value = -value;
    return true;
  }
  return r.ec == std::errc();
}

}  // namespace

CellValue ReadCell(std::string_view text, bool decimalComma) {
  CellValue cell;
  text = Trim(text);
  if (text.empty()) return cell;
  // 1. A number, nearly every cell.
  double value = 0.0;
  if (ReadNumber(text, decimalComma, value, cell.forms)) {
    cell.kind = value < 0 ? CellKind::kNegative : CellKind::kNumber;
    cell.value = value < 0 ? 0.0 : value;
    cell.limit = value < 0 ? -value : 0.0;
    return cell;
  }
  cell.forms = 0;
  // 2. The texts of values not determined or below detection.
  if (OneOf(text, kNotDeterminedTexts)) {
    cell.kind = CellKind::kNotDetermined;
    return cell;
  }
  if (OneOf(text, kBelowDetectionTexts)) {
    cell.kind = CellKind::kBelowDetection;
    return cell;
  }
  // 3. "<0.01": below a detection limit, which must itself be a number.
  if (text.front() == '<') {
    unsigned forms = 0;
    const bool limited =
        ReadNumber(Trim(text.substr(1)), decimalComma, value, forms);
    cell.kind = limited ? CellKind::kBelowDetection : CellKind::kInvalid;
    cell.limit = limited && value > 0 ? value : 0.0;
    return cell;
  }
  // 4. "x\y": two determinations in one cell; the first is the value.
  const std::size_t backslash = text.find('\\');
  if (backslash != std::string_view::npos &&
      ReadNumber(Trim(text.substr(0, backslash)), decimalComma, value,
                 cell.forms)) {
    cell.forms |= kTwoValues;
    cell.kind = value < 0 ? CellKind::kNegative : CellKind::kNumber;
    cell.value = value < 0 ? 0.0 : value;
    cell.limit = value < 0 ? -value : 0.0;
    return cell;
  }
  cell.forms = 0;
  cell.kind = CellKind::kInvalid;
  return cell;
}

double ValueBelowDetection(double limit, BelowDetection policy) {
  if (!(limit > 0 && limit <= kMostWeightPercent)) return 0.0;
  switch (policy) {
    case BelowDetection::kHalf:
      return limit / 2;
    case BelowDetection::kSqrt2:
      return limit / std::numbers::sqrt2;
    case BelowDetection::kZero:
    case BelowDetection::kMissing:
      break;
  }
  return 0.0;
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
