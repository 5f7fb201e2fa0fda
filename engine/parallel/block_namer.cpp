// The naming of one block of an analysis file.

#include "engine/parallel/block_namer.h"

#include <algorithm>

#include "engine/reports.h"

namespace {

// Thrown by BlockNamer::AbortDataError to leave the block: the report is
// kept in the block, and the writer makes it once every analysis before it
// has been written.
struct DataErrorInBlock {};

}  // namespace

void NamedBlock::ClearResults() {
  for (std::string& table : text) table.clear();
  reports.clear();
  notes.clear();
  firstName.clear();
  named = 0;
  recordsRead = 0;
  endRow = 0;
  error = BlockDataError();
  namedBefore = 0;
  verticalHead.clear();
  verticalInner = 0;
  verticalTail.clear();
  extras.reset();
}

BlockNamer::BlockNamer(const PELORAN& file, const BatchPlan& plan)
    : plan_(plan), discard_(nullptr) {
  for (int k = 0; k < numOxides; ++k) {
    oxOrder[k] = file.oxOrder[k];
    oxUsed[k] = file.oxUsed[k];
  }
  inputDefined = true;
  inputHeaderRead = true;
}

void BlockNamer::NameBlock(NamedBlock& block) {
  block.ClearResults();
  block_ = &block;
  for (int i = 0; i < numOutputFiles; ++i)
    tableSinks_[i].Target(&block.text[i]);
  reports_.Target(&block.reports);
  vertical_.Clear();
  inputFile.ReadFrom(block.input);
  inputRow = block.firstRow;
  inputCol = 0;
  inputRecRead = 0;
  lastReadResult = kOK;

  // The batch loop, with the tables in memory.
  SetThreadReportStream(&reports_);
  try {
    for (;;) {
      Init();
      ReadTabDelimitedRow();
      if (DataEnded()) break;
      const std::size_t mark = block.reports.size();
      GetTASName(plan_.recalcMode, plan_.CO2usage);
      WriteAnalysis(block);
      if (block.reports.size() != mark) {
        block.notes.push_back({block.named, mark, block.reports.size()});
      }
      ++block.named;
    }
  } catch (const DataErrorInBlock&) {
    // The report is in block.error; the block ends before the bad line.
  }
  SetThreadReportStream(nullptr);
  block.endRow = inputRow;
  block.recordsRead = inputRecRead;
  block_ = nullptr;
}

bool BlockNamer::DataEnded() {
  SetThreadReportStream(&discard_);
  const bool ended = EndOfFile();
  SetThreadReportStream(&reports_);
  return ended;
}

void BlockNamer::WriteAnalysis(NamedBlock& block) {
  if (block.named == 0) block.firstName = specimen.name;
  for (int i = 0; i < numOutputFiles; ++i) {
    switch (plan_.tableType[i]) {
      case 'S':
        WriteTable(tableSinks_[i]);
        break;
      case 'H':
        WriteAsHorzTable(tableSinks_[i]);
        break;
      case 'V':
        vertical_.Add(*this);
        break;
      default:
        break;
    }
  }
}

void BlockNamer::FormatVerticalBlocks(NamedBlock& block) {
  const int slot = plan_.verticalSlot;
  if (slot < 0) return;
  tableSinks_[slot].Target(&block.text[slot]);
  vertical_.Format(*this, plan_, block, tableSinks_[slot]);
}

void VerticalRecords::Format(PELORAN& formatter, const BatchPlan& plan,
                             NamedBlock& block, std::ostream& text) {
  // 1. The analyses that complete the vertical block begun before this
  //    part of the file.
  const long group = plan.VerticalGroup();
  const long open = block.namedBefore % group;
  const long count = static_cast<long>(records_.size());
  const long head = open == 0 ? 0 : std::min(group - open, count);
  // 2. The whole blocks that follow, formatted here.
  const long innerEnd = head + (count - head) / group * group;
  formatter.columnsStored = 0;
  formatter.tableSeq = static_cast<int>(block.namedBefore + head + 1);
  for (long k = head; k < innerEnd; ++k) {
    formatter.specimen = records_[k].specimen;
    formatter.oxide = records_[k].oxide;
    formatter.norm = records_[k].norm;
    formatter.validRow = true;
    formatter.WriteAsVertTable(text, plan.verticalColumns,
                               plan.verticalPrintAll);
  }
  // 3. The analyses that begin the next vertical block, kept with the head
  //    for the writer, which holds the block that spans parts of the file.
  block.verticalHead.assign(records_.begin(), records_.begin() + head);
  block.verticalInner = innerEnd - head;
  block.verticalTail.assign(records_.begin() + innerEnd, records_.end());
}

void BlockNamer::AbortDataError(const char* inStr, DataErrorKind kind) {
  block_->error.found = true;
  block_->error.row = inputRow;
  block_->error.col = inputCol;
  block_->error.text = inStr;
  block_->error.kind = kind;
  throw DataErrorInBlock();
}
