// One input file read, named and written as the command line and the page
// run it.  The run holds the reader of the file and the source of its
// analyses (the program's own format or a database export or spreadsheet,
// by its first line or by --input-format), and the engine's tables
// (TableNamer), whose stops it reports; it steps through the analyses in one
// loop: the next analysis, a data error skipped, reported or stopped at as
// --on-error says, the adjusters, the naming scheme, the name, the sinks.
//
// A file of the program's own format may be named in parts on several
// threads (NameInParts): each part is a run of its own, with a source over
// its part of the file (PartSources), its tables and reports in memory and
// a part of each sink (AnalysisSink::MakePartSink), which the writing
// thread hands on in file order.
#ifndef PELORAN_ENGINE_RUN_FILE_RUN_H_
#define PELORAN_ENGINE_RUN_FILE_RUN_H_

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/batch.h"
#include "engine/import/analysis_source.h"
#include "engine/import/own_format_reader.h"
#include "engine/run/analysis_run.h"
#include "engine/run/reports.h"
#include "engine/traces/trace_table.h"
#include "engine/uncertainty/draws.h"

// One analysis as read, its iron resolved, before recalculation.
struct ReadAnalysis {
  const char* specimen;
  const SOxidepc& oxide;
  const peloran_import::IronResult& iron;
  unsigned flags;
  long line;
};

// What the rows that a run writes of each analysis as it is read counted.
struct ReadRowCounts {
  long rounded = 0;     // values rounded to the 15 characters of a cell
  long unwritable = 0;  // analyses with a value that no cell holds
  void Add(const ReadRowCounts& part) {
    rounded += part.rounded;
    unwritable += part.unwritable;
  }
};

// Writes the rows of one analysis as read (`import`'s rows of the program's
// own format) to rows, its reports to reporter and its counts to counts.
// Called on the thread that reads the analysis: it keeps nothing itself.
using ReadRowsWriter =
    std::function<void(const ReadAnalysis& analysis, std::ostream& rows,
                       Reporter& reporter, ReadRowCounts& counts)>;

class FileRun;

// Names the analyses of a run's open file in another way than the loop on
// one thread (in parts, on several threads: parallel_run.h), with the
// tables, reports and summary of one thread; tells how it ended.
using LinesNamer =
    std::function<RunEnd(FileRun& run, const StopTest& progress)>;

class FileRun {
 public:
  // fileIndex is the place of the file on the command line (0-based).
  FileRun(const ReadOptions& options, Reporter& reporter, int fileIndex);
  // Closes the tables before their buffers go.
  ~FileRun();
  FileRun(const FileRun&) = delete;
  FileRun& operator=(const FileRun&) = delete;

  // Opens the file named name ("-": standard input) and chooses its source
  // by its first line or by --input-format.  False, reported, when it
  // cannot be read.
  bool Open(const std::string& name);
  // Opens the file at path (never standard input), named displayName in
  // every report, and chooses its source.
  bool Open(const std::string& path, const std::string& displayName);
  // Reads part, whole lines of a file in memory that begin at row firstRow,
  // from a source that parts gives: the run of one part of a file.
  void OpenPart(const peloran_import::PartSources& parts, std::string_view part,
                long firstRow);

  // Makes the open file at writeName (opened with mode) the table of type
  // S, V or H; V tables hold `columns` analyses per block.  False when it
  // cannot be opened.
  bool AddTable(char type, const std::string& writeName,
                std::ios::openmode mode, int columns);
  // The same for a table written to stream (a table in memory), which must
  // outlive the run; false when the run has every table it can hold.
  // headerWritten for a part of a file, whose header is the whole run's.
  bool AddTable(char type, std::ostream& stream, int columns,
                bool headerWritten = false);

  // Both must outlive the run.
  void AddSink(AnalysisSink& sink) { sinks_.push_back(&sink); }
  void AddAdjuster(AnalysisAdjuster& adjuster) {
    adjusters_.push_back(&adjuster);
  }

  // Names the analyses of the file with namer, in parts of the file, where
  // the file can be read in parts and every sink takes parts; a run with
  // adjusters stays on one thread.
  void NameInParts(LinesNamer namer) { partsNamer_ = std::move(namer); }

  // Writes with writer the rows of every analysis that is to be named, as
  // read and with its iron resolved, before it is recalculated, to rows,
  // which must outlive the run.  On several threads each part's rows are
  // made in memory and put into rows in file order (AddRowsOfPart).
  void WriteRowsOnRead(ReadRowsWriter writer, std::ostream& rows) {
    rowsWriter_ = std::move(writer);
    rows_ = &rows;
  }
  const ReadRowsWriter& RowsWriter() const { return rowsWriter_; }
  // What the rows written counted, and the system's reason (errno) of the
  // first write to them that failed, 0 for none.
  const ReadRowCounts& RowCounts() const { return rowCounts_; }
  int RowsWriteError() const { return rowsWriteError_; }
  // Puts the rows of a part, named apart, into the run's, with their
  // counts: on the writing thread, in file order.
  void AddRowsOfPart(const std::string& rows, const ReadRowCounts& counts);

  // Reads, names and writes every analysis, calling progress after each
  // one (after each part of the file on several threads), and closes the
  // tables.
  RunEnd NameAll(const StopTest& progress);

  // Reads and names every analysis of the open file (or part) on this
  // thread, until the data end or progress() is true after an analysis; a
  // data error is skipped or ends the file as --on-error says.
  RunEnd NameOnOneThread(const StopTest& progress);
  // Ends the run at a data error that stops it, with the analyses held
  // back for a vertical table written.
  RunEnd EndAtDataError();
  // How a stop of the reader (ReadingStopped) or of the tables
  // (NamingStopped) ends the run, with the tables' report of it.
  RunEnd EndAtStop();
  // Adds what a part of the file, named apart, met: its summary, its
  // reports (in the Reporter's form) and its first error; the importer's
  // counts of a delimited file's part go to the importer of the whole.
  void AddPart(const FileSummary& summary, const std::string& reports,
               const std::string& firstError);
  // Reads on from row row, where the parts named before it end: the rest of
  // a file that no part holds, named on this thread.
  void ResumeAfterParts(long row) { source_->ResumeAtRow(row); }
  // Reports a table that could not be written, for the reason systemError
  // (errno), and stops the run (NamingStopped).
  [[noreturn]] void StopAtWriteError(int systemError);
  // The report of it alone: the run ends as it goes on.
  void ReportWriteError(int systemError);

  const FileSummary& Summary() const { return summary_; }
  // The first error met, in compiler form; empty when there was none.
  const std::string& FirstError() const { return firstError_; }
  // The bytes of the input read so far and its size, -1 when not known.
  long BytesRead() const { return reader_->inputFile.FetchedBytes(); }
  long InputSize() const { return reader_->InputSize(); }
  const ReadOptions& Options() const { return options_; }
  int FileIndex() const { return fileIndex_; }

  // The file as the reader opened it: its name in reports, its header (the
  // program's own format), its encoding.
  const std::string& DisplayName() const {
    return source_ != nullptr ? source_->DisplayName() : reader_->DisplayName();
  }
  bool HasHeader() const { return reader_->HasHeader(); }
  const std::vector<peloran_import::HeaderColumn>& Header() const {
    return reader_->Header();
  }
  peloran_import::TextEncoding Encoding() const { return reader_->Encoding(); }

  // The reader of the whole file, for the parts to be cut from it; the
  // tables; the sinks; the sources of the parts (null when the file is
  // read on one thread).
  peloran_import::OwnFormatReader& Reader() { return *reader_; }
  const peloran_import::OwnFormatReader& Reader() const { return *reader_; }
  TableNamer& Tables() { return tables_; }
  // The reader behind the source of the file or part, for the rows it has
  // read; null for a delimited file.
  const PELORAN* SourceReader() const { return source_->OwnReader(); }
  const std::vector<AnalysisSink*>& Sinks() const { return sinks_; }
  const peloran_import::PartSources* Parts() const;

  // True when the importer reads the file.
  bool Delimited() const { return Source() != nullptr; }
  // The importer, for its columns and counts; null for the own format.
  const peloran_import::DelimitedSource* Source() const {
    return source_ != nullptr ? source_->Importer() : nullptr;
  }

  // The trace columns of the file's CSV table, their ratios normalised to
  // normaliser: none for the program's own format, nor for a file that
  // gives no trace element beyond the eight of the norm.
  peloran_traces::TraceTableLayout TraceLayout(
      const peloran_traces::Normaliser& normaliser) const;

  // The lines of the summary that the importer and the iron options add:
  // rows skipped by kind, the iron, the flags, the values of other forms
  // and the footer.
  std::vector<std::string> Notes() const;

  // The analyses of one kind of iron ("FeOT, split by ..."): how many, and
  // the lines of the first few.
  struct IronKind {
    std::string iron;
    long analyses = 0;
    std::vector<long> firstLines;
  };
  // The lines of the first analyses of each kind kept.
  static constexpr std::size_t kIronExampleLines = 3;

  // Keeps the iron of the analyses by kind, for IronKinds, and with
  // everyAnalysis also a line for each analysis ("N: iron FeOT, split by
  // ..."; the flags after it), for IronLines.
  void KeepIron(bool everyAnalysis) {
    keepIronKinds_ = true;
    keepIronLines_ = everyAnalysis;
  }
  bool KeepsIron() const { return keepIronKinds_; }
  bool KeepsIronLines() const { return keepIronLines_; }
  const std::vector<IronKind>& IronKinds() const { return ironKinds_; }
  const std::vector<std::string>& IronLines() const { return ironLines_; }
  // Adds the iron of the analyses of a part, named apart, to the run's: on
  // the writing thread, in file order.
  void AddIronOfPart(const std::vector<IronKind>& kinds,
                     const std::vector<std::string>& lines);

 private:
  // The reader's reports, in the run's Reporter; the first error is kept.
  class ReaderReports : public peloran_import::ReadReporter {
   public:
    explicit ReaderReports(FileRun& run) : run_(run) {}
    void Report(bool error, const std::string& where,
                const std::string& text) override;
    // Warns of each header cell whose column the reader ignores.
    void HeaderRead(const peloran_import::OwnFormatReader& reader) override;

   private:
    FileRun& run_;
  };

  // How the run's stops end it.
  enum class Stop { kNone, kWriteError, kEngineError };

  // Chooses the source of the file just opened, by its first line or by
  // --input-format, and reads a delimited file's header for its warnings.
  void ChooseSource();
  // True when the analyses can be named in parts on several threads.
  bool NamesInParts() const;
  // One step of the loop: what a data error makes of the run (nothing
  // while it reads on), the analysis named.
  bool OnDataError(const peloran_import::SourceStep& step, RunEnd& end);
  void NameAnalysis(const peloran_import::SourcedAnalysis& analysis);
  // The steps of NameAnalysis: the scheme and the draws' values as read,
  // then the counts and the sinks once it is named.
  void NameByItsScheme(const peloran_import::SourcedAnalysis& analysis);
  void HandOnNamed(const peloran_import::SourcedAnalysis& analysis);
  // The flags of the analysis just named, as the flags column writes them:
  // its quality flags, those of its draws, then those of its naming
  // (metamorphic, qapf-differs).
  std::string FlagsOfNamedAnalysis(unsigned qualityFlags) const;

  // Keeps the reason of a write to the rows that failed, while errno holds
  // it.
  void NoteRowsWritten();
  // "file:line" of the analysis being named.
  std::string AnalysisPlace() const;
  // Says why a file that was read to its end gave no analysis, and gives
  // its horizontal tables their header all the same.
  void ReportNoAnalyses();
  // Closes every table; false when one could not be written.
  bool CloseTables();
  // Counts the root name of the analysis just named.
  void CountRootName();
  // Counts the iron of the analysis being named by kind, and keeps the start
  // of its line; then, once it is named (or not), the line.
  void KeepIronOfAnalysis(const peloran_import::SourcedAnalysis& analysis);
  void KeepIronLine(const peloran_import::SourcedAnalysis& analysis,
                    bool named);

  ReadOptions options_;
  Reporter& reporter_;
  int fileIndex_;
  ReaderReports readerReports_{*this};
  std::unique_ptr<peloran_import::OwnFormatReader> reader_;
  std::unique_ptr<peloran_import::AnalysisSource> source_;
  TableNamer tables_;
  std::unique_ptr<char[]> tableBlocks_[numOutputFiles];
  std::vector<AnalysisSink*> sinks_;
  std::vector<AnalysisAdjuster*> adjusters_;
  FileSummary summary_;
  std::string firstError_;
  Stop stop_ = Stop::kNone;
  LinesNamer partsNamer_;

  // The analysis being named: its specimen name as read, scheme and line.
  std::string specimenAsRead_;
  NamingScheme scheme_ = NamingScheme::kVolcanic;
  long line_ = 0;
  // The trace elements of a delimited file's analysis, for the sinks.
  peloran_traces::TraceRow traces_;
  // The draws of each analysis, when the options ask for them.
  std::unique_ptr<uncertainty::DrawNamer> drawNamer_;
  uncertainty::AnalysisAsRead asRead_;
  uncertainty::NameConfidence confidence_;

  ReadRowsWriter rowsWriter_;
  std::ostream* rows_ = nullptr;
  ReadRowCounts rowCounts_;
  int rowsWriteError_ = 0;
  std::vector<IronKind> ironKinds_;
  std::vector<std::string> ironLines_;
  std::string ironLineStart_;  // "4: iron FeOT, ...": the line being made
  bool keepIronKinds_ = false;
  bool keepIronLines_ = false;
};

#endif  // PELORAN_ENGINE_RUN_FILE_RUN_H_
