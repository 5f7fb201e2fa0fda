// The state of the delimited-text importer, shared by its two halves: the
// header (delimited_header.cpp) and the rows (delimited.cpp).  Not for use
// outside the importer.
#ifndef PELORAN_ENGINE_IMPORT_DELIMITED_PARSER_H_
#define PELORAN_ENGINE_IMPORT_DELIMITED_PARSER_H_

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis_file.h"
#include "engine/import/csv_rows.h"
#include "engine/import/delimited.h"
#include "engine/import/sample_rows.h"

namespace peloran_import {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True when a column of this use fills the analysis or its total.
inline bool IsValueColumn(ColumnUse use) {
  return use != ColumnUse::kUnused && use != ColumnUse::kName &&
         use != ColumnUse::kRockType && use != ColumnUse::kMethod;
}

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

struct DelimitedSource::Parser {
  explicit Parser(const Options& o) : options(o) {}

  Options options;
  AnalysisFile ownFile;
  AnalysisFile* input = nullptr;
  std::string fileName;

  std::unique_ptr<CsvRows> csv;
  bool dataEnded = false;  // the end of the file or the footer was met
  bool headerRead = false;
  bool headerFailed = false;
  DataError headerError;
  char delimiter = ',';
  bool decimalComma = false;
  Row row;

  std::vector<ColumnInfo> columns;
  // The columns that fill the analysis, with what the row loop needs of
  // them side by side; their counts go to columns on request.
  struct ValueColumn {
    int column;
    ColumnUse use;
    int field;
    bool inPpm;
    double toWeightPercent;
    int methodRank;
    ValueCounts counts;
  };
  std::vector<ValueColumn> valueColumns;
  // The cells of the row being filled that the value columns read, by
  // column, which the trace elements then take without reading again; a
  // column that no value column reads stays kEmpty.
  std::vector<CellValue> cellsRead;
  std::vector<int> ppmFields;  // the fields that a ppm column fills
  int nameColumn = 0;
  int rockTypeColumn = -1;  // -1: none
  int methodColumn = -1;    // -1: none
  long headerLine = 0;
  std::vector<int> keptColumns;
  TraceColumns traces;
  ImportCounts counts;

  // The merge of one sample's rows: the layout of the header, the rows
  // read ahead (with --merge-rows any, the whole file), the fault met in
  // reading ahead, and the row now read from them.
  SampleLayout layout;
  std::deque<HeldRow> ahead;
  bool aheadRead = false;
  bool faultAhead = false;
  HeldRow current;
  HeldRow sampleFirst;
  SampleMerge merge{layout};

  // What PullRow found.
  enum class Pulled { kRow, kEnd, kFault };
  // The next data row (neither empty nor the footer), first from the rows
  // read ahead; kFault where the rows stopped at a fault, which RowFault
  // describes until the next pull.
  Pulled PullRow(const Row*& next);
  // The same from the file, past the rows read ahead.
  Pulled PullFromFile(const Row*& next);
  // Reads the whole file ahead, its rows gathered by sample.
  void ReadAllAhead();
  // The row to name from row: row itself, or the rows of its sample
  // merged, read on from it.
  const Row& MergeSample(const Row& row);

  // The next row, or nullptr at the end of the file.
  const Row* NextRow() {
    if (!csv->Next()) return nullptr;
    row.line = csv->Line();
    row.size = csv->Cells().size();
    row.cells = csv->Cells().data();
    row.withoutLineEnd = !csv->RowHasLineEnd();
    return &row;
  }

  std::string_view Cell(const Row& r, int column) const {
    return static_cast<std::size_t>(column) < r.size ? r.cells[column]
                                                     : std::string_view();
  }

  bool ReadHeader(DataError& error);
  // The data error of the fault that stopped the rows.
  DataError RowFault() const;
  // Gives each column whose label looks like a field's its lookalike.
  void FindLookalikes();
  // Finds the columns of the trace elements, from the labels.
  void FindTraceColumns();
  // The data error of the cell of row in column c.
  DataError CellError(const Row& row, int c, std::string message) const {
    DataError error;
    error.fileName = fileName;
    error.line = row.LineOf(c);
    error.column = c + 1;
    error.cell = std::string(Cell(row, c));
    error.label = columns[c].label;
    error.message = std::move(message);
    return error;
  }
  bool FillAnalysis(const Row& row, ImportedAnalysis& a, SkipKind& skipped,
                    DataError& error);
  // The first column of row that gives its iron (FeO, Fe2O3 or a total)
  // with a cell that is not empty; 0 for none.
  int FirstIronColumn(const Row& row) const;
};

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_DELIMITED_PARSER_H_
