// The batch loop on several threads: every analysis of an open input file
// named and written to the open tables, byte for byte as NameEveryAnalysis
// writes them, with the reading of the cells, the naming and the formatting
// of the tables shared among naming threads.
#ifndef PELORAN_ENGINE_PARALLEL_PARALLEL_BATCH_H_
#define PELORAN_ENGINE_PARALLEL_PARALLEL_BATCH_H_

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/batch.h"
#include "engine/parallel/block_namer.h"
#include "engine/peloran.h"

// How a parallel batch shares its work.
struct ParallelBatchOptions {
  // Threads that read, name and format analyses; the file is read and the
  // tables are written by two threads more.
  int threads = 1;
  // The file is cut into blocks of at most this many bytes, each ending at
  // a line break (a longer line makes its block longer); 0 for a size by
  // the tables: kSmallBlockBytes when a single or vertical table is among
  // them, kLargeBlockBytes for the horizontal table alone.  The single
  // table takes some 8 times the bytes of the input, the horizontal 3 and
  // the vertical 2.5, so that the text of a block in flight stays near a
  // megabyte, and a block is named in a millisecond or more, so that the
  // threads meet seldom.
  std::size_t blockBytes = 0;
  static constexpr std::size_t kSmallBlockBytes = std::size_t{1} << 16;
  static constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 18;
  // Blocks read, named or waiting to be written at any time; 0 for
  // kSpareBlocks more than the naming threads.  The memory of the run is
  // bounded by this many blocks with their table text.
  int blocksInFlight = 0;
  static constexpr int kSpareBlocks = 4;
  // The vertical table: analyses per block (1 to numTableCols) and whether
  // every row is written; WriteTables writes numTableCols, without the
  // empty rows.
  int verticalColumns = numTableCols;
  bool verticalPrintAll = false;
};

// What a caller of the parallel batch loop adds to it: its own namer for
// each naming thread, and what it does with each block written and at a
// data error.
class ParallelBatchHooks {
 public:
  virtual ~ParallelBatchHooks() = default;

  // A namer for one naming thread, called on that thread; file has read the
  // header of the file, and the plan names its tables.
  virtual std::unique_ptr<BlockWorker> MakeWorker(const PELORAN& file,
                                                  const BatchPlan& plan) = 0;

  // Called on the writing thread once the tables of block are written and
  // pel holds the counts of every analysis up to its end.
  virtual void BlockWritten(PELORAN& /*pel*/, const NamedBlock& /*block*/) {}

  // Called on the calling thread at a data error that ended the batch,
  // once every analysis before it is written, with inputRow and inputCol
  // at the bad cell; the engine's report by default (pel.AbortDataError).
  virtual void DataError(PELORAN& pel, const NamedBlock& block);

  // The length of the whole rows at the start of bytes, which begins at the
  // start of a row and holds no row end before searched; 0 when no row ends
  // in it.  Called on the calling thread, which cuts the file into blocks.
  // The rows end at their line feeds by default; a reader
  // whose rows may hold line breaks (quoted cells) finds their ends itself.
  virtual std::size_t WholeRowsLength(std::string_view bytes,
                                      std::size_t searched) const;
  // The rows that a block holds, for the first row of the next: its line
  // feeds by default.
  virtual long RowsIn(std::string_view block) const;

  // Called on the calling thread to name the rest of the file on one thread,
  // from the reader of pel (its header read, its bytes given back), into the
  // tables that hold every analysis before it: a line longer than sixteen
  // blocks, a read of the file that failed, or tables that the batch loop
  // itself must see.  The batch loop on pel by default (NameEveryAnalysis).
  virtual void NameRest(PELORAN& pel, ERecalculate recalcMode,
                        ECO2Usage CO2usage, const StopTest& stopRequested);
};

// The engine's own namers (BlockNamer).
class EngineBatchHooks : public ParallelBatchHooks {
 public:
  std::unique_ptr<BlockWorker> MakeWorker(const PELORAN& file,
                                          const BatchPlan& plan) override;
};

// The number of processors this process may run on, at least 1.
int UsableProcessors();

// Names the analyses of pel's open input file and writes each to pel's open
// tables (outputTableType 'S', 'H' or 'V' of each file number) until the
// data end or stopRequested() is true after a block of the file has been
// written, with the files, reports and counts of NameEveryAnalysis on a
// WriteTables that writes the vertical table as options say.  A data error
// is reported by pel.AbortDataError on the calling thread, after every
// analysis before the bad line has been written, and none after it.  The
// progress lines, warnings and summary go to the report stream in the order
// NameEveryAnalysis gives them.  Tables that the batch loop would refuse
// (an unopened file, a second vertical table, a vertical block size out of
// range) are left to NameEveryAnalysis itself, which reports them; so is
// the rest of a file from a line longer than sixteen blocks, or from a read
// of the file that failed, once every analysis before it has been written.
void NameEveryAnalysisInParallel(PELORAN& pel, ERecalculate recalcMode,
                                 ECO2Usage CO2usage,
                                 const ParallelBatchOptions& options,
                                 const StopTest& stopRequested);

// The same with the namers and the endings of hooks, and the rest of a file
// that no block holds named by hooks.NameRest.  stopRequested is called on
// the writing thread.
void NameEveryAnalysisInParallel(PELORAN& pel, ERecalculate recalcMode,
                                 ECO2Usage CO2usage,
                                 const ParallelBatchOptions& options,
                                 ParallelBatchHooks& hooks,
                                 const StopTest& stopRequested);

// The same where one object reads the file (input, which the namers take
// the header's column map from) and another holds the tables (tables), which
// receive the analyses, the counts and the vertical block that spans parts
// of the file.
void NameEveryAnalysisInParallel(PELORAN& input, PELORAN& tables,
                                 ERecalculate recalcMode, ECO2Usage CO2usage,
                                 const ParallelBatchOptions& options,
                                 ParallelBatchHooks& hooks,
                                 const StopTest& stopRequested);

#endif  // PELORAN_ENGINE_PARALLEL_PARALLEL_BATCH_H_
