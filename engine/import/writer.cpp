// The program's own tab-delimited file.  A value cell is the value rounded,
// half to even on its exact binary value, to as many decimals as fit in
// its 15 characters, without trailing zeros.  That is also the shortest
// text that reads back as the value whenever that text fits: two texts of
// at most 14 significant digits lie farther apart than the values that
// read back as one double, so a short text that reads back is the nearest
// one at its decimals.  The rounding works on the value's digits as one
// integer with a count of decimals, in the arithmetic of doubles, which is
// exact here: a value below 10^15 scaled by a power of ten to the decimals
// that fit stays below 10^15, where the integers and the powers of ten are
// exact, and the quotient of the two is the double that the text reads
// back as.  Each row is composed once and handed to the stream in one
// write.

#include "engine/import/writer.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace peloran_import {
namespace {

// The smallest value that has more than 15 digits before the point.
constexpr double kTooLarge = 1e15;

// The powers of ten up to 10^15, exact as doubles and as integers.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3, 1e4,  1e5,
                                   1e6,  1e7,  1e8,  1e9, 1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15};
constexpr int kLargestPower = 15;

// Adding this to a double from 0 to 2^52 and taking it away again rounds
// it to an integer, half to even.
constexpr double kRoundingShift = 0x1p52;

// Values this close to a power of ten, relatively, have their whole digits
// counted by the logarithm, as they always were: its rounding decides.
constexpr double kNearPowerOfTen = 1e-12;

// The most digits of a cell with a point, and without.
constexpr double kBelowFifteenDigits = 1e14;
constexpr double kBelowSixteenDigits = 1e15;

// The text of digits / 10^decimals in fixed notation ("0.05", "12",
// "3.25") in text; its length.
int FixedText(std::uint64_t digits, int decimals, char* text) {
  // Written from the last digit back, the point before the decimals.
  char reversed[kMaxValueChars + 1];
  int at = kMaxValueChars + 1;
  for (int i = 0; i < decimals; ++i) {
    reversed[--at] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  if (decimals > 0) reversed[--at] = '.';
  do {
    reversed[--at] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  } while (digits != 0);
  const int length = kMaxValueChars + 1 - at;
  std::memcpy(text, reversed + at, static_cast<std::size_t>(length));
  return length;
}

// True when digits / 10^decimals (decimals up to 13) has a text of at most
// kMaxValueChars characters.
bool FitsInCell(double digits, int decimals) {
  return digits < (decimals > 0 ? kBelowFifteenDigits : kBelowSixteenDigits);
}

// value * 10^decimals (below 10^15) rounded half to even on the exact
// product; the error of the rounded product matters only at a half.
double RoundedDigits(double value, int decimals) {
  const double power = kPowersOfTen[decimals];
  const double product = value * power;
  double rounded = (product + kRoundingShift) - kRoundingShift;
  const double fraction = product - rounded;  // exact, within 1/2
  if (fraction == 0.5 || fraction == -0.5) {
    const double error = std::fma(value, power, -product);
    if (fraction == 0.5 && error > 0) rounded += 1;
    if (fraction == -0.5 && error < 0) rounded -= 1;
  }
  return rounded;
}

// The digits before the point of value (0 < value < 10^15), 1 below 1, as
// the floor of the logarithm gives them.
int WholeDigits(double value) {
  int digits = 1;
  while (digits < kLargestPower && value >= kPowersOfTen[digits]) ++digits;
  if (value < 1 || (value > kPowersOfTen[digits - 1] * (1 + kNearPowerOfTen) &&
                    value < kPowersOfTen[digits] * (1 - kNearPowerOfTen))) {
    return digits;
  }
  return static_cast<int>(std::floor(std::log10(value))) + 1;
}

// value rounded to as many decimals as fit beside the whole part and the
// point (one fewer when rounding adds a digit), without trailing zeros;
// false when even the whole number needs a 16th digit.
bool RoundedToFit(double value, std::uint64_t& digits, int& decimals) {
  const int wholeDigits = WholeDigits(value);
  // From 15 whole digits on there is no room for the point.
  int d =
      wholeDigits + 1 < kMaxValueChars ? kMaxValueChars - wholeDigits - 1 : 0;
  double rounded = RoundedDigits(value, d);
  while (!FitsInCell(rounded, d) && d > 0) {
    --d;
    rounded = RoundedDigits(value, d);
  }
  if (!FitsInCell(rounded, d)) return false;
  // The trailing zeros of the decimals go, the most first.
  auto whole = static_cast<std::uint64_t>(rounded);
  for (const int zeros : {8, 4, 2, 1}) {
    const auto power = static_cast<std::uint64_t>(kPowersOfTen[zeros]);
    if (d >= zeros && whole % power == 0) {
      whole /= power;
      d -= zeros;
    }
  }
  digits = whole;
  decimals = d;
  return true;
}

// The cell of value in text (room for kMaxValueChars); its length, or -1
// when value has no cell.  exact as for FormatValueCell.
int ValueCellText(double value, bool& exact, char* text) {
  exact = value == 0;
  if (!(value > 0)) return value == 0 ? 0 : -1;
  std::uint64_t digits = 0;
  int decimals = 0;
  if (value >= kTooLarge || !RoundedToFit(value, digits, decimals)) return -1;
  // The quotient of two exact doubles is the double that the text reads
  // back as.
  exact = static_cast<double>(digits) / kPowersOfTen[decimals] == value;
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
