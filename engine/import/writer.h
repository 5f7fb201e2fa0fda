// The writer of the program's own tab-delimited file, which `peloran
// import` makes from any input so that the menu's batch task can read it.
#ifndef PELORAN_ENGINE_IMPORT_WRITER_H_
#define PELORAN_ENGINE_IMPORT_WRITER_H_

#include <ostream>
#include <string>
#include <string_view>

#include "engine/peloran.h"

namespace peloran_import {

// The menu's reader takes value cells of at most this many characters.
constexpr int kMaxValueChars = 15;

// value (0 or more) as a plain decimal of at most kMaxValueChars
// characters with as many digits as fit: the shortest text that reads back
// as the same double when it fits, otherwise rounded to the decimals that
// fit, without trailing zeros.  Empty for 0.  exact is set to false when
// the text does not read back as value.  Values of 10^15 and more do not
// fit: the text is then empty and exact false.
std::string FormatValueCell(double value, bool& exact);

// Writes the header line: "Name" and the 26 labels SiO2 .. S.
void WriteOwnHeader(std::ostream& out);

// True when value has a cell that the menu's reader reads: 0 (the empty
// cell) or a positive number below 10^15 once rounded.  An infinite, a
// negative or a larger value has none.
bool FitsValueCell(double value);

// Writes one analysis: the name (tabs and line breaks made spaces) and the
// 26 analysed fields.  Returns the number of values that did not fit
// exactly; -1, with nothing written, when a value has no cell at all
// (FitsValueCell), so that no cell is ever left empty for a value or
// written in a form the menu's reader refuses.
int WriteOwnRow(std::ostream& out, std::string_view name, const SOxidepc& ox);

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_WRITER_H_
