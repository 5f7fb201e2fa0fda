// Specimen names as valid UTF-8, from files that are not reliably UTF-8.

#include "python/utf8_text.h"

#include <algorithm>

namespace peloran_python {
namespace {

// Length of the valid UTF-8 sequence at the start of s, 0 when s does not
// start with one (an overlong form, a surrogate or a cut sequence).
std::size_t Utf8SequenceLength(std::string_view s) {
  const auto byte = [&s](std::size_t i) {
    return static_cast<unsigned char>(s[i]);
  };
  const unsigned char first = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (first < 0x80) return 1;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

bool AppendAsUtf8(std::string_view text, std::string& out) {
  // Nearly every name is ASCII, which is UTF-8 as it stands.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  });
  if (ascii) {
    out.append(text);
    return true;
  }
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(text);
    if (length > 0) {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
      continue;
    }
    // A Latin-1 byte from 0x80 up is the code point of the same number.
    const auto latin1 = static_cast<unsigned char>(text[0]);
    out.push_back(static_cast<char>(0xC0 | (latin1 >> 6)));
    out.push_back(static_cast<char>(0x80 | (latin1 & 0x3F)));
    text.remove_prefix(1);
  }
  return false;
}

}  // namespace peloran_python
