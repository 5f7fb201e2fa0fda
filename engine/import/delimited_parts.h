// A delimited file named in parts on several threads: where a part may end,
// and why a file is read on one thread.  A part ends only at a line end
// outside quotes, so that a note with line breaks stays in its row, and
// never between two rows of one sample that the merge of consecutive rows
// joins, so that every part gives the analyses that the whole file gives.
// Where the rows of the file stop being plain (a stray quote, a row past
// the reader's bounds, the footer of a database export), no part ends: the
// run reads the rest of the file on one thread, with the importer of the
// whole file, as it would have read it.
#ifndef PELORAN_ENGINE_IMPORT_DELIMITED_PARTS_H_
#define PELORAN_ENGINE_IMPORT_DELIMITED_PARTS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/import/analysis_source.h"
#include "engine/import/delimited.h"
#include "engine/import/encoding.h"
#include "engine/import/quote_words.h"

namespace peloran_import {

// Why the analyses of a delimited file whose header source has read cannot
// be read in parts ("--merge-rows any gathers the rows of each sample from
// the whole file"); empty when they can.
std::string WhyReadOnOneThread(const DelimitedSource& source,
                               TextEncoding encoding);

// Finds the ends of the parts of a delimited file, scanning its bytes once,
// in file order, from the first row after the header: 64 bytes at a time
// by the parity of the quotes (QuoteWords) up to the size wanted, byte by
// byte where a quote stands where RFC 4180 puts none and near the end of a
// part, whose rows it examines.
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

  // The lines of part, as the row splitter counts them (CR LF once); and
  // whether one of them may start the footer of a database export.
  static long LinesIn(std::string_view part, bool& mayHoldFooter);

 private:
  // The states of the reading byte by byte.
  enum class State {
    kCellStart,     // the first byte of a cell
    kUnquoted,      // in a cell without quotes, or after its closing quote
    kQuoted,        // inside quotes
    kQuoteInQuote,  // a quote inside quotes: closing, or the first of two
    kCR,            // a CR outside quotes: a line end, with its LF or not
    kCRInQuote,     // a CR inside quotes
  };

  // Scans bytes from i byte by byte until a row ends past wanted that the
  // part may end at (true, with the end in cutAt) or the bytes end.
  bool ScanBytes(std::string_view bytes, std::size_t& i, std::size_t wanted,
                 std::size_t& cutAt);
  // The row [rowStart_, end) has ended: true when the part may end before
  // or after it (cutAt says where).
  bool RowEnded(std::string_view bytes, std::size_t end, std::size_t wanted,
                std::size_t& cutAt);
  // Goes on byte by byte at offset i from the state that words_ holds.
  void TakeStateOfWords(std::string_view bytes, std::size_t i);
  // Ends the part at cutAt: the line of the next part, unless the part
  // holds a row that may start the footer, which ends the cuts.
  bool EndPart(std::string_view bytes, std::size_t cutAt);
  // Hands the scan to the words at the start of the row at rowStart_.
  void StartWords() {
    words_.StartRow(rowStart_);
    wordsScanned_ = false;
  }
  // Stops the cuts for the rest of the file.
  void StopCutting() { cutting_ = false; }

  const char delimiter_;
  const int nameColumn_;
  // The rows of one sample are merged: a part may end only where the
  // sample's name changes.
  const bool samplesMerged_;

  QuoteWords words_;
  bool byWords_ = true;        // scanning 64 bytes at a time
  bool wordsScanned_ = false;  // ... and past the row they were given
  State state_ = State::kCellStart;
  bool cutting_ = true;
  std::size_t scanned_ = 0;   // bytes of the current part scanned
  std::size_t rowStart_ = 0;  // the start of the row being scanned
  long nextLine_;             // the line at the start of the next part
  std::size_t quoteStart_ = 0;
  long quoteLines_ = 0;  // line ends inside the quotes being scanned
  // The trimmed name of the last row with a cell that is not empty, among
  // the rows examined since the part grew past wanted.
  std::string lastName_;
  bool lastNameKnown_ = false;
};

// The parts of a delimited file, each read by an importer that shares the
// header of the whole file's (DelimitedSource::PartOf), for the runs that
// name a file in parts.
class DelimitedParts : public PartSources {
 public:
  // whole has read the header and handed the bytes after it back to the
  // input (GiveBackUnread): they start on line firstLine of the file, row
  // firstRow of the runs that cut the file into parts.  The parts are named
  // displayName; iron is the whole file's.
  DelimitedParts(const DelimitedSource& whole, long firstLine, long firstRow,
                 const std::string& displayName, const IronOptions& iron);

  // The source of a part; what its importer counted goes to
  // counts.imported, once the part is read or stopped at a data error.
  std::unique_ptr<AnalysisSource> SourceOfPart(
      std::string_view part, long firstRow, ReadReporter* reporter,
      LineCounts& counts) const override;
  // Where a part may end: the end of a row outside quotes near the end of
  // bytes, before a row of another sample (DelimitedCuts).
  std::size_t WholeRowsLength(std::string_view bytes,
                              std::size_t searched) const override;
  long RowsIn(std::string_view part) const override;

  // The line of the file of row row.
  long LineOfRow(long row) const { return firstLine_ + (row - firstRow_); }

 private:
  // The header's plan, which no row is read by.
  std::unique_ptr<DelimitedSource> plan_;
  long firstLine_;
  long firstRow_;
  std::string displayName_;
  IronOptions iron_;
};

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_DELIMITED_PARTS_H_
