// The gathering of a batch's rows from its input columns and the copying
// of their results, without a branch where the cells of a database column
// would mislead one.

#include "python/row_gathering.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/import/fill_rule.h"

namespace peloran_python {
namespace {

// The slot that column fills.
int SlotOf(const InputColumn& column) {
  switch (column.role) {
    case ColumnRole::kTotalIronAsFeO:
      return kTotalAsFeOSlot;
    case ColumnRole::kTotalIronAsFe2O3:
      return kTotalAsFe2O3Slot;
    case ColumnRole::kReportedVolatiles:
      return kVolatilesSlot;
    case ColumnRole::kField:
      break;
  }
  return column.inPpm ? kPpmSlots + column.field : column.field;
}

// The bit of RowValues::belowDetection that a cell of column below
// detection sets.
std::uint64_t BelowBitOf(const InputColumn& column) {
  switch (column.role) {
    case ColumnRole::kField:
      return std::uint64_t{1} << column.field;
    case ColumnRole::kTotalIronAsFeO:
    case ColumnRole::kTotalIronAsFe2O3:
      return kTotalIronBelowBit;
    case ColumnRole::kReportedVolatiles:
      break;
  }
  return 0;
}

// Gathers column c of rows first to first + count - 1 into v, read as a
// contiguous run: its slot takes the first value above zero of its columns;
// empty cells and values below detection (below the smallest normal number
// too) leave it as it is.  The cells are gathered without a branch, which
// the empty cells of a database column would mislead; the rare cell that
// is no number or above peloran_import::kMostWeightPercent sets the row's
// badColumn, when no column before it has.
void GatherColumn(const InputColumn& column, int c, int slot, bool firstOfSlot,
                  std::uint64_t belowBit, long first, long count, RowValues* v,
                  int* badColumn) {
  const double* cells = column.values + first;
  const double factor = column.toWeightPercent;
  // An infinite cell, of either sign, is no number.  The factor is
  // positive, so a cell at or below 0 gives a value that is neither above
  // 100 % nor detected, as NaN does.
  const auto isBad = [factor](double cell) {
    return (std::fabs(cell) == std::numeric_limits<double>::infinity()) |
           (cell * factor > peloran_import::kMostWeightPercent);
  };
  // The value that cell offers to its slot, 0 for none; bad and anyCell
  // take all bits for a cell that is no number, that is not empty.
  // (A mask made by negation, where a choice between two masks would be
  // turned back into a branch.)
  const auto mask = [](bool b) { return -static_cast<std::uint64_t>(b); };
  const auto offer = [factor, &isBad, &mask](double cell, std::uint64_t& bad,
                                             std::uint64_t& anyCell) {
    const double value = cell * factor;
    bad = mask(isBad(cell));
    anyCell |= mask(cell == cell);
    const std::uint64_t kept =
        mask(value >= peloran_import::kLeastDetectableValue) & ~bad;
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) & kept);
  };
  std::uint64_t anyBad = 0;
  for (long i = 0; i < count; ++i) {
    std::uint64_t bad = 0;
    const double offered = offer(cells[i], bad, v[i].anyCell);
    v[i].belowDetection |= mask(cells[i] < 0) & belowBit;
    anyBad |= bad;
    double& gathered = v[i].slots[slot];
    if (firstOfSlot) {
      gathered = offered;
    } else {
      peloran_import::OfferValue(gathered, offered);
    }
  }
  if (anyBad == 0) return;
  for (long i = 0; i < count; ++i) {
    if (isBad(cells[i]) && badColumn[i] < 0) badColumn[i] = c;
  }
}

// Gathers the volatiles column of rows first to first + count - 1 into v:
// its slot takes the first value above zero of such columns.  A cell that
// is no number or above peloran_import::kMostWeightPercent offers nothing,
// for the column sets no row aside.
void GatherVolatiles(const InputColumn& column, int slot, bool firstOfSlot,
                     long first, long count, RowValues* v) {
  const double* cells = column.values + first;
  for (long i = 0; i < count; ++i) {
    const double value = cells[i] * column.toWeightPercent;
    const bool usable = value >= peloran_import::kLeastDetectableValue &&
                        value <= peloran_import::kMostWeightPercent;
    const double offered = usable ? value : 0;
    double& gathered = v[i].slots[slot];
    if (firstOfSlot) {
      gathered = offered;
    } else {
      peloran_import::OfferValue(gathered, offered);
    }
  }
}

}  // namespace

GatherPlan::GatherPlan(const std::vector<InputColumn>& columns) {
  bool filled[kGatheredSlots] = {};
  for (const InputColumn& column : columns) {
    const int slot = SlotOf(column);
    slots.push_back(slot);
    belowBits.push_back(BelowBitOf(column));
    firstOfSlot.push_back(!filled[slot]);
    filled[slot] = true;
  }
}

// Gathers the values of rows first to first + count - 1 into v, one column
// after the other, so that each column is read as a contiguous run.
// badColumn[i] is set to the first column whose cell in row first + i is no
// number or above peloran_import::kMostWeightPercent, or -1.
void GatherRows(const std::vector<InputColumn>& columns, const GatherPlan& plan,
                long first, long count, RowValues* v, int* badColumn) {
  std::fill(badColumn, badColumn + count, -1);
  for (long i = 0; i < count; ++i) {
    v[i].anyCell = 0;
    v[i].belowDetection = 0;
  }
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].role == ColumnRole::kReportedVolatiles) {
      GatherVolatiles(columns[c], plan.slots[c], plan.firstOfSlot[c], first,
                      count, v);
      continue;
    }
    GatherColumn(columns[c], static_cast<int>(c), plan.slots[c],
                 plan.firstOfSlot[c], plan.belowBits[c], first, count, v,
                 badColumn);
  }
}

// Puts name into the specimen name as the program's reader takes a name
// cell: at most lenSpecName - 1 bytes, a NUL byte as a space; a tab or a
// line break, which would split a table's line, as a space too.
void SetSpecimenName(std::string_view name, SSpecimenName& specimen) {
  const std::size_t length =
      std::min(name.size(), static_cast<std::size_t>(lenSpecName - 1));
  for (std::size_t i = 0; i < length; ++i) {
    const char c = name[i];
    const bool splitsLine = c == '\0' || c == '\t' || c == '\n' || c == '\r';
    specimen.name[i] = splitsLine ? ' ' : c;
  }
  specimen.name[length] = '\0';
}

// Copies the first count rows of block to the result's columns from row
// first on, whose values are 0 until then.  A run of zeros is left as it
// is: the pages of a column that is zero throughout (water after the
// recalculation, a mineral that no analysis of the batch has in its norm)
// are then never touched, and cost neither the time nor the memory of a
// written page.
void CopyBlock(const RowBlock& block, long first, long count, long rows,
               double* values) {
  for (int k = 0; k < numResultValues; ++k) {
    const double* run = block.values[k];
    std::uint64_t anyBit = 0;  // -0.0 is written, as any other value
    for (long i = 0; i < count; ++i) {
      anyBit |= std::bit_cast<std::uint64_t>(run[i]);
    }
    if (anyBit != 0) std::copy(run, run + count, values + k * rows + first);
  }
}

// Asks the processor to fetch the cells of rows first to first + count - 1
// (and their specimen names, when names is not nullptr) while the rows
// before them are named: the columns are read a block at a time, too short
// a run for the processor to foresee.
void PrefetchRows(const std::vector<InputColumn>& columns,
                  const std::string_view* names, long first, long count) {
  constexpr long kValuesPerLine = 64 / sizeof(double);
  for (const InputColumn& column : columns) {
    for (long i = 0; i < count; i += kValuesPerLine) {
      __builtin_prefetch(column.values + first + i);
    }
  }
  if (names == nullptr) return;
  for (long i = 0; i < count; ++i) __builtin_prefetch(names[first + i].data());
}

}  // namespace peloran_python
