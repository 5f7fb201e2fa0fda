// One input file named on several threads, as the command line runs it.
// The writer adds up the summaries of the parts and passes on their reports
// in file order.

#include "engine/run/parallel_run.h"

#include <memory>
#include <string>

#include "engine/parallel/parallel_batch.h"
#include "engine/parallel/text_sink.h"
#include "engine/reports.h"
#include "engine/run/csv_table.h"

namespace {

// What a part of the file adds to the run beyond the engine's tables.
struct RunExtras : BlockExtras {
  FileSummary summary;
  std::string reports;  // in the form of the run's Reporter
  std::string csvRows;
  std::string firstError;
  RunEnd end = RunEnd::kAllRead;
};

// A run over one part of a file, read from memory: the column map, name
// and tables of the whole run, its tables and reports kept in memory, and
// the analyses of the vertical table kept for the writer.
class BlockRun : public AnalysisRun {
 public:
  BlockRun(const AnalysisRun& whole, Reporter& reporter,
           StringSinkBuffer* tables, std::ostream* csvRows)
      : AnalysisRun(whole.Options(), reporter, whole.FileIndex()) {
    verticalColumns_ = whole.VerticalColumns();
    for (int i = 0; i < numOutputFiles; ++i) {
      if (!whole.outputDefined[i]) continue;
      // The table is written to memory; its header is the writer's.
      tableStreams_[i] = std::make_unique<std::ostream>(&tables[i]);
      SetTableStream(i, *tableStreams_[i]);
      outputDefined[i] = true;
      outputHeaderWritten[i] = true;
      outputTableType[i] = whole.outputTableType[i];
    }
    if (csvRows != nullptr) {
      csv_ = std::make_unique<CsvTable>(*csvRows, whole.Options().keepColumns,
                                        whole.Options().draws.draws > 0);
      AddSink(*csv_);
    }
  }

  // Reads and names the part of the file in block, after the header that
  // whole has read.
  void NameBlock(const AnalysisRun& whole, NamedBlock& block,
                 RunExtras& extras) {
    ReadPart(block.input, block.firstRow, whole);
    extras.end = NameOnOneThread([] { return false; });
    block.named = Summary().named;
    block.recordsRead = inputRecRead;
    block.endRow = inputRow;
    if (extras.end != RunEnd::kAllRead) {
      block.error.found = true;
      block.error.row = inputRow;
      block.error.col = inputCol;
    }
    extras.summary = Summary();
    extras.firstError = FirstError();
  }

  // The vertical table is the writer's: its analyses are kept.
  void WriteAsVertTable(int /*nos*/, int /*numCols*/,
                        bool /*printAll*/) override {
    if (validRow) vertical.Add(*this);
  }
  using AnalysisRun::WriteAsVertTable;

  VerticalRecords vertical;

 private:
  std::unique_ptr<std::ostream> tableStreams_[numOutputFiles];
  std::unique_ptr<CsvTable> csv_;
};

// The namer of one naming thread: a BlockRun for each part of the file.
class RunWorker : public BlockWorker {
 public:
  RunWorker(const AnalysisRun& whole, const BatchPlan& plan, bool csv)
      : whole_(whole),
        plan_(plan),
        csv_(csv),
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
    run_ = std::make_unique<BlockRun>(whole_, reporter_, tables_,
                                      csv_ ? &csvRows_ : nullptr);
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
  StringSinkBuffer tables_[numOutputFiles];
  StringSink reports_;
  StringSink csvRows_;
  StringSink vertical_;
  Reporter reporter_;
  std::ostream discard_;
  std::unique_ptr<BlockRun> run_;
};

// The run's side of the parallel batch loop: namers that are runs, and the
// parts' summaries and reports added to the run's as they are written.
class RunBatchHooks : public ParallelBatchHooks {
 public:
  RunBatchHooks(AnalysisRun& run, std::ostream* csvRows)
      : run_(run), csvRows_(csvRows) {}

  std::unique_ptr<BlockWorker> MakeWorker(const PELORAN& /*file*/,
                                          const BatchPlan& plan) override {
    return std::make_unique<RunWorker>(run_, plan, csvRows_ != nullptr);
  }

  void BlockWritten(PELORAN& /*pel*/, const NamedBlock& block) override {
    const auto& extras = static_cast<const RunExtras&>(*block.extras);
    run_.AddPart(extras.summary, extras.reports, extras.firstError);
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
  std::ostream* csvRows_;
  RunEnd end_ = RunEnd::kAllRead;
};

// Names run's lines as ParallelLinesNamer says.
RunEnd NameLinesInParallel(AnalysisRun& run, const StopTest& progress, int jobs,
                           std::ostream* csvRows, std::size_t blockBytes) {
  ParallelBatchOptions options;
  options.threads = jobs;
  if (blockBytes > 0) options.blockBytes = blockBytes;
  options.verticalColumns = run.VerticalColumns();
  RunBatchHooks hooks(run, csvRows);
  const RunEnd end = run.NameLines(
      progress, [&](PELORAN& pel, ERecalculate recalcMode, ECO2Usage CO2usage,
                    const StopTest& stopRequested) {
        NameEveryAnalysisInParallel(pel, recalcMode, CO2usage, options, hooks,
                                    stopRequested);
      });
  if (end != RunEnd::kAllRead || hooks.End() == RunEnd::kAllRead) return end;
  // A part ended at a data error, as NameLines ends at one.
  if (hooks.End() == RunEnd::kDataError) run.WriteHeldBackColumns();
  return hooks.End();
}

}  // namespace

LinesNamer ParallelLinesNamer(int jobs, std::ostream* csvRows,
                              std::size_t blockBytes) {
  return [=](AnalysisRun& run, const StopTest& progress) {
    return NameLinesInParallel(run, progress, jobs, csvRows, blockBytes);
  };
}
