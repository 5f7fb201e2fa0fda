// The table-text buffer: every table composes the text of one analysis (or
// one vertical block) in a TableText and hands it to its stream in a few
// writes, so that a batch of a million analyses is not slowed by a million
// small stream insertions, and no stream's formatting state is ever changed.
// Also the large output blocks that the table files are written through.
// The buffer is defined here, inline, because every piece of every table
// passes through it.

#ifndef PELORAN_ENGINE_TABLE_TEXT_H_
#define PELORAN_ENGINE_TABLE_TEXT_H_

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <ios>
#include <ostream>

#include "engine/number_format.h"
#include "engine/peloran.h"

// ---------------------------------------------------------------------------
// Output blocks.
//
// A batch writes gigabytes of tables, and the stream's own buffer of 8 KB
// would make a system call of every 8 KB; each output stream is given a
// block of the size that cat copies in instead.  The block is kept in the
// stream's own storage (pword) and freed when the stream is destroyed,
// after its file has been closed and the block written out.

// The size of the block of every table file, in characters.
constexpr std::size_t kOutputBlockChars = std::size_t{1} << 17;

// The first this many characters of a newly opened file are handed to the
// disk as soon as they are written, as the stream's own buffer would, so
// that a file that cannot be written (a full disk) is reported by the
// writers early, and not a block later.
constexpr long kFirstHandOverChars = 8192;

// The slot of a stream's storage (iword) that counts how many characters
// of its file's first hand-over are still to come; 0 for other streams.
// Inline, since every hand-over of table text asks for it.
inline int FirstHandOverSlot() {
  static const int slot = std::ios_base::xalloc();
  return slot;
}

// Gives the file stream its block, to be used from its next opening on;
// only a stream without an open file takes it.  The block is freed with
// the stream.
void GiveBlock(std::ofstream& file);

// ---------------------------------------------------------------------------
// Table text.

// Room for the text of one ordinary analysis or vertical block; more is
// handed on to the stream in parts.
constexpr std::size_t kTableTextChars = 16384;
// Every single piece of text is below this: a number, a specimen name, or
// the spaces of a blank cell.
constexpr std::size_t kMaxPieceChars = lenSpecName + kMaxFixed2Chars;
// The library's file streams write a text of this many characters or more
// straight to the file, past their buffer.
constexpr std::ptrdiff_t kDirectWriteChars = 1024;

// Collects the text of a table and hands it to the stream in as few writes
// as the stream's buffer allows.
class TableText {
 public:
  explicit TableText(std::ostream& out) : out_(out) {}
  TableText(const TableText&) = delete;
  TableText& operator=(const TableText&) = delete;

  void Append(char c) {
    MakeRoom(1);
    *end_++ = c;
  }
  void Append(const char* text) { Append(text, std::strlen(text)); }
  // Most pieces are a few characters long, which a plain loop copies faster
  // than a call into the C library.
  void Append(const char* text, std::size_t length) {
    if (length > kMaxPieceChars) {
      Flush();
      out_.write(text, static_cast<std::streamsize>(length));
      return;
    }
    MakeRoom(length);
    char* out = end_;
    for (std::size_t i = 0; i < length; ++i) out[i] = text[i];
    end_ = out + length;
  }
  void AppendSpaces(int count) {
    for (; count > 0; count -= kMaxPieceChars) {
      const int piece = std::min(count, static_cast<int>(kMaxPieceChars));
      MakeRoom(piece);
      char* out = end_;
      for (int i = 0; i < piece; ++i) out[i] = ' ';
      end_ = out + piece;
    }
  }
  // Appends text left-aligned in a field of width characters; a longer
  // text is written whole.
  void AppendLeft(const char* text, int width) {
    const int length = static_cast<int>(std::strlen(text));
    Append(text, length);
    AppendSpaces(width - length);
  }
  // Makes room for length characters at the end of the text and returns
  // where they go; the caller fills them.
  char* AppendRoom(std::size_t length) {
    MakeRoom(length);
    char* room = end_;
    end_ += length;
    return room;
  }
  // Takes back the text from mark, a place returned by AppendRoom since the
  // last Flush, to the end.
  void DropFrom(char* mark) { end_ = mark; }
  void AppendNumber(int n) {
    MakeRoom(kMaxFixed2Chars);
    end_ = std::to_chars(end_, end_ + kMaxFixed2Chars, n).ptr;
  }
  // Appends a tab and a value for each of the count values.  The end of the
  // text is kept in a local pointer along the row: kept in the object, it
  // would be stored and loaded again around every number, and each number
  // would wait for the one before it.
  void AppendTabbedValues(const double* values, int count) {
    char* out = end_;
    for (int i = 0; i < count; ++i) {
      if (out + 1 + kMaxFixed2Chars > buffer_ + sizeof buffer_) {
        end_ = out;
        Flush();
        out = end_;
      }
      *out++ = tabChar;
      out = FormatFixed2(values[i], out);
    }
    end_ = out;
  }
  // Appends value right-aligned in a field of width characters; a longer
  // number is written whole.
  void AppendFixed2Right(double value, int width) {
    char number[kMaxFixed2Chars];
    const int length = static_cast<int>(FormatFixed2(value, number) - number);
    AppendSpaces(width - length);
    Append(number, length);
  }
  // Hands the collected text to the stream, in pieces that go through the
  // stream's buffer: a longer piece would go straight to the file, and every
  // single half-page table and vertical block would cost a system call.
  void Flush() {
    constexpr std::ptrdiff_t kPieceChars = kDirectWriteChars - 1;
    for (const char* piece = buffer_; piece < end_; piece += kPieceChars) {
      out_.write(piece, std::min(end_ - piece, kPieceChars));
    }
    long& firstHandOver = out_.iword(FirstHandOverSlot());
    if (firstHandOver > 0) {
      firstHandOver -= end_ - buffer_;
      if (firstHandOver <= 0) {
        firstHandOver = 0;
        out_.flush();
      }
    }
    end_ = buffer_;
  }

 private:
  void MakeRoom(std::size_t length) {
    if (end_ + length > buffer_ + sizeof buffer_) Flush();
  }

  std::ostream& out_;
  char buffer_[kTableTextChars];
  char* end_ = buffer_;
};
static_assert(kMaxPieceChars * 2 < kTableTextChars);

#endif  // PELORAN_ENGINE_TABLE_TEXT_H_
