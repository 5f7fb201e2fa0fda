// The menu's reader of the program's own files, with the care of the faces.

#include "engine/import/own_format_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/cell_scanners.h"
#include "engine/import/csv_rows.h"
#include "engine/import/fill_rule.h"
#include "engine/import/quality.h"
#include "engine/import/summary_rows.h"

namespace peloran_import {

namespace {

// Standard input is read through the name the system gives it.
constexpr char kStandardInputFile[] = "/dev/stdin";
constexpr char kStandardInputName[] = "<stdin>";
constexpr char kStandardInputWord[] = "-";

// Far beyond any line of 29 values and notes: a longer line is taken to
// have no end at all (a device, a binary file), which would be read for
// ever.  The importer bounds its rows alike.
constexpr std::size_t kLongestLineBytes = CsvRows::kMaxRowBytes;

// The report of a line past kLongestLineBytes.
std::string LineTooLong() {
  return "the line is longer than " + std::to_string(kLongestLineBytes >> 20) +
         " MiB: no table of analyses has such lines, and the rest of the file "
         "is not read";
}

// A NUL byte of a cell reads as a space, as the menu's reader reads it.
constexpr char kNulStandIn = ' ';

// The field of SiO2 in oNames: without it no rock can be named.
constexpr int kSiO2Field = 0;
// The fields of iron, in the order of oNames.
constexpr int kFe2O3Field = 3;
constexpr int kFeOField = 4;

bool AllValuesZero(const SOxidepc& ox) {
  return std::all_of(ox.wt, ox.wt + numOxides,
                     [](double value) { return value == 0.0; });
}

// True when c, just read, ends the cell, as the menu's reader judges it
// (lastReadResult tells how).  A carriage return without a line feed is
// the data error of its line: nothing tells whether it ends a line or
// stands inside a cell, so the line goes on to its line feed, where a
// refused line ends (the byte after the return is given back).  text is
// the cell read so far.
bool EndsCell(PELORAN& pel, AnalysisFile& input, int c, const char* text) {
  switch (c) {
    case EOF:
      pel.lastReadResult = kEndOfFile;
      return true;
    case tabChar:
      pel.lastReadResult = kOK;
      return true;
    case '\n':
      pel.lastReadResult = kEndOfLine;
      return true;
    case '\r':
      pel.lastReadResult = kEndOfLine;
      if (const int next = input.Get(); next != '\n') {
        if (next == EOF) return true;
        input.GiveBack(std::string(1, static_cast<char>(next)));
        pel.lastReadResult = kOK;
        pel.AbortDataError(text, DataErrorKind::kLoneCarriageReturn);
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Counting the lines.

void LineCounts::CountSummaryRow(const std::string& name) {
  CountSummaryLabel(SummaryRowLabel(name));
}

void LineCounts::CountSummaryLabel(std::string_view label) {
  ++summaryRows;
  KeepSummaryLabel(label);
}

void LineCounts::KeepSummaryLabel(std::string_view label) {
  if (std::find(summaryLabels.begin(), summaryLabels.end(), label) ==
      summaryLabels.end()) {
    summaryLabels.emplace_back(label);
  }
}

void LineCounts::Add(const LineCounts& part) {
  linesRead += part.linesRead;
  nameOnlyLines += part.nameOnlyLines;
  emptyLines += part.emptyLines;
  zeroLines += part.zeroLines;
  unreadLastLines += part.unreadLastLines;
  refusedLines += part.refusedLines;
  summaryRows += part.summaryRows;
  for (const std::string& label : part.summaryLabels) KeepSummaryLabel(label);
  unreadCells += part.unreadCells;
  unreadCellLines += part.unreadCellLines;
  if (firstUnreadCellLine == 0) firstUnreadCellLine = part.firstUnreadCellLine;
  imported.Add(part.imported);
}

void LineCounter::StartCall(const OwnFormatReader& reader) {
  rowAtCallStart_ = reader.inputHeaderRead ? reader.inputRow : -1;
  emptyAtCallStart_ = emptyLinesSeen_;
  endWithoutLine_ = false;
}

long LineCounter::LinesSinceStart(const OwnFormatReader& reader) const {
  const long start =
      rowAtCallStart_ >= 0 ? rowAtCallStart_ : (reader.HasHeader() ? 1 : 0);
  return reader.inputRow - start;
}

void LineCounter::CountCall(const OwnFormatReader& reader, bool gaveAnalysis,
                            LineCounts& counts) const {
  // The end of the file after a line end is no line.
  const long lines = LinesSinceStart(reader) - (endWithoutLine_ ? 1 : 0);
  const long empty = emptyLinesSeen_ - emptyAtCallStart_;
  counts.linesRead += lines;
  counts.emptyLines += empty;
  counts.zeroLines += lines - (gaveAnalysis ? 1 : 0) - empty;
}

void LineCounter::CountAtDataError(const OwnFormatReader& reader,
                                   LineCounts& counts) const {
  // The bad line is still being read: every line before it in this call
  // was passed over.  A bad header is no line of data.
  if (!reader.inputHeaderRead) return;
  const long passed = LinesSinceStart(reader);
  const long empty = emptyLinesSeen_ - emptyAtCallStart_;
  counts.linesRead += passed + 1;
  counts.emptyLines += empty;
  counts.zeroLines += passed - empty;
}

// ---------------------------------------------------------------------------
// Opening the input.

bool OwnFormatReader::OpenInput(const std::string& name, std::string& error) {
  if (name == kStandardInputWord) {
    return OpenInput(kStandardInputFile, kStandardInputName, error);
  }
  return OpenInput(name, name, error);
}

bool OwnFormatReader::OpenInput(const std::string& path,
                                const std::string& displayName,
                                std::string& error) {
  displayName_ = displayName;
  errno = 0;
  if (!inputFile.Open(path.c_str())) {
    const int code = errno;
    error = std::string("cannot be read: ") +
            (code != 0 ? std::strerror(code) : "it is a folder");
    // A folder opens, and is refused once it shows what it is.
    openErrorCode_ = code != 0 ? code : EISDIR;
    return false;
  }
  struct stat status;
  if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
    inputSize_ = static_cast<long>(status.st_size);
  }
  // The first bytes tell the encoding; they are given back, so that a pipe
  // is read once.
  std::string start;
  while (start.size() < kEncodingProbeBytes) {
    const int c = inputFile.Get();
    if (c == EOF) break;
    start += static_cast<char>(c);
  }
  inputEmpty_ = start.empty() && !inputFile.ReadFailed();
  if (!start.empty()) inputFile.GiveBack(start);
  encoding_ = DetectTextEncoding(start);
  const std::string wrongMark = WrongByteOrderMark(start);
  if (!wrongMark.empty()) {
    error = "cannot be read: " + wrongMark;
    openErrorCode_ = 0;
    return false;
  }
  if (encoding_ != TextEncoding::kBytes && !ReadWideTextAsUtf8(error)) {
    return false;
  }
  MarkInputOpen();
  return true;
}

void OwnFormatReader::ReadText(std::string text,
                               const std::string& displayName) {
  displayName_ = displayName;
  encoding_ =
      DetectTextEncoding(std::string_view(text).substr(0, kEncodingProbeBytes));
  text_ = encoding_ == TextEncoding::kBytes ? std::move(text)
                                            : DecodeAsUtf8(text, encoding_);
  inputEmpty_ = text_.empty();
  inputSize_ = static_cast<long>(text_.size());
  inputFile.ReadFrom(text_);
  MarkInputOpen();
}

void OwnFormatReader::ReadPart(std::string_view part, long firstRow,
                               const OwnFormatReader& whole) {
  displayName_ = whole.displayName_;
  hasHeader_ = whole.hasHeader_;
  header_ = whole.header_;
  for (int k = 0; k < numOxides; ++k) {
    oxOrder[k] = whole.oxOrder[k];
    oxUsed[k] = whole.oxUsed[k];
  }
  inputFile.ReadFrom(part);
  MarkInputOpen();
  inputHeaderRead = true;
  inputRow = static_cast<int>(firstRow);
}

bool OwnFormatReader::ReadWideTextAsUtf8(std::string& error) {
  std::string bytes;
  for (int c = inputFile.Get(); c != EOF; c = inputFile.Get()) {
    bytes += static_cast<char>(c);
    const std::string_view ahead = inputFile.Buffered();
    bytes.append(ahead);
    inputFile.Skip(ahead.size());
  }
  if (inputFile.ReadFailed()) {
    openErrorCode_ = 0;
    error = std::string("cannot be read: ") +
            std::strerror(inputFile.ReadErrorCode());
    return false;
  }
  text_ = DecodeAsUtf8(bytes, encoding_);
  inputFile.ReadFrom(text_);
  return true;
}

void OwnFormatReader::MarkInputOpen() {
  inputRow = 0;
  inputCol = 0;
  inputDefined = true;
  inputHeaderRead = false;
  CopyName(inputFileName.name, displayName_);
}

// ---------------------------------------------------------------------------
// Reading the lines.

LineCounts& OwnFormatReader::Counts() {
  return counts_ != nullptr ? *counts_ : ownCounts_;
}

std::string OwnFormatReader::AnalysisPlace() const {
  return displayName_ + ":" + std::to_string(analysisLine_);
}

void OwnFormatReader::ReadTabDelimitedRow() {
  passedOver_ = PassedOver::kNone;
  for (;;) {
    lineCounter_.StartCall(*this);
    PELORAN::ReadTabDelimitedRow();
    lineCounter_.CountCall(*this, validRow, Counts());
    analysisLine_ = inputRow;
    if (!validRow || !PassOverLine()) break;
    // The line is passed over as an empty line is.
    --inputRecRead;
    validRow = false;
    if (!passOverInside_) return;
    Init();
    if (lastReadResult == kEndOfFile) break;
  }
  if (validRow) {
    WarnOfLineCutShort();
    ResolveIron();
  }
}

void OwnFormatReader::WarnOfLineCutShort() {
  // The last cell read is the line's; the header's name cell is not in
  // header_.
  const std::size_t cells = static_cast<std::size_t>(inputCol) + 1;
  lineCutShort_ =
      lastReadResult == kEndOfFile && hasHeader_ && cells < header_.size() + 1;
  if (lineCutShort_) {
    Report(false, AnalysisPlace(), std::string(kLastLineCutShort));
  }
}

bool OwnFormatReader::PassOverLine() {
  // A line of values without a name is named, as the menu names it.
  if (!lineNamed_) return false;
  if (lineIsSummaryRow_) {
    Counts().CountSummaryRow(specimen.name);
    passedOver_ = PassedOver::kSummaryRow;
    return true;
  }
  if (!AllValuesZero(oxide)) return false;
  if (lineHasValueCell_) {
    ++Counts().zeroLines;
    passedOver_ = PassedOver::kNoValueAboveZero;
    return true;
  }
  ++Counts().nameOnlyLines;
  passedOver_ = PassedOver::kNameWithoutValue;
  const std::string name = specimen.name;
  std::string text =
      "the line holds a name and no value (\"" + name + "\"): it is not named";
  if (name.find_first_of(",;") != std::string::npos) {
    text += "; are its columns separated by commas, not tabs?";
  }
  Report(false, AnalysisPlace(), text);
  return true;
}

void OwnFormatReader::ResolveIron() {
  // The flags judge the analysis as given, before its iron is split.
  unsigned flags = AnalysisFlags(oxide, 0);
  currentIron_ =
      ApplyIron(oxide, {oxide.named.FeO, oxide.named.Fe2O3, 0, 0}, iron_);
  if (currentIron_.state == IronState::kSplit) flags |= kIronSplit;
  currentFlags_ = flags;
  if (const std::string above = IronAboveMostWeightPercent(currentIron_);
      !above.empty()) {
    RefuseReadLine(above);
  }
}

void OwnFormatReader::RefuseReadLine(const std::string& description) {
  // The error is placed as if met while the line was read: at its first
  // iron column, the line counted once, as a data error's line is.
  --inputRow;
  --Counts().linesRead;
  lineCounter_.StartCall(*this);
  for (int k = 0; k < numOxides; ++k) {
    if (oxOrder[k] == kFe2O3Field || oxOrder[k] == kFeOField) {
      inputCol = k + 1;
      break;
    }
  }
  StopAtDataError(description, true);
}

bool OwnFormatReader::EndOfFile() {
  if (!PELORAN::EndOfFile()) return false;
  if (validRow && !inputFile.ReadFailed()) {
    // The reader's rule for the last line: without a line end, it holds an
    // analysis only when its values add up to 0.1 % at least.
    ++Counts().unreadLastLines;
    Report(false, AnalysisPlace(),
           "the last line has no line end and its values add up "
           "to less than 0.1 %: it is not named");
  }
  return true;
}

void OwnFormatReader::CountLinesAtDataError() {
  lineCounter_.CountAtDataError(*this, Counts());
}

bool OwnFormatReader::PassOverBadLine() {
  ++Counts().refusedLines;
  validRow = false;
  if (lastReadResult == kOK || lastReadResult == kDataTruncated) {
    // A refused line ends at its line feed.
    int c = inputFile.Get();
    for (; c != EOF && c != '\n'; c = inputFile.Get()) {
      if (++lineBytes_ > kLongestLineBytes) {
        RecordDataError(LineTooLong(), false, "");
        stop_ = Stop::kDataError;
        return false;
      }
    }
    lastReadResult = c == EOF ? kEndOfFile : kEndOfLine;
  }
  ++inputRow;
  stop_ = Stop::kNone;
  return true;
}

// ---------------------------------------------------------------------------
// Reading the cells.

void OwnFormatReader::CountUnreadCell(const char* cell) {
  // The reader asks for a cell past the value columns only to pass it
  // over; one under a header label is listed with the ignored columns.
  if (inputCol <= static_cast<int>(header_.size()) || cell[0] == '\0') return;
  LineCounts& counts = Counts();
  ++counts.unreadCells;
  const long line = inputRow + 1;  // the row is counted once it is read
  if (line == lastUnreadCellLine_) return;
  lastUnreadCellLine_ = line;
  ++counts.unreadCellLines;
  if (counts.firstUnreadCellLine == 0) counts.firstUnreadCellLine = line;
}

void OwnFormatReader::GetTabDelimitedStr(AnalysisFile& input, char* inStr,
                                         int maxLen) {
  if (inputCol == 0) lineBytes_ = 0;
  ReadCell(input, inStr, maxLen);
  if (readingValueCell_ && maxLen == lenValueCell) {
    valueCell_ = inStr;
    valueCellCopied_ = true;
  }
  if (inputHeaderRead && inputCol > numOxides) CountUnreadCell(inStr);
  if (inputCol != 0 || !inputHeaderRead) return;
  // The name cell of a data line: what the line is, and an empty line, and
  // the end of the file where a line would start.
  lineNamed_ = inStr[0] != '\0';
  lineIsSummaryRow_ = lineNamed_ && IsSummaryRowName(inStr);
  lineHasValueCell_ = false;
  if (lineNamed_) return;
  if (lastReadResult == kEndOfLine) lineCounter_.EmptyLineMet();
  if (lastReadResult == kEndOfFile) lineCounter_.EndWithoutLineMet();
}

void OwnFormatReader::ReadCell(AnalysisFile& input, char* inStr, int maxLen) {
  // The menu's reader keeps the head of a name or header cell and passes
  // over its rest; a value cell too long for its buffer is its caller's
  // data error.
  const bool keepsHead = maxLen >= lenSpecName;
  char* text = inStr;
  char* const full = inStr + maxLen - 1;
  bool cut = false;
  for (;;) {
    // Bytes above the carriage return are taken in runs, as the menu's
    // reader takes them.
    const std::string_view ahead = input.Buffered();
    const std::size_t room =
        cut ? ahead.size() : static_cast<std::size_t>(full - text);
    const std::size_t run = OrdinaryRunLength(ahead, room);
    if (!cut && run > 0) {
      std::memcpy(text, ahead.data(), run);
      text += run;
    }
    input.Skip(run);
    *text = '\0';
    CountLineBytes(run + 1);
    const int c = input.Get();
    if (c <= '\r' && EndsCell(*this, input, c, inStr)) return;
    if (cut) continue;
    if (text == full) {
      if (!keepsHead) {
        input.GiveBack(std::string(1, static_cast<char>(c)));
        lastReadResult = kDataTruncated;
        return;
      }
      cut = true;
      continue;
    }
    *text++ = c == '\0' ? kNulStandIn : static_cast<char>(c);
  }
}

void OwnFormatReader::CountLineBytes(std::size_t bytes) {
  lineBytes_ += bytes;
  if (lineBytes_ > kLongestLineBytes) StopAtDataError(LineTooLong(), false);
}

void OwnFormatReader::GetDouble(AnalysisFile& input, double& f) {
  // A plain cell is read in place, from the bytes at hand: its text is
  // theirs.  Any other is read out of line, through GetTabDelimitedStr,
  // which copies it; so the plain cell, nearly every cell of a file, is
  // read by a short call that saves few registers.
  const char* const start = input.Buffered().data();
  if (!ReadPlainValueCell(input, f, lastReadResult)) {
    GetCopiedValueCell(input, f);
    return;
  }
  // A line with a name is judged as a whole once it is read (PassOverLine).
  validRow |= lineNamed_;
  if (inputCol < 1 || inputCol > numOxides || oxOrder[inputCol - 1] == -1) {
    return;
  }
  // The cell is the bytes taken, but its end.
  const auto length =
      static_cast<std::size_t>(input.Buffered().data() - start) - 1;
  lineHasValueCell_ |= length != 0;
  if (f > kMostWeightPercent && !lineIsSummaryRow_) {
    RefuseValueAboveMost(std::string_view(start, length));
  }
}

void OwnFormatReader::GetCopiedValueCell(AnalysisFile& input, double& f) {
  const std::string_view ahead = input.Buffered();
  readingValueCell_ = true;
  valueCellCopied_ = false;
  PELORAN::GetDouble(input, f);
  readingValueCell_ = false;
  validRow |= lineNamed_;
  if (inputCol < 1 || inputCol > numOxides || oxOrder[inputCol - 1] == -1) {
    return;
  }
  const auto taken =
      static_cast<std::size_t>(input.Buffered().data() - ahead.data());
  const std::string_view cell = valueCellCopied_ ? std::string_view(valueCell_)
                                                 : ahead.substr(0, taken - 1);
  if (!cell.empty()) lineHasValueCell_ = true;
  if (f > kMostWeightPercent && !lineIsSummaryRow_) RefuseValueAboveMost(cell);
}

void OwnFormatReader::RefuseValueAboveMost(std::string_view cell) {
  StopAtDataError(std::string(kAboveMostWeightPercent), true,
                  std::string(cell));
}

void OwnFormatReader::ReadHeader(AnalysisFile& input) {
  PELORAN::ReadHeader(input);
  if (reporter_ != nullptr) reporter_->HeaderRead(*this);
  // An empty file has no header to judge.
  if (inputEmpty_ || std::find(oxOrder, oxOrder + numOxides, kSiO2Field) !=
                         oxOrder + numOxides) {
    return;
  }
  RefuseHeaderWithoutSiO2();
}

void OwnFormatReader::RefuseHeaderWithoutSiO2() {
  std::string labels;
  for (const HeaderColumn& column : header_) {
    labels += (labels.empty() ? "\"" : ", \"") + column.text + "\"";
  }
  lastDataError_ = DataError{};
  lastDataError_.fileName = displayName_;
  lastDataError_.line = 1;
  lastDataError_.message =
      "the header names no SiO2 column, so no rock can be named (its labels: " +
      labels + ")";
  lastDataError_.unusable = true;
  dataErrorRecoverable_ = false;
  Report(true, displayName_ + ":1", lastDataError_.message);
  StopReading(Stop::kUsageError);
}

int OwnFormatReader::IsValidOxide(const char* inStr) {
  const int field = PELORAN::IsValidOxide(inStr);
  if (!inputHeaderRead) {
    hasHeader_ = true;
    // Columns beyond the value columns are never read.
    header_.push_back(
        {inputCol + 1, inStr, inputCol <= numOxides ? field : -1});
  }
  return field;
}

// ---------------------------------------------------------------------------
// Data errors.

void OwnFormatReader::StopAtDataError(const std::string& description,
                                      bool lineCanBePassedOver,
                                      const std::string& cell) {
  RecordDataError(description, lineCanBePassedOver, cell);
  StopReading(Stop::kDataError);
}

void OwnFormatReader::RecordDataError(const std::string& description,
                                      bool lineCanBePassedOver,
                                      const std::string& cell) {
  // A bad header leaves no line that could be passed over.
  dataErrorRecoverable_ = inputHeaderRead && lineCanBePassedOver;
  lastDataError_ = DataError{};
  DataError& error = lastDataError_;
  error.fileName = displayName_;
  error.line = inputRow + 1;
  error.column = inputCol + 1;
  const char* label = ValueColumnLabel();
  if (!cell.empty() && label != nullptr) {
    // "\"1344\" is above 100 wt % (column Al2O3)", the cell apart.
    error.cell = cell;
    error.label = label;
    error.message = description;
  } else {
    error.message = (cell.empty() ? "" : "\"" + cell + "\" ") + description +
                    " (" + ColumnInReport() + ")";
  }
  error.endsFile = !dataErrorRecoverable_;
  Report(true, error.Place(), error.Text());
}

void OwnFormatReader::StopReading(Stop why) {
  stop_ = why;
  Abort();
}

void OwnFormatReader::AbortDataError(const char* inStr, DataErrorKind kind) {
  // This reader passes a line over to its line feed, a carriage return
  // without one included.
  StopAtDataError(DescribeDataError(kind, inStr), true);
}

void OwnFormatReader::Abort() { throw ReadingStopped{}; }

}  // namespace peloran_import
