// The quote state 64 bytes at a time: a bit for each byte that is a quote,
// a delimiter or a line end (compared 16 bytes at a time where the machine
// has SSE2), the quotes' running parity by a prefix XOR, and the check that
// each quote opening a cell follows a delimiter or a line end and each
// closing one comes before a delimiter, a line end or a second quote.

#include "engine/import/quote_words.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace peloran_import {
namespace {

// The bits of the quotes, the delimiters and the line ends (CR and LF) of
// 64 bytes.
struct ByteMasks {
  std::uint64_t quotes = 0;
  std::uint64_t delimiters = 0;
  std::uint64_t lineEnds = 0;
  std::uint64_t crs = 0;
};

ByteMasks MasksOf(const char* bytes, char delimiter) {
  ByteMasks m;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i delim = _mm_set1_epi8(delimiter);
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (int k = 0; k < 4; ++k) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k));
    const auto bits = [&v](__m128i c) {
      return static_cast<std::uint64_t>(
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c))));
    };
    const std::uint64_t crBits = bits(cr);
    m.quotes |= bits(quote) << (16 * k);
    m.delimiters |= bits(delim) << (16 * k);
    m.crs |= crBits << (16 * k);
    m.lineEnds |= (bits(lf) | crBits) << (16 * k);
  }
#else
  for (std::size_t k = 0; k < kQuoteWordBytes; ++k) {
    const std::uint64_t bit = std::uint64_t{1} << k;
    const char c = bytes[k];
    if (c == '"') m.quotes |= bit;
    if (c == delimiter) m.delimiters |= bit;
    if (c == '\r') m.crs |= bit;
    if (c == '\n' || c == '\r') m.lineEnds |= bit;
  }
#endif
  return m;
}

// Each bit the parity of the bits of x up to it.
std::uint64_t PrefixXor(std::uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

constexpr std::uint64_t kLastBit = std::uint64_t{1} << 63;

}  // namespace

bool QuoteWords::Scan(const char* b, std::size_t i) {
  const ByteMasks m = MasksOf(b + i, delimiter_);
  const char next = b[i + kQuoteWordBytes];
  const std::uint64_t nextStructural =
      next == '"' || next == delimiter_ || next == '\n' || next == '\r';
  const std::uint64_t cellEnds = m.delimiters | m.lineEnds;
  const std::uint64_t structural = cellEnds | m.quotes;
  // 1. Inside quotes after each byte; a quote opens where the bytes before
  // it were outside, and closes where they were inside.
  const std::uint64_t inside = PrefixXor(m.quotes) ^ (inQuote_ ? ~0ULL : 0);
  const std::uint64_t opening = m.quotes & inside;
  const std::uint64_t closing = m.quotes & ~inside;
  // 2. Each quote where RFC 4180 puts it.
  const std::uint64_t afterStructural =
      (structural << 1) | (before_ != Before::kOther ? 1 : 0);
  const std::uint64_t beforeStructural =
      (structural >> 1) | (nextStructural << 63);
  if ((opening & ~afterStructural) != 0 || (closing & ~beforeStructural) != 0) {
    return false;
  }
  // 3. The quoted cell in progress: where it opened (a quote after a
  // delimiter or a line end, not the second of two) and its line ends.
  if ((inside & kLastBit) != 0) {
    const std::uint64_t cellOpening =
        opening &
        ((cellEnds << 1) | (before_ == Before::kDelimiterOrLineEnd ? 1 : 0));
    // Line ends inside cells are few: most words have none to count.
    if (cellOpening != 0) {
      const int bit = 63 - std::countl_zero(cellOpening);
      cellOpen_ = i + static_cast<std::size_t>(bit);
      const std::uint64_t inCell = m.lineEnds >> bit;
      quotedLineEnds_ = inCell != 0 ? std::popcount(inCell) : 0;
    } else if (m.lineEnds != 0) {
      quotedLineEnds_ += std::popcount(m.lineEnds);
    }
  }
  // 4. The row in progress: after the last line end outside quotes, a CR
  // at the end left for the bytes after it (it may be a CR LF).
  const std::uint64_t rowEnds = m.lineEnds & ~inside & ~(m.crs & kLastBit);
  if (rowEnds != 0) {
    rowStart_ = i + kQuoteWordBytes - std::countl_zero(rowEnds);
  }
  inQuote_ = (inside & kLastBit) != 0;
  before_ = (m.quotes & kLastBit) != 0   ? Before::kQuote
            : (cellEnds & kLastBit) != 0 ? Before::kDelimiterOrLineEnd
                                         : Before::kOther;
  return true;
}

}  // namespace peloran_import
