// One input file named on several threads, as the command line runs it.
// The writer adds up the summaries of the parts and passes on their reports
// in file order.

#include "engine/run/parallel_run.h"

#include <memory>
#include <string>
#include <type_traits>

#include "engine/import/delimited_parts.h"
#include "engine/parallel/parallel_batch.h"
#include "engine/parallel/text_sink.h"
#include "engine/reports.h"
#include "engine/run/csv_table.h"
#include "engine/run/import_run.h"

namespace {

// What a part of the file adds to the run beyond the engine's tables.
struct RunExtras : BlockExtras {
  FileSummary summary;
  std::string reports;  // in the form of the run's Reporter
  std::string csvRows;
  std::string firstError;
  RunEnd end = RunEnd::kAllRead;
  // What the importer counted in a part of a delimited file.
  peloran_import::PartCounts importCounts;
};

// The ends of the parts of a delimited file, for the batch loop.
class DelimitedBlockCuts : public BlockCuts {
 public:
  DelimitedBlockCuts(const peloran_import::DelimitedSource& source,
                     long firstLine)
      : cuts_(source, firstLine) {}
  std::size_t Cut(std::string_view bytes, std::size_t wanted) override {
    return cuts_.Cut(bytes, wanted);
  }
  long NextLine() const override { return cuts_.NextLine(); }

 private:
  peloran_import::DelimitedCuts cuts_;
};

// A run over one part of a file, read from memory: the column map, name
// and tables of the whole run, its tables and reports kept in memory, and
// the analyses of the vertical table kept for the writer.  An AnalysisRun
// for the program's own files, an ImportRun for a delimited file.
template <class Run>
class BlockRun : public Run {
 public:
  BlockRun(const AnalysisRun& whole, Reporter& reporter,
           StringSinkBuffer* tables, std::ostream* csvRows,
           const peloran_traces::TraceTableLayout& traces)
      : Run(whole.Options(), reporter, whole.FileIndex()) {
    this->verticalColumns_ = whole.VerticalColumns();
    for (int i = 0; i < numOutputFiles; ++i) {
      if (!whole.outputDefined[i]) continue;
      // The table is written to memory; its header is the writer's.
      tableStreams_[i] = std::make_unique<std::ostream>(&tables[i]);
      this->SetTableStream(i, *tableStreams_[i]);
      this->outputDefined[i] = true;
      this->outputHeaderWritten[i] = true;
      this->outputTableType[i] = whole.outputTableType[i];
    }
    if (csvRows != nullptr) {
      csv_ =
          std::make_unique<CsvTable>(*csvRows, whole.Options().keepColumns,
                                     whole.Options().draws.draws > 0, traces);
      this->AddSink(*csv_);
    }
  }

  // Reads and names the part of the file in block, after the header that
  // whole has read.
  void NameBlock(const AnalysisRun& whole, NamedBlock& block,
                 RunExtras& extras) {
    constexpr bool kDelimited = std::is_same_v<Run, ImportRun>;
    if constexpr (kDelimited) {
      this->ReadDelimitedPart(static_cast<const ImportRun&>(whole), block.input,
                              block.firstRow);
    } else {
      this->ReadPart(block.input, block.firstRow, whole);
    }
    extras.end = this->NameOnOneThread([] { return false; });
    block.named = this->Summary().named;
    block.recordsRead = this->inputRecRead;
    // The lines of a delimited file are its importer's: the engine's
    // reader of the whole file stays where it is.
    block.endRow = kDelimited ? whole.inputRow : this->inputRow;
    if (extras.end != RunEnd::kAllRead) {
      block.error.found = true;
      block.error.row = kDelimited ? whole.inputRow : this->inputRow;
      block.error.col = kDelimited ? whole.inputCol : this->inputCol;
    }
    extras.summary = this->Summary();
    extras.firstError = this->FirstError();
    if constexpr (kDelimited) extras.importCounts = this->CountsOfPart();
  }

  // The vertical table is the writer's: its analyses are kept.
  void WriteAsVertTable(int /*nos*/, int /*numCols*/,
                        bool /*printAll*/) override {
    if (this->validRow) vertical.Add(*this);
  }
  using Run::WriteAsVertTable;

  VerticalRecords vertical;

 private:
  std::unique_ptr<std::ostream> tableStreams_[numOutputFiles];
  std::unique_ptr<CsvTable> csv_;
};

// The namer of one naming thread: a BlockRun for each part of the file.
template <class Run>
class RunWorker : public BlockWorker {
 public:
  RunWorker(const AnalysisRun& whole, const BatchPlan& plan, bool csv,
            const peloran_traces::TraceTableLayout& traces)
      : whole_(whole),
        plan_(plan),
        csv_(csv),
        traces_(traces),
        reporter_(reports_, whole.Options().quiet),
        discard_(nullptr) {}

  void NameBlock(NamedBlock& block) override {
    block.ClearResults();
    auto extras = std::make_unique<RunExtras>();
    for (int i = 0; i < numOutputFiles; ++i) tables_[i].Target(&block.text[i]);
    reports_.Target(&extras->reports);
    // The comma-separated table's header row is the writer's.
    std::string header;
    csvRows_.Target(&header);
    run_ = std::make_unique<BlockRun<Run>>(whole_, reporter_, tables_,
                                           csv_ ? &csvRows_ : nullptr, traces_);
    csvRows_.Target(&extras->csvRows);
    SetThreadReportStream(&discard_);
    run_->NameBlock(whole_, block, *extras);
    SetThreadReportStream(nullptr);
    block.extras = std::move(extras);
  }

  void FormatVerticalBlocks(NamedBlock& block) override {
    vertical_.Target(&block.text[plan_.verticalSlot]);
    run_->vertical.Format(*run_, plan_, block, vertical_);
  }

 private:
  const AnalysisRun& whole_;
  const BatchPlan plan_;
  const bool csv_;
  const peloran_traces::TraceTableLayout& traces_;
  StringSinkBuffer tables_[numOutputFiles];
  StringSink reports_;
  StringSink csvRows_;
  StringSink vertical_;
  Reporter reporter_;
  std::ostream discard_;
  std::unique_ptr<BlockRun<Run>> run_;
};

// The run's side of the parallel batch loop: namers that are runs, and the
// parts' summaries and reports added to the run's as they are written.
class RunBatchHooks : public ParallelBatchHooks {
 public:
  // delimited: the run of a delimited file, null for the own format.
  RunBatchHooks(AnalysisRun& run, ImportRun* delimited, std::ostream* csvRows,
                const peloran_traces::TraceTableLayout& traces)
      : run_(run), delimited_(delimited), csvRows_(csvRows), traces_(traces) {}

  std::unique_ptr<BlockWorker> MakeWorker(const PELORAN& /*file*/,
                                          const BatchPlan& plan) override {
    const bool csv = csvRows_ != nullptr;
    if (delimited_ != nullptr) {
      return std::make_unique<RunWorker<ImportRun>>(run_, plan, csv, traces_);
    }
    return std::make_unique<RunWorker<AnalysisRun>>(run_, plan, csv, traces_);
  }

  void BlockWritten(PELORAN& /*pel*/, const NamedBlock& block) override {
    const auto& extras = static_cast<const RunExtras&>(*block.extras);
    run_.AddPart(extras.summary, extras.reports, extras.firstError);
    if (delimited_ != nullptr) delimited_->AddPartCounts(extras.importCounts);
    if (csvRows_ != nullptr) {
      *csvRows_ << extras.csvRows;
      // Reported now, while errno still holds the reason.
      if (csvRows_->fail()) {
        run_.UnexpectedWriteError("BlockWritten", block.firstName.c_str());
      }
    }
  }

  // The part has reported the error and counted its lines.
  void DataError(PELORAN& /*pel*/, const NamedBlock& block) override {
    end_ = static_cast<const RunExtras&>(*block.extras).end;
  }

  RunEnd End() const { return end_; }

 private:
  AnalysisRun& run_;
  ImportRun* delimited_;
  std::ostream* csvRows_;
  const peloran_traces::TraceTableLayout& traces_;
  RunEnd end_ = RunEnd::kAllRead;
};

// Names run's lines as ParallelLinesNamer says.
RunEnd NameLinesInParallel(AnalysisRun& run, const StopTest& progress, int jobs,
                           std::ostream* csvRows, std::size_t blockBytes,
                           const peloran_traces::TraceTableLayout& traces) {
  ParallelBatchOptions options;
  options.threads = jobs;
  if (blockBytes > 0) options.blockBytes = blockBytes;
  options.verticalColumns = run.VerticalColumns();
  // A delimited file is cut where its rows allow, from the rows after the
  // header that its importer has read; the engine's reader of the own
  // format is told that the header is read, and reads nothing.
  auto* delimited = dynamic_cast<ImportRun*>(&run);
  if (delimited != nullptr && !delimited->Delimited()) delimited = nullptr;
  std::unique_ptr<DelimitedBlockCuts> cuts;
  if (delimited != nullptr) {
    const long firstLine = delimited->GiveBackUnreadRows();
    cuts =
        std::make_unique<DelimitedBlockCuts>(*delimited->Source(), firstLine);
    options.cuts = cuts.get();
    run.inputHeaderRead = true;
  }
  RunBatchHooks hooks(run, delimited, csvRows, traces);
  const RunEnd end = run.NameLines(
      progress, [&](PELORAN& pel, ERecalculate recalcMode, ECO2Usage CO2usage,
                    const StopTest& stopRequested) {
        NameEveryAnalysisInParallel(pel, recalcMode, CO2usage, options, hooks,
                                    stopRequested);
      });
  if (delimited != nullptr) run.inputHeaderRead = false;
  if (end != RunEnd::kAllRead || hooks.End() == RunEnd::kAllRead) return end;
  // A part ended at a data error, as NameLines ends at one.
  if (hooks.End() == RunEnd::kDataError) run.WriteHeldBackColumns();
  return hooks.End();
}

}  // namespace

LinesNamer ParallelLinesNamer(int jobs, std::ostream* csvRows,
                              std::size_t blockBytes,
                              peloran_traces::TraceTableLayout traces) {
  return [=](AnalysisRun& run, const StopTest& progress) {
    return NameLinesInParallel(run, progress, jobs, csvRows, blockBytes,
                               traces);
  };
}
