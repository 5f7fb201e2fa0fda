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

  // Calls listener with every analysis as it is read, before it is named.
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
  // Every analysis goes through the iron options and the flags here.
  bool NamesInParts() const override { return false; }
  const char* CurrentFlags() const override { return flagsText_.c_str(); }
  const std::vector<std::string>* CurrentKeptCells() const override;

 private:
  // The next analysis from the importer, with its data errors reported and
  // skipped or stopped at as --on-error says.
  void ReadDelimitedRow();
  // The iron rule and the flags for an analysis of the own format.
  void ResolveOwnAnalysis();
  // Counts and hands on the analysis just read.
  void Finish(const peloran_import::IronResult& iron, unsigned flags,
              long line);

  std::unique_ptr<peloran_import::DelimitedSource> source_;
  peloran_import::ImportedAnalysis imported_;
  std::function<void(const ReadAnalysis&)> listener_;
  std::string flagsText_;
  peloran_import::IronCounts iron_;
  peloran_import::FlagCounts flags_;
  std::vector<std::string> ironLines_;
  bool keepIronLines_ = false;
  bool dataEnded_ = false;
};

#endif  // PELORAN_APP_CLI_IMPORT_RUN_H_
