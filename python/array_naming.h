// Naming of analyses held column by column, as a data frame holds them: the
// columns of a batch go through the engine row by row in one pass, and the
// recalculated analyses, norms and TAS names come back as columns.  Nothing
// here touches Python, so the pass runs without the interpreter's lock.
#ifndef PELORAN_PYTHON_ARRAY_NAMING_H_
#define PELORAN_PYTHON_ARRAY_NAMING_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/import/iron.h"
#include "engine/peloran.h"
#include "engine/run_options.h"
#include "engine/uncertainty/draws.h"

namespace peloran_python {

// Values per row in the numeric result: the 29 fields of the recalculated
// analysis, then the 46 norm values.
inline constexpr int numResultValues = numOxides + numNormValues;

// What an input column fills.
enum class ColumnRole {
  kField,             // a field of the analysis (field)
  kTotalIronAsFeO,    // all iron, given as FeO
  kTotalIronAsFe2O3,  // all iron, given as Fe2O3
  // A loss on ignition or total water given beside the fields, which only
  // the total flag reads (as the importer reads it); its cells set no row
  // aside and fill no field.
  kReportedVolatiles,
};

// One input column.  values holds one number per row: NaN for an empty cell
// (or a text that stands for "not determined"), a negative number for a
// value below detection, which counts as 0.
struct InputColumn {
  const double* values = nullptr;
  ColumnRole role = ColumnRole::kField;
  int field = -1;                // index into oNames, for kField
  double toWeightPercent = 1.0;  // value times this is weight %
  bool inPpm = false;            // fills its field only where no weight % does
};

// How the batch is named.
struct NamingOptions : RunOptions {
  bool withNames = true;  // amended specimen names wanted
  int jobs = 1;           // naming threads, at least 1
  // Per row, whether it gets the plutonic names (rows of them); nullptr:
  // every row the volcanic names.
  const bool* plutonic = nullptr;
  // Per row, whether it is a metamorphic rock, named by the volcanic rules
  // as its protolith (a plutonic row is not); nullptr: none is.
  const bool* metamorphic = nullptr;
  // The draws of each row under its uncertainty; nullptr: none.  The
  // draws of row r are those of the analysis at line lines[r] of a file.
  const uncertainty::DrawOptions* draws = nullptr;
  const long* lines = nullptr;
  // The absolute 1 sigma of each value of each row (rows x
  // uncertainty::kDrawnValues; above 0 where the row gives one), or nullptr.
  const double* rowSigmas = nullptr;
};

// A cell that is no number (an infinite value) or above 100 wt %
// (peloran_import::kMostWeightPercent).
struct CellError {
  long row;    // from 0
  int column;  // index into the input columns
};

// A row whose iron the rule made above 100 wt %, which no analysis holds:
// the row, and what is wrong, as every face says it.
struct IronError {
  long row;  // from 0
  std::string text;
};

// The distinct texts of a result column and the code of each row: -1 for a
// row that was not named, and in every column but the root name for an
// empty text (no TAS field, no qualifier, no class), which a frame holds as
// a missing value; else the index of its text.
struct CodedTexts {
  std::vector<std::string> texts;
  std::int16_t* codes = nullptr;  // one per row, set by the caller
};

// The amended specimen names of a run of rows, valid UTF-8, one after the
// other: the name of the run's row i ends at ends[i]; ascii when every byte
// is below 0x80.
struct NameRun {
  std::string bytes;
  std::vector<std::size_t> ends;
  bool ascii = true;
};

// What the draws found for each row, one entry per row, written in place
// by the thread that names the row; NaN shares (and empty texts) for a
// row not named, or without a Jensen class or AFM series.
struct DrawResults {
  double* pRoot = nullptr;
  double* pQualifier = nullptr;
  double* pJensen = nullptr;
  double* pAFM = nullptr;
  bool* uncertainName = nullptr;
  bool* ironSensitive = nullptr;
  std::vector<std::string> altRoot;    // rows of them
  std::vector<std::string> ironRoots;  // rows of them
};

// The results of a batch of rows analyses.  The caller provides values
// (numResultValues x rows, field after field, all 0 on entry: fresh mapped
// memory, whose zeros NameColumns does not write again), balanced (rows)
// and the codes of the texts, which NameColumns fills in place; the rest is
// NameColumns' too, the same for every number of jobs.
struct NamingResult {
  double* values = nullptr;
  bool* balanced = nullptr;
  // The quality flags of each row (peloran_import::QualityFlag), as the
  // importer finds them on a file's row; 0 for a row not named.
  std::uint8_t* flags = nullptr;
  CodedTexts root, field, qualifier;
  CodedTexts jensen, afm;  // Jensen's cation class, the AFM series
  // The classifications beside TAS (engine/schemes/rock_schemes.h) and the
  // flags of the naming (metamorphic, qapf-differs).
  CodedTexts qapf, alumina, frost, k2oSeries, namingFlags;
  // A/CNK and A/NK (rows each, set by the caller): NaN where a row has
  // none or is not named.
  double* ACNK = nullptr;
  double* ANK = nullptr;
  std::vector<CellError> errors;
  std::vector<IronError> ironErrors;
  // Rows without SiO2, which are not analyses to name (from 0).
  std::vector<long> withoutSiO2;
  // Rows whose specimen name is the label of a spreadsheet's summary row
  // (Total, Mean ...), and rows without a single value, skipped (from 0).
  std::vector<long> summaryRows;
  std::vector<long> withoutValues;
  peloran_import::IronCounts iron;  // the iron of the rows named
  // With NamingOptions::draws: the caller provides the arrays and sizes
  // the texts.
  DrawResults* draws = nullptr;
};

// Takes the amended names of the run of rows from firstRow on, once the run
// is named: its codes in the result are written (-1 for a row not named),
// the codes of its texts not yet those of the whole batch.  The names are
// valid for the call only.
using NamesReady = std::function<void(long firstRow, const NameRun& names)>;

// Names rows analyses whose values are in columns and whose specimen names
// are names (rows of them; nullptr for none), each through the engine's own
// PELORAN::GetTASName, exactly as the batch task names the rows of a file.
// The first weight % value of a field in column order fills it, else the
// first value in ppm, as the importer fills an analysis from a file's row;
// then the iron rule of options resolves FeO and Fe2O3.  Rows that are not
// named have NaN values and codes -1: a row with a cell that is no number
// (the cell is in result.errors) and a row without SiO2 (in
// result.withoutSiO2), which database rows often are: trace elements or
// isotopes alone.  Runs of rows are named on options.jobs threads, each
// writing its results in place; the texts are coded in the order they
// first occur in the rows, whatever thread named them.  When names are
// asked for, namesReady takes the names of every run, in the order of the
// rows, on the calling thread as soon as the run is named: on several
// threads while later runs are still being named.
void NameColumns(const std::vector<InputColumn>& columns,
                 const std::string_view* names, long rows,
                 const NamingOptions& options, NamingResult& result,
                 const NamesReady& namesReady);

}  // namespace peloran_python

#endif  // PELORAN_PYTHON_ARRAY_NAMING_H_
