// The row splitter.  Cells are found by scanning eight bytes at a time for
// the few bytes that can end them, so that long runs of ordinary bytes cost
// little; cells without doubled quotes are views into the buffer.

#include "engine/import/csv_rows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace peloran_import {
namespace {

constexpr std::uint64_t kEachByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The high bit of every byte of x that is zero, and perhaps of bytes after
// the first zero byte: the lowest bit set is always exact.
std::uint64_t ZeroBytes(std::uint64_t x) {
  return (x - kEachByte) & ~x & kHighBits;
}

// The first index from i below n whose byte is a, b or c; n for none.
std::size_t FindFirstOf(const char* bytes, std::size_t i, std::size_t n, char a,
                        char b, char c) {
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t wa = kEachByte * static_cast<unsigned char>(a);
    const std::uint64_t wb = kEachByte * static_cast<unsigned char>(b);
    const std::uint64_t wc = kEachByte * static_cast<unsigned char>(c);
    for (; i + 8 <= n; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      const std::uint64_t found =
          ZeroBytes(word ^ wa) | ZeroBytes(word ^ wb) | ZeroBytes(word ^ wc);
      if (found != 0) return i + std::countr_zero(found) / 8;
    }
  }
  for (; i < n; ++i) {
    const char x = bytes[i];
    if (x == a || x == b || x == c) return i;
  }
  return n;
}

#if defined(__SSE2__)
// The masks of a row are made with the processor's 16-byte comparisons
// where it has them; elsewhere (WebAssembly) every row takes the steps.

// The longest row that SplitPlainRow takes, and the words of 64 bytes that
// hold its masks.
constexpr std::size_t kMaskedRowBytes = 2048;
constexpr std::size_t kMaskWordBytes = 64;
constexpr std::size_t kMaskWords = kMaskedRowBytes / kMaskWordBytes;

// The masks of the bytes of 64, byte k at bit k.
struct ByteMasks {
  std::uint64_t quotes = 0;
  std::uint64_t delimiters = 0;
  std::uint64_t lineEnds = 0;
};

// The bit k of each word set where an odd number of bits up to k are set.
std::uint64_t PrefixParity(std::uint64_t x) {
  for (int shift = 1; shift < 64; shift *= 2) x ^= x << shift;
  return x;
}

// The masks of the 64 bytes at bytes.
ByteMasks MasksOf(const char* bytes, char delimiter) {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i delim = _mm_set1_epi8(delimiter);
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  ByteMasks m;
  for (int part = 0; part < 4; ++part) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const auto bits = [&v, part](__m128i c) {
      return static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                 _mm_movemask_epi8(_mm_cmpeq_epi8(v, c))))
             << 16 * part;
    };
    m.quotes |= bits(quote);
    m.delimiters |= bits(delim);
    m.lineEnds |= bits(cr) | bits(lf);
  }
  return m;
}
#endif

// Bytes read from the file at a time.
constexpr std::size_t kFillBytes = 1 << 16;

}  // namespace

CsvRows::CsvRows(AnalysisFile& input, char delimiter)
    : input_(input), delimiter_(delimiter) {}

bool CsvRows::Fill() {
  if (endOfFile_) return false;
  // What is still to be parsed moves to the front first; the padding goes
  // and comes back after the new bytes.
  buffer_.resize(buffer_.size() - kCellPadding);
  buffer_.erase(0, pos_);
  pos_ = 0;
  // A row longer than the buffer makes the next fill as large as the
  // buffer, so that even a huge cell is parsed again only a few times.
  const std::size_t wanted = std::max(kFillBytes, buffer_.size());
  std::size_t added = 0;
  while (added < wanted) {
    std::string_view ahead = input_.Buffered();
    if (ahead.empty()) {
      const int c = input_.Get();
      if (c == EOF) {
        endOfFile_ = true;
        break;
      }
      buffer_ += static_cast<char>(c);
      ++added;
      ahead = input_.Buffered();
    }
    buffer_.append(ahead.data(), ahead.size());
    input_.Skip(ahead.size());
    added += ahead.size();
  }
  buffer_.append(kCellPadding, '\0');
  return true;
}

std::string& CsvRows::Scratch(std::size_t& used) {
  if (used == scratch_.size()) scratch_.emplace_back();
  std::string& text = scratch_[used++];
  text.clear();
  text.reserve(kCellPadding);
  return text;
}

bool CsvRows::Next() {
  if (fault_ != Fault::kNone) return false;
  for (;;) {
    std::size_t end;
    long breaks;
    const Parse parse = ParseRow(endOfFile_, end, breaks);
    // A row is too long whether or not its end is at hand.
    const std::size_t rowEnd =
        parse == Parse::kRow ? end : buffer_.size() - kCellPadding;
    if ((parse == Parse::kRow || parse == Parse::kNeedMore) &&
        rowEnd - pos_ > kMaxRowBytes) {
      fault_ = Fault::kRowTooLong;
      faultLine_ = line_;
      faultColumn_ = 1;  // the fault is the line's
      resumePos_ = kNoResume;
      return false;
    }
    switch (parse) {
      case Parse::kRow:
        rowLine_ = line_;
        // A row ends at its line end, or at the end of the file: after a
        // cell's last byte or its closing quote.
        rowHasLineEnd_ = end > pos_ &&
                         (buffer_[end - 1] == '\n' || buffer_[end - 1] == '\r');
        line_ += 1 + breaks;
        pos_ = end;
        return true;
      case Parse::kFault:
        if (fault_ == Fault::kQuoteTooLong) FindClosingQuote(faultQuote_);
        return false;
      case Parse::kEndOfFile:
        return false;
      case Parse::kNeedMore:
        Fill();
        break;
    }
  }
}

bool CsvRows::FillKeeping(std::size_t& index) {
  if (endOfFile_) return false;
  const std::size_t start = pos_;
  const bool resumable = resumePos_ != kNoResume;
  const bool filled = Fill();
  index -= start;
  faultQuote_ -= start;
  if (resumable) resumePos_ -= start;
  return filled;
}

void CsvRows::FindClosingQuote(std::size_t quote) {
  closingQuoteLine_ = 0;
  long breaks = 0;
  std::size_t scan = quote + 1;
  for (;;) {
    const char* const b = buffer_.data();
    const std::size_t n = buffer_.size() - kCellPadding;
    if (n - pos_ > kMaxRowBytes) return;
    const std::size_t k = FindFirstOf(b, scan, n, '"', '\r', '\n');
    // A quote or a CR at the end of the bytes at hand may pair with the
    // next byte.
    if (k == n || (k + 1 == n && !endOfFile_)) {
      if (!FillKeeping(scan)) return;
      continue;
    }
    if (b[k] != '"') {
      if (b[k] == '\n' || b[k + 1] != '\n') ++breaks;
      scan = k + 1;
      continue;
    }
    if (k + 1 < n && b[k + 1] == '"') {
      scan = k + 2;
      continue;
    }
    closingQuoteLine_ = faultLine_ + breaks;
    return;
  }
}

std::string CsvRows::TakeUnsplit() {
  std::string unsplit =
      buffer_.substr(pos_, buffer_.size() - kCellPadding - pos_);
  buffer_.assign(kCellPadding, '\0');
  pos_ = 0;
  // The bytes go back to the input, which gives them again.
  endOfFile_ = false;
  return unsplit;
}

void CsvRows::Resume() {
  if (resumePos_ == kNoResume) return;
  pos_ = resumePos_;
  line_ = faultLine_ + 1;
  fault_ = Fault::kNone;
  resumePos_ = kNoResume;
}

CsvRows::Parse CsvRows::QuoteFault(Fault fault, std::size_t quote, long line) {
  fault_ = fault;
  faultQuote_ = quote;
  closingQuoteLine_ = 0;
  faultLine_ = line;
  faultColumn_ = static_cast<int>(cells_.size()) + 1;
  const char* const b = buffer_.data();
  const std::size_t n = buffer_.size() - kCellPadding;
  const std::size_t k = FindFirstOf(b, quote, n, '\r', '\n', '\n');
  resumePos_ = kNoResume;
  if (k < n)
    resumePos_ = k + (b[k] == '\r' && k + 1 < n && b[k + 1] == '\n' ? 2 : 1);
  return Parse::kFault;
}

bool CsvRows::SplitPlainRow(bool atEnd, std::size_t& end) {
#if defined(__SSE2__)
  const char* const b = buffer_.data();
  const std::size_t n = buffer_.size() - kCellPadding;
  const std::size_t from = pos_;
  // 1. The masks of each word up to the first line end; a word past the
  // bytes at hand is read from a copy, its bytes beyond them zeros.
  std::uint64_t separators[kMaskWords];
  std::uint64_t startsCarry = 1;   // the row's first byte starts a cell
  std::uint64_t closingCarry = 0;  // a closing quote ended the last word
  std::uint64_t parity = 0;        // all ones inside a quoted cell
  std::size_t rowEnd = n;
  std::size_t words = 0;
  for (; words < kMaskWords && rowEnd == n; ++words) {
    const std::size_t at = from + kMaskWordBytes * words;
    if (at >= n) return false;
    ByteMasks m;
    if (at + kMaskWordBytes <= n + kCellPadding) {
      m = MasksOf(b + at, delimiter_);
    } else {
      char copy[kMaskWordBytes] = {};
      std::memcpy(copy, b + at, n - at);
      m = MasksOf(copy, delimiter_);
    }
    const std::size_t valid = std::min(n - at, kMaskWordBytes);
    std::uint64_t inRow = valid == kMaskWordBytes
                              ? ~std::uint64_t{0}
                              : (std::uint64_t{1} << valid) - 1;
    std::uint64_t endBit = 0;
    if ((m.lineEnds & inRow) != 0) {
      const int k = std::countr_zero(m.lineEnds & inRow);
      rowEnd = at + static_cast<std::size_t>(k);
      endBit = std::uint64_t{1} << k;
      inRow = endBit - 1;
    }
    // 2. Inside quotes from an opening quote to the byte before its closing
    // one; delimiters outside quotes part the cells.
    const std::uint64_t quotes = m.quotes & inRow;
    const std::uint64_t inside = PrefixParity(quotes) ^ parity;
    const std::uint64_t opening = quotes & inside;
    const std::uint64_t closing = quotes & ~inside;
    const std::uint64_t cut = m.delimiters & inRow & ~inside;
    const std::uint64_t starts = (cut << 1) | startsCarry;
    const std::uint64_t afterClosing = (closing << 1) | closingCarry;
    // 3. A quote that opens no cell, or closes one before any other byte
    // than the delimiter or the line end, or a line end inside quotes,
    // leaves the row to the steps.
    if ((opening & ~starts) != 0 ||
        (afterClosing & ~(m.delimiters | endBit)) != 0 ||
        (endBit != 0 && (inside & endBit) != 0)) {
      return false;
    }
    separators[words] = cut;
    startsCarry = cut >> 63;
    closingCarry = closing >> 63;
    parity = (inside >> 63) != 0 ? ~std::uint64_t{0} : 0;
  }
  if (rowEnd == n) return false;
  // 4. The line end: CR LF, CR or LF; a CR that ends the bytes at hand may
  // be followed by the LF of the next ones.
  if (b[rowEnd] == '\r') {
    if (rowEnd + 1 == n && !atEnd) return false;
    end = rowEnd + (rowEnd + 1 < n && b[rowEnd + 1] == '\n' ? 2 : 1);
  } else {
    end = rowEnd + 1;
  }
  // 5. The cells, a quoted one without its quotes.
  std::size_t start = from;
  const auto addCell = [this, b, &start](std::size_t stop) {
    const bool quoted = b[start] == '"' && stop > start;
    cells_.emplace_back(b + start + quoted, stop - start - 2 * quoted);
    start = stop + 1;
  };
  for (std::size_t w = 0; w < words; ++w) {
    for (std::uint64_t bits = separators[w]; bits != 0; bits &= bits - 1) {
      addCell(from + kMaskWordBytes * w +
              static_cast<std::size_t>(std::countr_zero(bits)));
    }
  }
  addCell(rowEnd);
  return true;
#else
  static_cast<void>(atEnd);
  static_cast<void>(end);
  return false;
#endif
}

CsvRows::Parse CsvRows::ParseRow(bool atEnd, std::size_t& end, long& breaks) {
  cells_.clear();
  breaks = 0;
  std::size_t used = 0;
  const char* const b = buffer_.data();
  const std::size_t n = buffer_.size() - kCellPadding;
  std::size_t i = pos_;
  if (i == n) return atEnd ? Parse::kEndOfFile : Parse::kNeedMore;
  if (SplitPlainRow(atEnd, end)) return Parse::kRow;
  for (;;) {
    std::string_view cell;
    bool quoted = false;
    std::string* own = nullptr;  // the cell's text when it is not a view
    if (i + 2 < n && b[i] == '"' && b[i + 1] == '"' && b[i + 2] != '"') {
      // An empty quoted cell, most cells of a database export.
      quoted = true;
      cell = std::string_view(b + i + 1, 0);
      i += 2;
    } else if (i < n && b[i] == '"') {
      // 1. A quoted cell, to the closing quote.  from is the first byte
      // not yet copied to own, scan where the search goes on.
      quoted = true;
      const std::size_t start = i + 1;
      const long quoteLine = line_ + breaks;
      const long breaksBefore = breaks;
      std::size_t from = start;
      std::size_t scan = start;
      for (;;) {
        const std::size_t k = FindFirstOf(b, scan, n, '"', '\r', '\n');
        if (k - start > kMaxQuotedBytes ||
            breaks - breaksBefore > kMaxQuotedLineEnds) {
          return QuoteFault(Fault::kQuoteTooLong, i, quoteLine);
        }
        if (k == n) {
          if (!atEnd) return Parse::kNeedMore;
          return QuoteFault(Fault::kUnclosedQuote, i, quoteLine);
        }
        if (b[k] != '"') {
          // A line break inside quotes; CR LF counts once, at its LF.
          if (b[k] == '\r' && k + 1 == n && !atEnd) return Parse::kNeedMore;
          if (b[k] == '\n' || k + 1 == n || b[k + 1] != '\n') ++breaks;
          scan = k + 1;
          continue;
        }
        if (k + 1 == n && !atEnd) return Parse::kNeedMore;
        if (k + 1 < n && b[k + 1] == '"') {
          // A doubled quote stands for one.
          if (own == nullptr) own = &Scratch(used);
          own->append(b + from, b + k + 1);
          from = scan = k + 2;
          continue;
        }
        if (own != nullptr) own->append(b + from, b + k);
        cell = own != nullptr ? std::string_view(*own)
                              : std::string_view(b + start, k - start);
        i = k + 1;
        break;
      }
    }
    // 2. An unquoted cell, or what follows a closing quote, to the
    // delimiter or the line end.
    const bool atCellEnd =
        i < n && (b[i] == delimiter_ || b[i] == '\r' || b[i] == '\n');
    const std::size_t e =
        atCellEnd ? i : FindFirstOf(b, i, n, delimiter_, '\r', '\n');
    if (e == n && !atEnd) return Parse::kNeedMore;
    if (!quoted) {
      cell = std::string_view(b + i, e - i);
    } else if (e > i) {
      if (own == nullptr) {
        own = &Scratch(used);
        own->assign(cell);
      }
      own->append(b + i, e - i);
      cell = *own;
    }
    i = e;
    cells_.push_back(cell);
    // 3. The delimiter, the line end or the end of the file.
    if (i == n) break;
    if (b[i] == delimiter_) {
      ++i;
      continue;
    }
    if (b[i] == '\r') {
      if (i + 1 == n && !atEnd) return Parse::kNeedMore;
      i += i + 1 < n && b[i + 1] == '\n' ? 2 : 1;
    } else {
      ++i;
    }
    break;
  }
  end = i;
  return Parse::kRow;
}

}  // namespace peloran_import
