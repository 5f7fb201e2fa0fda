// The quote state of the bytes of a delimited file, found 64 bytes at a
// time, as a parallel CSV reader finds it: the parity of the quotes tells
// which bytes stand inside quotes, once every quote is seen to stand where
// RFC 4180 puts one (opening a cell, closing it, or doubled inside it).
#ifndef PELORAN_ENGINE_IMPORT_QUOTE_WORDS_H_
#define PELORAN_ENGINE_IMPORT_QUOTE_WORDS_H_

#include <cstddef>
#include <cstdint>

namespace peloran_import {

// The bytes scanned at a time.
inline constexpr std::size_t kQuoteWordBytes = 64;

// The state carried from one word of bytes to the next.
class QuoteWords {
 public:
  // What the byte before the next word was.
  enum class Before { kOther, kDelimiterOrLineEnd, kQuote };

  explicit QuoteWords(char delimiter) : delimiter_(delimiter) {}

  // Starts at offset at, the start of a row outside quotes.
  void StartRow(std::size_t at) {
    inQuote_ = false;
    before_ = Before::kDelimiterOrLineEnd;
    rowStart_ = at;
  }

  // Scans the kQuoteWordBytes bytes at b + i; b[i + kQuoteWordBytes], the
  // byte after them, must be readable.  False, with the state as it was,
  // when a quote among them stands where RFC 4180 puts none (inside a cell
  // that does not start with a quote, or between a closing quote and the
  // delimiter), which only a reading byte by byte tells the meaning of.
  bool Scan(const char* b, std::size_t i);

  // After the bytes scanned: inside quotes, and then where the quoted cell
  // opened and the line ends inside it so far (CR and LF counted apart).
  bool InQuote() const { return inQuote_; }
  std::size_t CellOpen() const { return cellOpen_; }
  long QuotedLineEnds() const { return quotedLineEnds_; }
  // Where the row in progress started: after the last line end outside
  // quotes (a CR that ends the bytes scanned not counted yet).
  std::size_t RowStart() const { return rowStart_; }

 private:
  const char delimiter_;
  bool inQuote_ = false;
  Before before_ = Before::kDelimiterOrLineEnd;
  std::size_t cellOpen_ = 0;
  long quotedLineEnds_ = 0;
  std::size_t rowStart_ = 0;
};

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_QUOTE_WORDS_H_
