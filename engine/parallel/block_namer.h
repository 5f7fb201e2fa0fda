// The naming of one block of an analysis file, away from the file: a block
// is a run of whole lines held in memory, and a BlockNamer reads it with the
// engine's own reader, names its analyses with the engine's own GetTASName
// and formats their tables with the engine's own writers, into memory, for
// the writer to put out in file order.
#ifndef PELORAN_ENGINE_PARALLEL_BLOCK_NAMER_H_
#define PELORAN_ENGINE_PARALLEL_BLOCK_NAMER_H_

#include <cstddef>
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
  std::string message;
};

// One block of the file and everything its naming produced.
struct NamedBlock {
  // Whole lines of the file (the last block of a file may end without a
  // line break), and whether the file ends with them.
  std::string input;
  bool last = false;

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
  int rows = 0;           // lines of the block, for the row numbers
  int endRow = 0;         // inputRow after the block's last request
  BlockDataError error;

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

// A PELORAN object that names blocks of one file: it holds the column map
// of the file's header and the options of the batch, reads each block from
// memory and keeps its own reports.  One per naming thread.
class BlockNamer : public PELORAN {
 public:
  // file has read the header of the file.
  BlockNamer(const PELORAN& file, const BatchPlan& plan);

  // Reads and names every analysis of block.input, as the batch loop names
  // them, and fills the block's results; the vertical table is left to
  // FormatVerticalBlocks.  A data error ends the block with its report in
  // block.error, after the analyses before it.
  void NameBlock(NamedBlock& block);

  // Formats the vertical-table blocks that lie wholly within block, once
  // block.namedBefore is known, and keeps the analyses at either end.
  void FormatVerticalBlocks(NamedBlock& block);

  // Keeps the report for the writer and leaves the block.
  void AbortDataError(const char* inStr, const char* mess) override;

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
  std::vector<SAnalysisData> vertical_;  // the block's analyses, in order
};

#endif  // PELORAN_ENGINE_PARALLEL_BLOCK_NAMER_H_
