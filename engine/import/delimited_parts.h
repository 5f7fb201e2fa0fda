// A delimited file named in parts on several threads: where a part may end,
// and why a file is read on one thread.  A part ends only at a line end
// outside quotes, so that a note with line breaks stays in its row, and
// never between two rows of one sample that the merge of consecutive rows
// joins, so that every part gives the analyses that the whole file gives.
// Where the rows of the file stop being plain (a stray quote, a row past
// the reader's bounds, the footer of a database export), the rest of the
// file is one part, read by the importer as the whole file would be.
#ifndef PELORAN_ENGINE_IMPORT_DELIMITED_PARTS_H_
#define PELORAN_ENGINE_IMPORT_DELIMITED_PARTS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/import/delimited.h"
#include "engine/import/encoding.h"

namespace peloran_import {

// Why the analyses of a delimited file whose header source has read cannot
// be read in parts ("--merge-rows any gathers the rows of each sample from
// the whole file"); empty when they can.
std::string WhyReadOnOneThread(const DelimitedSource& source,
                               TextEncoding encoding);

// Finds the ends of the parts of a delimited file, scanning its bytes once,
// in file order, from the first row after the header.
class DelimitedCuts {
 public:
  // The rows start on line firstLine of the file, after the header that
  // source has read.
  DelimitedCuts(const DelimitedSource& source, long firstLine);

  // The length of the part to cut from the start of bytes, at least
  // wanted; 0 when bytes hold no end of a part past wanted yet.  bytes
  // starts where the last part ended and only grows from one call to the
  // next: the bytes scanned before are not scanned again.
  std::size_t Cut(std::string_view bytes, std::size_t wanted);

  // The line of the file on which the next part starts.
  long NextLine() const { return nextLine_; }

 private:
  enum class State {
    kCellStart,     // the first byte of a cell
    kUnquoted,      // in a cell without quotes, or after its closing quote
    kQuoted,        // inside quotes
    kQuoteInQuote,  // a quote inside quotes: closing, or the first of two
    kCR,            // a CR outside quotes: a line end, with its LF or not
    kCRInQuote,     // a CR inside quotes
  };

  // The row [rowStart_, end) has ended: true when the part may end before
  // it (cutAt says where).
  bool RowEnded(std::string_view bytes, std::size_t end, std::size_t wanted,
                std::size_t& cutAt);
  // Stops the cuts for the rest of the file.
  void StopCutting() { cutting_ = false; }

  const char delimiter_;
  const int nameColumn_;
  // The rows of one sample are merged: a part may end only where the
  // sample's name changes.
  const bool samplesMerged_;

  State state_ = State::kCellStart;
  bool cutting_ = true;
  std::size_t scanned_ = 0;   // bytes of the current part scanned
  std::size_t rowStart_ = 0;  // the start of the row being scanned
  long line_;                 // the line at scanned_
  long rowLine_;              // the line at rowStart_
  long nextLine_;             // the line at the start of the next part
  std::size_t quoteStart_ = 0;
  long quoteLines_ = 0;  // line ends inside the quotes being scanned
  // The trimmed name of the last row with a cell that is not empty, among
  // the rows examined since the part grew past wanted.
  std::string lastName_;
  bool lastNameKnown_ = false;
};

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_DELIMITED_PARTS_H_
