// Analyses one by one from an input of either format: the program's own
// tab-delimited files, read by the menu's reader with the care of the faces
// (OwnFormatReader), and the exports of databases and spreadsheets, read by
// the importer (DelimitedSource).  Each analysis comes with its iron
// resolved by the iron options and its quality flags found; each line that
// gives none says why.  This is where every face but the menu reads: the
// command line, the Python module and the pages to come.
#ifndef PELORAN_ENGINE_IMPORT_ANALYSIS_SOURCE_H_
#define PELORAN_ENGINE_IMPORT_ANALYSIS_SOURCE_H_

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis_file.h"
#include "engine/import/delimited.h"
#include "engine/import/iron.h"
#include "engine/import/own_format_reader.h"
#include "engine/run_options.h"

namespace peloran_import {

// One analysis as read.
struct SourcedAnalysis {
  std::string specimen;  // as read (the first 255 bytes in the own format)
  // The analysed fields SiO2 .. S in weight %, iron resolved; Total, Ox.Eq
  // and TAlk are 0.
  SOxidepc oxide;
  IronResult iron;
  unsigned flags = 0;  // QualityFlag bits
  long line = 0;       // line of the file where the analysis stands, from 1
  // The cells of the kept columns (delimited files only).
  std::vector<std::string> kept;
  // The cell of the rock-type column (delimited files only); empty where
  // the file has none.
  std::string rockType;
  // The trace elements in ppm (delimited files only; none given in the
  // program's own format, whose eight traces are fields).
  peloran_traces::TraceValues traces = peloran_traces::NoTraces();
  // The absolute 1 sigma of each value that the row's uncertainty columns
  // give (delimited files only; kSigmaSlots), 0 where none.
  double sigma[kSigmaSlots] = {};
  // The analysis is that of the file's last line, which has no line end
  // and fewer cells than the header (kLastLineCutShort; the program's own
  // reader also reports it, as its Report warning).
  bool cutShort = false;
};

// What one step of a source found.
enum class StepKind {
  kAnalysis,   // an analysis
  kSkipped,    // a line that holds no analysis, and why (SkippedKind)
  kDataError,  // a cell or a line refused, or a header that gives nothing
  kEnd,        // the end of the data
};

// Why a line gave no analysis.  Empty lines and, in the program's own
// format, lines without a name and without a value above zero are only
// counted (LineCounts).
enum class SkippedKind {
  kSummaryRow,         // a spreadsheet's Total, Mean, ... row
  kNameWithoutValue,   // a name and no value
  kNoValueAboveZero,   // a name and values that are all zero
  kNoMajorOxide,       // no major oxide at all (delimited)
  kMajorsWithoutSiO2,  // major oxides but no SiO2 (delimited)
};

// One step.  What it points to is the source's, and holds until the next
// step: a step is made for each line of files of millions of lines.
struct SourceStep {
  StepKind kind = StepKind::kEnd;
  SkippedKind skipped = SkippedKind::kSummaryRow;
  // Of a summary row: "Total", "average" ...
  std::string_view summaryLabel;
  // A data error (null for any other step): the file, line, column and
  // text.  error->endsFile when no line after it is read; error->unusable
  // when the header cannot give any analysis (a usage error for the
  // command line).
  const DataError* error = nullptr;
  // The data error is the header's: no line of data was read.
  bool inHeader = false;
};

// How an input is read.
struct SourceOptions {
  // kAuto: the format by the first line (the choice of every face).
  using Format = InputFormatChoice;
  Format format = Format::kAuto;
  IronOptions iron;
  // Labels of input columns whose cells each analysis carries along
  // (delimited files only).
  std::vector<std::string> keepColumns;
  BelowDetection belowDetection = BelowDetection::kZero;
  MergeRows mergeRows = MergeRows::kConsecutive;
  // The bound of each line of an opened file as its bytes come in, before
  // any reader (or the decoding of UTF-16) sees them; 0: only the readers'
  // own bounds.  A line past it ends the input (AnalysisFile::BoundLines).
  std::size_t lineBoundBytes = 0;
};

class AnalysisSource;

// The sources of the parts of one file, each read apart (on a thread of its
// own) after the header that the source of the whole file has read: the
// source of a file that can be read in parts gives them (Parts).
class PartSources {
 public:
  virtual ~PartSources() = default;
  // A source of the analyses of part, whole lines of the file in memory
  // that begin at row firstRow (0-based: the first line of the file is row
  // 0), with the column map of the whole file.  Its reports go to reporter
  // (null: none) and what its lines held is counted into counts; both must
  // outlive the source.
  virtual std::unique_ptr<AnalysisSource> SourceOfPart(
      std::string_view part, long firstRow, ReadReporter* reporter,
      LineCounts& counts) const = 0;
  // The length of the whole rows at the start of bytes, which begins at the
  // start of a row and holds no row end before searched; 0 when no row ends
  // in it: where a part may end.  The rows end at their line feeds by
  // default; a format whose cells may hold line breaks (quoted cells) finds
  // the ends of its rows itself.
  virtual std::size_t WholeRowsLength(std::string_view bytes,
                                      std::size_t searched) const;
  // The rows that part, whole rows of the file, holds, as the firstRow of
  // the part after it counts them: its line feeds by default; a format that
  // ends lines at a CR alone too counts those.
  virtual long RowsIn(std::string_view part) const;
};

// A source of analyses.  After a data error the next step reads on at the
// next line, unless the error ends the file: a caller stops or skips.
class AnalysisSource {
 public:
  virtual ~AnalysisSource() = default;

  // Reads what the source needs before its first step (a delimited file's
  // header), so that its columns can be listed before the analyses are
  // read; an error there is the first step's.
  virtual void Start() {}
  // The next step; analysis is filled for kAnalysis.
  virtual SourceStep Next(SourcedAnalysis& analysis) = 0;
  virtual InputFormat Format() const = 0;
  // The importer behind a delimited source, for its columns and counts;
  // null for the own format.
  virtual const DelimitedSource* Importer() const { return nullptr; }
  virtual DelimitedSource* Importer() { return nullptr; }
  // The reader behind a source of the own format, for its header columns
  // and its counts of the lines; null for a delimited one.
  virtual const OwnFormatReader* OwnReader() const { return nullptr; }
  // The encoding the input was read in: UTF-16 is read as its UTF-8 twin.
  virtual TextEncoding Encoding() const = 0;
  // The sources of the parts of the file, once its header is read; null
  // for a file that is read on one thread.
  virtual const PartSources* Parts() const { return nullptr; }
  // Reads on from row row (as Parts counts the rows), where the rows of the
  // parts before it end: the rest of a file that no part holds.
  virtual void ResumeAtRow(long /*row*/) {}
  // The name of the input in reports ("<stdin>" for standard input).
  virtual const std::string& DisplayName() const = 0;
  // The bytes of the input as they came in: a line past the bound, or a
  // read that failed, ends the input early, and a face reports that in
  // place of the step it ended.
  virtual const AnalysisFile& Input() const = 0;
};

// Why an input cannot be read.
struct OpenError {
  std::string text;  // "cannot be read: No such file or directory"
  // The system's reason (errno): of the open that failed, or of a read
  // that failed after it (opened).
  int systemError = 0;
  bool opened = false;
};

// An input opened for reading.
struct OpenedInput {
  // Null, with the reason in error, when the input cannot be read.
  std::unique_ptr<AnalysisSource> source;
  OpenError error;
  // The input holds nothing but spaces, tabs and line ends, or no byte at
  // all: there is nothing to read, not even a header.
  bool blank = false;
};

// Opens the file named name ("-": standard input, "<stdin>" in reports)
// for reading, a UTF-16 file as its UTF-8 twin, in the format that options
// ask for or that its first line shows.  The file is read as the steps
// need its lines (a UTF-16 file whole, to be decoded).
OpenedInput OpenAnalysisSource(const std::string& name,
                               const SourceOptions& options);

// The same for the whole text of a file, in memory, named displayName.
std::unique_ptr<AnalysisSource> AnalysisSourceOfText(
    std::string text, const std::string& displayName,
    const SourceOptions& options);

// Whether the input is read as a delimited file: as format asks, or, for
// kAuto, as its first line shows (looked at and given back, so that a pipe
// is read once).
bool ReadsAsDelimited(AnalysisFile& input, SourceOptions::Format format);

// A source of a delimited file that opened (a face's own reader) has
// opened, and that it keeps open while the source reads: the bytes it has
// given back are read first.
std::unique_ptr<AnalysisSource> DelimitedSourceOf(OwnFormatReader& opened,
                                                  const SourceOptions& options);

// A source of one part of a delimited file, read by importer (a part of a
// file: DelimitedSource::PartOf), named displayName, the iron options iron;
// what importer counted goes to counts.imported once the part is read or
// stopped at a data error.  counts must outlive the source.
std::unique_ptr<AnalysisSource> DelimitedSourceOfPart(
    std::unique_ptr<DelimitedSource> importer, const std::string& displayName,
    const IronOptions& iron, LineCounts& counts);

// The parts of a file of the program's own format, each read by a reader
// of its own with the column map and iron options of the whole file's.
class OwnFormatParts : public PartSources {
 public:
  // whole must outlive the parts.
  explicit OwnFormatParts(const OwnFormatReader& whole) : whole_(whole) {}
  std::unique_ptr<AnalysisSource> SourceOfPart(
      std::string_view part, long firstRow, ReadReporter* reporter,
      LineCounts& counts) const override;

 private:
  const OwnFormatReader& whole_;
};

// The source of the program's own format: the careful reader (or one of
// its kind, given to it) read line by line.  A face that reads a part of a
// file, or reports as the reader reads, gives its own reader.
class OwnFormatSource : public AnalysisSource {
 public:
  explicit OwnFormatSource(const IronOptions& iron);
  // Reads through reader, which must outlive the source.
  explicit OwnFormatSource(OwnFormatReader& reader);

  SourceStep Next(SourcedAnalysis& analysis) override;
  InputFormat Format() const override { return InputFormat::kPeloran; }
  const OwnFormatReader* OwnReader() const override { return &reader_; }
  TextEncoding Encoding() const override { return reader_.Encoding(); }
  const std::string& DisplayName() const override {
    return reader_.DisplayName();
  }
  const AnalysisFile& Input() const override { return reader_.inputFile; }
  const PartSources* Parts() const override { return &parts_; }

  // The reader, to be opened (OpenInput, ReadText, ReadPart) before the
  // first step.
  OwnFormatReader& Reader() { return reader_; }
  // The counts of the lines, of a source with a reader of its own; a reader
  // given counts where its face has it count (CountInto).
  const LineCounts& Lines() const { return lines_; }
  // Keeps reader, the one the source reads through, as long as the source.
  void Adopt(std::unique_ptr<OwnFormatReader> reader);

 private:
  // One step, the menu's reports of the reader discarded.
  SourceStep ReadStep(SourcedAnalysis& analysis);

  std::unique_ptr<OwnFormatReader> ownReader_;
  OwnFormatReader& reader_;
  LineCounts lines_;
  OwnFormatParts parts_{reader_};
  bool ended_ = false;
  bool badLinePending_ = false;  // a data error's line to pass over
  std::string summaryLabel_;     // of the summary row of the last step
  std::ostream discardedReports_{nullptr};
};

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_ANALYSIS_SOURCE_H_
