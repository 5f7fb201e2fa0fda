// The encodings that analysis files come in.  Spreadsheets save "Unicode
// text" as UTF-16, and a few editors offer UTF-32; the readers read UTF-8
// (and single-byte encodings such as Latin-1, whose bytes they keep as they
// are), so a UTF-16 or UTF-32 file is read as its UTF-8 twin.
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
  kUtf32LE,  // UTF-32, low byte first
  kUtf32BE,  // UTF-32, high byte first
};

// The bytes of the start of a file that DetectTextEncoding needs at most.
inline constexpr std::size_t kEncodingProbeBytes = 512;

// The encoding of a file by its first bytes: UTF-32 or UTF-16 by its
// byte-order mark, or without one when three bytes of every four (UTF-32)
// or every other byte (UTF-16) of the start are NUL (text in the Latin
// letters, digits and punctuation of an analysis file).
TextEncoding DetectTextEncoding(std::string_view start);

// For a start of a file whose byte-order mark says one encoding and whose
// bytes after it another (the mark of UTF-16 before UTF-8 text, the mark of
// UTF-8 before UTF-16 text), what is wrong, as a reader reports it; empty
// for a mark that fits its text, and for no mark.
std::string WrongByteOrderMark(std::string_view start);

// "UTF-16 LE", "UTF-16 BE", "UTF-32 LE", "UTF-32 BE" or "UTF-8", as `check`
// reports it.
const char* EncodingName(TextEncoding encoding);

// The UTF-8 twin of bytes in encoding (UTF-16 or UTF-32), the byte-order
// mark left out; bytes as they are for kBytes.  A unit that is no character
// becomes U+FFFD, a unit cut off at the end is dropped, and NUL units are
// dropped: they have no place in text.
std::string DecodeAsUtf8(std::string_view bytes, TextEncoding encoding);

// The UTF-8 twin of UTF-16 bytes, the byte-order mark left out.  A
// surrogate without its partner becomes U+FFFD; an odd last byte is
// dropped.  NUL code units are dropped too: they have no place in text.
std::string DecodeUtf16(std::string_view bytes, TextEncoding encoding);

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_ENCODING_H_
