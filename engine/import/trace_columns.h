// The trace-element columns of a delimited file: which columns give which
// element and how their values become ppm, and a row's values read from
// them.  A column is an element's when its label, once its unit and method
// are off, is the element's symbol (ppm when it states no unit, ppb, weight
// %) or one of its reported oxides (weight % when it states no unit, ppm).
// The norm's reading of its eight traces is untouched by these: this is a
// second reading of the same cells.
#ifndef PELORAN_ENGINE_IMPORT_TRACE_COLUMNS_H_
#define PELORAN_ENGINE_IMPORT_TRACE_COLUMNS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/import/values.h"
#include "engine/traces/elements.h"

namespace peloran_import {

using peloran_traces::TraceValues;

// One column that gives an element.
struct TraceColumn {
  int column = 0;   // from 0
  int element = 0;  // index in kElements
  // Cell value times toPpm is ppm of the element.
  double toPpm = 1.0;
  // True for an oxide column ("NIO(WT%)"), which gives the element only
  // where no column of the element itself does.
  bool oxide = false;
  std::string unit;  // "ppm", "ppb" or "wt%", as the label gave it
};

// What the label of one column gives: true, with column filled but for its
// index, when it is a trace element's.
bool TraceColumnOfLabel(std::string_view label, TraceColumn& column);

// The trace-element columns of a header.
class TraceColumns {
 public:
  // Finds the columns of labels that give an element.
  void FindIn(const std::vector<std::string>& labels);

  // The columns, by element, those of the element itself before its
  // oxides, each kind in the order of the file.
  const std::vector<TraceColumn>& Columns() const { return columns_; }
  // The elements the header gives, by increasing atomic number.
  const std::vector<int>& Elements() const { return elements_; }
  // True when the header gives an element beyond the eight of the norm:
  // only then do the tables get trace columns, so that the tables of
  // files without them stay as they were.
  bool BeyondNormTraces() const { return beyondNorm_; }

  // The values of a row of cells in ppm, decimalComma as the file's.  A
  // cell that is empty, below detection, not determined or no number gives
  // nothing (the importer reads these columns for no field, so that a cell
  // there is never a data error), as does a value above 10^6 ppm; the first
  // column that gives a number gives the element.  read, when not null,
  // holds by column the cells of the row already read for the fields: one
  // of any kind but kEmpty is taken as it was read, not read again.
  void Read(const std::string_view* cells, std::size_t count, bool decimalComma,
            const CellValue* read, TraceValues& values) const;

 private:
  std::vector<TraceColumn> columns_;
  std::vector<int> elements_;
  bool beyondNorm_ = false;
};

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_TRACE_COLUMNS_H_
