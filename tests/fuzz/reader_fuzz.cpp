// Feeds arbitrary bytes to the reader of tab-delimited analysis files as
// the content of an input file, names every analysis it accepts and writes
// it to all three kinds of table, held in memory.
//
// The bytes are served from an anonymous memory file, opened by its
// /proc/self/fd name: the reader takes the same road as with a file on
// disk, and nothing is written to the disk.
//
// An input whose first byte is kLongFirstCell starts, in the file, with a
// first cell long enough that the rest of the input lies across the end of
// the reader's first 64 KiB block, at an offset from it that the second
// byte sets: so the fuzzer reaches the refilling of the block, also while
// the first line is given back, without inputs of 64 KiB of its own.
//
// A data error ends the real program; here Abort throws instead, so that one
// input ends its run and the next begins.  After every run the tables are
// checked for their shape: a specimen name that broke a line or a cell would
// corrupt every table after it, and that counts as a crash.  Every analysis
// is checked at its norm (CheckedPELORAN): its values from 0 to 100 wt %
// once recalculated, its norm balanced or reported.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "engine/batch.h"
#include "engine/peloran.h"
#include "tests/fuzz/invariants.h"
#include "tests/fuzz/memory_file.h"

namespace {

// The table slots of the batch task, numbered as AskForOutputTables numbers
// them for the answer "SVH".
constexpr int kSingleFile = 1;
constexpr int kVerticalFile = 2;
constexpr int kHorizontalFile = 3;
constexpr char kTableTypes[] = "SVH";

// Lines of one single table: the name, an empty line, 16 rows and an empty
// line.
constexpr long kSingleTableLines = 19;
// Tabs of a horizontal line, the header's included: one before each of the
// 29 oxide and 46 norm values.
constexpr long kHorizontalTabs = numOxides + numNormValues;

// The first byte of an input that asks for the long first cell.
constexpr std::uint8_t kLongFirstCell = 0xFF;
// The reader's block; the file's bytes from here on come from a refill.
constexpr std::size_t kReadBlock = 1 << 16;

// The input file of every run, made once.
const MemoryFile* memoryFile = nullptr;

// Makes the memory file hold the input, behind a long first cell when the
// input asks for one.
void LoadMemoryFile(const std::uint8_t* bytes, std::size_t size) {
  memoryFile->Clear();
  if (size >= 2 && bytes[0] == kLongFirstCell) {
    const std::string cell(kReadBlock - bytes[1], 'x');
    memoryFile->WriteAt(cell.data(), cell.size(), 0);
    memoryFile->WriteAt(bytes + 2, size - 2, cell.size());
  } else {
    memoryFile->WriteAt(bytes, size, 0);
  }
}

// Points the stream of file number nos at text and marks the slot open
// with its table type, as the output-table dialogue leaves it.
void OpenTableInMemory(PELORAN& pel, int nos, std::stringbuf& text) {
  std::ostream& stream = pel.outputFile[nos - 1];
  stream.rdbuf(&text);
  pel.outputDefined[nos - 1] = true;
  pel.outputTableType[nos - 1] = kTableTypes[nos - 1];
  std::snprintf(pel.outputFileName[nos - 1].name, lenFileName, "table%d", nos);
}

long Count(const std::string& text, char c) {
  return std::count(text.begin(), text.end(), c);
}

// True when every analysis up to number last has its "n) name" line in
// the vertical table.
bool ListsNamesUpTo(const std::string& vertical, long last) {
  for (long seq = 1; seq <= last; ++seq) {
    if (vertical.find("\n" + std::to_string(seq) + ") ") == std::string::npos) {
      return false;
    }
  }
  return true;
}

// Every table holds whole analyses only: a horizontal table a header and
// one line of 76 cells per analysis, the single tables 19 lines each, the
// vertical table whole blocks, each ended by its two empty lines, that list
// every analysis it was given except those still held back for the next
// block.
void CheckTableShapes(const PELORAN& pel, const std::string& single,
                      const std::string& vertical,
                      const std::string& horizontal) {
  const long singleCount = pel.outputRecWritten[kSingleFile - 1];
  const long horizontalCount = pel.outputRecWritten[kHorizontalFile - 1];
  Require(Count(single, '\n') == kSingleTableLines * singleCount,
          "a single table holds 19 lines per analysis");
  const long horizontalLines = Count(horizontal, '\n');
  Require(horizontalLines == (horizontalCount > 0 ? horizontalCount + 1 : 0),
          "a horizontal table holds a header and a line per analysis");
  Require(Count(horizontal, '\t') == kHorizontalTabs * horizontalLines,
          "every line of a horizontal table holds 76 cells");
  Require(horizontal.empty() || horizontal.back() == '\n',
          "a horizontal table ends with a line end");
  Require(vertical.empty() || vertical.ends_with("\n\n\n"),
          "a vertical table ends with a whole block");
  const long verticalWritten =
      pel.outputRecWritten[kVerticalFile - 1] - pel.columnsStored;
  Require(ListsNamesUpTo(vertical, verticalWritten),
          "a vertical table lists every analysis written to it");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.rdbuf(&Console());
  memoryFile = new MemoryFile("analyses");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes,
                                      std::size_t size) {
  LoadMemoryFile(bytes, size);
  std::stringbuf single, vertical, horizontal;
  {
    CheckedPELORAN pel;
    Require(pel.OpenInputFile(memoryFile->Name()), "the memory file opens");
    OpenTableInMemory(pel, kSingleFile, single);
    OpenTableInMemory(pel, kVerticalFile, vertical);
    OpenTableInMemory(pel, kHorizontalFile, horizontal);
    try {
      // The whole input is named: nothing stops the run early.
      NameEveryAnalysis(pel, kWaterCO2Free, kCO2AsNaCarb, [] { return false; });
    } catch (const ProgramEnded&) {
    }
    CheckTableShapes(pel, single.str(), vertical.str(), horizontal.str());
    pel.CloseInputFile();
    // The slots' own files were never opened; only the flags are cleared.
    for (bool& open : pel.outputDefined) open = false;
  }
  return 0;
}
