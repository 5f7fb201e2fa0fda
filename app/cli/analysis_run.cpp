// One input file through the engine, as the command line runs it.

#include "app/cli/analysis_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/cli/label_hints.h"
#include "engine/cell_scanners.h"
#include "engine/import/csv_rows.h"
#include "engine/import/summary_rows.h"

namespace {

// Standard input is read through the name the system gives it.
constexpr char kStandardInputFile[] = "/dev/stdin";
constexpr char kStandardInputName[] = "<stdin>";
constexpr char kStandardOutputName[] = "-";

// Each table is written to its disk in blocks of this size, as the menu's
// tables are: fewer system calls for gigabytes of tables.
constexpr std::size_t kTableBlockChars = std::size_t{1} << 17;

// The data errors that the command line finds beyond the menu's.  Every
// value of the program's own format is in weight %: a value above 100 is
// no part of a rock analysis (a column sum, a ppm value, a typing error)
// and must not reach the norm.
constexpr double kMostWeightPercent = 100.0;
// Far beyond any line of 29 values and notes: a longer line is taken to
// have no end at all (a device, a binary file), which would be read for
// ever.  The importer bounds its rows alike.
constexpr std::size_t kLongestLineBytes = peloran_import::CsvRows::kMaxRowBytes;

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

// The first text.size() characters that a name buffer of the engine holds.
template <std::size_t N>
void CopyName(char (&buffer)[N], const std::string& text) {
  const std::size_t kept = std::min(text.size(), N - 1);
  text.copy(buffer, kept);
  buffer[kept] = '\0';
}

bool AllValuesZero(const SOxidepc& ox) {
  return std::all_of(ox.wt, ox.wt + numOxides,
                     [](double value) { return value == 0.0; });
}

// The length of what the naming appends to a specimen name.
std::size_t AmendmentLength(const char* root, const char* field,
                            const char* qualifier) {
  if (root[0] == '\0') return 0;
  std::size_t length = 3 + std::strlen(root);                      // " = root"
  if (field[0] != '\0') length += 3 + std::strlen(field);          // " (f)"
  if (qualifier[0] != '\0') length += 3 + std::strlen(qualifier);  // " [q]"
  return length;
}

// Thrown by Abort: the engine would end the program here.
struct RunStopped {};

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

// The letters and digits of the longest label of a summary row ("average",
// "maximum"): a name with more is a specimen's, and is told so without the
// full test, on every line of a file.
constexpr int kLongestSummaryLabel = 7;

bool MayBeSummaryRowName(const char* name) {
  int letters = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    const bool letter =
        (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || IsDigit(*c);
    if (letter && ++letters > kLongestSummaryLabel) return false;
  }
  return true;
}

}  // namespace

void FileSummary::Add(const FileSummary& part) {
  linesRead += part.linesRead;
  named += part.named;
  nameOnlyLines += part.nameOnlyLines;
  emptyLines += part.emptyLines;
  zeroLines += part.zeroLines;
  unreadLastLines += part.unreadLastLines;
  refusedLines += part.refusedLines;
  summaryRows += part.summaryRows;
  for (const std::string& label : part.summaryLabels) {
    if (std::find(summaryLabels.begin(), summaryLabels.end(), label) ==
        summaryLabels.end()) {
      summaryLabels.push_back(label);
    }
  }
  unbalancedNorms += part.unbalancedNorms;
  iron.Add(part.iron);
  flags.Add(part.flags);
  for (const auto& [root, count] : part.rootNames) rootNames[root] += count;
}

AnalysisRun::AnalysisRun(const ReadOptions& options, Reporter& reporter,
                         int fileIndex)
    : options_(options), reporter_(reporter), fileIndex_(fileIndex) {}

AnalysisRun::~AnalysisRun() {
  for (std::ofstream& file : outputFile) file.close();
}

bool AnalysisRun::Open(const std::string& name) {
  const bool standardInput = name == kStandardOutputName;
  displayName_ = standardInput ? kStandardInputName : name;
  const char* path = standardInput ? kStandardInputFile : name.c_str();
  errno = 0;
  if (!inputFile.Open(path)) {
    const int error = errno;
    reporter_.Error(displayName_,
                    std::string("cannot be read: ") +
                        (error != 0 ? std::strerror(error) : "it is a folder"));
    return false;
  }
  struct stat status;
  if (stat(path, &status) == 0 && S_ISREG(status.st_mode)) {
    inputSize_ = static_cast<long>(status.st_size);
  }
  // The first bytes tell the encoding; they are given back, so that a pipe
  // is read once.
  std::string start;
  while (start.size() < peloran_import::kEncodingProbeBytes) {
    const int c = inputFile.Get();
    if (c == EOF) break;
    start += static_cast<char>(c);
  }
  inputEmpty_ = start.empty() && !inputFile.ReadFailed();
  if (!start.empty()) inputFile.GiveBack(start);
  encoding_ = peloran_import::DetectTextEncoding(start);
  if (encoding_ != peloran_import::TextEncoding::kBytes && !ReadUtf16AsUtf8()) {
    return false;
  }
  // The state that the engine's OpenInputFile sets, for a name of any
  // length: the engine keeps the name only for its own reports.
  inputRow = 0;
  inputCol = 0;
  inputDefined = true;
  inputHeaderRead = false;
  CopyName(inputFileName.name, displayName_);
  return true;
}

bool AnalysisRun::ReadUtf16AsUtf8() {
  std::string bytes;
  for (int c = inputFile.Get(); c != EOF; c = inputFile.Get()) {
    bytes += static_cast<char>(c);
    const std::string_view ahead = inputFile.Buffered();
    bytes.append(ahead);
    inputFile.Skip(ahead.size());
  }
  if (inputFile.ReadFailed()) {
    reporter_.Error(displayName_,
                    std::string("cannot be read: ") + std::strerror(errno));
    return false;
  }
  decoded_ = peloran_import::DecodeUtf16(bytes, encoding_);
  inputFile.ReadFrom(decoded_);
  return true;
}

bool AnalysisRun::AddTable(char type, const std::string& writeName,
                           std::ios::openmode mode, int columns) {
  if (tablesOpen_ >= numOutputFiles) return false;
  const int slot = tablesOpen_;
  std::ofstream& file = outputFile[slot];
  tableBlocks_[slot] = std::make_unique<char[]>(kTableBlockChars);
  file.rdbuf()->pubsetbuf(tableBlocks_[slot].get(), kTableBlockChars);
  file.open(writeName, mode);
  if (!file.is_open()) return false;
  outputDefined[slot] = true;
  outputHeaderWritten[slot] = false;
  outputRecWritten[slot] = 0;
  outputTableType[slot] = type;
  CopyName(outputFileName[slot].name, writeName);
  if (type == 'V') verticalColumns_ = columns;
  columnsStored = 0;
  tableSeq = 1;
  ++tablesOpen_;
  return true;
}

RunEnd AnalysisRun::NameAll(const StopTest& progress) {
  RunEnd end = jobs_ > 1 ? NameLinesInParallel(progress)
                         : NameLines(progress, NameEveryAnalysis);
  if (end == RunEnd::kAllRead && inputFile.ReadFailed()) {
    reporter_.Error(displayName_,
                    "could not be read to its end: the "
                    "analyses after line " +
                        std::to_string(inputRow) + " are missing");
    end = RunEnd::kReadError;
  }
  if (end == RunEnd::kAllRead && summary_.named == 0) ReportNoAnalyses();
  if (!CloseTables()) end = RunEnd::kWriteError;
  return end;
}

void AnalysisRun::ReportNoAnalyses() {
  const char* reason = inputEmpty_                 ? "the file is empty"
                       : summary_.linesRead == 0   ? "only a header line"
                       : summary_.refusedLines > 0 ? "every line was refused "
                                                     "or skipped"
                                                   : "every line was skipped";
  reporter_.Error(displayName_, std::string("no analyses: ") + reason);
  // A table without analyses still names its columns.
  for (int slot = 0; slot < tablesOpen_; ++slot) {
    if (outputDefined[slot] && outputTableType[slot] == 'H' &&
        !outputHeaderWritten[slot]) {
      WriteHeader(outputFile[slot]);
      outputHeaderWritten[slot] = true;
    }
  }
}

RunEnd AnalysisRun::NameLines(const StopTest& progress, const BatchLoop& loop) {
  RunEnd end = RunEnd::kAllRead;
  for (;;) {
    try {
      loop(*this, options_.recalcMode, options_.CO2usage, progress);
      break;
    } catch (const RunStopped&) {
      if (stop_ != Stop::kDataError) {
        end = stop_ == Stop::kWriteError   ? RunEnd::kWriteError
              : stop_ == Stop::kUsageError ? RunEnd::kUsageError
                                           : RunEnd::kEngineError;
        break;
      }
      CountLinesBeforeError();
      if (inputHeaderRead) ++summary_.linesRead;  // the bad line
      if (options_.onError == OnDataError::kSkip && dataErrorRecoverable_) {
        ++summary_.refusedLines;
        if (SkipRestOfLine()) continue;
      }
      end = RunEnd::kDataError;
      try {
        WriteHeldBackColumns();
      } catch (const RunStopped&) {
        end = RunEnd::kWriteError;
      }
      break;
    }
  }
  return end;
}

void AnalysisRun::WriteHeldBackColumns() {
  // The menu's end of the data writes the last block of a vertical table,
  // which an error would leave unwritten: it is written here as the end of
  // the data would write it, so the table holds every analysis before the
  // bad line, as the other tables do.
  if (multiColTableInUse != -1) {
    WriteVertTable(outputFile[multiColTableInUse]);
  }
}

bool AnalysisRun::SkipRestOfLine() {
  validRow = false;
  if (lastReadResult == kOK || lastReadResult == kDataTruncated) {
    // A refused line ends at its line feed.
    int c = inputFile.Get();
    for (; c != EOF && c != '\n'; c = inputFile.Get()) {
      if (++lineBytes_ > kLongestLineBytes) {
        ReportDataError(LineTooLong());
        return false;
      }
    }
    lastReadResult = c == EOF ? kEndOfFile : kEndOfLine;
  }
  ++inputRow;
  return true;
}

bool AnalysisRun::CloseTables() {
  bool written = true;
  for (int slot = 0; slot < tablesOpen_; ++slot) {
    if (!outputDefined[slot]) continue;
    std::ofstream& file = outputFile[slot];
    file.flush();
    const bool flushed = file.good();
    const int flushError = errno;
    file.close();
    if (!flushed || file.fail()) {
      // A write error met during the run is reported already.
      if (written && stop_ != Stop::kWriteError) {
        reporter_.Error(kProgramName,
                        std::string("cannot write a table of ") + displayName_ +
                            ": " + std::strerror(flushed ? errno : flushError));
      }
      written = false;
    }
    outputDefined[slot] = false;
  }
  multiColTableInUse = -1;
  return written;
}

// ---------------------------------------------------------------------------
// Counting the lines.

void AnalysisRun::StartCountingLines() {
  rowAtCallStart_ = inputHeaderRead ? inputRow : -1;
  emptyAtCallStart_ = emptyLinesSeen_;
  endWithoutLine_ = false;
}

long AnalysisRun::LinesSinceCallStart() const {
  const long start =
      rowAtCallStart_ >= 0 ? rowAtCallStart_ : (hasHeader_ ? 1 : 0);
  return inputRow - start;
}

void AnalysisRun::CountLinesBeforeError() {
  // The bad line is still being read: every line before it in this call
  // was passed over.
  if (!inputHeaderRead) return;
  const long passed = LinesSinceCallStart();
  const long empty = emptyLinesSeen_ - emptyAtCallStart_;
  summary_.linesRead += passed;
  summary_.emptyLines += empty;
  summary_.zeroLines += passed - empty;
}

void AnalysisRun::ReadTabDelimitedRow() {
  for (;;) {
    StartCountingLines();
    PELORAN::ReadTabDelimitedRow();
    // The end of the file after a line end is no line.
    const long lines = LinesSinceCallStart() - (endWithoutLine_ ? 1 : 0);
    const long empty = emptyLinesSeen_ - emptyAtCallStart_;
    const long analyses = validRow ? 1 : 0;
    summary_.linesRead += lines;
    summary_.emptyLines += empty;
    summary_.zeroLines += lines - analyses - empty;
    analysisLine_ = inputRow;
    if (!validRow || !PassOverLine()) break;
    // The line is passed over as an empty line is, and the next one read.
    --inputRecRead;
    validRow = false;
    Init();
    if (lastReadResult == kEndOfFile) break;
  }
  if (validRow) ResolveOwnIron();
}

bool AnalysisRun::PassOverLine() {
  // A line of values without a name is named, as the menu names it.
  if (!lineNamed_) return false;
  if (lineIsSummaryRow_) {
    CountSummaryRow(specimen.name);
    return true;
  }
  if (!AllValuesZero(oxide)) return false;
  if (lineHasValueCell_) {
    ++summary_.zeroLines;
    return true;
  }
  ++summary_.nameOnlyLines;
  const std::string name = specimen.name;
  std::string text =
      "the line holds a name and no value (\"" + name + "\"): it is not named";
  if (name.find_first_of(",;") != std::string::npos) {
    text += "; are its columns separated by commas, not tabs?";
  }
  reporter_.Warning(AnalysisPlace(), text);
  return true;
}

void AnalysisRun::ResolveOwnIron() {
  // The flags judge the analysis as given, before its iron is split.
  unsigned flags = peloran_import::AnalysisFlags(oxide, 0);
  const peloran_import::IronResult iron = peloran_import::ApplyIron(
      oxide, {oxide.named.FeO, oxide.named.Fe2O3, 0, 0}, options_.iron);
  if (iron.state == peloran_import::IronState::kSplit) {
    flags |= peloran_import::kIronSplit;
  }
  KeepQuality(iron, flags);
}

void AnalysisRun::KeepQuality(const peloran_import::IronResult& iron,
                              unsigned flags) {
  currentIron_ = iron;
  currentFlags_ = flags;
}

bool AnalysisRun::EndOfFile() {
  if (!PELORAN::EndOfFile()) return false;
  if (validRow && !inputFile.ReadFailed()) {
    // The reader's rule for the last line: without a line end, it holds an
    // analysis only when its values add up to 0.1 % at least.
    ++summary_.unreadLastLines;
    reporter_.Warning(AnalysisPlace(),
                      "the last line has no line end and its values add up "
                      "to less than 0.1 %: it is not named");
  }
  return true;
}

void AnalysisRun::GetTabDelimitedStr(AnalysisFile& input, char* inStr,
                                     int maxLen) {
  if (inputCol == 0) lineBytes_ = 0;
  ReadCell(input, inStr, maxLen);
  if (readingValueCell_ && maxLen == lenValueCell) {
    valueCell_ = inStr;
    valueCellCopied_ = true;
  }
  if (inputCol != 0 || !inputHeaderRead) return;
  // The name cell of a data line: what the line is, and an empty line, and
  // the end of the file where a line would start.
  lineNamed_ = inStr[0] != '\0';
  lineIsSummaryRow_ = lineNamed_ && MayBeSummaryRowName(inStr) &&
                      peloran_import::IsSummaryRowName(inStr);
  lineHasValueCell_ = false;
  if (lineNamed_) return;
  if (lastReadResult == kEndOfLine) ++emptyLinesSeen_;
  if (lastReadResult == kEndOfFile) endWithoutLine_ = true;
}

void AnalysisRun::ReadCell(AnalysisFile& input, char* inStr, int maxLen) {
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

void AnalysisRun::CountLineBytes(std::size_t bytes) {
  lineBytes_ += bytes;
  if (lineBytes_ > kLongestLineBytes) StopAtDataError(LineTooLong(), false);
}

void AnalysisRun::GetDouble(AnalysisFile& input, double& f) {
  // A plain cell is read in place, from the bytes at hand: its text is
  // theirs.  Any other is read through GetTabDelimitedStr, which copies it.
  const std::string_view ahead = input.Buffered();
  readingValueCell_ = true;
  valueCellCopied_ = false;
  PELORAN::GetDouble(input, f);
  readingValueCell_ = false;
  // A line with a name is judged as a whole once it is read (PassOverLine).
  if (lineNamed_) validRow = true;
  if (inputCol < 1 || inputCol > numOxides || oxOrder[inputCol - 1] == -1) {
    return;
  }
  // The cell in place is the bytes taken, but its end.
  const std::size_t taken =
      static_cast<std::size_t>(input.Buffered().data() - ahead.data());
  const std::string_view cell = valueCellCopied_ ? std::string_view(valueCell_)
                                                 : ahead.substr(0, taken - 1);
  if (!cell.empty()) lineHasValueCell_ = true;
  if (f > kMostWeightPercent && !lineIsSummaryRow_) {
    StopAtDataError("\"" + std::string(cell) + "\" is above 100 wt %", true);
  }
}

void AnalysisRun::ReadHeader(AnalysisFile& input) {
  PELORAN::ReadHeader(input);
  WarnOfIgnoredColumns();
  // An empty file has no header to judge.
  if (inputEmpty_ || std::find(oxOrder, oxOrder + numOxides, kSiO2Field) !=
                         oxOrder + numOxides) {
    return;
  }
  std::string labels;
  for (const HeaderColumn& column : header_) {
    labels += (labels.empty() ? "\"" : ", \"") + column.text + "\"";
  }
  const std::string where = displayName_ + ":1";
  const std::string text =
      "the header names no SiO2 column, so no rock can be named (its labels: " +
      labels + ")";
  reporter_.Error(where, text);
  if (firstError_.empty()) firstError_ = where + ": " + text;
  stop_ = Stop::kUsageError;
  Abort();
}

void AnalysisRun::CountSummaryRow(const std::string& name) {
  ++summary_.summaryRows;
  const std::string label = peloran_import::SummaryRowLabel(name);
  std::vector<std::string>& labels = summary_.summaryLabels;
  if (std::find(labels.begin(), labels.end(), label) == labels.end()) {
    labels.push_back(label);
  }
}

void AnalysisRun::WarnOfIgnoredColumns() const {
  for (const HeaderColumn& column : header_) {
    if (column.field >= 0 || column.text.empty()) continue;
    const std::string quoted = "\"" + column.text + "\"";
    const std::string number = std::to_string(column.column);
    std::string text;
    if (column.column > numOxides + 1) {
      text = quoted + " is beyond the 29 value columns: column " + number +
             " is ignored";
    } else {
      text = quoted + " is no label of the program's own format: column " +
             number + " is ignored";
      if (const std::string likely = LikelyOwnLabel(column.text);
          !likely.empty()) {
        text += " (did you mean " + likely + "?)";
      }
    }
    reporter_.Warning(displayName_ + ":1:" + number, text);
  }
}

int AnalysisRun::IsValidOxide(const char* inStr) {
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
// Naming and the tables.

std::string AnalysisRun::AnalysisPlace() const {
  return displayName_ + ":" + std::to_string(analysisLine_);
}

void AnalysisRun::CountRootName() {
  // Every analysis of a batch passes here: the name is looked up in place,
  // and a string made only for a name not met before.
  const std::string_view root = TASRootName;
  const auto found = summary_.rootNames.find(root);
  if (found != summary_.rootNames.end()) {
    ++found->second;
  } else {
    summary_.rootNames.emplace(root, 1);
  }
}

void AnalysisRun::GetTASName(ERecalculate recalcMode, ECO2Usage CO2usage) {
  specimenAsRead_ = specimen.name;
  AnalysisToBeNamed();
  for (AnalysisAdjuster* adjuster : adjusters_) {
    adjuster->Adjust(oxide, specimen, analysisLine_);
  }
  PELORAN::GetTASName(recalcMode, CO2usage);
  CountRootName();
  // Only a name that fills its buffer can have been cut.
  if (std::strlen(specimen.name) == lenSpecName - 1 &&
      specimenAsRead_.size() +
              AmendmentLength(TASRootName, TASFieldSymbol, TASOptName) >
          static_cast<std::size_t>(lenSpecName - 1)) {
    reporter_.Warning(AnalysisPlace(),
                      "the specimen name with its rock names is cut "
                      "to 255 characters in the tables");
  }
}

void AnalysisRun::WriteTables() {
  PELORAN::WriteTables();
  if (!validRow) return;
  ++summary_.named;
  summary_.iron.Add(currentIron_);
  summary_.flags.Add(currentFlags_);
  if (sinks_.empty()) return;
  // The flags as the flags column writes them.
  const std::string flagsText = peloran_import::FlagsText(currentFlags_);
  const NamedAnalysis named = {specimenAsRead_.c_str(),
                               specimen.name,
                               TASRootName,
                               TASFieldSymbol,
                               TASOptName,
                               oxide,
                               norm,
                               analysisLine_,
                               fileIndex_,
                               flagsText.c_str(),
                               CurrentKeptCells()};
  for (AnalysisSink* sink : sinks_) {
    sink->Receive(named);
    if (sink->Failed()) UnexpectedWriteError("Receive", specimen.name);
  }
}

void AnalysisRun::WriteAsVertTable(int nos, int /*numCols*/, bool printAll) {
  PELORAN::WriteAsVertTable(nos, verticalColumns_, printAll);
}

bool AnalysisRun::CalcCIPW(ECO2Usage CO2usage, SOxidepc& ox, SNormpc& nm) {
  const bool balanced = PELORAN::CalcCIPW(CO2usage, ox, nm);
  if (!balanced) ++summary_.unbalancedNorms;
  return balanced;
}

// ---------------------------------------------------------------------------
// Reports.

void AnalysisRun::ReportDataError(const std::string& description) {
  const std::string where = displayName_ + ":" + std::to_string(inputRow + 1) +
                            ":" + std::to_string(inputCol + 1);
  const std::string text = description + " (" + ColumnInReport() + ")";
  reporter_.Error(where, text);
  if (firstError_.empty()) firstError_ = where + ": " + text;
}

void AnalysisRun::StopAtDataError(const std::string& description,
                                  bool lineCanBePassedOver) {
  // A bad header leaves no line that could be passed over.
  dataErrorRecoverable_ = inputHeaderRead && lineCanBePassedOver;
  ReportDataError(description);
  stop_ = Stop::kDataError;
  Abort();
}

void AnalysisRun::AbortDataError(const char* inStr, DataErrorKind kind) {
  // This reader passes a line over to its line feed, a carriage return
  // without one included.
  StopAtDataError(DescribeDataError(kind, inStr), true);
}

void AnalysisRun::AbortProgramingError(const char* routine, const char* mess) {
  reporter_.Error(kProgramName,
                  std::string("internal error in ") + routine + ": " + mess);
  stop_ = Stop::kEngineError;
}

void AnalysisRun::UnexpectedWriteError(const char* /*routine*/,
                                       const char* /*analName*/) {
  // The reason before any other call can change it.
  const int error = errno;
  reporter_.Error(kProgramName, std::string("cannot write a table of ") +
                                    displayName_ + ": " + std::strerror(error));
  stop_ = Stop::kWriteError;
  Abort();
}

void AnalysisRun::Abort() { throw RunStopped{}; }
