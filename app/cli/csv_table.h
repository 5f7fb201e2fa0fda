// The horizontal table as comma-separated values (RFC 4180) for
// spreadsheets and data-frame libraries: one row per analysis, with the
// amended name split into its own columns before the 75 values.
#ifndef PELORAN_APP_CLI_CSV_TABLE_H_
#define PELORAN_APP_CLI_CSV_TABLE_H_

#include <ostream>

#include "app/cli/analysis_run.h"

class CsvTable : public AnalysisSink {
 public:
  // Writes the header row to out at once, so that a file without analyses
  // still names its columns.
  explicit CsvTable(std::ostream& out);

  // One row: specimen, root, field, qualifier, then the 29 oxide fields and
  // the 46 norm values in the number format of the tables.
  void Receive(const NamedAnalysis& analysis) override;

 private:
  std::ostream& out_;
};

#endif  // PELORAN_APP_CLI_CSV_TABLE_H_
