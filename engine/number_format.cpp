// The out-of-line parts of the two-decimal number format.

#include "engine/number_format.h"

#include <charconv>

namespace number_format {

char* WriteUnitsAndCents(std::uint64_t units, unsigned cents, char* out) {
  out = std::to_chars(out, out + kMaxFixed2Chars, units).ptr;
  *out++ = '.';
  std::memcpy(out, kDigitPairs.text + 2 * cents, 2);
  return out + 2;
}

char* FormatLargeValue(double value, char* out) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int exponent = BinaryExponent(bits);
  if (exponent > kMaxIntegerExponent) {
    // The library's formatter is exact, and knows infinity and NaN.
    return std::to_chars(out, out + kMaxFixed2Chars, value,
                         std::chars_format::fixed, 2)
        .ptr;
  }
  if (value < 0) *out++ = '-';
  const std::uint64_t mantissa = (bits & (kHiddenBit - 1)) | kHiddenBit;
  return WriteUnitsAndCents(mantissa << exponent, 0, out);
}

}  // namespace number_format

char* FormatFixed3(double value, char* out) {
  // The library's fixed formatter with a precision is exact, as printf is.
  return std::to_chars(out, out + kMaxFixed3Chars, value,
                       std::chars_format::fixed, 3)
      .ptr;
}

void WriteFixed2(std::ostream& out, double value) {
  char number[kMaxFixed2Chars];
  out.write(number, FormatFixed2(value, number) - number);
}
