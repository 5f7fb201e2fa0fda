// One input file named on several threads, as the command line runs it.
// The writer adds up the summaries of the parts, passes on their reports in
// file order and hands the sinks' parts on to the sinks.

#include "engine/run/parallel_run.h"

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "engine/parallel/parallel_batch.h"
#include "engine/parallel/text_sink.h"
#include "engine/reports.h"

namespace {

// What a part of the file adds to the run beyond the engine's tables.
struct RunExtras : BlockExtras {
  FileSummary summary;
  std::string reports;  // in the form of the run's Reporter
  std::string firstError;
  // The part of each sink of the run, in the order of the run's sinks.
  std::vector<std::unique_ptr<PartSink>> sinks;
  // The rows written of each analysis as it was read, and their counts.
  std::string readRows;
  ReadRowCounts rowCounts;
  // The iron of the analyses, by kind and line by line.
  std::vector<FileRun::IronKind> ironKinds;
  std::vector<std::string> ironLines;
  RunEnd end = RunEnd::kAllRead;
};

// The namer of one naming thread: a run of each part of the file, with the
// tables of the whole run in memory (their headers are the writer's), the
// analyses of the vertical table kept for the writer, and a part of each
// sink.
class RunWorker : public BlockWorker {
 public:
  RunWorker(const FileRun& whole, const BatchPlan& plan)
      : whole_(whole),
        plan_(plan),
        reporter_(reports_, whole.Options().quiet),
        discard_(nullptr) {}

  void NameBlock(NamedBlock& block) override {
    block.ClearResults();
    auto extras = std::make_unique<RunExtras>();
    reports_.Target(&extras->reports);
    run_ = std::make_unique<FileRun>(whole_.Options(), reporter_,
                                     whole_.FileIndex());
    vertical_.Clear();
    for (int i = 0; i < numOutputFiles; ++i) {
      if (plan_.tableType[i] == ' ') continue;
      tables_[i].Target(&block.text[i]);
      run_->AddTable(plan_.tableType[i], tables_[i], plan_.verticalColumns,
                     true);
    }
    run_->Tables().HoldVertical(
        [this](const PELORAN& named) { vertical_.Add(named); });
    for (AnalysisSink* sink : whole_.Sinks()) {
      extras->sinks.push_back(sink->MakePartSink());
      run_->AddSink(*extras->sinks.back());
    }
    if (whole_.RowsWriter()) {
      readRows_.Target(&extras->readRows);
      run_->WriteRowsOnRead(whole_.RowsWriter(), readRows_);
    }
    if (whole_.KeepsIron()) run_->KeepIron(whole_.KeepsIronLines());
    run_->OpenPart(*whole_.Parts(), block.input, block.firstRow);
    SetThreadReportStream(&discard_);
    extras->end = run_->NameOnOneThread([] { return false; });
    SetThreadReportStream(nullptr);
    block.named = run_->Summary().named;
    block.recordsRead = block.named;
    block.error.found = extras->end != RunEnd::kAllRead;
    // The rows of the part, as the menu's reader counted them (the engine's
    // reports of the rows, which the run does not show).
    if (const PELORAN* partReader = run_->SourceReader()) {
      block.recordsRead = partReader->inputRecRead;
      block.endRow = partReader->inputRow;
      block.error.row = partReader->inputRow;
      block.error.col = partReader->inputCol;
    }
    extras->summary = run_->Summary();
    extras->firstError = run_->FirstError();
    extras->rowCounts = run_->RowCounts();
    extras->ironKinds = run_->IronKinds();
    extras->ironLines = run_->IronLines();
    block.extras = std::move(extras);
  }

  void FormatVerticalBlocks(NamedBlock& block) override {
    verticalText_.Target(&block.text[plan_.verticalSlot]);
    vertical_.Format(run_->Tables(), plan_, block, verticalText_);
  }

 private:
  const FileRun& whole_;
  const BatchPlan plan_;
  StringSink tables_[numOutputFiles];
  StringSink reports_;
  StringSink verticalText_;
  StringSink readRows_;
  Reporter reporter_;
  std::ostream discard_;
  VerticalRecords vertical_;
  std::unique_ptr<FileRun> run_;
};

// The run's side of the parallel batch loop: namers that are runs, the
// parts' summaries and reports added to the run's and their sinks' parts
// handed on as they are written, and the rest of a file that no part holds
// named by the run itself.
class RunBatchHooks : public ParallelBatchHooks {
 public:
  explicit RunBatchHooks(FileRun& run) : run_(run) {}

  std::unique_ptr<BlockWorker> MakeWorker(const PELORAN& /*file*/,
                                          const BatchPlan& plan) override {
    return std::make_unique<RunWorker>(run_, plan);
  }

  void BlockWritten(PELORAN& /*pel*/, const NamedBlock& block) override {
    const auto& extras = static_cast<const RunExtras&>(*block.extras);
    run_.AddPart(extras.summary, extras.reports, extras.firstError);
    if (run_.RowsWriter()) {
      run_.AddRowsOfPart(extras.readRows, extras.rowCounts);
    }
    if (run_.KeepsIron()) {
      run_.AddIronOfPart(extras.ironKinds, extras.ironLines);
    }
    for (const std::unique_ptr<PartSink>& sink : extras.sinks) {
      // Reported now, while errno still holds the reason.
      if (!sink->HandOn()) run_.StopAtWriteError(errno);
    }
  }

  // The part has reported the error and counted its lines.
  void DataError(PELORAN& /*pel*/, const NamedBlock& block) override {
    end_ = static_cast<const RunExtras&>(*block.extras).end;
  }

  // Where the rows of the file end, as its parts read them.
  std::size_t WholeRowsLength(std::string_view bytes,
                              std::size_t searched) const override {
    return run_.Parts()->WholeRowsLength(bytes, searched);
  }
  long RowsIn(std::string_view block) const override {
    return run_.Parts()->RowsIn(block);
  }

  void NameRest(PELORAN& pel, ERecalculate /*recalcMode*/,
                ECO2Usage /*CO2usage*/,
                const StopTest& stopRequested) override {
    run_.ResumeAfterParts(pel.inputRow);
    end_ = run_.NameOnOneThread(stopRequested);
  }

  RunEnd End() const { return end_; }

 private:
  FileRun& run_;
  RunEnd end_ = RunEnd::kAllRead;
};

// Names run's analyses as ParallelLinesNamer says.
RunEnd NameInParallel(FileRun& run, const StopTest& progress, int jobs,
                      std::size_t blockBytes) {
  ParallelBatchOptions options;
  options.threads = jobs;
  if (blockBytes > 0) {
    options.blockBytes = blockBytes;
  } else if (run.Delimited()) {
    // A database export spends some three times the bytes of the own format
    // on an analysis (its quotes, its empty cells, its columns of metadata):
    // its blocks hold as many analyses as the own format's.
    constexpr std::size_t kExportBytesPerOwnByte = 4;
    bool smallBlocks = false;
    for (int i = 0; i < numOutputFiles; ++i) {
      const char type = run.Tables().outputTableType[i];
      smallBlocks = smallBlocks || (run.Tables().outputDefined[i] &&
                                    (type == 'S' || type == 'V'));
    }
    options.blockBytes = kExportBytesPerOwnByte *
                         (smallBlocks ? ParallelBatchOptions::kSmallBlockBytes
                                      : ParallelBatchOptions::kLargeBlockBytes);
  }
  options.verticalColumns = run.Tables().VerticalColumns();
  RunBatchHooks hooks(run);
  peloran_import::OwnFormatReader& reader = run.Reader();
  // The importer of a delimited file has read its header: the reader of
  // the own format reads none, and only cuts the rows into parts.
  if (run.Delimited()) reader.inputHeaderRead = true;
  for (;;) {
    try {
      NameEveryAnalysisInParallel(
          reader, run.Tables(), run.Options().recalcMode,
          run.Options().CO2usage, options, hooks, progress);
      break;
    } catch (const peloran_import::ReadingStopped&) {
      // The header of the file, which the reader of the whole file reads
      // before the file is cut into parts, stopped the reading.
      using Stop = peloran_import::OwnFormatReader::Stop;
      if (reader.StopReason() == Stop::kUsageError) return RunEnd::kUsageError;
      if (reader.StopReason() != Stop::kDataError) return RunEnd::kEngineError;
      reader.CountLinesAtDataError();
      if (run.Options().onError == OnDataError::kSkip &&
          reader.DataErrorRecoverable() && reader.PassOverBadLine()) {
        continue;
      }
      return run.EndAtDataError();
    } catch (const NamingStopped&) {
      return run.EndAtStop();
    }
  }
  // A part ended at a data error, as the loop on one thread ends at one.
  if (hooks.End() == RunEnd::kDataError) return run.EndAtDataError();
  return hooks.End();
}

}  // namespace

LinesNamer ParallelLinesNamer(int jobs, std::size_t blockBytes) {
  return [=](FileRun& run, const StopTest& progress) {
    return NameInParallel(run, progress, jobs, blockBytes);
  };
}
