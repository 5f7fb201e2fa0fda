// One input file read, named and written as the command line does it: the
// engine's own reader, batch loop, naming and table writers, with data
// errors reported in the form compilers use, lines that cannot be read
// skipped on request, the iron options applied to each analysis and its
// quality flags found, and everything the run met counted for its summary.
//
// Three places take additions without a change to the run: an
// AnalysisAdjuster changes each analysis after it is read and before it is
// named; an AnalysisSink receives each named analysis; a FileSummary holds
// the counts, and summaries of parts of a file add up to the whole.
#ifndef PELORAN_APP_CLI_ANALYSIS_RUN_H_
#define PELORAN_APP_CLI_ANALYSIS_RUN_H_

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/reports.h"
#include "engine/batch.h"
#include "engine/import/encoding.h"
#include "engine/import/iron.h"
#include "engine/import/quality.h"
#include "engine/peloran.h"
#include "engine/run_options.h"

// The choices that every subcommand reading analyses shares.
struct ReadOptions {
  ERecalculate recalcMode = kWaterCO2Free;
  ECO2Usage CO2usage = kCO2AsCaMgFeCarb;
  OnDataError onError = OnDataError::kStop;
  bool quiet = false;
  InputFormatChoice inputFormat = InputFormatChoice::kAuto;
  peloran_import::IronOptions iron;
  // Input columns copied into the CSV table, by label.
  std::vector<std::string> keepColumns;
};

// One analysis as it is named: read from line `line` (1-based) of the input
// file of index fileIndex (0-based, in the order of the command line).  The
// values are those of the tables: recalculated, with the norm.
struct NamedAnalysis {
  const char* specimen;     // as read
  const char* amendedName;  // with " = root (field) [qualifier]", as tabled
  const char* rootName;
  const char* fieldSymbol;  // empty outside the TAS fields
  const char* qualifier;    // empty when there is none
  const SOxidepc& oxide;    // SiO2 and TAlk: the TAS diagram's axes
  const SNormpc& norm;
  long line;
  int fileIndex;
  // The quality flags of the analysis, as the flags column writes them.
  const char* flags = "";
  // The cells of the input columns kept for the CSV table; null for none.
  const std::vector<std::string>* kept = nullptr;
};

// Receives every analysis of a run once it is named, in the order of the
// file, after the engine's tables have been given it.
class AnalysisSink {
 public:
  virtual ~AnalysisSink() = default;
  virtual void Receive(const NamedAnalysis& analysis) = 0;
  // True once the sink could not keep what it received (a table that could
  // not be written): the run then ends as on any table's write error.
  virtual bool Failed() const { return false; }
};

// Changes an analysis after it is read and before it is named.
class AnalysisAdjuster {
 public:
  virtual ~AnalysisAdjuster() = default;
  // May change the analysed fields (SiO2 .. S) and the specimen name of the
  // analysis read from line `line` (1-based) of the file.
  virtual void Adjust(SOxidepc& oxide, SSpecimenName& specimen, long line) = 0;
};

// What a run met in one input file.  Summaries of parts of one file, read
// apart, add up to the summary of the whole (Add).
struct FileSummary {
  long linesRead = 0;        // lines of data, the header not counted
  long named = 0;            // analyses named and written
  long nameOnlyLines = 0;    // skipped: a name and no value
  long emptyLines = 0;       // skipped: nothing on them
  long zeroLines = 0;        // skipped: no value above zero
  long unreadLastLines = 0;  // skipped: an unended last line below 0.1 %
  long refusedLines = 0;     // data errors passed over with kSkip
  long summaryRows = 0;      // skipped: a spreadsheet's Total, Mean, ... row
  // The labels of the summary rows skipped, each once, in file order.
  std::vector<std::string> summaryLabels;
  long unbalancedNorms = 0;  // norms whose minerals do not add up
  // The iron of the analyses named, by what the iron options made of it,
  // and their quality flags.
  peloran_import::IronCounts iron;
  peloran_import::FlagCounts flags;
  // Analyses per root name; looked up without making a string.
  std::map<std::string, long, std::less<>> rootNames;

  long SkippedLines() const { return emptyLines + zeroLines + unreadLastLines; }
  void Add(const FileSummary& part);
};

// How a run ended.
enum class RunEnd {
  kAllRead,      // the file was read to its end
  kDataError,    // a data error ended the file; the tables hold what was before
  kReadError,    // the file could not be read to its end
  kWriteError,   // a table could not be written; the tables are to be dropped
  kEngineError,  // the engine met a state it cannot go on from
  // The file cannot give what the options ask for (a column to keep that
  // its header lacks): a usage error, and nothing is written.
  kUsageError,
};

// The columns of the file as its header names them.
struct HeaderColumn {
  int column;        // 1-based column of the file
  std::string text;  // the header cell
  int field;         // index in oNames, -1 when the column is ignored
};

// One input file through the engine.  Open it, give it its tables, sinks
// and adjusters, then NameAll.
class AnalysisRun : public PELORAN {
 public:
  // displayName names the file in reports ("<stdin>" for standard input).
  AnalysisRun(const ReadOptions& options, Reporter& reporter, int fileIndex);
  // Closes the tables before their buffers go.
  ~AnalysisRun() override;

  // Opens the file named name ("-": standard input) for reading.  False,
  // reported, when it cannot be read.
  bool Open(const std::string& name);

  // Makes the open file at writeName (opened with mode) the table of type
  // S, V or H; V tables hold `columns` analyses per block.  False when it
  // cannot be opened.
  bool AddTable(char type, const std::string& writeName,
                std::ios::openmode mode, int columns);

  // Both must outlive the run.
  void AddSink(AnalysisSink& sink) { sinks_.push_back(&sink); }
  void AddAdjuster(AnalysisAdjuster& adjuster) {
    adjusters_.push_back(&adjuster);
  }

  // Names the file on jobs threads (1: the batch loop itself), with the
  // very tables, reports and summary of one thread, in parts of the file of
  // blockBytes (0: the engine's choice); csvRows, when not null, is the
  // stream of the comma-separated table among the sinks.  Runs with sinks
  // or adjusters of other kinds stay on one thread.
  void UseThreads(int jobs, std::ostream* csvRows, std::size_t blockBytes) {
    jobs_ = jobs;
    csvRows_ = csvRows;
    blockBytes_ = blockBytes;
  }

  // Reads, names and writes every analysis, calling progress after each
  // one (after each part of the file on several threads), and closes the
  // tables.
  RunEnd NameAll(const StopTest& progress);

  const FileSummary& Summary() const { return summary_; }
  // The header columns; empty when the file has no header.
  const std::vector<HeaderColumn>& Header() const { return header_; }
  bool HasHeader() const { return hasHeader_; }
  // The first error met, in compiler form; empty when there was none.
  const std::string& FirstError() const { return firstError_; }
  const std::string& DisplayName() const { return displayName_; }
  // The encoding the file was read in: UTF-16 is read as its UTF-8 twin.
  peloran_import::TextEncoding Encoding() const { return encoding_; }
  // The bytes of the input read so far and its size, -1 when not known.
  long BytesRead() const { return inputFile.FetchedBytes(); }
  long InputSize() const { return inputSize_; }

  // The engine's operations that the command line changes.
  void ReadTabDelimitedRow() override;
  bool EndOfFile() override;
  void GetTASName(ERecalculate recalcMode, ECO2Usage CO2usage) override;
  using PELORAN::GetTASName;
  void WriteTables() override;
  void WriteAsVertTable(int nos, int numCols, bool printAll) override;
  using PELORAN::WriteAsVertTable;
  bool CalcCIPW(ECO2Usage CO2usage, SOxidepc& ox, SNormpc& nm) override;
  using PELORAN::CalcCIPW;
  void ReadHeader(AnalysisFile& input) override;
  void GetTabDelimitedStr(AnalysisFile& input, char* inStr,
                          int maxLen) override;
  void GetDouble(AnalysisFile& input, double& f) override;
  int IsValidOxide(const char* inStr) override;
  void AbortDataError(const char* inStr, DataErrorKind kind) override;
  void AbortProgramingError(const char* routine, const char* mess) override;
  using PELORAN::AbortProgramingError;
  void UnexpectedWriteError(const char* routine, const char* analName) override;
  void Abort() override;

 protected:
  // True when the parts of the file can be named on several threads by runs
  // of this class alone, which read the program's own format and apply the
  // iron options and the flags as this class does; a reader of another
  // format, or a run that hands on each analysis as it is read, names on
  // one thread.
  virtual bool NamesInParts() const { return true; }

  // The kept cells of the current analysis, for the sinks; a reader that
  // knows them overrides this.
  virtual const std::vector<std::string>* CurrentKeptCells() const {
    return nullptr;
  }

  // Called for each analysis that is to be named, once it is read and its
  // iron resolved (KeepQuality), before it is recalculated.
  virtual void AnalysisToBeNamed() {}

  // The iron of the analysis just read and its quality flags, which the
  // summary counts and the sinks are given once it is named.
  void KeepQuality(const peloran_import::IronResult& iron, unsigned flags);
  // Applies the iron options to the analysis just read from a file of the
  // program's own format, and finds its flags.
  void ResolveOwnIron();

 protected:
  // The batch loop that names the file: NameEveryAnalysis or its parallel
  // form.
  using BatchLoop =
      std::function<void(PELORAN&, ERecalculate, ECO2Usage, const StopTest&)>;
  // Runs loop until the data end, a stop or a data error that ends the
  // file; a data error with kSkip refuses its line and runs loop on.
  RunEnd NameLines(const StopTest& progress, const BatchLoop& loop);
  // The same on jobs_ threads (parallel_run.cpp).
  RunEnd NameLinesInParallel(const StopTest& progress);
  // The names of the parts of the file are read and counted by these.
  friend class BlockRun;
  friend class RunBatchHooks;

  // Reads past the rest of the line on which a data error stopped the
  // reader, so that reading goes on at the next line; false, reported, when
  // the line has no end within kLongestLineBytes.
  bool SkipRestOfLine();
  // Reads the input into memory when it is UTF-16 and has the reader read
  // its UTF-8 twin instead; false, reported, when it cannot be read.
  bool ReadUtf16AsUtf8();
  // True when the line just read, which holds a name, is passed over: a
  // spreadsheet's summary row, a name without a value, or values all zero.
  bool PassOverLine();
  // Counts a spreadsheet's summary row named name, its label once.
  void CountSummaryRow(const std::string& name);
  // Warns of each header cell whose column the reader ignores.
  void WarnOfIgnoredColumns() const;
  // Reads one cell as the menu's reader reads it, but that the rest of a
  // name or header cell too long for its buffer is passed over here, within
  // the bound of a line, and that a carriage return without a line feed
  // ends the line: the byte after it is left to the next line.
  void ReadCell(AnalysisFile& input, char* inStr, int maxLen);
  // Adds bytes to the length of the line being read; a data error once the
  // line is longer than kLongestLineBytes.
  void CountLineBytes(std::size_t bytes);
  // Reports the data error description at the reader's place, with the
  // column.
  void ReportDataError(const std::string& description);
  // Reports it and ends the reading there; with --on-error skip reading
  // goes on at the next line when lineCanBePassedOver.
  void StopAtDataError(const std::string& description,
                       bool lineCanBePassedOver);
  // Says why a file that was read to its end gave no analysis, and gives
  // its horizontal tables their header all the same.
  void ReportNoAnalyses();
  // Writes the analyses that a vertical table still holds back.
  void WriteHeldBackColumns();
  // Closes every table; false when one could not be written.
  bool CloseTables();
  // "file:line" of the analysis being named, for a report.
  std::string AnalysisPlace() const;
  // Counts the root name of the analysis just named.
  void CountRootName();
  // The lines that one call of the reader passes: where the call started,
  // and how many lines it has passed since.
  void StartCountingLines();
  long LinesSinceCallStart() const;
  // Counts the lines passed over before the line of a data error.
  void CountLinesBeforeError();

  // What ended a run early.
  enum class Stop { kNone, kDataError, kWriteError, kEngineError, kUsageError };

  // The state that a reader of other formats (a subclass) keeps up.

  ReadOptions options_;
  Reporter& reporter_;
  int fileIndex_;
  std::string displayName_;
  long inputSize_ = -1;
  std::vector<AnalysisSink*> sinks_;
  std::vector<AnalysisAdjuster*> adjusters_;
  FileSummary summary_;
  std::vector<HeaderColumn> header_;
  bool hasHeader_ = false;
  std::string firstError_;
  int verticalColumns_ = numTableCols;
  int tablesOpen_ = 0;
  std::unique_ptr<char[]> tableBlocks_[numOutputFiles];
  long emptyLinesSeen_ = 0;  // lines ended at their first cell
  long rowAtCallStart_ = 0;  // -1: the header was still to be read
  long emptyAtCallStart_ = 0;
  bool endWithoutLine_ = false;  // the file ended where a line would start
  Stop stop_ = Stop::kNone;
  bool dataErrorRecoverable_ = false;
  std::string specimenAsRead_;
  long analysisLine_ = 0;
  peloran_import::IronResult currentIron_;
  unsigned currentFlags_ = 0;
  int jobs_ = 1;
  std::ostream* csvRows_ = nullptr;
  std::size_t blockBytes_ = 0;
  // The encoding of the input, and the UTF-8 twin of a UTF-16 input, which
  // the reader reads.
  peloran_import::TextEncoding encoding_ = peloran_import::TextEncoding::kBytes;
  std::string decoded_;
  bool inputEmpty_ = false;  // the input holds no byte at all
  // The line being read: its bytes so far, and what its cells showed.
  std::size_t lineBytes_ = 0;
  bool lineNamed_ = false;         // its name cell is not empty
  bool lineIsSummaryRow_ = false;  // its name is a summary row's label
  bool lineHasValueCell_ =
      false;  // a column read holds a cell that is not empty
  // The text of the value cell being read, when the reader took it cell by
  // cell rather than in place.
  bool readingValueCell_ = false;
  bool valueCellCopied_ = false;
  std::string valueCell_;
};

#endif  // PELORAN_APP_CLI_ANALYSIS_RUN_H_
