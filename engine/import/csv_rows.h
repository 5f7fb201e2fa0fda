// Rows of cells of a delimited text file as RFC 4180 defines them: cells in
// double quotes may hold the delimiter, line breaks and doubled quotes;
// lines end in CR, LF or CR LF, mixed.  The rows stream from the engine's
// byte source, so files of any length and pipes are read in little memory.
#ifndef PELORAN_ENGINE_IMPORT_CSV_ROWS_H_
#define PELORAN_ENGINE_IMPORT_CSV_ROWS_H_

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis_file.h"
#include "engine/peloran.h"

namespace peloran_import {

// Splits the bytes of input into rows.  Outside quotes, a cell runs to the
// delimiter or the line end; a cell that starts with a double quote runs to
// the closing quote, "" inside it standing for one quote, and bytes after
// the closing quote up to the delimiter are kept as part of the cell.  Bytes
// are kept as they are: no encoding is assumed.
//
// Rows are bounded, so that no input can swallow the rest of a file or the
// memory: a quote never closed, a quoted cell longer than kMaxQuotedBytes or
// spanning more than kMaxQuotedLineEnds line ends (a quote opened by
// mistake, which would make the rows below it one cell), and a row longer
// than kMaxRowBytes (no table at all: a binary file, a stream without line
// ends) stop the rows with a Fault.
class CsvRows {
 public:
  // Every cell may be read this many bytes from its start, beyond its end,
  // so that a short value can be loaded as one word.
  static constexpr std::size_t kCellPadding = 16;

  // A row, line ends inside quotes included, holds at most this many
  // bytes: a header of thousands of columns fits many times over.
  static constexpr std::size_t kMaxRowBytes = 1 << 20;
  // A quoted cell holds at most this many bytes and line ends: the longest
  // notes and references of database exports fit, while a stray quote is
  // found within a few dozen rows of where it opened.
  static constexpr std::size_t kMaxQuotedBytes = 1 << 16;
  static constexpr long kMaxQuotedLineEnds = 64;

  // What stopped the rows before the end of the file.
  enum class Fault {
    kNone,
    kUnclosedQuote,  // a quote still open at the end of the file
    kQuoteTooLong,   // a quoted cell past kMaxQuotedBytes or its line ends
    kRowTooLong,     // a row past kMaxRowBytes
  };

  // Reads from input, which must stay open while rows are read.
  CsvRows(AnalysisFile& input, char delimiter);

  // Reads the next row; false at the end of the file or at a fault.  An
  // empty line is a row of one empty cell.  The cells stay valid until the
  // next call.
  bool Next();

  // The fault that stopped Next, kNone at the end of the file.
  Fault FaultMet() const { return fault_; }
  // The line (from 1) and column (from 1) where the faulty cell or row
  // starts: for a quote, where the quote opened; for a row, its column 1.
  long FaultLine() const { return faultLine_; }
  int FaultColumn() const { return faultColumn_; }
  // For a quoted cell past kMaxQuotedBytes or kMaxQuotedLineEnds that is
  // closed within kMaxRowBytes of its row's start: the line of its closing
  // quote, so that the fault says the cell is too long, not unclosed; 0
  // otherwise.
  long ClosingQuoteLine() const { return closingQuoteLine_; }
  // True when the rows can go on after the fault: at the line after the one
  // on which a faulty quote opened.  A row too long cannot be
  // passed over (its end may never come).
  bool CanResume() const { return resumePos_ != kNoResume; }
  // Goes on after the fault as CanResume says; the next Next reads the
  // row after it.
  void Resume();

  // The cells of the row read last.
  const std::vector<std::string_view>& Cells() const { return cells_; }

  // The line of the file on which the row read last starts, from 1.
  long Line() const { return rowLine_; }

  // False when the row read last ends the file without a line end.
  bool RowHasLineEnd() const { return rowHasLineEnd_; }

  // The rows read start on line line of the file (a part of a file).
  void StartAtLine(long line) { line_ = line; }
  // The line of the next row, and the bytes read from the input but not
  // yet split, taken out of the rows, which read them again from the input
  // once they are given back to it.
  long NextLine() const { return line_; }
  std::string TakeUnsplit();

 private:
  enum class Parse { kRow, kNeedMore, kEndOfFile, kFault };
  static constexpr std::size_t kNoResume = static_cast<std::size_t>(-1);

  // Parses one row from pos_; kNeedMore when the bytes at hand end inside
  // it and more may follow.
  Parse ParseRow(bool atEndOfFile, std::size_t& end, long& breaks);
  // Splits the row at pos_ by masks of its quotes, delimiters and line
  // ends, 64 bytes at a time, when it is plain: within the bytes at hand
  // and kMaskedRowBytes, on one line, each quote opening a cell or closing
  // it before its delimiter or the line end.  The cells are then those that
  // ParseRow's steps give; false, with no cell, for any other row.
  bool SplitPlainRow(bool atEndOfFile, std::size_t& end);
  // Appends the next bytes of the file to buffer_; false at its end.
  bool Fill();
  // A text of its own for the cell in progress (unquoted or with tails).
  std::string& Scratch(std::size_t& used);
  // Keeps the fault of the quote at quote, which opened on line, in the
  // column of the cell in progress; the rows may go on after the first line
  // end that follows the quote, when the bytes at hand hold one.
  Parse QuoteFault(Fault fault, std::size_t quote, long line);
  // Looks for the closing quote of the quoted cell too long that opened at
  // quote, reading on to kMaxRowBytes from the row's start, and keeps its
  // line in closingQuoteLine_.
  void FindClosingQuote(std::size_t quote);
  // Appends the next bytes of the file, as Fill, keeping index, an index
  // into buffer_ at or after pos_, on the byte it was on.
  bool FillKeeping(std::size_t& index);

  AnalysisFile& input_;
  const char delimiter_;
  std::string buffer_ = std::string(kCellPadding, '\0');  // data, padding
  std::size_t pos_ = 0;  // the start of the next row in buffer_
  bool endOfFile_ = false;
  long line_ = 1;  // the line at pos_
  long rowLine_ = 0;
  bool rowHasLineEnd_ = true;
  std::vector<std::string_view> cells_;
  std::deque<std::string> scratch_;  // element addresses stay put
  Fault fault_ = Fault::kNone;
  long faultLine_ = 0;
  int faultColumn_ = 0;
  std::size_t resumePos_ = kNoResume;  // where the rows go on in buffer_
  std::size_t faultQuote_ = 0;         // the quote of a quote fault
  long closingQuoteLine_ = 0;
};

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_CSV_ROWS_H_
