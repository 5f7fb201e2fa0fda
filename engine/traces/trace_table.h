// The trace-element columns of the comma-separated table, after the
// columns every table has: the elements the file gives in ppm, the
// immobile-element names with their flags, and the ratios of the pattern
// normalised to a reference composition.  A file that gives no element
// beyond the eight of the norm gets none of them, so its table stays as
// it was.
#ifndef PELORAN_ENGINE_TRACES_TRACE_TABLE_H_
#define PELORAN_ENGINE_TRACES_TRACE_TABLE_H_

#include <string>
#include <vector>

#include "engine/traces/elements.h"
#include "engine/traces/normalisers.h"

namespace peloran_traces {

// The traces of one analysis as read: the elements in ppm and TiO2 in
// weight % before recalculation (Ti for the immobile ratios where the row
// gives no Ti), and K2O and P2O5 likewise.
struct TraceRow {
  TraceValues ppm = NoTraces();
  double TiO2 = 0;
  // K2O and P2O5 in weight % as read: K and P of the spider diagram where
  // the row gives no column of the element.
  double K2O = 0;
  double P2O5 = 0;
};

// Which trace columns a table has.
struct TraceTableLayout {
  std::vector<int> elements;  // indices in kElements; empty: no columns
  const Normaliser* normaliser = &DefaultNormaliser();
};

// The layout of a file whose header gives elements (TraceColumns::
// Elements()): none unless one is beyond the eight of the norm.
TraceTableLayout LayoutOf(const std::vector<int>& elements,
                          bool beyondNormTraces, const Normaliser& normaliser);

// The labels of the columns: "Nb_ppm" ..., "immobile", "immobile_flags",
// "winchester_floyd", "winchester_floyd_flags", "normalised_to",
// "Eu/Eu*", "(La/Yb)N", "(La/Sm)N", "(Gd/Yb)N", "Nb/Nb*".
std::vector<std::string> TraceColumnLabels(const TraceTableLayout& layout);

// Appends a comma and the cell of each column to row; a value not given
// is an empty cell.  Concentrations are written in the shortest form that
// reads back to the same number, ratios to four significant figures.
void AppendTraceCells(std::string& row, const TraceTableLayout& layout,
                      const TraceRow& traces);

}  // namespace peloran_traces

#endif  // PELORAN_ENGINE_TRACES_TRACE_TABLE_H_
