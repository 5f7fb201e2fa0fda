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
// the closing quote up to the delimiter are kept as part of the cell.  A
// quote that is never closed runs to the end of the file.  Bytes are kept
// as they are: no encoding is assumed.
class CsvRows {
 public:
  // Every cell may be read this many bytes from its start, beyond its end,
  // so that a short value can be loaded as one word.
  static constexpr std::size_t kCellPadding = 16;

  // Reads from input, which must stay open while rows are read.
  CsvRows(AnalysisFile& input, char delimiter);

  // Reads the next row; false at the end of the file.  An empty line is a
  // row of one empty cell.  The cells stay valid until the next call.
  bool Next();

  // The cells of the row read last.
  const std::vector<std::string_view>& Cells() const { return cells_; }

  // The line of the file on which the row read last starts, from 1.
  long Line() const { return rowLine_; }

 private:
  enum class Parse { kRow, kNeedMore, kEndOfFile };

  // Parses one row from pos_; kNeedMore when the bytes at hand end inside
  // it and more may follow.
  Parse ParseRow(bool atEndOfFile, std::size_t& end, long& breaks);
  // Appends the next bytes of the file to buffer_; false at its end.
  bool Fill();
  // A text of its own for the cell in progress (unquoted or with tails).
  std::string& Scratch(std::size_t& used);

  AnalysisFile& input_;
  const char delimiter_;
  std::string buffer_ = std::string(kCellPadding, '\0');  // data, padding
  std::size_t pos_ = 0;  // the start of the next row in buffer_
  bool endOfFile_ = false;
  long line_ = 1;  // the line at pos_
  long rowLine_ = 0;
  std::vector<std::string_view> cells_;
  std::deque<std::string> scratch_;  // element addresses stay put
};

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_CSV_ROWS_H_
