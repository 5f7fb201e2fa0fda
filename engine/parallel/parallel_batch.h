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

// Where the blocks of a file may end, for a file whose line breaks do not
// all end rows (the quoted cells of a delimited file may hold them).
class BlockCuts {
 public:
  virtual ~BlockCuts() = default;
  // The length of the block to cut from the start of bytes, at least
  // wanted; 0 while bytes hold no end past wanted.  bytes starts where the
  // last block ended and only grows from one call to the next.
  virtual std::size_t Cut(std::string_view bytes, std::size_t wanted) = 0;
  // The line of the file (from 1) on which the next block starts.
  virtual long NextLine() const = 0;
};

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
  // The ends of the blocks, where they are not the last line break within
  // blockBytes: null for the program's own files.  Each block's firstRow is
  // then the line on which it starts, and the whole file is read in blocks
  // (a read that fails ends it: the run reports that).
  BlockCuts* cuts = nullptr;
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

// The same with the namers and the endings of hooks.  stopRequested is
// called on the writing thread.
void NameEveryAnalysisInParallel(PELORAN& pel, ERecalculate recalcMode,
                                 ECO2Usage CO2usage,
                                 const ParallelBatchOptions& options,
                                 ParallelBatchHooks& hooks,
                                 const StopTest& stopRequested);

#endif  // PELORAN_ENGINE_PARALLEL_PARALLEL_BATCH_H_
