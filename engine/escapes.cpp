// Control characters written as escapes.

#include "engine/escapes.h"

#include <cstdio>

namespace {

// The bytes that a UTF-8 character starting with lead takes, 0 for a byte
// that starts none.
int CharacterLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// True when text holds a whole UTF-8 character of length bytes at start:
// continuation bytes only, neither an overlong form, a surrogate nor a
// code point beyond U+10FFFF.
bool WholeCharacter(std::string_view text, std::size_t start, int length) {
  if (start + length > text.size()) return false;
  for (int i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[start + i]) & 0xC0) != 0x80) {
      return false;
    }
  }
  const auto lead = static_cast<unsigned char>(text[start]);
  const auto second = static_cast<unsigned char>(text[start + 1]);
  if (lead == 0xE0 && second < 0xA0) return false;
  if (lead == 0xED && second >= 0xA0) return false;
  if (lead == 0xF0 && second < 0x90) return false;
  if (lead == 0xF4 && second >= 0x90) return false;
  return true;
}

void AppendHex(std::string& out, const char* prefix, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%s%02x", prefix, value);
  out += text;
}

// The escape of a control character below U+0080.
void AppendControl(std::string& out, unsigned char c) {
  switch (c) {
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      AppendHex(out, "\\x", c);
  }
}

// The characters that draw nothing and may steer a terminal.
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
// U+0080 .. U+009F in UTF-8: 0xC2 followed by 0x80 .. 0x9F.
constexpr unsigned char kUpperControlLead = 0xC2;
constexpr unsigned char kLastUpperControl = 0x9F;

}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < kFirstPrintable || c == kDelete) {
      AppendControl(out, c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const int length = CharacterLength(c);
    if (length == 0 || !WholeCharacter(text, i, length)) {
      AppendHex(out, "\\x", c);
      ++i;
      continue;
    }
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (c == kUpperControlLead && second <= kLastUpperControl) {
      AppendHex(out, "\\u00", second);
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

std::string EscapedControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (c < kFirstPrintable || c == kDelete) {
      AppendControl(out, c);
    } else {
      out += byte;
    }
  }
  return out;
}
