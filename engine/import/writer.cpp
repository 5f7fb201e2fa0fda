// The program's own tab-delimited file.  A value cell is found in two
// steps, as its comment in writer.h gives them: (1) the shortest text that
// reads back as the value, when it fits; (2) otherwise the value rounded,
// half to even on its exact binary value, to the most decimals that fit.
// Both are worked out on the value's digits as one integer with a count of
// decimals, in the arithmetic of doubles, which is exact here: every value
// below 10^15 scaled by a power of ten up to 10^14 stays below 2^53, where
// the integers and the powers of ten are exact, a quotient of the two is
// the double that the decimal text reads back as, and fma gives the exact
// product.  Each row is composed once and handed to the stream in one
// write.

#include "engine/import/writer.h"

#include <cmath>
#include <cstdint>

namespace peloran_import {
namespace {

// The smallest value that has more than 15 digits before the point.
constexpr double kTooLarge = 1e15;

// The most decimals that a cell holds: "0." and 13 digits.
constexpr int kMostDecimals = kMaxValueChars - 2;

// The powers of ten of the decimals of a cell, exact as doubles.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};

// Values this close to a power of ten, relatively, have their whole digits
// counted by the logarithm, as they always were: its rounding decides.
constexpr double kNearPowerOfTen = 1e-12;

// The text of digits / 10^decimals in fixed notation ("0.05", "12",
// "3.250") in text; its length.
int FixedText(std::uint64_t digits, int decimals, char* text) {
  char reversed[24];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  } while (digits != 0);
  // At least one digit before the point.
  while (count < decimals + 1) reversed[count++] = '0';
  int length = 0;
  for (int i = count - 1; i >= 0; --i) {
    if (i == decimals - 1) text[length++] = '.';
    text[length++] = reversed[i];
  }
  return length;
}

// The length of FixedText(digits, decimals) without writing it.
int FixedLength(std::uint64_t digits, int decimals) {
  int count = 1;
  for (std::uint64_t rest = digits / 10; rest != 0; rest /= 10) ++count;
  if (count < decimals + 1) count = decimals + 1;
  return count + (decimals > 0 ? 1 : 0);
}

// True when the decimal digits / 10^decimals reads back as value.
bool ReadsBackAs(std::uint64_t digits, int decimals, double value) {
  return static_cast<double>(digits) / kPowersOfTen[decimals] == value;
}

// Step 1: the fewest decimals whose text reads back as value and fits,
// which is the shortest text that reads back as value (below 16
// significant digits a value has one such text of each length at most).
// False when none fits.
bool ShortestDigits(double value, std::uint64_t& digits, int& decimals) {
  for (int d = 0; d <= kMostDecimals; ++d) {
    // The product is within a few hundredths of the digits sought, if
    // there are any at these decimals: the nearest integer is they.
    const double scaled = std::nearbyint(value * kPowersOfTen[d]);
    if (scaled >= kTooLarge) return false;  // 16 digits
    const auto candidate = static_cast<std::uint64_t>(scaled);
    if (FixedLength(candidate, d) > kMaxValueChars) return false;
    if (candidate != 0 && ReadsBackAs(candidate, d, value)) {
      digits = candidate;
      decimals = d;
      return true;
    }
  }
  return false;
}

// value * 10^decimals rounded half to even on the exact product.
std::uint64_t RoundedDigits(double value, int decimals) {
  const double power = kPowersOfTen[decimals];
  const double product = value * power;
  const double error = std::fma(value, power, -product);
  const double nearest = std::nearbyint(product);
  const double fraction = product - nearest;  // exact, within 1/2
  double rounded = nearest;
  if (fraction == 0.5 && error > 0) rounded += 1;
  if (fraction == -0.5 && error < 0) rounded -= 1;
  return static_cast<std::uint64_t>(rounded);
}

// The digits before the point of value (0 < value < 10^15), 1 below 1, as
// the floor of the logarithm gives them.
int WholeDigits(double value) {
  if (value < 1) return 1;
  for (int digits = 1; digits < kMaxValueChars; ++digits) {
    const double power = kPowersOfTen[digits];
    if (value < power * (1 - kNearPowerOfTen)) return digits;
    if (value < power * (1 + kNearPowerOfTen)) break;
  }
  return static_cast<int>(std::floor(std::log10(value))) + 1;
}

// Step 2: value rounded to as many decimals as fit beside the whole part
// and the point (fewer when rounding adds a digit), without trailing
// zeros; false when even the whole number needs a 16th digit.
bool RoundedToFit(double value, std::uint64_t& digits, int& decimals) {
  const int wholeDigits = WholeDigits(value);
  // From 15 whole digits on there is no room for the point.
  int d =
      wholeDigits + 1 < kMaxValueChars ? kMaxValueChars - wholeDigits - 1 : 0;
  std::uint64_t rounded = RoundedDigits(value, d);
  while (FixedLength(rounded, d) > kMaxValueChars && d > 0) {
    --d;
    rounded = RoundedDigits(value, d);
  }
  if (FixedLength(rounded, d) > kMaxValueChars) return false;
  while (d > 0 && rounded % 10 == 0) {
    rounded /= 10;
    --d;
  }
  digits = rounded;
  decimals = d;
  return true;
}

// The cell of value in text (room for kMaxValueChars); its length, or -1
// when value has no cell.  exact as for FormatValueCell.
int ValueCellText(double value, bool& exact, char* text) {
  exact = true;
  if (!(value > 0)) {
    exact = value == 0;
    return value == 0 ? 0 : -1;
  }
  if (value >= kTooLarge) {
    exact = false;
    return -1;
  }
  std::uint64_t digits = 0;
  int decimals = 0;
  if (!ShortestDigits(value, digits, decimals)) {
    if (!RoundedToFit(value, digits, decimals)) {
      exact = false;
      return -1;
    }
    exact = ReadsBackAs(digits, decimals, value);
  }
  return FixedText(digits, decimals, text);
}

// The own file's header labels, tab-delimited after "Name", with the line
// end.
std::string HeaderLine() {
  std::string line = "Name";
  for (int i = 0; i < numAnalysedFields; ++i) {
    line += '\t';
    line += oNames[i].name;
  }
  line += '\n';
  return line;
}

// True for the characters of a name that would break the row.
bool BreaksRow(char c) { return c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string FormatValueCell(double value, bool& exact) {
  char text[kMaxValueChars];
  const int length = ValueCellText(value, exact, text);
  return length > 0 ? std::string(text, static_cast<std::size_t>(length))
                    : std::string();
}

void WriteOwnHeader(std::ostream& out) {
  const std::string line = HeaderLine();
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

bool FitsValueCell(double value) {
  bool exact;
  char text[kMaxValueChars];
  return ValueCellText(value, exact, text) >= 0;
}

int WriteOwnRow(std::ostream& out, std::string_view name, const SOxidepc& ox) {
  // A tab and a cell of each field, with the line end.
  char cells[numAnalysedFields * (kMaxValueChars + 1) + 1];
  int length = 0;
  int inexact = 0;
  for (int i = 0; i < numAnalysedFields; ++i) {
    cells[length++] = '\t';
    bool exact;
    const int cell = ValueCellText(ox.wt[i], exact, cells + length);
    if (cell < 0) return -1;
    length += cell;
    if (!exact) ++inexact;
  }
  cells[length++] = '\n';
  // The name goes out in its runs between the characters that become
  // spaces: nearly always one run.
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!BreaksRow(name[i])) continue;
    out.write(name.data() + start, static_cast<std::streamsize>(i - start));
    out.put(' ');
    start = i + 1;
  }
  out.write(name.data() + start,
            static_cast<std::streamsize>(name.size() - start));
  out.write(cells, length);
  return inexact;
}

}  // namespace peloran_import
