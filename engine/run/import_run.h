// An input file read by the reader its first line calls for: the menu's
// reader for the program's own tab-delimited files, the importer for the
// exports of geochemical databases and for spreadsheets.  Either way the
// iron of each analysis goes through the iron options and its quality flags
// are found before it is named, and the run counts what it met.
#ifndef PELORAN_ENGINE_RUN_IMPORT_RUN_H_
#define PELORAN_ENGINE_RUN_IMPORT_RUN_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/import/analysis_source.h"
#include "engine/import/delimited.h"
#include "engine/run/analysis_run.h"

// Lists the columns of a delimited file as `check` shows them: those used,
// with the field each fills, and those not used.
void ListImportedColumns(const peloran_import::DelimitedSource& source,
                         const std::string& fileName, std::ostream& out);

// "(column 2, did you mean SiO2?)": the place of an ignored column, with
// the field its label was likely meant to name.
std::string IgnoredColumnPlace(std::size_t column, std::string_view label);

// One analysis as read, its iron resolved, before recalculation.
struct ReadAnalysis {
  const char* specimen;
  const SOxidepc& oxide;
  const peloran_import::IronResult& iron;
  unsigned flags;
  long line;
};

class ImportRun : public AnalysisRun {
 public:
  ImportRun(const ReadOptions& options, Reporter& reporter, int fileIndex);
  ~ImportRun() override;

  // Opens the file named name ("-": standard input) and chooses its reader.
  // False, reported, when it cannot be read.
  bool Open(const std::string& name);
  // Opens the file at path (never standard input), named displayName in
  // every report, and chooses its reader.
  bool Open(const std::string& path, const std::string& displayName);

  // True when the importer reads the file.
  bool Delimited() const { return source_ != nullptr; }
  // The importer, for its columns and counts; null for the own format.
  const peloran_import::DelimitedSource* Source() const {
    return source_ != nullptr ? source_->Importer() : nullptr;
  }

  // The trace columns of the file's CSV table, their ratios normalised to
  // normaliser: none for the program's own format, nor for a file that
  // gives no trace element beyond the eight of the norm.
  peloran_traces::TraceTableLayout TraceLayout(
      const peloran_traces::Normaliser& normaliser) const;

  // Calls listener with every analysis that is to be named, as read and
  // with its iron resolved, before it is recalculated.
  void OnRead(std::function<void(const ReadAnalysis&)> listener) {
    listener_ = std::move(listener);
  }

  // The lines of the summary that the importer and the iron options add:
  // rows skipped by kind, the iron, the flags, the values of other forms
  // and the footer.
  std::vector<std::string> Notes() const;

  // The parts of a delimited file named on several threads.
  //
  // Why the file is read on one thread whatever --jobs says; empty for the
  // program's own format and for a delimited file that parts can serve.
  std::string WhyReadOnOneThread() const;
  // Reads the rows in text, a part of the delimited file that whole reads,
  // from line firstLine of the file; text must outlive the run.
  void ReadDelimitedPart(const ImportRun& whole, std::string_view text,
                         long firstLine);
  // Hands the bytes that the reading of the header took beyond it back to
  // the file, for the parts to be cut from; the line on which they start.
  long GiveBackUnreadRows();
  // What the importer of a part counted, to be added to the whole file's.
  peloran_import::PartCounts CountsOfPart() const;
  void AddPartCounts(const peloran_import::PartCounts& part);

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
  // ..."; the flags after it), for IronLines.  Either keeps the file on one
  // thread.
  void KeepIron(bool everyAnalysis) {
    keepIronKinds_ = true;
    keepIronLines_ = everyAnalysis;
  }
  const std::vector<IronKind>& IronKinds() const { return ironKinds_; }
  const std::vector<std::string>& IronLines() const { return ironLines_; }

 protected:
  // The own format and the delimited files that parts can serve name in
  // parts, unless each analysis is to be handed on as it is read (OnRead,
  // KeepIron).
  bool NamesInParts() const override {
    // A header that gives no analyses is the run's to report, on one
    // thread.
    return !listener_ && !keepIronKinds_ &&
           (source_ == nullptr ||
            (Source()->HeaderUsable() && WhyReadOnOneThread().empty()));
  }
  const std::vector<std::string>* CurrentKeptCells() const override;
  const double* CurrentSigmas() const override {
    return source_ != nullptr ? imported_.sigma : nullptr;
  }
  std::string_view CurrentRockType() const override {
    return source_ != nullptr ? std::string_view(imported_.rockType)
                              : std::string_view();
  }
  const peloran_traces::TraceRow* CurrentTraces() const override {
    return source_ != nullptr ? &traces_ : nullptr;
  }
  // Keeps the iron of the analysis and hands it to the listener.
  void AnalysisToBeNamed() override;
  // Writes the analysis just named; for check --verbose, completes its line
  // with its flags and its classifications beside TAS.
  void WriteTables() override;
  // A delimited file: each analysis that the importer gives named by the
  // engine as the batch loop names it.
  RunEnd NameOnOneThread(const StopTest& progress) override;

 private:
  // The next analysis from the importer, with its data errors reported and
  // skipped or stopped at as --on-error says; false at the end of the data.
  bool ReadDelimitedRow();
  // Names every analysis that the importer gives, until the data end or
  // stopRequested() is true after an analysis.
  void NameImportedAnalyses(const StopTest& stopRequested);
  // Chooses the reader of the file just opened, by its first line or by
  // --input-format.
  void ChooseReader();
  // Warns of each header label that looks like a field's with a digit zero
  // for the letter O ("Si02"), whose column is not used.
  void WarnOfLookalikeLabels();
  // Warns of each rock-type column beside the one that --rock-type auto
  // reads (EarthChem's TYPE beside GEOROC's ROCK TYPE), whose cells may
  // say otherwise and are not read.
  void WarnOfOtherRockTypeColumns();
  // Counts the iron of the analysis being named by kind, and keeps its line.
  void KeepIronOfAnalysis();

  std::unique_ptr<peloran_import::AnalysisSource> source_;
  peloran_import::SourcedAnalysis imported_;
  peloran_traces::TraceRow traces_;  // of imported_, for the sinks
  std::function<void(const ReadAnalysis&)> listener_;
  std::vector<IronKind> ironKinds_;
  std::vector<std::string> ironLines_;
  std::string ironLineStart_;  // "4: iron FeOT, ...": the line being made
  bool keepIronKinds_ = false;
  bool keepIronLines_ = false;
};

#endif  // PELORAN_ENGINE_RUN_IMPORT_RUN_H_
