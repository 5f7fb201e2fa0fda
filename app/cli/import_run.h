// An input file read by the reader its first line calls for: the menu's
// reader for the program's own tab-delimited files, the importer for the
// exports of geochemical databases and for spreadsheets.  Either way the
// iron of each analysis goes through the iron options and its quality flags
// are found before it is named, and the run counts what it met.
#ifndef PELORAN_APP_CLI_IMPORT_RUN_H_
#define PELORAN_APP_CLI_IMPORT_RUN_H_

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/analysis_run.h"
#include "engine/import/delimited.h"

// Adds --input-format, --iron and --adjust-all-iron to command.
void AddImportOptions(CLI::App& command, ReadOptions& options);

// Adds --keep-columns to command.
void AddKeepColumnsOption(CLI::App& command, ReadOptions& options);

// Lists the columns of a delimited file as `check` shows them: those used,
// with the field each fills, and those not used.
void ListImportedColumns(const peloran_import::DelimitedSource& source,
                         const std::string& fileName, std::ostream& out);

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

  // True when the importer reads the file.
  bool Delimited() const { return source_ != nullptr; }
  // The importer, for its columns and counts; null for the own format.
  const peloran_import::DelimitedSource* Source() const {
    return source_.get();
  }

  // Calls listener with every analysis that is to be named, as read and
  // with its iron resolved, before it is recalculated.
  void OnRead(std::function<void(const ReadAnalysis&)> listener) {
    listener_ = std::move(listener);
  }

  // The lines of the summary that the importer and the iron options add:
  // rows skipped by kind, the iron, the flags, the values of other forms
  // and the footer.
  std::vector<std::string> Notes() const;

  // Keeps, for each analysis, which iron it has ("N: iron FeOT, split by
  // ..."), for IronLines; a long file is better read without.
  void KeepIronLines() { keepIronLines_ = true; }
  const std::vector<std::string>& IronLines() const { return ironLines_; }

  void ReadTabDelimitedRow() override;

 protected:
  // The own format names in parts, unless each analysis is to be handed on
  // as it is read (OnRead, KeepIronLines).
  bool NamesInParts() const override {
    return source_ == nullptr && !listener_ && !keepIronLines_;
  }
  const std::vector<std::string>* CurrentKeptCells() const override;
  // Keeps the iron line of the analysis and hands it to the listener.
  void AnalysisToBeNamed() override;

 private:
  // The next analysis from the importer, with its data errors reported and
  // skipped or stopped at as --on-error says.
  void ReadDelimitedRow();
  // Warns of each header label that looks like a field's with a digit zero
  // for the letter O ("Si02"), whose column is not used.
  void WarnOfLookalikeLabels();
  // Counts a spreadsheet's summary row named name, its label once.
  void CountSummaryRow(const std::string& name);

  std::unique_ptr<peloran_import::DelimitedSource> source_;
  peloran_import::ImportedAnalysis imported_;
  std::function<void(const ReadAnalysis&)> listener_;
  std::vector<std::string> ironLines_;
  bool keepIronLines_ = false;
  bool dataEnded_ = false;
};

#endif  // PELORAN_APP_CLI_IMPORT_RUN_H_
