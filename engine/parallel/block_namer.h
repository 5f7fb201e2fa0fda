// The naming of one block of an analysis file, away from the file: a block
// is a run of whole lines held in memory, and a BlockNamer reads it with the
// engine's own reader, names its analyses with the engine's own GetTASName
// and formats their tables with the engine's own writers, into memory, for
// the writer to put out in file order.
#ifndef PELORAN_ENGINE_PARALLEL_BLOCK_NAMER_H_
#define PELORAN_ENGINE_PARALLEL_BLOCK_NAMER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/parallel/text_sink.h"
#include "engine/peloran.h"

// The tables of a batch and how each analysis is named for them.
struct BatchPlan {
  ERecalculate recalcMode = kWaterCO2Free;
  ECO2Usage CO2usage = kCO2AsCaMgFeCarb;
  // The table letter ('S', 'H' or 'V') of each file number, index n - 1;
  // a space for a file number without a table.
  char tableType[numOutputFiles] = {' ', ' ', ' ', ' ', ' ', ' '};
  // The vertical table: its slot (file number - 1, -1 for none), the
  // analyses of one of its blocks (1 to numTableCols) and whether every row
  // is written.
  int verticalSlot = -1;
  int verticalColumns = numTableCols;
  bool verticalPrintAll = false;

  // The number of analyses in one block of the vertical table.
  int VerticalGroup() const {
    return verticalColumns < numTableCols ? verticalColumns : numTableCols;
  }
};

// Report text that the reading or naming of one analysis wrote (a norm that
// did not balance, a shortened name): text [begin, end) of the block's
// reports, due after the analysis's progress line.
struct ReportNote {
  long analysis;  // 0-based within the block
  std::size_t begin;
  std::size_t end;
};

// The first data error of a block: what AbortDataError was given, and
// where, the row counted from the first line of the block.
struct BlockDataError {
  bool found = false;
  int row = 0;
  int col = 0;
  std::string text;
  DataErrorKind kind = DataErrorKind::kNotPositiveNumber;
};

// What a caller's namer keeps of a block beyond the engine's tables and
// counts (the command line's summary of the lines, its reports).
struct BlockExtras {
  virtual ~BlockExtras() = default;
};

// One block of the file and everything its naming produced.
struct NamedBlock {
  // Whole lines of the file (the last block of a file may end without a
  // line break), whether the file ends with them, and the 0-based row of
  // the file at which the block starts.
  std::string input;
  bool last = false;
  int firstRow = 0;

  // The table text of each file number, index n - 1: every analysis for
  // the single and horizontal tables, the blocks that lie wholly within
  // this part of the file for the vertical table.
  std::string text[numOutputFiles];
  std::string reports;
  std::vector<ReportNote> notes;
  std::string firstName;  // the amended name of the first analysis named
  long named = 0;         // analyses named and written to the tables
  long recordsRead = 0;   // analyses the reader counted: named, and a last
                          // all-zero line at the end of the file
  int endRow = 0;         // inputRow after the block's last request
  BlockDataError error;   // a data error that ended the block
  std::unique_ptr<BlockExtras> extras;

  // The vertical table.  namedBefore is the number of analyses named in
  // all earlier blocks; the first verticalHead analyses complete the
  // vertical block that earlier parts of the file began, verticalInner
  // follow in the text, and verticalTail begin the next vertical block.
  long namedBefore = 0;
  std::vector<SAnalysisData> verticalHead;
  long verticalInner = 0;
  std::vector<SAnalysisData> verticalTail;

  // Empties the results, keeping the capacity of every buffer.
  void ClearResults();
};

// The namer of one naming thread: it names blocks of one file, each read
// from memory, into memory.
class BlockWorker {
 public:
  virtual ~BlockWorker() = default;

  // Reads and names every analysis of block.input, as the batch loop names
  // them, and fills the block's results; the vertical table is left to
  // FormatVerticalBlocks.  A data error that ends the batch ends the block,
  // after the analyses before it, with its report in block.error.
  virtual void NameBlock(NamedBlock& block) = 0;

  // Formats the vertical-table blocks that lie wholly within block, once
  // block.namedBefore is known, and keeps the analyses at either end.
  virtual void FormatVerticalBlocks(NamedBlock& block) = 0;
};

// The analyses of a block for the vertical table, kept in file order until
// the analyses named before the block are known.
class VerticalRecords {
 public:
  void Clear() { records_.clear(); }
  // Keeps the current analysis of from.
  void Add(const PELORAN& from) {
    records_.push_back({from.specimen, from.oxide, from.norm});
  }
  // Formats into text, with the engine's own writer of formatter, the
  // vertical blocks that lie wholly within block, and keeps the analyses
  // at either end in the block.
  void Format(PELORAN& formatter, const BatchPlan& plan, NamedBlock& block,
              std::ostream& text);

 private:
  std::vector<SAnalysisData> records_;
};

// A PELORAN object that names blocks of one file: it holds the column map
// of the file's header and the options of the batch, and keeps its reports
// for the writer.  The namer of the engine's parallel batch loop.
class BlockNamer : public PELORAN, public BlockWorker {
 public:
  // file has read the header of the file.
  BlockNamer(const PELORAN& file, const BatchPlan& plan);

  void NameBlock(NamedBlock& block) override;
  void FormatVerticalBlocks(NamedBlock& block) override;

  // Keeps the report for the writer and leaves the block.
  void AbortDataError(const char* inStr, DataErrorKind kind) override;

 private:
  // True when the request just read ends the data, as EndOfFile judges it;
  // its reports are not wanted here.
  bool DataEnded();
  // Writes the current analysis to the block's tables.
  void WriteAnalysis(NamedBlock& block);

  const BatchPlan plan_;
  NamedBlock* block_ = nullptr;
  StringSink tableSinks_[numOutputFiles];
  StringSink reports_;
  std::ostream discard_;
  VerticalRecords vertical_;
};

#endif  // PELORAN_ENGINE_PARALLEL_BLOCK_NAMER_H_
