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
#ifndef PELORAN_ENGINE_RUN_ANALYSIS_RUN_H_
#define PELORAN_ENGINE_RUN_ANALYSIS_RUN_H_

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/batch.h"
#include "engine/import/delimited.h"
#include "engine/import/encoding.h"
#include "engine/import/iron.h"
#include "engine/import/own_format_reader.h"
#include "engine/import/quality.h"
#include "engine/peloran.h"
#include "engine/run/reports.h"
#include "engine/run_options.h"
#include "engine/traces/trace_table.h"
#include "engine/uncertainty/draws.h"

// The choices of a run of files (the command line's subcommands that read
// analyses, the page): the options of every face, and what only a run of
// files has.
struct ReadOptions : RunOptions {
  bool quiet = false;
  // Input columns copied into the CSV table, by label.
  std::vector<std::string> keepColumns;
  // What the importer makes of a value below detection, and of the rows
  // of one sample by several methods.
  peloran_import::BelowDetection belowDetection =
      peloran_import::BelowDetection::kZero;
  peloran_import::MergeRows mergeRows = peloran_import::MergeRows::kConsecutive;
  // Each analysis also named under its analytical uncertainty (none by
  // default).
  uncertainty::DrawOptions draws;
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
  // The names the analysis was given: volcanic, plutonic or metamorphic.
  NamingScheme scheme = NamingScheme::kVolcanic;
  // What its draws found; null when the run draws none.
  const uncertainty::NameConfidence* confidence = nullptr;
  // The trace elements as read (delimited files); null for none.
  const peloran_traces::TraceRow* traces = nullptr;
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

// What a run met in one input file: its lines by what they held, and the
// analyses named.  Summaries of parts of one file, read apart, add up to
// the summary of the whole (Add).
struct FileSummary : peloran_import::LineCounts {
  long named = 0;            // analyses named and written
  long unbalancedNorms = 0;  // norms whose minerals do not add up
  long plutonic = 0;         // analyses given plutonic names
  long metamorphic = 0;      // metamorphic rocks, given volcanic names
  // Names held by fewer draws than the confidence asks, and names that
  // change with the iron rule.
  long uncertainNames = 0;
  long ironSensitive = 0;
  // The iron of the analyses named, by what the iron options made of it,
  // and their quality flags.
  peloran_import::IronCounts iron;
  peloran_import::FlagCounts flags;
  // Analyses per root name; looked up without making a string.
  std::map<std::string, long, std::less<>> rootNames;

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

using peloran_import::HeaderColumn;

class AnalysisRun;

// Names the lines of a run's open file in another way than the batch loop
// on one thread (in parts, on several threads: parallel_run.h), through
// run.NameLines, with the tables, reports and summary of one thread; tells
// how it ended.
using LinesNamer =
    std::function<RunEnd(AnalysisRun& run, const StopTest& progress)>;

// One input file through the engine.  Open it, give it its tables, sinks
// and adjusters, then NameAll.
class AnalysisRun : public peloran_import::OwnFormatReader {
 public:
  // displayName names the file in reports ("<stdin>" for standard input).
  AnalysisRun(const ReadOptions& options, Reporter& reporter, int fileIndex);
  // Closes the tables before their buffers go.
  ~AnalysisRun() override;

  // Opens the file named name ("-": standard input) for reading.  False,
  // reported, when it cannot be read.
  bool Open(const std::string& name);
  // Opens the file at path (never standard input), named displayName in
  // every report.  False, reported, when it cannot be read.
  bool Open(const std::string& path, const std::string& displayName);

  // Makes the open file at writeName (opened with mode) the table of type
  // S, V or H; V tables hold `columns` analyses per block.  False when it
  // cannot be opened.
  bool AddTable(char type, const std::string& writeName,
                std::ios::openmode mode, int columns);
  // The same for a table written to stream (a table in memory), which must
  // outlive the run; false when the run has every table it can hold.
  bool AddTable(char type, std::ostream& stream, int columns);

  // Both must outlive the run.
  void AddSink(AnalysisSink& sink) { sinks_.push_back(&sink); }
  void AddAdjuster(AnalysisAdjuster& adjuster) {
    adjusters_.push_back(&adjuster);
  }

  // Names the lines of the file with namer, in parts of the file; with
  // withCsvRows it writes the rows of the comma-separated table among the
  // sinks.  Runs with sinks or adjusters of other kinds, or that read
  // another format, stay on one thread.
  void NameInParts(LinesNamer namer, bool withCsvRows) {
    partsNamer_ = std::move(namer);
    partsWriteCsvRows_ = withCsvRows;
  }

  // Reads, names and writes every analysis, calling progress after each
  // one (after each part of the file on several threads), and closes the
  // tables.
  RunEnd NameAll(const StopTest& progress);

  const FileSummary& Summary() const { return summary_; }
  // The first error met, in compiler form; empty when there was none.
  const std::string& FirstError() const { return firstError_; }
  // The bytes of the input read so far and its size, -1 when not known.
  long BytesRead() const { return inputFile.FetchedBytes(); }
  const ReadOptions& Options() const { return options_; }
  int FileIndex() const { return fileIndex_; }
  int VerticalColumns() const { return verticalColumns_; }

  // The batch loop that names the file: NameEveryAnalysis or its parallel
  // form.
  using BatchLoop =
      std::function<void(PELORAN&, ERecalculate, ECO2Usage, const StopTest&)>;
  // Runs loop until the data end, a stop or a data error that ends the
  // file; a data error with kSkip refuses its line and runs loop on.
  RunEnd NameLines(const StopTest& progress, const BatchLoop& loop);
  // Writes the analyses that a vertical table still holds back.
  void WriteHeldBackColumns();
  // Adds what a part of the file, named apart, met: its summary, its
  // reports (in the Reporter's form) and its first error.
  void AddPart(const FileSummary& summary, const std::string& reports,
               const std::string& firstError);

  // The engine's operations that the command line changes.  The reader
  // keeps the iron and flags of each analysis it reads for the naming, also
  // where the engine's parallel batch loop reads through the run itself.
  void ReadTabDelimitedRow() override;
  void GetTASName(ERecalculate recalcMode, ECO2Usage CO2usage) override;
  using PELORAN::GetTASName;
  void WriteTables() override;
  // The flags of the analysis just named, as the flags column writes them:
  // its quality flags, those of its draws, then those of its naming
  // (metamorphic, qapf-differs).
  std::string FlagsOfNamedAnalysis() const;
  void WriteAsVertTable(int nos, int numCols, bool printAll) override;
  using PELORAN::WriteAsVertTable;
  void AbortProgramingError(const char* routine, const char* mess) override;
  using PELORAN::AbortProgramingError;
  void UnexpectedWriteError(const char* routine, const char* analName) override;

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

  // The rock-type cell of the current analysis, empty where the input has
  // no rock-type column (the program's own format has none).
  virtual std::string_view CurrentRockType() const { return {}; }

  // The trace elements of the current analysis as read; null where the
  // input gives none beyond the fields (the program's own format).
  virtual const peloran_traces::TraceRow* CurrentTraces() const {
    return nullptr;
  }
  // The absolute 1 sigma of each value of the current analysis that its
  // row gives (peloran_import::kSigmaSlots, 0 where none), for the draws;
  // null where the input has no uncertainty columns.
  virtual const double* CurrentSigmas() const { return nullptr; }

  // Reads and names every analysis of the file on one thread, until the
  // data end or progress() is true after an analysis: the analyses of the
  // program's own format come from an OwnFormatSource whose reader is this
  // run, and each is named as the batch loop names it.
  virtual RunEnd NameOnOneThread(const StopTest& progress);

  // Called for each analysis that is to be named, once it is read and its
  // iron resolved (KeepQuality), before it is recalculated.
  virtual void AnalysisToBeNamed() {}

  // The reader's reports, in the run's Reporter; the first error is kept.
  class ReaderReports : public peloran_import::ReadReporter {
   public:
    explicit ReaderReports(AnalysisRun& run) : run_(run) {}
    void Report(bool error, const std::string& where,
                const std::string& text) override;
    // Warns of each header cell whose column the reader ignores.
    void HeaderRead(const peloran_import::OwnFormatReader& reader) override;

   private:
    AnalysisRun& run_;
  };

  // The iron of the analysis being named and its quality flags, which the
  // summary counts and the sinks are given once it is named: the reader's,
  // or those that a reader of another format (a subclass) keeps here.
  void KeepQuality(const peloran_import::IronResult& iron, unsigned flags);

  // Ends the run at a data error that stops it, with the analyses held
  // back for a vertical table written.
  RunEnd EndAtDataError();
  // Says why a file that was read to its end gave no analysis, and gives
  // its horizontal tables their header all the same.
  void ReportNoAnalyses();
  // Closes every table; false when one could not be written.
  bool CloseTables();
  // Counts the root name of the analysis just named.
  void CountRootName();
  // Draws the analysis just named, as read (asRead_), under its
  // uncertainty, into confidence_, and counts what the draws found.
  void DrawAnalysis();

  // The state that a reader of other formats (a subclass) keeps up.

  ReadOptions options_;
  Reporter& reporter_;
  int fileIndex_;
  std::vector<AnalysisSink*> sinks_;
  std::vector<AnalysisAdjuster*> adjusters_;
  FileSummary summary_;
  std::string firstError_;
  int verticalColumns_ = numTableCols;
  int tablesOpen_ = 0;
  std::unique_ptr<char[]> tableBlocks_[numOutputFiles];
  std::string specimenAsRead_;
  NamingScheme scheme_ = NamingScheme::kVolcanic;  // of the current analysis
  // The iron and flags of the analysis being named, when a subclass reads.
  peloran_import::IronResult currentIron_;
  unsigned currentFlags_ = 0;
  LinesNamer partsNamer_;
  bool partsWriteCsvRows_ = false;
  // The draws of each analysis, when the options ask for them.
  std::unique_ptr<uncertainty::DrawNamer> drawNamer_;
  uncertainty::AnalysisAsRead asRead_;
  uncertainty::NameConfidence confidence_;
  ReaderReports readerReports_{*this};
};

#endif  // PELORAN_ENGINE_RUN_ANALYSIS_RUN_H_
