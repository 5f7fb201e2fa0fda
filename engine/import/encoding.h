// The encodings that analysis files come in.  Spreadsheets save "Unicode
// text" as UTF-16; the readers read UTF-8 (and single-byte encodings such
// as Latin-1, whose bytes they keep as they are), so a UTF-16 file is read
// as its UTF-8 twin.
#ifndef PELORAN_ENGINE_IMPORT_ENCODING_H_
#define PELORAN_ENGINE_IMPORT_ENCODING_H_

#include <string>
#include <string_view>

namespace peloran_import {

// How the bytes of a file are to be read.
enum class TextEncoding {
  kBytes,    // UTF-8, ASCII or a single-byte encoding: read as they are
  kUtf16LE,  // UTF-16, low byte first
  kUtf16BE,  // UTF-16, high byte first
};

// The bytes of the start of a file that DetectTextEncoding needs at most.
inline constexpr std::size_t kEncodingProbeBytes = 512;

// The encoding of a file by its first bytes: UTF-16 by its byte-order mark,
// or without one when every other byte of the start is NUL (text in the
// Latin letters, digits and punctuation of an analysis file).
TextEncoding DetectTextEncoding(std::string_view start);

// "UTF-16 LE", "UTF-16 BE" or "UTF-8", as `check` reports it.
const char* EncodingName(TextEncoding encoding);

// The UTF-8 twin of UTF-16 bytes, the byte-order mark left out.  A
// surrogate without its partner becomes U+FFFD; an odd last byte is
// dropped.  NUL code units are dropped too: they have no place in text.
std::string DecodeUtf16(std::string_view bytes, TextEncoding encoding);

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_ENCODING_H_
