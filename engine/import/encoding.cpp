// UTF-16 detection and decoding.

#include "engine/import/encoding.h"

#include <cstdint>

#include "engine/utf8.h"

namespace peloran_import {

namespace {

// The byte-order marks of UTF-16.
constexpr unsigned char kBomLE[] = {0xFF, 0xFE};
constexpr unsigned char kBomBE[] = {0xFE, 0xFF};

// The code point that stands for a unit that cannot be decoded.
constexpr char32_t kReplacement = 0xFFFD;

// Units whose even or odd bytes are all NUL, from this many: fewer could be
// a binary file's chance.
constexpr std::size_t kLeastUnitsWithoutBom = 4;

bool StartsWith(std::string_view bytes, const unsigned char (&mark)[2]) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == mark[0] &&
         static_cast<unsigned char>(bytes[1]) == mark[1];
}

// True when every byte at offset (0 or 1) of each unit is NUL and no other
// byte is.
bool NulAt(std::string_view bytes, std::size_t offset) {
  const std::size_t units = bytes.size() / 2;
  if (units < kLeastUnitsWithoutBom) return false;
  for (std::size_t i = 0; i < units; ++i) {
    if (bytes[2 * i + offset] != '\0' || bytes[2 * i + 1 - offset] == '\0') {
      return false;
    }
  }
  return true;
}

}  // namespace

TextEncoding DetectTextEncoding(std::string_view start) {
  if (StartsWith(start, kBomLE)) return TextEncoding::kUtf16LE;
  if (StartsWith(start, kBomBE)) return TextEncoding::kUtf16BE;
  // A unit cut off at the end of the probe is not looked at.
  const std::string_view whole =
      start.substr(0, start.size() & ~std::size_t{1});
  if (NulAt(whole, 1)) return TextEncoding::kUtf16LE;
  if (NulAt(whole, 0)) return TextEncoding::kUtf16BE;
  return TextEncoding::kBytes;
}

const char* EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf16LE:
      return "UTF-16 LE";
    case TextEncoding::kUtf16BE:
      return "UTF-16 BE";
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

}  // namespace peloran_import
