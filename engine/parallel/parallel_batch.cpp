// The batch loop on several threads.
//
// The calling thread reads the file in blocks of whole lines; the naming
// threads take the blocks in file order, each with its own BlockWorker; one
// writing thread puts out their text, so that the file is read while the
// tables are written.  A block goes round a fixed set of slots: free, read,
// named (its analyses counted), done (its text formatted), written, free
// again.  The writer takes the blocks in file order, so the tables receive
// the analyses in file order whatever the order the threads finish in.  The
// end of the run (the summary, the report of a data error, the rest of a
// file that no block can hold) is left to the calling thread, once every
// other thread has ended.
//
// The vertical table numbers its analyses through the whole file and fills
// its blocks across the blocks of the file, so a naming thread formats only
// the vertical blocks that lie wholly within its part of the file, once the
// analyses named before it are known (all earlier parts of the file have
// been named: the "named frontier" below); the writer holds the vertical
// block that spans two parts of the file in the PELORAN object itself and
// writes it with the engine's own writer.

#include "engine/parallel/parallel_batch.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/parallel/block_namer.h"
#include "engine/reports.h"

namespace {

enum class SlotState { kFree, kRead, kNaming, kNamed, kDone };

// How the writer ended.
enum class WriterEnd {
  kRunning,
  kFinished,  // at the last block of the file or at a data error
  kStopped,   // at a stop
  kHandOver,  // at the rest of the file that no block can hold
};

// What the reading of a block found.
enum class BlockEnd {
  kMore,      // lines of the file follow
  kLast,      // the end of the file
  kHandOver,  // the rest of the file is for the batch loop itself
};

struct Slot {
  NamedBlock block;
  long seq = -1;
  SlotState state = SlotState::kFree;
  bool namedBeforeKnown = false;
};

// The plan of pel's tables for the file of input; false when the batch loop
// itself must see them, because it refuses them at the first analysis.
bool MakePlan(const PELORAN& input, const PELORAN& pel, ERecalculate recalcMode,
              ECO2Usage CO2usage, const ParallelBatchOptions& options,
              BatchPlan& plan) {
  if (!input.inputDefined) return false;
  if (options.verticalColumns < 1 || options.verticalColumns > numTableCols) {
    return false;
  }
  plan.recalcMode = recalcMode;
  plan.CO2usage = CO2usage;
  plan.verticalColumns = options.verticalColumns;
  plan.verticalPrintAll = options.verticalPrintAll;
  for (int i = 0; i < numOutputFiles; ++i) {
    const char type = pel.outputTableType[i];
    if (type != 'S' && type != 'H' && type != 'V') continue;
    if (!pel.outputDefined[i]) return false;
    if (type == 'V') {
      if (plan.verticalSlot != -1) return false;
      plan.verticalSlot = i;
    }
    plan.tableType[i] = type;
  }
  // A vertical table already in use holds analyses of another run.
  if (pel.multiColTableInUse != -1 &&
      pel.multiColTableInUse != plan.verticalSlot) {
    return false;
  }
  return true;
}

// The block size for the tables of plan (ParallelBatchOptions::blockBytes).
std::size_t DefaultBlockBytes(const BatchPlan& plan) {
  for (const char type : plan.tableType) {
    if (type == 'S' || type == 'V') {
      return ParallelBatchOptions::kSmallBlockBytes;
    }
  }
  return ParallelBatchOptions::kLargeBlockBytes;
}

class Pipeline {
 public:
  Pipeline(PELORAN& input, PELORAN& tables, const BatchPlan& plan,
           const ParallelBatchOptions& options, ParallelBatchHooks& hooks);
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;
  ~Pipeline() { StopThreads(); }

  // Names the whole file, or up to a stop or a data error, and finishes as
  // the batch loop does.
  void Run(const StopTest& stopRequested);

 private:
  // The calling thread: reading.
  BlockEnd FillBlock(std::string& input);
  BlockEnd HandOver(std::string& input, std::size_t kept);
  bool Pull(std::string& input, std::size_t most);
  Slot* WaitForFreeSlot();
  void Queue(Slot* slot, long seq, BlockEnd end);
  WriterEnd WaitForWriter();

  // The naming threads.
  void NameBlocks();
  Slot* TakeReadSlot();
  void MarkNamed(Slot* slot);
  bool WaitForNamedBefore(Slot* slot);
  void MarkDone(Slot* slot);
  void Fail();

  // The writing thread.
  void WriteBlocks(const StopTest& stopRequested);
  Slot* WaitForDone(long seq);
  void Release(Slot* slot);
  void EndWriting(WriterEnd end, Slot* slot);
  void WriteBlock(const NamedBlock& block);
  void WriteReports(const NamedBlock& block);
  void WriteVertical(int slot, const NamedBlock& block);
  void Feed(int slot, const SAnalysisData& analysis);
  void WriteText(int slot, const std::string& text, const char* routine,
                 const NamedBlock& block);
  // The calling thread, once the others have ended.
  void Finish(const NamedBlock& block);
  void NameRestOnOneThread(const StopTest& stopRequested);
  void StopThreads();
  void NotifyEveryThread();

  // The reader of the file, and the tables (the same object for the
  // engine's own batch).
  PELORAN& input_;
  PELORAN& tables_;
  const BatchPlan plan_;
  const std::size_t blockBytes_;
  // A line longer than this, which no block of bounded size holds, hands
  // the rest of the file to the batch loop.
  static constexpr std::size_t kLongLineBlocks = 16;
  const std::size_t longestLine_;

  ParallelBatchHooks& hooks_;

  // The reading side of the calling thread.
  int nextRow_;        // the row of the file at which the next block starts
  std::string carry_;  // the start of a line that the last block cut
  bool readFailed_ = false;
  int failedByte_ = EOF;  // the first byte of the read that failed
  std::string handOver_;  // bytes read but left to the batch loop

  // The writing thread.
  long recordsBefore_;  // inputRecRead at the start of the next block
  bool handedOver_[numOutputFiles] = {};

  // Shared, under mutex_.
  std::mutex mutex_;
  std::condition_variable freeSlot_;   // the reader: a slot or the writer's end
  std::condition_variable blockRead_;  // the naming threads: a block to name
  std::condition_variable frontier_;   // the naming threads: the frontier moved
  std::condition_variable blockDone_;  // the writer: a block to write
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<Slot*> free_;
  std::deque<Slot*> read_;
  std::vector<Slot*> bySeq_;  // the slot of block seq at seq % size
  bool allRead_ = false;
  long handOverSeq_ = -1;  // the block after the last one read, at a hand-over
  WriterEnd writerEnd_ = WriterEnd::kRunning;
  Slot* lastWritten_ = nullptr;  // the block that finished the writer
  bool stopping_ = false;
  std::exception_ptr failure_;
  long frontierSeq_ = 0;    // the first block not yet named...
  long frontierNamed_ = 0;  // ...and the analyses named before it

  std::vector<std::thread> threads_;
};

Pipeline::Pipeline(PELORAN& input, PELORAN& tables, const BatchPlan& plan,
                   const ParallelBatchOptions& options,
                   ParallelBatchHooks& hooks)
    : input_(input),
      tables_(tables),
      plan_(plan),
      blockBytes_(options.blockBytes > 0 ? options.blockBytes
                                         : DefaultBlockBytes(plan)),
      longestLine_(blockBytes_ * kLongLineBlocks),
      hooks_(hooks),
      nextRow_(input.inputRow),
      recordsBefore_(tables.inputRecRead) {
  const int threads = options.threads > 1 ? options.threads : 1;
  const int blocks = options.blocksInFlight > 0
                         ? options.blocksInFlight
                         : threads + ParallelBatchOptions::kSpareBlocks;
  for (int i = 0; i < blocks; ++i) {
    slots_.push_back(std::make_unique<Slot>());
    free_.push_back(slots_.back().get());
  }
  bySeq_.assign(blocks, nullptr);
  // A system that gives fewer threads (its limits of processes or of
  // memory) names on those it gives.
  try {
    for (int i = 0; i < threads; ++i) {
      threads_.emplace_back([this] { NameBlocks(); });
    }
  } catch (const std::system_error&) {
  }
}

void Pipeline::Run(const StopTest& stopRequested) {
  // Without a naming thread and the writer the file is named on this one.
  bool writing = !threads_.empty();
  if (writing) {
    try {
      threads_.emplace_back(
          [this, &stopRequested] { WriteBlocks(stopRequested); });
    } catch (const std::system_error&) {
      writing = false;
    }
  }
  if (!writing) {
    StopThreads();
    hooks_.NameRest(input_, plan_.recalcMode, plan_.CO2usage, stopRequested);
    return;
  }
  // 1. Read the file into the free slots until its end, a hand-over or the
  //    end of the writer.
  long seq = 0;
  for (BlockEnd end = BlockEnd::kMore; end == BlockEnd::kMore;) {
    Slot* slot = WaitForFreeSlot();
    if (slot == nullptr) break;
    end = FillBlock(slot->block.input);
    Queue(slot, seq++, end);
  }
  // 2. Once the writer has ended, end the run here.
  const WriterEnd end = WaitForWriter();
  StopThreads();
  if (failure_) std::rethrow_exception(failure_);
  switch (end) {
    case WriterEnd::kFinished:
      Finish(lastWritten_->block);
      break;
    case WriterEnd::kHandOver:
      NameRestOnOneThread(stopRequested);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Reading.

// Reads the next block into input: the cut line of the block before, then
// whole lines up to blockBytes_ bytes, or one line if it is longer.
//
// Two things are left to the batch loop itself, after the lines before
// them: a line longer than longestLine_, which the loop reads in bounded
// memory, and a read of the file that failed, after which the loop names no
// analysis and reports the failure, request by request (ReadFailed).
BlockEnd Pipeline::FillBlock(std::string& input) {
  input.assign(carry_);
  carry_.clear();
  std::size_t searched = 0;  // input before this holds no line break
  for (;;) {
    const std::size_t target = searched + blockBytes_;
    while (input.size() < target) {
      if (Pull(input, target - input.size())) continue;
      if (!readFailed_) return BlockEnd::kLast;
      return HandOver(input, hooks_.WholeRowsLength(input, 0));
    }
    const std::size_t length = hooks_.WholeRowsLength(input, searched);
    if (length > 0) {
      carry_.assign(input, length);
      input.resize(length);
      return BlockEnd::kMore;
    }
    searched = input.size();
    if (searched > longestLine_) return HandOver(input, 0);
  }
}

// Keeps the first kept bytes of input, whole lines, as the last block, and
// the rest, with the first byte of a failed read, for the batch loop.
BlockEnd Pipeline::HandOver(std::string& input, std::size_t kept) {
  handOver_.assign(input, kept);
  if (failedByte_ != EOF) handOver_.push_back(static_cast<char>(failedByte_));
  input.resize(kept);
  return BlockEnd::kHandOver;
}

// Appends at most most bytes that the file's reader holds, reading the next
// ones when it holds none.  False at the end of the file or when the read
// failed (the bytes of a failed read are not taken).
bool Pipeline::Pull(std::string& input, std::size_t most) {
  AnalysisFile& file = input_.inputFile;
  if (readFailed_) return false;
  std::string_view ahead = file.Buffered();
  if (ahead.empty()) {
    const int c = file.Get();
    if (file.ReadFailed()) {
      readFailed_ = true;
      failedByte_ = c;
      return false;
    }
    if (c == EOF) return false;
    input.push_back(static_cast<char>(c));
    ahead = file.Buffered();
    --most;
  }
  const std::size_t taken = std::min(ahead.size(), most);
  input.append(ahead.data(), taken);
  file.Skip(taken);
  return true;
}

// A free slot, or nullptr once the writer has ended.
Slot* Pipeline::WaitForFreeSlot() {
  std::unique_lock<std::mutex> lock(mutex_);
  freeSlot_.wait(lock, [this] {
    return !free_.empty() || stopping_ || writerEnd_ != WriterEnd::kRunning;
  });
  if (stopping_ || writerEnd_ != WriterEnd::kRunning) return nullptr;
  Slot* slot = free_.back();
  free_.pop_back();
  return slot;
}

void Pipeline::Queue(Slot* slot, long seq, BlockEnd end) {
  slot->block.firstRow = nextRow_;
  const std::string& input = slot->block.input;
  nextRow_ += static_cast<int>(hooks_.RowsIn(input));
  std::lock_guard<std::mutex> lock(mutex_);
  slot->seq = seq;
  slot->block.last = end == BlockEnd::kLast;
  slot->state = SlotState::kRead;
  slot->namedBeforeKnown = false;
  bySeq_[seq % bySeq_.size()] = slot;
  read_.push_back(slot);
  if (end != BlockEnd::kMore) allRead_ = true;
  if (end == BlockEnd::kHandOver) handOverSeq_ = seq + 1;
  if (end == BlockEnd::kMore) {
    blockRead_.notify_one();
  } else {
    blockRead_.notify_all();
    blockDone_.notify_one();
  }
}

WriterEnd Pipeline::WaitForWriter() {
  std::unique_lock<std::mutex> lock(mutex_);
  freeSlot_.wait(
      lock, [this] { return stopping_ || writerEnd_ != WriterEnd::kRunning; });
  return writerEnd_;
}

// ---------------------------------------------------------------------------
// Naming.

void Pipeline::NameBlocks() {
  try {
    const std::unique_ptr<BlockWorker> namer = hooks_.MakeWorker(input_, plan_);
    while (Slot* slot = TakeReadSlot()) {
      namer->NameBlock(slot->block);
      MarkNamed(slot);
      if (plan_.verticalSlot >= 0) {
        if (!WaitForNamedBefore(slot)) return;
        namer->FormatVerticalBlocks(slot->block);
      }
      MarkDone(slot);
    }
  } catch (...) {
    Fail();
  }
}

// The next block in file order, or nullptr when there will be none.
Slot* Pipeline::TakeReadSlot() {
  std::unique_lock<std::mutex> lock(mutex_);
  blockRead_.wait(lock,
                  [this] { return stopping_ || !read_.empty() || allRead_; });
  if (stopping_ || read_.empty()) return nullptr;
  Slot* slot = read_.front();
  read_.pop_front();
  slot->state = SlotState::kNaming;
  return slot;
}

// Counts the block's analyses and moves the named frontier past every block
// whose count is now known, giving each the analyses named before it.
void Pipeline::MarkNamed(Slot* slot) {
  std::lock_guard<std::mutex> lock(mutex_);
  slot->state = SlotState::kNamed;
  bool moved = false;
  for (;;) {
    Slot* next = bySeq_[frontierSeq_ % bySeq_.size()];
    if (next == nullptr || next->seq != frontierSeq_ ||
        next->state == SlotState::kRead || next->state == SlotState::kNaming) {
      break;
    }
    next->block.namedBefore = frontierNamed_;
    next->namedBeforeKnown = true;
    frontierNamed_ += next->block.named;
    ++frontierSeq_;
    moved = true;
  }
  if (moved) frontier_.notify_all();
}

// Waits until the analyses named before the block are known; false when
// the run stops first.  Every earlier block is being named or waits for
// ones earlier still, so the wait ends.
bool Pipeline::WaitForNamedBefore(Slot* slot) {
  std::unique_lock<std::mutex> lock(mutex_);
  frontier_.wait(lock,
                 [this, slot] { return stopping_ || slot->namedBeforeKnown; });
  return !stopping_;
}

void Pipeline::MarkDone(Slot* slot) {
  std::lock_guard<std::mutex> lock(mutex_);
  slot->state = SlotState::kDone;
  blockDone_.notify_one();
}

void Pipeline::Fail() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!failure_) failure_ = std::current_exception();
  stopping_ = true;
  NotifyEveryThread();
}

// ---------------------------------------------------------------------------
// Writing.

// Writes the blocks in file order until the last one, a data error, a
// stop or a hand-over.
void Pipeline::WriteBlocks(const StopTest& stopRequested) {
  try {
    for (long seq = 0;; ++seq) {
      Slot* slot = WaitForDone(seq);
      if (slot == nullptr) {
        EndWriting(WriterEnd::kHandOver, nullptr);
        return;
      }
      WriteBlock(slot->block);
      if (slot->block.last || slot->block.error.found) {
        EndWriting(WriterEnd::kFinished, slot);
        return;
      }
      Release(slot);
      if (stopRequested()) {
        EndWriting(WriterEnd::kStopped, nullptr);
        return;
      }
    }
  } catch (...) {
    Fail();
  }
}

// The slot of block seq once it is done; nullptr when the blocks read end
// before it at a hand-over, or when the run stops for a failure, which the
// calling thread reports.
Slot* Pipeline::WaitForDone(long seq) {
  std::unique_lock<std::mutex> lock(mutex_);
  Slot* slot = nullptr;
  blockDone_.wait(lock, [this, seq, &slot] {
    slot = bySeq_[seq % bySeq_.size()];
    if (slot != nullptr &&
        (slot->seq != seq || slot->state != SlotState::kDone)) {
      slot = nullptr;
    }
    return slot != nullptr || stopping_ || handOverSeq_ == seq;
  });
  return slot;
}

void Pipeline::Release(Slot* slot) {
  std::lock_guard<std::mutex> lock(mutex_);
  slot->state = SlotState::kFree;
  free_.push_back(slot);
  freeSlot_.notify_one();
}

void Pipeline::EndWriting(WriterEnd end, Slot* slot) {
  std::lock_guard<std::mutex> lock(mutex_);
  writerEnd_ = end;
  lastWritten_ = slot;
  freeSlot_.notify_one();
}

void Pipeline::WriteBlock(const NamedBlock& block) {
  WriteReports(block);
  for (int i = 0; i < numOutputFiles; ++i) {
    switch (plan_.tableType[i]) {
      case 'S':
        WriteText(i, block.text[i], "WriteTable()", block);
        tables_.outputRecWritten[i] += block.named;
        break;
      case 'H':
        if (block.named > 0 && !tables_.outputHeaderWritten[i]) {
          tables_.WriteHeader(tables_.TableStream(i));
          tables_.outputHeaderWritten[i] = true;
        }
        WriteText(i, block.text[i], "WriteAsHorzTable()", block);
        tables_.outputRecWritten[i] += block.named;
        break;
      case 'V':
        WriteVertical(i, block);
        break;
      default:
        break;
    }
  }
  tables_.inputRecRead = recordsBefore_ + block.recordsRead;
  recordsBefore_ = tables_.inputRecRead;
  hooks_.BlockWritten(tables_, block);
}

// The progress line that the batch loop prints after reading each analysis
// (EndOfFile), then what the naming of that analysis reported.
void Pipeline::WriteReports(const NamedBlock& block) {
  std::size_t note = 0;
  for (long k = 0; k < block.named; ++k) {
    tables_.inputRecRead = recordsBefore_ + k + 1;
    tables_.lastReadResult = kOK;
    tables_.EndOfFile();
    for (; note < block.notes.size() && block.notes[note].analysis == k;
         ++note) {
      const ReportNote& n = block.notes[note];
      ReportStream().write(block.reports.data() + n.begin,
                           static_cast<std::streamsize>(n.end - n.begin));
    }
  }
}

void Pipeline::WriteVertical(int slot, const NamedBlock& block) {
  for (const SAnalysisData& analysis : block.verticalHead) Feed(slot, analysis);
  if (block.verticalInner > 0) {
    WriteText(slot, block.text[slot], "WriteAsVertTable()", block);
    // What WriteAsVertTable does for each analysis of those blocks.
    if (tables_.multiColTableInUse == -1) tables_.multiColTableInUse = slot;
    tables_.outputRecWritten[slot] += block.verticalInner;
    tables_.tableSeq += static_cast<int>(block.verticalInner);
    tables_.printAllRows = plan_.verticalPrintAll;
  }
  for (const SAnalysisData& analysis : block.verticalTail) Feed(slot, analysis);
}

// Hands one analysis to the vertical table that spans parts of the file.
void Pipeline::Feed(int slot, const SAnalysisData& analysis) {
  tables_.specimen = analysis.specimen;
  tables_.oxide = analysis.oxide;
  tables_.norm = analysis.norm;
  tables_.validRow = true;
  tables_.WriteAsVertTable(slot + 1, plan_.verticalColumns,
                           plan_.verticalPrintAll);
}

void Pipeline::WriteText(int slot, const std::string& text, const char* routine,
                         const NamedBlock& block) {
  if (text.empty()) return;
  std::ostream& file = tables_.TableStream(slot);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  // The first text of a table goes to the disk at once, so that a table
  // that cannot be written is reported early.
  if (!handedOver_[slot]) {
    handedOver_[slot] = true;
    file.flush();
  }
  if (file.fail()) {
    tables_.UnexpectedWriteError(routine, block.firstName.c_str());
    file.clear();
  }
}

// Ends the run after block, the last one written, as the batch loop ends
// it: at a data error with its report, after every analysis before the bad
// line; at the end of the data with the last block of the vertical table
// and the summary.
void Pipeline::Finish(const NamedBlock& block) {
  StopThreads();
  if (block.error.found) {
    input_.inputRow = block.error.row;
    input_.inputCol = block.error.col;
    hooks_.DataError(input_, block);
    return;
  }
  input_.inputRow = block.endRow;
  tables_.Init();
  tables_.validRow = false;
  tables_.inputRow = block.endRow;
  tables_.lastReadResult = kEndOfFile;
  tables_.EndOfFile();
}

// Names the rest of the file with the batch loop itself, from the bytes
// read but not named on: the PELORAN object holds the counts, the row and
// the vertical block of every analysis before them.
void Pipeline::NameRestOnOneThread(const StopTest& stopRequested) {
  StopThreads();
  input_.inputRow = nextRow_;
  input_.inputFile.GiveBack(handOver_);
  hooks_.NameRest(input_, plan_.recalcMode, plan_.CO2usage, stopRequested);
}

// Wakes every waiting thread to see a stop.  Called under mutex_.
void Pipeline::NotifyEveryThread() {
  freeSlot_.notify_all();
  blockRead_.notify_all();
  frontier_.notify_all();
  blockDone_.notify_all();
}

void Pipeline::StopThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    NotifyEveryThread();
  }
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

}  // namespace

void NameEveryAnalysisInParallel(PELORAN& pel, ERecalculate recalcMode,
                                 ECO2Usage CO2usage,
                                 const ParallelBatchOptions& options,
                                 const StopTest& stopRequested) {
  EngineBatchHooks hooks;
  NameEveryAnalysisInParallel(pel, recalcMode, CO2usage, options, hooks,
                              stopRequested);
}

void NameEveryAnalysisInParallel(PELORAN& pel, ERecalculate recalcMode,
                                 ECO2Usage CO2usage,
                                 const ParallelBatchOptions& options,
                                 ParallelBatchHooks& hooks,
                                 const StopTest& stopRequested) {
  NameEveryAnalysisInParallel(pel, pel, recalcMode, CO2usage, options, hooks,
                              stopRequested);
}

void NameEveryAnalysisInParallel(PELORAN& input, PELORAN& tables,
                                 ERecalculate recalcMode, ECO2Usage CO2usage,
                                 const ParallelBatchOptions& options,
                                 ParallelBatchHooks& hooks,
                                 const StopTest& stopRequested) {
  BatchPlan plan;
  if (!MakePlan(input, tables, recalcMode, CO2usage, options, plan)) {
    hooks.NameRest(input, recalcMode, CO2usage, stopRequested);
    return;
  }
  // The header is read here, as the first row request reads it, so that its
  // warnings and errors come first and every block has its column map.
  if (!input.inputHeaderRead) {
    input.ReadHeader(input.inputFile);
    input.inputHeaderRead = true;
  }
  Pipeline pipeline(input, tables, plan, options, hooks);
  pipeline.Run(stopRequested);
}
