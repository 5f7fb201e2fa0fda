// What the page's build needs of C++20 that emscripten's C++ library
// (libc++ 13) lacks, so that the engine compiles unchanged: std::bit_cast
// and the floating-point forms of std::from_chars and std::to_chars.  The
// build includes it before every source (-include).  Each number converts
// exactly as the native library converts it, for musl's strtod and printf
// round correctly, as glibc's do.
#ifndef PELORAN_WEB_LIBCXX_COMPAT_H_
#define PELORAN_WEB_LIBCXX_COMPAT_H_

#ifdef __cplusplus

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

#if !defined(__cpp_lib_bit_cast)
// The bits of from read as a To of the same size.
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}
#endif

namespace peloran_compat {

// Case-blind: text at p begins with word.
inline bool StartsWithWord(const char* p, const char* last, const char* word) {
  for (; *word != '\0'; ++p, ++word) {
    if (p == last || (*p | 0x20) != *word) return false;
  }
  return true;
}

// The end of the longest prefix of [first, last) that from_chars reads in
// the general format: an optional minus, then inf, infinity, nan, nan(...)
// or digits with an optional point and exponent; first when there is none.
inline const char* NumberEnd(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (StartsWithWord(p, last, "infinity")) return p + 8;
  if (StartsWithWord(p, last, "inf")) return p + 3;
  if (StartsWithWord(p, last, "nan")) {
    p += 3;
    const char* q = p;
    if (q != last && *q == '(') {
      ++q;
      while (q != last &&
             (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) {
        ++q;
      }
      if (q != last && *q == ')') return q + 1;
    }
    return p;
  }
  const char* digitsStart = p;
  while (p != last && *p >= '0' && *p <= '9') ++p;
  bool digits = p != digitsStart;
  if (p != last && *p == '.') {
    const char* fraction = ++p;
    while (p != last && *p >= '0' && *p <= '9') ++p;
    digits = digits || p != fraction;
  }
  if (!digits) return first;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    const char* exponent = q;
    while (q != last && *q >= '0' && *q <= '9') ++q;
    if (q != exponent) p = q;
  }
  return p;
}

// True when the mantissa of the number text holds a digit other than 0.
inline bool HasNonZeroDigit(const char* first, const char* last) {
  for (const char* p = first; p != last && *p != 'e' && *p != 'E'; ++p) {
    if (*p >= '1' && *p <= '9') return true;
  }
  return false;
}

// The fixed-point text of value with precision decimals, into [first,
// last).
inline to_chars_result PrintFixed(char* first, char* last, double value,
                                  int precision) {
  const int length = std::snprintf(nullptr, 0, "%.*f", precision, value);
  if (length < 0 || length > last - first) {
    return {last, errc::value_too_large};
  }
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", precision, value);
  std::memcpy(first, text.data(), static_cast<std::size_t>(length));
  return {first + length, errc()};
}

// The shortest decimal significand (as %.Ne) that reads back as value.
inline std::string ShortestScientific(double value) {
  char text[40];
  for (int precision = 0; precision <= 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

// The shortest fixed-point text that reads back as value: the fewest
// decimals that do, or for a whole number beyond 2^53 the shortest
// significand followed by zeros.
inline to_chars_result ShortestFixed(char* first, char* last, double value) {
  if (!std::isfinite(value)) return PrintFixed(first, last, value, 0);
  constexpr double kExactWholeNumbers = 9007199254740992.0;  // 2^53
  if (std::fabs(value) < kExactWholeNumbers) {
    char text[400];
    for (int precision = 0; precision <= 340; ++precision) {
      std::snprintf(text, sizeof text, "%.*f", precision, value);
      if (std::strtod(text, nullptr) == value) {
        return PrintFixed(first, last, value, precision);
      }
    }
  }
  // "d.ddde+XX": the digits, then as many zeros as the exponent asks.
  const std::string scientific = ShortestScientific(value);
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (std::size_t i = 0; i < e; ++i) {
    if (scientific[i] != '.') digits += scientific[i];
  }
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  const bool negative = digits[0] == '-';
  const std::size_t significant = digits.size() - (negative ? 1 : 0);
  std::string text = digits;
  text.append(static_cast<std::size_t>(exponent + 1) - significant, '0');
  if (static_cast<std::ptrdiff_t>(text.size()) > last - first) {
    return {last, errc::value_too_large};
  }
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), errc()};
}

}  // namespace peloran_compat

// Reads a double as the general format of from_chars: no leading blank nor
// plus sign; out of range leaves value as it was.
inline from_chars_result from_chars(const char* first, const char* last,
                                    double& value,
                                    chars_format = chars_format::general) {
  const char* end = peloran_compat::NumberEnd(first, last);
  if (end == first) return {first, errc::invalid_argument};
  const std::string text(first, end);
  const double read = std::strtod(text.c_str(), nullptr);
  const bool infinite =
      std::isinf(read) &&
      !peloran_compat::StartsWithWord(text.c_str() + (*first == '-'),
                                      text.c_str() + text.size(), "inf");
  const bool vanished =
      read == 0 &&
      peloran_compat::HasNonZeroDigit(text.c_str(), text.c_str() + text.size());
  if (infinite || vanished) return {end, errc::result_out_of_range};
  value = read;
  return {end, errc()};
}

// Writes a double in fixed-point notation with precision decimals.
inline to_chars_result to_chars(char* first, char* last, double value,
                                chars_format, int precision) {
  return peloran_compat::PrintFixed(first, last, value, precision);
}

// Writes the shortest fixed-point text of a double that reads back as it.
inline to_chars_result to_chars(char* first, char* last, double value,
                                chars_format) {
  return peloran_compat::ShortestFixed(first, last, value);
}

}  // namespace std

#endif  // __cplusplus

#endif  // PELORAN_WEB_LIBCXX_COMPAT_H_
