// The plain tier of the cell scanners.

#include "engine/cell_scanners.h"

#include <charconv>
#include <system_error>

namespace {

// The value of a decimal text of more digits than a double holds exactly,
// rounded to the nearest double; 0 when the library cannot read it.
double LibraryDecimalValue(const char* text) {
  double value = 0.0;
  const std::from_chars_result converted =
      std::from_chars(text, text + std::strlen(text), value);
  return converted.ec == std::errc() ? value : 0.0;
}

}  // namespace

bool ReadPositiveNumber(const char* text, double& value) {
  std::uint64_t digits = 0;  // wraps beyond 19 digits, and is then unused
  int count = 0;
  int decimals = 0;
  int points = 0;
  const char* c = text;
  for (; *c != '\0'; ++c) {
    if (*c == '.') {
      if (++points > 1) return false;
    } else if (IsDigit(*c)) {
      digits = digits * 10 + static_cast<unsigned>(*c - '0');
      ++count;
      decimals += points;
    } else {
      return false;
    }
  }
  if (c == text) return false;
  value = count <= kMaxExactDigits
              ? static_cast<double>(digits) / kExactPowersOfTen[decimals]
              : LibraryDecimalValue(text);
  return true;
}

bool IsPositiveNumber(const char* inStr) {
  if (inStr[0] == '\0') return false;
  int points = 0;
  for (const char* c = inStr; *c != '\0'; ++c) {
    if (*c == '.') {
      if (++points > 1) return false;
    } else if (!IsDigit(*c)) {
      return false;
    }
  }
  return true;
}
