// UTF-16 and UTF-32 detection and decoding.

#include "engine/import/encoding.h"

#include <cstdint>

#include "engine/utf8.h"

namespace peloran_import {

namespace {

// The byte-order marks of UTF-16, UTF-32 and UTF-8.
constexpr unsigned char kBomLE[] = {0xFF, 0xFE};
constexpr unsigned char kBomBE[] = {0xFE, 0xFF};
constexpr unsigned char kBom32LE[] = {0xFF, 0xFE, 0x00, 0x00};
constexpr unsigned char kBom32BE[] = {0x00, 0x00, 0xFE, 0xFF};
constexpr unsigned char kBomUtf8[] = {0xEF, 0xBB, 0xBF};

// The largest code point, and the first and last of the surrogates, which
// are no characters of their own.
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

// The code point that stands for a unit that cannot be decoded.
constexpr char32_t kReplacement = 0xFFFD;

// Units whose even or odd bytes are all NUL, from this many: fewer could be
// a binary file's chance.
constexpr std::size_t kLeastUnitsWithoutBom = 4;

template <std::size_t N>
bool StartsWith(std::string_view bytes, const unsigned char (&mark)[N]) {
  if (bytes.size() < N) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<unsigned char>(bytes[i]) != mark[i]) return false;
  }
  return true;
}

// True when, in every unit of width bytes, the one byte at offset is not
// NUL and every other byte is: an ASCII character in UTF-16 or UTF-32.
bool OnlyByteAt(std::string_view bytes, std::size_t width, std::size_t offset) {
  const std::size_t units = bytes.size() / width;
  if (units < kLeastUnitsWithoutBom) return false;
  for (std::size_t i = 0; i < units; ++i) {
    for (std::size_t k = 0; k < width; ++k) {
      if ((bytes[width * i + k] == '\0') == (k == offset)) return false;
    }
  }
  return true;
}

// The encoding of bytes without a byte-order mark, by their NUL bytes.
TextEncoding EncodingByNulBytes(std::string_view bytes) {
  if (OnlyByteAt(bytes, 4, 0)) return TextEncoding::kUtf32LE;
  if (OnlyByteAt(bytes, 4, 3)) return TextEncoding::kUtf32BE;
  if (OnlyByteAt(bytes, 2, 0)) return TextEncoding::kUtf16LE;
  if (OnlyByteAt(bytes, 2, 1)) return TextEncoding::kUtf16BE;
  return TextEncoding::kBytes;
}

// The encoding that the byte-order mark of bytes gives, and its length in
// bytes; kBytes and 0 without a mark of UTF-16 or UTF-32.
TextEncoding EncodingByMark(std::string_view bytes, std::size_t& markBytes) {
  markBytes = 4;
  if (StartsWith(bytes, kBom32LE)) return TextEncoding::kUtf32LE;
  if (StartsWith(bytes, kBom32BE)) return TextEncoding::kUtf32BE;
  markBytes = 2;
  if (StartsWith(bytes, kBomLE)) return TextEncoding::kUtf16LE;
  if (StartsWith(bytes, kBomBE)) return TextEncoding::kUtf16BE;
  markBytes = 0;
  return TextEncoding::kBytes;
}

// The bytes of a unit of encoding.
std::size_t UnitBytes(TextEncoding encoding) {
  return encoding == TextEncoding::kUtf32LE ||
                 encoding == TextEncoding::kUtf32BE
             ? 4
             : 2;
}

// The start of bytes cut to whole units of width.
std::string_view WholeUnits(std::string_view bytes, std::size_t width) {
  return bytes.substr(0, bytes.size() - bytes.size() % width);
}

// True when bytes hold no NUL: text of one byte a character, never UTF-16
// or UTF-32 of an analysis file's tabs and digits.
bool WithoutNul(std::string_view bytes) {
  return bytes.size() >= kLeastUnitsWithoutBom &&
         bytes.find('\0') == std::string_view::npos;
}

std::string DecodeUtf32(std::string_view bytes, bool lowFirst) {
  std::string out;
  out.reserve(bytes.size() / 4);
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    char32_t unit = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const auto byte =
          static_cast<unsigned char>(bytes[i + (lowFirst ? 3 - k : k)]);
      unit = unit << 8 | byte;
    }
    if (unit == 0) continue;
    const bool character = unit <= kLastCodePoint &&
                           (unit < kFirstSurrogate || unit > kLastSurrogate);
    AppendUtf8(out, character ? unit : kReplacement);
  }
  return out;
}

}  // namespace

TextEncoding DetectTextEncoding(std::string_view start) {
  std::size_t markBytes;
  const TextEncoding marked = EncodingByMark(start, markBytes);
  if (marked != TextEncoding::kBytes) return marked;
  // A unit cut off at the end of the probe is not looked at.
  const TextEncoding wide = EncodingByNulBytes(WholeUnits(start, 4));
  if (wide == TextEncoding::kUtf32LE || wide == TextEncoding::kUtf32BE) {
    return wide;
  }
  return EncodingByNulBytes(WholeUnits(start, 2));
}

std::string WrongByteOrderMark(std::string_view start) {
  std::size_t markBytes;
  const TextEncoding marked = EncodingByMark(start, markBytes);
  if (marked != TextEncoding::kBytes) {
    const std::string_view text = start.substr(markBytes);
    // 1. The mark of UTF-16 or UTF-32 before text without NUL bytes (UTF-8,
    // Latin-1), or before the NUL bytes of the other width or order.
    const TextEncoding unmarked =
        EncodingByNulBytes(WholeUnits(text, UnitBytes(marked) == 4 ? 4 : 2));
    const bool fits = unmarked == marked ||
                      (unmarked == TextEncoding::kBytes && !WithoutNul(text));
    if (fits) return "";
    return std::string("the byte-order mark at its start says ") +
           EncodingName(marked) + ", but the text after it is " +
           (unmarked == TextEncoding::kBytes
                ? std::string("not ") + EncodingName(marked) +
                      " (it holds no NUL byte, as UTF-8 text does)"
                : EncodingName(unmarked)) +
           "; save it again as UTF-8";
  }
  // 2. The mark of UTF-8 before the NUL bytes of UTF-16 or UTF-32.
  if (!StartsWith(start, kBomUtf8)) return "";
  const std::string_view text = start.substr(sizeof kBomUtf8);
  const TextEncoding unmarked = DetectTextEncoding(text);
  if (unmarked == TextEncoding::kBytes) return "";
  return std::string(
             "the byte-order mark at its start says UTF-8, but the text "
             "after it is ") +
         EncodingName(unmarked) + "; save it again as UTF-8";
}

const char* EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf16LE:
      return "UTF-16 LE";
    case TextEncoding::kUtf16BE:
      return "UTF-16 BE";
    case TextEncoding::kUtf32LE:
      return "UTF-32 LE";
    case TextEncoding::kUtf32BE:
      return "UTF-32 BE";
    case TextEncoding::kBytes:
      break;
  }
  return "UTF-8";
}

std::string DecodeUtf16(std::string_view bytes, TextEncoding encoding) {
  const bool lowFirst = encoding == TextEncoding::kUtf16LE;
  if (StartsWith(bytes, lowFirst ? kBomLE : kBomBE)) bytes.remove_prefix(2);
  std::string out;
  out.reserve(bytes.size() / 2);
  const std::size_t units = bytes.size() / 2;
  auto unitAt = [&](std::size_t i) -> char16_t {
    const auto a = static_cast<unsigned char>(bytes[2 * i]);
    const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    return static_cast<char16_t>(lowFirst ? a | (b << 8) : (a << 8) | b);
  };
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t unit = unitAt(i);
    if (unit == 0) continue;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      const char16_t low = unitAt(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) +
                            (char32_t{low} - 0xDC00));
        ++i;
        continue;
      }
    }
    const bool lone = unit >= 0xD800 && unit <= 0xDFFF;
    AppendUtf8(out, lone ? kReplacement : char32_t{unit});
  }
  return out;
}

std::string DecodeAsUtf8(std::string_view bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf16LE:
    case TextEncoding::kUtf16BE:
      return DecodeUtf16(bytes, encoding);
    case TextEncoding::kUtf32LE:
    case TextEncoding::kUtf32BE: {
      const bool lowFirst = encoding == TextEncoding::kUtf32LE;
      if (StartsWith(bytes, lowFirst ? kBom32LE : kBom32BE)) {
        bytes.remove_prefix(4);
      }
      return DecodeUtf32(bytes, lowFirst);
    }
    case TextEncoding::kBytes:
      break;
  }
  return std::string(bytes);
}

}  // namespace peloran_import
