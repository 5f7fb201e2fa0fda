// The delimited-text importer: which reader a file needs, and a source of
// analyses from the exports of geochemical databases and from spreadsheets
// saved as text (tab, comma or semicolon delimited, RFC 4180 quoting, any
// line ends).  Each row yields the specimen name, the analysis in weight %
// with its iron resolved, its quality flags and its place in the file.
#ifndef PELORAN_ENGINE_IMPORT_DELIMITED_H_
#define PELORAN_ENGINE_IMPORT_DELIMITED_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis_file.h"
#include "engine/import/iron.h"
#include "engine/import/labels.h"
#include "engine/import/quality.h"
#include "engine/import/trace_columns.h"
#include "engine/import/values.h"
#include "engine/peloran.h"

namespace peloran_import {

// The reader that a file needs.
enum class InputFormat {
  kPeloran,    // the program's own tab-delimited file: the menu's reader
  kDelimited,  // anything else: this importer
};

// The format of a file whose first line (with its line end, if any) is
// firstLine.  The program's own format is a tab-delimited first line with
// LF or CR LF line end whose value cells are labels of oNames, empty, or
// labels that name nothing the importer reads (which the menu's reader
// ignores with a warning), or whose first value cell is a number (no
// header), or a line of one cell.  A byte-order mark, quotes, a bare CR,
// comma or semicolon delimiters and a label that the importer reads as a
// field, total iron (with a unit, a method, a synonym) or a rock type
// ("Rock type", "ROCK TYPE") make it a delimited file.
InputFormat FormatOfFirstLine(std::string_view firstLine);

// Reads the first line of input, gives it back to input unread, and judges
// it with FormatOfFirstLine.
InputFormat DetectInputFormat(AnalysisFile& input);

// The delimiter of a header line: a tab when the line holds one outside
// quotes, otherwise the more frequent of semicolon and comma (comma when
// neither occurs or both are as frequent).
char DelimiterOfHeader(std::string_view headerLine);

// True when a row whose first cell is cell (its blanks trimmed) starts the
// footer of a database export ("ABBREVIATIONS", "REFERENCES"), which ends
// the data.
bool IsFooterCell(std::string_view cell);

// Which rows of one sample become one analysis: those that share the
// sample's name and that a method column tells apart.
enum class MergeRows {
  kNone,         // every row is an analysis of its own
  kConsecutive,  // rows that follow one another
  kAny,          // rows anywhere in the file (the file is held in memory)
};

// A header column and what was met in it.
struct ColumnInfo {
  std::string label;
  LabelMeaning meaning;
  ValueCounts counts;  // cells of the used columns, data rows only
  // For a value column: the rank of its method (MethodRank), by the
  // method its label names.
  int methodRank = 0;
  // For an unused label that reads as a field once each digit zero is
  // taken for the letter O ("Si02", "Al203", "Mg0"): the field's label, for
  // a warning; empty otherwise.
  std::string lookalike;
};

// Why a row yields no analysis.
enum class SkipKind {
  kNone,
  kNoMajorOxide,       // no major oxide at all: traces, isotopes, metadata
  kMajorsWithoutSiO2,  // major oxides but no SiO2
  kSummaryRow,         // a spreadsheet's Total, Average, ... row
  kDataError,          // a cell that is no value (see DataError)
};

// The counts of one file.
struct ImportCounts {
  long rows = 0;               // data rows (not empty, before the footer)
  long analyses = 0;           // rows that yielded an analysis
  long noMajorOxide = 0;       // skipped, kNoMajorOxide
  long majorsWithoutSiO2 = 0;  // skipped, kMajorsWithoutSiO2
  long summaryRows = 0;        // skipped, kSummaryRow
  long dataErrors = 0;         // rows with a data error
  long footerLine = 0;         // line where the footer starts, 0 for none
  // Rows of one sample merged into one analysis: the samples of more than
  // one row, and their rows.
  long mergedSamples = 0;
  long mergedRows = 0;
  // For each field: analyses in which two values of it differ, given by
  // two rows of one sample or by two columns of one row (methods), of
  // which the method rank took one.
  long conflicts[numAnalysedFields] = {};
  IronCounts iron;
  FlagCounts flags;

  // Adds the counts of a part of the file, read apart.
  void Add(const ImportCounts& part);
};

// One analysis of the file.
struct ImportedAnalysis {
  // The specimen name as its bytes stand in the file, with tabs and line
  // breaks made spaces.
  std::string name;
  // Weight %, iron after the iron rule; Total, Ox.Eq and TAlk are 0.
  SOxidepc oxide;
  IronResult iron;
  unsigned flags = 0;  // QualityFlag bits
  long line = 0;       // line of the file where the row starts, from 1
  // The cells of the kept columns, in the order they were asked for.
  std::vector<std::string> kept;
  // The cell of the rock-type column; empty where the file has none.
  std::string rockType;
  // The trace elements of the row in ppm (TraceColumns).
  TraceValues traces = peloran_traces::NoTraces();
  // The absolute 1 sigma in weight % that the row's uncertainty columns
  // give each value (kSigmaSlots: the fields, then total iron as FeO and
  // as Fe2O3); 0 where none.
  double sigma[kSigmaSlots] = {};
  // The row is the file's last, without line end, with fewer cells than
  // the header (kLastLineCutShort).
  bool cutShort = false;
};

// A cell that is no value, a row that cannot be read, or a header that
// gives no analyses.
struct DataError {
  std::string fileName;
  long line = 0;     // from 1
  int column = 0;    // from 1; 0 when the error concerns the file
  std::string cell;  // empty when the error is about no one value
  std::string label;
  std::string message;
  // True when no row after this one can be read (a row with no end).
  bool endsFile = false;
  // True when the file is no table of analyses at all (no SiO2 column, a
  // kept column missing): an error of the command, not of a row.
  bool unusable = false;

  // What is wrong, without the place: ""CELL" is not a number (column
  // LABEL)", "MESSAGE (column LABEL)" without a cell, or MESSAGE.
  std::string Text() const;
  // "FILE:LINE:COLUMN", or "FILE" for an error of the file: where the
  // error is, in the form compilers use.
  std::string Place() const;
  // Place(), ": " and Text().
  std::string Describe() const;
};

// What the importer counted in a part of a file read apart: the counts of
// the file and those of each value column, in the header's order.
struct PartCounts {
  ImportCounts counts;
  std::vector<ValueCounts> columns;

  // Adds the counts of another part.
  void Add(const PartCounts& part);
};

// What Next found.
enum class RowStatus { kAnalysis, kSkipped, kDataError, kEnd };

// Reads the analyses of a delimited file, one row per call.  The rows are
// split as they stream in, so files of any length are read in little
// memory.
class DelimitedSource {
 public:
  struct Options {
    IronOptions iron;
    // Labels of input columns whose cells each analysis carries along.
    std::vector<std::string> keepColumns;
    BelowDetection belowDetection = BelowDetection::kZero;
    MergeRows mergeRows = MergeRows::kConsecutive;
  };

  explicit DelimitedSource(const Options& options);
  ~DelimitedSource();
  DelimitedSource(const DelimitedSource&) = delete;
  DelimitedSource& operator=(const DelimitedSource&) = delete;

  // Opens the named file; false, with the reason in error, when it cannot
  // be read.
  bool Open(const std::string& path, std::string& error);

  // Reads from input, which the caller has opened and keeps open while
  // this source reads; fileName names it in messages.  Bytes given back to
  // input (by DetectInputFormat) are read first.
  void Attach(AnalysisFile& input, const std::string& fileName);

  // Reads the header line: the delimiter, the columns, the name column and
  // the kept columns.  Next calls it when it has not been called.  False,
  // with the error, for a file without header line, a header line that
  // cannot be read (too long, NUL bytes), a header without SiO2 column or
  // a kept column that the header lacks (these two unusable).
  bool ReadHeader(DataError& error);

  // Reads the next row.  kAnalysis fills analysis; kSkipped sets skipped
  // (and, for a data error, error) and leaves analysis partly filled (for a
  // summary row, its name);
  // kDataError is a header error; kEnd at the end of the data (the end of
  // the file or the footer).  After kSkipped with kDataError the next call
  // reads the next row, so a caller may stop or skip; after an error that
  // endsFile, it gives kEnd.
  RowStatus Next(ImportedAnalysis& analysis, SkipKind& skipped,
                 DataError& error);

  // The header columns, after ReadHeader.
  const std::vector<ColumnInfo>& Columns() const;
  // The column of the specimen name, from 0.
  int NameColumn() const;
  // The column of the rock type, from 0; -1 when the header has none.
  int RockTypeColumn() const;
  // The column of the analytical method, from 0; -1 when the header has
  // none.
  int MethodColumn() const;
  // How below-detection values are read.
  BelowDetection BelowDetectionPolicy() const;
  // The line of the header, from 1.
  long HeaderLine() const;
  // The trace-element columns of the header, after ReadHeader.
  const TraceColumns& Traces() const;
  char Delimiter() const;
  const ImportCounts& Counts() const;
  // True when reading the file failed before its end.
  bool ReadFailed() const;
  // How the rows of one sample are merged.
  MergeRows MergeRowsPolicy() const;
  // True once ReadHeader has read a header that gives analyses.
  bool HeaderUsable() const;

  // The parts of a file named on several threads (delimited_parts.h).
  //
  // Hands the bytes that the reading of the header took from the input
  // beyond the header back to the input, for the parts to be cut from;
  // the line of the file on which they start.  The rows read after it are
  // those the source would have read.
  long GiveBackUnread();
  // The rows read from now on start on line line of the file: the rest of
  // a file whose parts before it were read apart.
  void ResumeAtLine(long line);
  // A source of the rows in text, a part of the file whose header whole
  // has read, from line firstLine of the file: the columns, their labels,
  // units and methods are whole's, and the part's rows are reported,
  // counted and flagged as whole would have them.
  static std::unique_ptr<DelimitedSource> PartOf(const DelimitedSource& whole,
                                                 std::string_view text,
                                                 long firstLine);
  // What the rows read counted, and adds those of a part (PartOf).
  PartCounts CountsOfPart() const;
  void AddPartCounts(const PartCounts& part);

 private:
  struct Parser;
  std::unique_ptr<Parser> parser_;
};

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_DELIMITED_H_
