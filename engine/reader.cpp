// The file reader: opening the input file, reading its header and its
// tab-delimited analyses cell by cell, and the progress lines and summary
// of the end of the data.

#include <cstring>
#include <string>

#include "engine/analysis_file.h"
#include "engine/ascii_case.h"
#include "engine/cell_scanners.h"
#include "engine/peloran.h"
#include "engine/reports.h"

namespace {

// Buffers of the cells that are not read into a member.  A header cell may
// be long, a value cell of the 29 value columns holds at most 15
// characters, and a cell beyond them at most 63.
constexpr int lenHeaderCell = 256;
constexpr int lenSurplusCell = 64;

// A NUL byte is an ordinary character of a cell.  It is kept as a space so
// that it cannot end the text early: a specimen name keeps its full length
// and the tables their columns, a header cell holding one names no oxide and
// a value cell holding one is no number.
constexpr char kNulStandIn = ' ';

// The longest file name that inputFileName holds.

// True when c, just read, ends the cell; end then tells how.  A carriage
// return must be followed by a line feed; text is the cell read so far, for
// the report.
bool EndsCell(PELORAN& pel, AnalysisFile& input, int c, const char* text,
              EReadStatus& end) {
  switch (c) {
    case EOF:
      end = kEndOfFile;
      return true;
    case tabChar:
      end = kOK;
      return true;
    case '\n':
      end = kEndOfLine;
      return true;
    case '\r':
      end = kEndOfLine;
      if (input.Get() != '\n')
        pel.AbortDataError(text, DataErrorKind::kLoneCarriageReturn);
      return true;
    default:
      return false;
  }
}

// Reads and discards the rest of a cut cell and returns how the cell ended.
EReadStatus SkipRestOfCell(PELORAN& pel, AnalysisFile& input,
                           const char* keptText) {
  EReadStatus end = kEndOfFile;
  while (!EndsCell(pel, input, input.Get(), keptText, end)) {
  }
  return end;
}

// Reads a name or header cell into text, keeping its first maxLen - 1
// characters; the rest of a longer cell is skipped, so that the next read
// starts at the next cell.
void ReadCellKeepingHead(PELORAN& pel, AnalysisFile& input, char* text,
                         int maxLen) {
  pel.GetTabDelimitedStr(input, text, maxLen);
  if (pel.lastReadResult == kDataTruncated) {
    pel.lastReadResult = SkipRestOfCell(pel, input, text);
  }
}

// The bytes that end a cell with the status end.
const char* CellTerminator(EReadStatus end) {
  switch (end) {
    case kOK:
      return "\t";
    case kEndOfLine:
      return "\n";
    default:
      return "";
  }
}

// A run of at most this many decimal digits is below 2^53, so it is an

// Value column k fills field k - 1, for all 29 fields.
void MapColumnsInFieldOrder(int* oxOrder) {
  for (int k = 0; k < numOxides; ++k) oxOrder[k] = k;
}

// Reads a cell beyond the 29 value columns and discards it: such columns
// carry whatever a spreadsheet adds (notes, sample numbers) and are never
// read as values.  Only a cell too long for its buffer is refused, so that
// the reader never stops in the middle of a cell.
void ReadSurplusCell(PELORAN& pel) {
  char cell[lenSurplusCell];
  pel.GetTabDelimitedStr(pel.inputFile, cell, lenSurplusCell);
  if (pel.lastReadResult == kDataTruncated) {
    pel.AbortDataError(cell, DataErrorKind::kSurplusValueTooLong);
  }
}

// Reads the value cells of a data line, each through the column map.  The
// line holds an analysis when one value is above zero.
void ReadValueCells(PELORAN& pel) {
  pel.inputCol = 1;
  pel.validRow = false;
  for (int i = 0;; ++i) {
    if (i < numOxides) {
      double val = 0.0;
      pel.GetDouble(pel.inputFile, val);
      if (pel.oxOrder[i] != -1) pel.oxide.wt[pel.oxOrder[i]] = val;
      if (val > 0) pel.validRow = true;
    } else {
      ReadSurplusCell(pel);
    }
    if (pel.lastReadResult != kOK) return;
    ++pel.inputCol;
  }
}

// Reads one line of the file into the current analysis.  A line that holds
// only a name is an analysis with all values zero.
void ReadDataLine(PELORAN& pel) {
  pel.validRow = false;
  pel.inputCol = 0;
  ReadCellKeepingHead(pel, pel.inputFile, pel.specimen.name, lenSpecName);
  if (pel.specimen.name[0] != '\0') pel.validRow = true;
  if (pel.lastReadResult == kOK) ReadValueCells(pel);
}

void PrintProgress(long recordsRead) {
  if (recordsRead == 1) {
    ReportStream() << std::endl << "Starting reading." << std::endl;
  }
  if (recordsRead % static_cast<long>(reportEveryNth) == 0) {
    ReportStream() << recordsRead << " records read." << std::endl;
  }
}

// The summary at the end of the data: the records read and those written
// to each table, after a warning when the file failed before its end.
void PrintRecordCounts(PELORAN& pel) {
  if (pel.inputFile.ReadFailed()) {
    Warning("File \"", pel.inputFileName.name,
            "\" could not be read to its end. ",
            "The analyses after the last one read are missing.");
  }
  if (pel.inputDefined) {
    ReportStream() << pel.inputRecRead << " records read from file \""
                   << pel.inputFileName.name << "\"." << std::endl;
  }
  for (int i = 0; i < numOutputFiles; ++i) {
    if (!pel.outputDefined[i]) continue;
    ReportStream() << pel.outputRecWritten[i] << " records written to file \""
                   << pel.outputFileName[i].name << "\"." << std::endl;
  }
}

}  // namespace

bool PELORAN::OpenInputFile(const char* fName) {
  if (!FitsFileName(fName)) {
    Warning(fileNameTooLong, "", "", "");
    return false;
  }
  if (!inputFile.Open(fName)) {
    // Opening closes a file that was still open, so none is left.
    inputDefined = false;
    inputHeaderRead = false;
    inputFileName.name[0] = '\0';
    Warning("File \"", fName, "\" cannot be opened for input. ",
            "It may not exist or may already be open.");
    return false;
  }
  inputRow = 0;
  inputCol = 0;
  inputDefined = true;
  inputHeaderRead = false;
  std::strcpy(inputFileName.name, fName);
  return true;
}

void PELORAN::CloseInputFile() {
  inputFile.Close();
  inputDefined = false;
  inputHeaderRead = false;
  inputRecRead = 0;
  inputFileName.name[0] = '\0';
}

// ---------------------------------------------------------------------------
// Reading analyses.

void PELORAN::GetTabDelimitedStr(AnalysisFile& input, char* inStr, int maxLen) {
  char* text = inStr;
  char* const full = inStr + maxLen - 1;
  for (;;) {
    // Bytes above the carriage return, almost all of a file, are ordinary
    // characters, taken in runs; only the others need looking at.
    const std::string_view ahead = input.Buffered();
    const std::size_t run =
        OrdinaryRunLength(ahead, static_cast<std::size_t>(full - text));
    // Before the first block of the file is read nothing is at hand, not
    // even a place: memcpy must not be given that null start.
    if (run > 0) std::memcpy(text, ahead.data(), run);
    input.Skip(run);
    text += run;
    const int c = input.Get();
    if (c <= '\r') {
      *text = '\0';
      if (EndsCell(*this, input, c, inStr, lastReadResult)) return;
    }
    if (text == full) {
      // The cell is cut: its rest, from c on, stays unread.
      *text = '\0';
      input.GiveBack(std::string(1, static_cast<char>(c)));
      lastReadResult = kDataTruncated;
      return;
    }
    *text++ = c == '\0' ? kNulStandIn : static_cast<char>(c);
  }
}

void PELORAN::GetDouble(AnalysisFile& input, double& f) {
  // Nearly every value cell is plain, and is read in place in one pass.
  if (ReadPlainValueCell(input, f, lastReadResult)) return;
  char cell[lenValueCell];
  GetTabDelimitedStr(input, cell, lenValueCell);
  if (lastReadResult == kDataTruncated) {
    AbortDataError(cell, DataErrorKind::kOxideValueTooLong);
  } else if (cell[0] == '\0') {
    f = 0.0;
  } else if (!ReadPositiveNumber(cell, f)) {
    AbortDataError(cell, DataErrorKind::kNotPositiveNumber);
  }
}

bool PELORAN::StringsEqual(const char* inStr1, const char* inStr2) {
  if (inStr1[0] == '\0') return false;
  for (; *inStr1 != '\0' && *inStr2 != '\0'; ++inStr1, ++inStr2) {
    if (UpperAscii(*inStr1) != UpperAscii(*inStr2)) return false;
  }
  return *inStr1 == *inStr2;
}

int PELORAN::IsValidOxide(const char* inStr) {
  for (int i = 0; i < numAnalysedFields; ++i) {
    if (StringsEqual(inStr, oNames[i].name)) return i;
  }
  return -1;
}

// The header is read on the first row request after the file was opened,
// so the reader stands at the start of the file.  When the first line
// turns out to be data, its name cell and first value cell are given back
// to the file, to be read again as the first data line.
void PELORAN::ReadHeader(AnalysisFile& input) {
  for (int k = 0; k < numOxides; ++k) {
    oxOrder[k] = -1;
    oxUsed[k] = false;
  }
  inputRow = 0;
  inputCol = 0;
  char name[lenSpecName];
  ReadCellKeepingHead(*this, input, name, lenSpecName);
  inputCol = 1;
  // A first line of one cell has no value cell to name a column: it is the
  // first data line.  Only an empty file goes on to look for a header.
  if (lastReadResult == kEndOfLine ||
      (lastReadResult == kEndOfFile && name[0] != '\0')) {
    MapColumnsInFieldOrder(oxOrder);
    input.GiveBack(std::string(name) + CellTerminator(lastReadResult));
    return;
  }
  char cell[lenHeaderCell];
  do {
    ReadCellKeepingHead(*this, input, cell, lenHeaderCell);
    if (inputCol == 1 && IsPositiveNumber(cell)) {
      MapColumnsInFieldOrder(oxOrder);
      input.GiveBack(std::string(name) + tabChar + cell +
                     CellTerminator(lastReadResult));
      return;
    }
    const int n = IsValidOxide(cell);
    if (inputCol <= numOxides) {
      if (n == -1) {
        Warning("unrecognized oxide named \"", cell, "\" will be ignored.", "");
      }
      oxOrder[inputCol - 1] = n;
    }
    if (n != -1) {
      if (oxUsed[n]) AbortDataError(cell, DataErrorKind::kOxideUsedTwice);
      oxUsed[n] = true;
    }
    ++inputCol;
  } while (lastReadResult == kOK);
  inputRow = 1;
}

void PELORAN::ReadTabDelimitedRow() {
  if (!inputDefined) {
    AbortProgramingError(
        "ReadTabDelimitedRow",
        "This routine can only be used after a matching call to",
        "either AskForInputFile() or OpenInputFile() has been made.");
    return;
  }
  if (!inputHeaderRead) {
    ReadHeader(inputFile);
    inputHeaderRead = true;
  }
  do {
    ReadDataLine(*this);
    ++inputRow;
  } while (!validRow && lastReadResult != kEndOfFile);
  // The line during which the file failed is incomplete: no analysis.
  if (inputFile.ReadFailed()) validRow = false;
  if (validRow) ++inputRecRead;
}

bool PELORAN::EndOfFile() {
  const bool finished =
      lastReadResult == kEndOfFile &&
      (GetAnalysisTotal() < kNoDataTotal || inputFile.ReadFailed());
  if (!finished) {
    PrintProgress(inputRecRead);
    return false;
  }
  if (multiColTableInUse != -1) {
    WriteVertTable(TableStream(multiColTableInUse));
  }
  ReportStream() << std::endl << std::endl;
  PrintRecordCounts(*this);
  ReportStream() << std::endl;
  return true;
}
