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

#include <algorithm>
#include <bit>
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

// Each cell's text is written by copies of a fixed kCellCopy characters,
// and so needs a room of kCellRoom characters, all of which may be
// written: the whole part, the point and a copy of the decimals.
constexpr int kCellCopy = 16;
constexpr int kCellRoom = 2 * kCellCopy;

// The digits of a text are worked on as words of eight, one a byte, the
// first digit in the lowest byte.
constexpr int kWordDigits = 8;
constexpr std::uint64_t kDigitsPerWord = 100000000;  // 10^8
constexpr std::uint64_t kEachByteZero = 0x3030303030303030;

// The eight decimal digits of n (below 10^8), one a byte, the first in the
// lowest: n is split in halves of four digits, each half in quarters of
// two, each quarter in digits, all lanes at once.  The factors 10486 / 2^20
// and 103 / 2^10 divide by 100 and by 10 exactly below 10^4 and 10^2.
std::uint64_t DigitBytes(std::uint64_t n) {
  const std::uint64_t high = n / 10000;
  std::uint64_t lanes = high | ((n - high * 10000) << 32);
  std::uint64_t hundreds = ((lanes * 10486) >> 20) & 0x0000007F0000007F;
  lanes = hundreds | ((lanes - hundreds * 100) << 16);
  const std::uint64_t tens = ((lanes * 103) >> 10) & 0x000F000F000F000F;
  return tens | ((lanes - tens * 10) << 8);
}

// Stores the digit bytes of word as characters, the first digit first.
void StoreDigits(std::uint64_t word, char* text) {
  word += kEachByteZero;
  if constexpr (std::endian::native == std::endian::big) {
    word = __builtin_bswap64(word);
  }
  std::memcpy(text, &word, sizeof word);
}

// The text of digits / 10^decimals (below 10^15, decimals below 15) in
// fixed notation without trailing zeros ("0.05", "12", "3.25") at the start
// of text, which has room for kCellRoom characters; its length.
int FixedText(std::uint64_t digits, int decimals, char* text) {
  // 1. The 16 digits of digits, leading zeros included, with room after
  // them for the copies.
  const std::uint64_t first = DigitBytes(digits / kDigitsPerWord);
  const std::uint64_t last = DigitBytes(digits % kDigitsPerWord);
  constexpr int kDigits = 2 * kWordDigits;
  char padded[kDigits + kCellCopy] = {};
  StoreDigits(first, padded);
  StoreDigits(last, padded + kWordDigits);
  // 2. The leading zeros before the first digit, and the trailing zeros
  // after the last, from the bytes of zero.
  const int leading = first != 0  ? std::countr_zero(first) / 8
                      : last != 0 ? kWordDigits + std::countr_zero(last) / 8
                                  : kDigits - 1;  // "0" keeps one digit
  const int trailing = last != 0    ? std::countl_zero(last) / 8
                       : first != 0 ? kWordDigits + std::countl_zero(first) / 8
                                    : kDigits;
  // 3. The whole part (a 0 at least), the point, the decimals that are not
  // trailing zeros.
  const int shown = std::max(kDigits - leading, decimals + 1);
  const int whole = shown - decimals;
  const int kept = decimals - std::min(trailing, decimals);
  std::memcpy(text, padded + kDigits - shown, kCellCopy);
  if (kept == 0) return whole;
  text[whole] = '.';
  std::memcpy(text + whole + 1, padded + kDigits - decimals, kCellCopy);
  return whole + 1 + kept;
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

// value * 10^decimals rounded half to even, for as many decimals as fit
// beside the whole part and the point (one fewer when rounding adds a
// digit), trailing zeros included; false when even the whole number needs a
// 16th digit.
bool RoundedToFit(double value, double& rounded, int& decimals) {
  const int wholeDigits = WholeDigits(value);
  // From 15 whole digits on there is no room for the point.
  int d =
      wholeDigits + 1 < kMaxValueChars ? kMaxValueChars - wholeDigits - 1 : 0;
  rounded = RoundedDigits(value, d);
  while (!FitsInCell(rounded, d) && d > 0) {
    --d;
    rounded = RoundedDigits(value, d);
  }
  decimals = d;
  return FitsInCell(rounded, d);
}

// The cell of value at the start of text (room for kCellRoom characters);
// its length, or -1 when value has no cell.  exact as for FormatValueCell.
int ValueCellText(double value, bool& exact, char* text) {
  exact = value == 0;
  if (!(value > 0)) return value == 0 ? 0 : -1;
  double rounded = 0;
  int decimals = 0;
  if (value >= kTooLarge || !RoundedToFit(value, rounded, decimals)) return -1;
  // The quotient of two exact doubles is the double that the text reads
  // back as.
  exact = rounded / kPowersOfTen[decimals] == value;
  return FixedText(static_cast<std::uint64_t>(rounded), decimals, text);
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
  char text[kCellRoom];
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
  char text[kCellRoom];
  return ValueCellText(value, exact, text) >= 0;
}

int WriteOwnRow(std::ostream& out, std::string_view name, const SOxidepc& ox) {
  // The name, then a tab and a cell of each field, with the line end, and
  // the room that the last cell's copies take.  A longer name goes out on
  // its own before the cells.
  constexpr std::size_t kNameRoom = 256;
  char row[kNameRoom + numAnalysedFields * (1 + kMaxValueChars) + kCellRoom];
  const bool nameInRow = name.size() <= kNameRoom;
  int length = nameInRow ? static_cast<int>(name.size()) : 0;
  int inexact = 0;
  for (int i = 0; i < numAnalysedFields; ++i) {
    row[length++] = '\t';
    bool exact;
    const int cell = ValueCellText(ox.wt[i], exact, row + length);
    if (cell < 0) return -1;
    length += cell;
    if (!exact) ++inexact;
  }
  row[length++] = '\n';
  if (nameInRow) {
    for (std::size_t i = 0; i < name.size(); ++i) {
      row[i] = BreaksRow(name[i]) ? ' ' : name[i];
    }
  } else {
    std::string oneLine(name);
    std::replace_if(oneLine.begin(), oneLine.end(), BreaksRow, ' ');
    out.write(oneLine.data(), static_cast<std::streamsize>(oneLine.size()));
  }
  out.write(row, length);
  return inexact;
}

}  // namespace peloran_import
