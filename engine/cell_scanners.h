// The cell scanners of the file reader, in two tiers.  The plain tier
// judges and converts a text byte by byte: IsPositiveNumber and
// ReadPositiveNumber, for the console and for every cell the fast tier
// leaves.  The fast tier reads the cells of a file in place in the reader's
// buffer, eight bytes at a time where it can: the runs of ordinary bytes of
// a name or header cell, and the plain value cells that make up nearly all
// of a file.  The fast tier is defined here, inline, because every cell of
// every file passes through it.

#ifndef PELORAN_ENGINE_CELL_SCANNERS_H_
#define PELORAN_ENGINE_CELL_SCANNERS_H_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/analysis_file.h"
#include "engine/peloran.h"

// The buffer of a value cell of the 29 value columns: at most 15
// characters and the terminator.
constexpr int lenValueCell = 16;

// A run of at most this many decimal digits is below 2^53, so it is an
// exact double, and so is every power of ten it may be divided by.
constexpr int kMaxExactDigits = 15;
inline constexpr double kExactPowersOfTen[kMaxExactDigits + 1] = {
    1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The fast tier converts the digits of a value cell as one integer and
// divides it by a power of ten: both must be exact doubles for the value
// to be rounded once, as the library rounds it.
static_assert(lenValueCell - 1 <= kMaxExactDigits,
              "the longest value cell must hold no more digits than a double "
              "holds exactly");

// ---------------------------------------------------------------------------
// Plain tier.

// True when inStr is a non-empty run of digits with at most one point.
bool IsPositiveNumber(const char* inStr);

// Reads text when IsPositiveNumber accepts it (a non-empty run of digits
// with at most one point), in the same pass: value becomes its decimal
// value, rounded to the nearest double as the library rounds it.  The
// digits of a value cell (at most 15) and the power of ten of its decimals
// are exact doubles, so their quotient is rounded once, and correctly;
// longer texts go to the library.  A lone point has no digit and stands
// for 0.  False, with value unchanged, for any other text.
bool ReadPositiveNumber(const char* text, double& value);

// True for the digits 0 to 9.
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ---------------------------------------------------------------------------
// Fast tier.

// Words of eight bytes, read on a little-endian machine first byte lowest:
// a byte value in every byte, and the high bit of every byte.
constexpr std::uint64_t kEachByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// Bytes above the carriage return cannot end a cell.
inline bool IsOrdinaryByte(char c) {
  return static_cast<unsigned char>(c) > '\r';
}

// The number of ordinary bytes, at most limit, at the start of bytes.
inline std::size_t OrdinaryRunLength(std::string_view bytes,
                                     std::size_t limit) {
  const char* const start = bytes.data();
  const char* const end = start + std::min(bytes.size(), limit);
  const char* run = start;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time: the lowest flagged byte of a word is its first
    // byte below 14; a borrow can flag only bytes after it.
    constexpr std::uint64_t kFirstOrdinaryByte = '\r' + 1;
    while (end - run >= 8) {
      std::uint64_t word;
      std::memcpy(&word, run, sizeof word);
      const std::uint64_t below =
          (word - kEachByte * kFirstOrdinaryByte) & ~word & kHighBits;
      if (below != 0) return run - start + std::countr_zero(below) / 8;
      run += 8;
    }
  }
  while (run < end && IsOrdinaryByte(*run)) ++run;
  return run - start;
}

// The high bit of each byte of x that is zero.
inline std::uint64_t ZeroBytes(std::uint64_t x) {
  return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
}

// The first n bytes of a word, n from 0 to 7.
inline std::uint64_t FirstBytes(int n) {
  return (std::uint64_t{1} << 8 * n) - 1;
}

// The number of the k digit values (0 to 9) in the low bytes of digits,
// the first digit lowest, k from 0 to 7: moved to the top of the word,
// after leading zeros, and combined two, four, then eight at a time.
inline std::uint64_t DigitsValue(std::uint64_t digits, int k) {
  std::uint64_t x = digits << 8 * (7 - k) << 8;
  x = (x * (10 * 256 + 1)) >> 8 & 0x00FF00FF00FF00FF;
  x = (x * (100 * 65536 + 1)) >> 16 & 0x0000FFFF0000FFFF;
  return (x * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;
}

// Reads a short plain value cell from the first eight bytes of ahead as one
// word, on a little-endian machine: at most 7 digits and points, one point
// at most, ended by a tab or a line feed.  Returns the bytes the cell takes,
// its end included, with its value in value and how it ended in end; 0,
// with nothing set, for any other cell.
//
// Most value cells are such cells.  Their lengths and the places of their
// points follow no order that a processor could foresee, so a reader that
// looks at their bytes one by one takes a wrong turn at nearly every cell;
// the word is judged and converted without a branch on its bytes.
inline std::size_t ReadShortValueCell(std::string_view ahead, double& value,
                                      EReadStatus& end) {
  if (std::endian::native != std::endian::little || ahead.size() < 8) {
    return 0;
  }
  std::uint64_t word;
  std::memcpy(&word, ahead.data(), sizeof word);
  // A digit's high half is 3 and its low half at most 9.
  const std::uint64_t lowHalves = word & kEachByte * 0x0F;
  const std::uint64_t notDigits =
      ((word & kEachByte * 0xF0) ^ kEachByte * 0x30) |
      ((lowHalves + kEachByte * 6) & kEachByte * 0x10);
  const std::uint64_t points = ZeroBytes(word ^ kEachByte * '.');
  const std::uint64_t others = ~(ZeroBytes(notDigits) | points) & kHighBits;
  if (others == 0) return 0;
  const int length = std::countr_zero(others) / 8;
  const auto stop = static_cast<char>(word >> 8 * length);
  const std::uint64_t cellPoints = points & FirstBytes(length);
  if ((stop != tabChar && stop != '\n') ||
      (cellPoints & (cellPoints - 1)) != 0) {
    return 0;
  }
  // The digits close up over the point; without one, it stands just past
  // the cell.
  const bool hasPoint = cellPoints != 0;
  const int point = hasPoint ? std::countr_zero(cellPoints) / 8 : length;
  const std::uint64_t digits = (lowHalves & FirstBytes(point)) |
                               (lowHalves >> 8 * point >> 8 << 8 * point);
  const int count = length - hasPoint;
  value = static_cast<double>(DigitsValue(digits & FirstBytes(count), count)) /
          kExactPowersOfTen[length - point - hasPoint];
  end = stop == tabChar ? kOK : kEndOfLine;
  return length + 1;
}

// Reads a plain value cell in place: digits and points only, ended by a tab
// or a line feed within the first lenValueCell bytes at hand.  True, with
// the cell read, its value in value (as ReadPositiveNumber gives it, 0 for
// an empty cell) and how it ended in end, when the cell is such a one and a
// positive number or empty.  False, with nothing read, for every other
// cell: one with another byte, one too long, one cut by the end of the
// bytes at hand, or one with two points, which the reader then reads and
// judges byte by byte.  Short cells are read as a word, longer ones byte by
// byte.
inline bool ReadPlainValueCell(AnalysisFile& input, double& value,
                               EReadStatus& end) {
  const std::string_view ahead = input.Buffered();
  if (const std::size_t taken = ReadShortValueCell(ahead, value, end)) {
    input.Skip(taken);
    return true;
  }
  const std::size_t limit =
      std::min(ahead.size(), static_cast<std::size_t>(lenValueCell));
  std::uint64_t digits = 0;
  int decimals = 0;
  int points = 0;
  for (std::size_t i = 0; i < limit; ++i) {
    const char c = ahead[i];
    if (IsDigit(c)) {
      digits = digits * 10 + static_cast<unsigned>(c - '0');
      decimals += points;
    } else if (c == '.') {
      ++points;
    } else {
      if ((c != tabChar && c != '\n') || points > 1) return false;
      value = static_cast<double>(digits) / kExactPowersOfTen[decimals];
      end = c == tabChar ? kOK : kEndOfLine;
      input.Skip(i + 1);
      return true;
    }
  }
  return false;
}

#endif  // PELORAN_ENGINE_CELL_SCANNERS_H_
