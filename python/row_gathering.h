// The gathering of a batch's rows from its input columns, a block of rows
// at a time, and the copying of a block's results into the result's
// columns: the memory side of the one pass over the rows (array_naming).
#ifndef PELORAN_PYTHON_ROW_GATHERING_H_
#define PELORAN_PYTHON_ROW_GATHERING_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/peloran.h"
#include "python/array_naming.h"

namespace peloran_python {

// Where the values of a row are gathered, in weight %: the weight % of each
// analysed field, then its value from ppm columns, then all iron as FeO and
// as Fe2O3, then the volatiles given beside the fields.
constexpr int kPpmSlots = numAnalysedFields;
constexpr int kTotalAsFeOSlot = 2 * numAnalysedFields;
constexpr int kTotalAsFe2O3Slot = kTotalAsFeOSlot + 1;
constexpr int kVolatilesSlot = kTotalAsFe2O3Slot + 1;
constexpr int kGatheredSlots = kVolatilesSlot + 1;

// The bit of RowValues::belowDetection for a total iron below detection;
// field f has bit f.
constexpr std::uint64_t kTotalIronBelowBit = std::uint64_t{1} << 63;
static_assert(numAnalysedFields < 63, "a bit for each field and the iron");

// The values of one row gathered from its columns.  A slot that no column
// fills stays 0 from the making on.
struct RowValues {
  double slots[kGatheredSlots] = {};
  std::uint64_t anyCell = 0;  // all bits set for a cell that is not empty
  // A bit for each field with a cell below detection (negative), and
  // kTotalIronBelowBit, for the below-detection flag.
  std::uint64_t belowDetection = 0;
};

// How the columns are gathered: the slot of each, and whether it is the
// first column of its slot, which sets the slot of every row (so that no
// slot needs clearing before a block) where the others only offer values.
struct GatherPlan {
  explicit GatherPlan(const std::vector<InputColumn>& columns);
  std::vector<int> slots;
  std::vector<bool> firstOfSlot;
  // The bit of RowValues::belowDetection that a cell of each column below
  // detection sets.
  std::vector<std::uint64_t> belowBits;
};

// Gathers the values of rows first to first + count - 1 into v, one column
// after the other, so that each column is read as a contiguous run.
// badColumn[i] is set to the first column whose cell in row first + i is no
// number or above peloran_import::kMostWeightPercent, or -1.
void GatherRows(const std::vector<InputColumn>& columns, const GatherPlan& plan,
                long first, long count, RowValues* v, int* badColumn);

// Puts name into the specimen name as the program's reader takes a name
// cell: at most lenSpecName - 1 bytes, a NUL byte as a space; a tab or a
// line break, which would split a table's line, as a space too.
void SetSpecimenName(std::string_view name, SSpecimenName& specimen);

// Results are gathered for this many rows at a time, row after row, and
// then copied to the result's columns, each a run of contiguous values: a
// row written straight into 75 columns touches 75 distant cache lines.
constexpr long kBlockRows = 64;

// One block of rows: their values gathered from the input columns, row
// after row, and their numeric results.
struct RowBlock {
  RowValues input[kBlockRows];
  int badColumn[kBlockRows];
  // Each result value of the block's rows, a run of kBlockRows.
  double values[numResultValues][kBlockRows];
};

// The results of row i of a block: result value k at [k * kBlockRows].
inline double* ResultsOfRow(RowBlock& block, long i) {
  return &block.values[0][i];
}

// Copies the first count rows of block to the result's columns from row
// first on, whose values are 0 until then.  A run of zeros is left as it
// is: the pages of a column that is zero throughout (water after the
// recalculation, a mineral that no analysis of the batch has in its norm)
// are then never touched, and cost neither the time nor the memory of a
// written page.
void CopyBlock(const RowBlock& block, long first, long count, long rows,
               double* values);

// Asks the processor to fetch the cells of rows first to first + count - 1
// (and their specimen names, when names is not nullptr) while the rows
// before them are named: the columns are read a block at a time, too short
// a run for the processor to foresee.
void PrefetchRows(const std::vector<InputColumn>& columns,
                  const std::string_view* names, long first, long count);

}  // namespace peloran_python

#endif  // PELORAN_PYTHON_ROW_GATHERING_H_
