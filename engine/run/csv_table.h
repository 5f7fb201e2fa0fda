// The horizontal table as comma-separated values (RFC 4180) for
// spreadsheets and data-frame libraries: one row per analysis, with the
// amended name split into its own columns and the input columns kept
// beside it before the 75 values, and the quality flags and the naming
// scheme after them.
#ifndef PELORAN_ENGINE_RUN_CSV_TABLE_H_
#define PELORAN_ENGINE_RUN_CSV_TABLE_H_

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/run/analysis_run.h"
#include "engine/traces/trace_table.h"

class CsvTable : public AnalysisSink {
 public:
  // Writes the header row to out at once, so that a file without analyses
  // still names its columns.
  // keptColumns are the labels of the input columns kept; withDraws adds
  // the columns of the draws (p_root ...) after all the others, and traces
  // the trace columns after those (none by default).
  explicit CsvTable(std::ostream& out,
                    const std::vector<std::string>& keptColumns = {},
                    bool withDraws = false,
                    peloran_traces::TraceTableLayout traces = {});

  // One row: specimen, root, field, qualifier, the kept cells, then the 29
  // oxide fields and the 46 norm values in the number format of the
  // tables, then the flags, the scheme, Jensen's cation class and the AFM
  // series, the normative plutonic name, the alumina saturation with A/CNK
  // and A/NK, the granite type and the K2O series, then the columns of the
  // draws.
  void Receive(const NamedAnalysis& analysis) override;
  bool Failed() const override { return out_.fail(); }
  // The rows of a part of the file, written after those of the parts
  // before it.
  std::unique_ptr<PartSink> MakePartSink() override;
  bool TakesParts() const override { return true; }

 private:
  class Part;
  // The rows of a part of the file to out, in the columns of whole, without
  // the header row (whole's).
  CsvTable(std::ostream& out, const CsvTable& whole);

  // Makes room for length more characters at out, a place in row_, and
  // returns out, moved with row_ when row_ had to grow.
  char* Room(char* out, std::size_t length);
  // Appends a text of the row: a field, quoted where it must be.
  char* AppendText(char* out, const char* text);
  // Appends the columns of the draws and the traces of the analysis.
  char* AppendDrawsAndTraces(char* out, const NamedAnalysis& analysis);

  std::ostream& out_;
  std::size_t keptCount_;
  bool withDraws_;
  peloran_traces::TraceTableLayout traces_;
  // The characters of the row being composed, written by place: the buffer
  // keeps its size from row to row and only grows, so that a row costs no
  // operation of the string and no allocation.
  std::string row_;
  // The cells of the draws and the traces, which their columns append to a
  // string; kept with its room.
  std::string drawsAndTraces_;
};

#endif  // PELORAN_ENGINE_RUN_CSV_TABLE_H_
