// XML text from the bytes of analysis files, and locale-free numbers.

#include "engine/diagram/svg_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/utf8.h"

namespace diagram {
namespace {

// The character that stands for one XML does not allow.
constexpr char32_t kReplacement = 0xFFFD;

// True for the characters of the XML 1.0 Char production.
bool IsXmlChar(char32_t c) {
  if (c == 0x9 || c == 0xA || c == 0xD) return true;
  if (c < 0x20) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// Decodes the UTF-8 sequence at the start of bytes into c and returns its
// length, or 0 when the bytes there are not a valid, shortest-form sequence
// of a scalar value.
std::size_t DecodeUtf8(std::string_view bytes, char32_t& c) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length;
  char32_t min;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, min = 0x80, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, min = 0x800, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, c = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

void AppendEscaped(std::string& out, char32_t c) {
  switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&apos;";
      break;
    default:
      AppendUtf8(out, IsXmlChar(c) ? c : kReplacement);
  }
}

}  // namespace

std::string XmlText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t c;
    std::size_t length = DecodeUtf8(bytes, c);
    if (length == 0) {
      // Latin-1: the byte is the code point.
      c = static_cast<unsigned char>(bytes[0]);
      length = 1;
    }
    AppendEscaped(out, c);
    bytes.remove_prefix(length);
  }
  return out;
}

void AppendNumber(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  char buffer[400];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::fixed, decimals);
  if (error != std::errc()) {
    out += '0';
    return;
  }
  char* last = end;
  if (decimals > 0) {
    while (last[-1] == '0') --last;
    if (last[-1] == '.') --last;
  }
  std::string_view text(buffer, static_cast<std::size_t>(last - buffer));
  if (text == "-0") text = "0";
  out += text;
}

}  // namespace diagram
