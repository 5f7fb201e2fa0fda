// The two-decimal number format shared by every table and by the entry
// dialogue: fixed point with exactly two decimals, rounded half-to-even on
// the exact binary value (the rounding of printf's "%.2f"), never in
// exponent form, and "0.00" for every value that rounds to zero, negative
// ones included.  FormatFixed2 is defined here, inline, because every value
// of every table passes through it and a call would cost as much as the
// formatting; the rare large values are formatted out of line.

#ifndef PELORAN_ENGINE_NUMBER_FORMAT_H_
#define PELORAN_ENGINE_NUMBER_FORMAT_H_

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>

// Enough for the largest double in fixed notation with two decimals.
constexpr int kMaxFixed2Chars = 320;

// The workings of FormatFixed2.
namespace number_format {

// Layout of an IEEE 754 double.
constexpr int kMantissaBits = 52;
constexpr int kExponentMask = 0x7FF;
constexpr int kExponentBias = 1075;  // bias 1023 plus the 52 fraction bits
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kMantissaBits;

// A value m * 2^e with e up to this is below 2^64 and prints as a 64-bit
// integer; larger values go to the library's exact fixed formatter.
constexpr int kMaxIntegerExponent = 11;

// The fraction of a value with a shift of more than this is below 2^-10
// and rounds to zero; a 64-bit word takes shifts up to 63.
constexpr int kMaxFractionShift = 63;

// "00", "01" ... "99".
inline constexpr struct DigitPairs {
  constexpr DigitPairs() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
  char text[200] = {};
} kDigitPairs;

// The units below 100 with their point, "0." to "99.", in four
// characters (the fourth spare), and the length of each.
constexpr std::uint64_t kShortUnits = 100;
struct ShortUnitsText {
  char text[4];
  int length;
};
inline constexpr struct ShortUnitsTexts {
  constexpr ShortUnitsTexts() {
    for (int units = 0; units < static_cast<int>(kShortUnits); ++units) {
      ShortUnitsText& t = of[units];
      t.length = 0;
      if (units >= 10) t.text[t.length++] = static_cast<char>('0' + units / 10);
      t.text[t.length++] = static_cast<char>('0' + units % 10);
      t.text[t.length++] = '.';
    }
  }
  ShortUnitsText of[kShortUnits] = {};
} kShortUnitsTexts;

// The smaller of a and b by bit arithmetic: a compiler may branch for
// std::min, and zero values, whose shift is the largest, would send the
// branch the wrong way every other time.
inline int SmallerOf(int a, int b) {
  return b ^ ((a ^ b) & -static_cast<int>(a < b));
}

// The magnitude of a value below 2^52, rounded to hundredths: its units
// and its cents (0 to 99).
struct RoundedCents {
  std::uint64_t units;
  unsigned cents;
};

// The exponent e of the value of bits as m * 2^e with a 53-bit integer m:
// 0 and more for a value of 2^52 and more, or one that is not finite.
inline int BinaryExponent(std::uint64_t bits) {
  const int biasedExponent =
      static_cast<int>(bits >> kMantissaBits) & kExponentMask;
  return biasedExponent - kExponentBias;
}

// Rounds the magnitude of the value of bits, below 2^52, half to even on
// its exact binary value.
inline RoundedCents RoundToCents(std::uint64_t bits) {
  const int exponent = BinaryExponent(bits);
  // value = +-mantissa * 2^-shift exactly.  Zero and subnormal values are
  // given the hidden bit and the largest shift all the same: they are far
  // below half a hundredth either way.
  const std::uint64_t mantissa = (bits & (kHiddenBit - 1)) | kHiddenBit;
  const int shift = SmallerOf(-exponent, kMaxFractionShift);
  const std::uint64_t fractionMask = (std::uint64_t{1} << shift) - 1;
  std::uint64_t units = mantissa >> shift;
  // The hundredths of the fraction, rounded half to even on the exact
  // remainder: up when the remainder is above half, or at half with odd
  // cents.  A carry makes the next unit.
  const std::uint64_t scaled = (mantissa & fractionMask) * 100;
  const std::uint64_t remainder = scaled & fractionMask;
  const std::uint64_t half = (fractionMask >> 1) + 1;
  auto cents = static_cast<unsigned>(scaled >> shift);
  cents += remainder + (cents & 1) > half;
  if (cents == 100) {
    ++units;
    cents = 0;
  }
  return {units, cents};
}

// Values below this many hundredths in magnitude (100 units) are rounded by
// RoundToCentsQuickly.
constexpr double kQuickHundredths = 10000;
// A product of 100 and a value below 100 is within 2^-40 of its exact
// value (half a unit in the last place of a number below 2^14); one this
// near to a whole number of hundredths, or nearer, rounds to it however
// the product was rounded.
constexpr double kSureOffset = 0.49;

// Rounds the magnitude of value to hundredths by one multiplication, when
// that gives the rounding of its exact binary value: true for a value
// below 100 whose product with 100 lies within kSureOffset of a whole
// number.  False far from zero and near a tie (a value that is not a
// number included), which RoundToCents rounds.  Both the product's error
// and the offset are known to the bit, so the two roundings agree for
// every value taken here, whatever the product's rounding.
inline bool RoundToCentsQuickly(double value, RoundedCents& rounded) {
  const double scaled = std::fabs(value) * 100;
  if (!(scaled < kQuickHundredths)) return false;
  const auto hundredths = static_cast<unsigned>(scaled + 0.5);
  const double offset = scaled - static_cast<double>(hundredths);
  if (!(std::fabs(offset) < kSureOffset)) return false;
  rounded = {hundredths / 100, hundredths % 100};
  return true;
}

// True when the value of bits is 2^52 or more in magnitude, or not finite.
inline bool IsLargeValue(std::uint64_t bits) {
  return BinaryExponent(bits) >= 0;
}

// Writes units of any size, a point and two decimals, and returns the end
// of the text.  Kept out of line, like FormatLargeValue, so that
// FormatFixed2 needs no registers saved for the common case.
[[gnu::noinline]] char* WriteUnitsAndCents(std::uint64_t units, unsigned cents,
                                           char* out);

// Formats values of 2^52 and more, and those that are not finite, and
// returns the end of the text.
[[gnu::noinline]] char* FormatLargeValue(double value, char* out);

}  // namespace number_format

// Writes value to out (no terminator) and returns the end of the text.  out
// must have room for kMaxFixed2Chars characters, which the call may use
// beyond the end of the text.
//
// The values of a table are zero or not, of one digit or two, in no order
// that a processor could foresee, and a wrong guess costs more than the
// writing; so the common case, a value below 100, is rounded by one
// multiplication and written without a branch on its digits.  The
// branches left are for what is rare or stands in the same fields
// analysis after analysis: large values, a value near a tie (rounded on
// its bits), a carry into the units, and the sign.
inline char* FormatFixed2(double value, char* out) {
  using namespace number_format;
  RoundedCents rounded;
  if (!RoundToCentsQuickly(value, rounded)) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if (IsLargeValue(bits)) return FormatLargeValue(value, out);
    rounded = RoundToCents(bits);
  }
  const auto [units, cents] = rounded;

  // A value that rounds to zero is "0.00", never "-0.00".
  if (value < 0 && (units | cents) != 0) *out++ = '-';
  if (units >= kShortUnits) return WriteUnitsAndCents(units, cents, out);
  // The units with their point, then the decimals, which cover the spare
  // character of a one-digit unit.
  const ShortUnitsText& unitsText = kShortUnitsTexts.of[units];
  std::memcpy(out, unitsText.text, sizeof unitsText.text);
  out += unitsText.length;
  std::memcpy(out, kDigitPairs.text + 2 * cents, 2);
  return out + 2;
}

// Writes value to the stream in the shared number format.
void WriteFixed2(std::ostream& out, double value);

// Enough for the largest double in fixed notation with three decimals.
constexpr int kMaxFixed3Chars = kMaxFixed2Chars + 1;

// Writes value with three decimals as printf's "%.3f" writes it (the
// molar ratios of the tables, "-0.000" and "nan" included: unlike the
// values, a ratio keeps the library's form), without printf's locale and
// multi-precision arithmetic, and returns the end of the text.  out must
// have room for kMaxFixed3Chars characters.
char* FormatFixed3(double value, char* out);

#endif  // PELORAN_ENGINE_NUMBER_FORMAT_H_
