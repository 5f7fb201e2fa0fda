// One input file through the engine, as the command line runs it.

#include "app/cli/analysis_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Standard input is read through the name the system gives it.
constexpr char kStandardInputFile[] = "/dev/stdin";
constexpr char kStandardInputName[] = "<stdin>";
constexpr char kStandardOutputName[] = "-";

// Each table is written to its disk in blocks of this size, as the menu's
// tables are: fewer system calls for gigabytes of tables.
constexpr std::size_t kTableBlockChars = std::size_t{1} << 17;

// The reader's texts for its data errors, and what the command line says
// instead: the cell goes in front, the column behind.
constexpr char kMenuNotPositiveNumber[] =
    "Oxide values must be positive numbers.";
constexpr char kMenuOxideValueTooLong[] =
    "Oxide values may have at most 15 characters.";
constexpr char kMenuSurplusValueTooLong[] =
    "Values after the 29 oxide columns may have at most 63 characters.";
constexpr char kMenuLoneCarriageReturn[] =
    "String terminated with Carriage Return not followed by Line Feed.";
constexpr char kMenuOxideUsedTwice[] = "Oxide name has already been used.";

// A value that the reader refuses: negative, or a number written in a form
// it does not take (exponent, sign), or no number at all.
std::string DescribeRefusedValue(const std::string& quoted, const char* cell) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(cell, &end);
  const bool isNumber = end != cell && *end == '\0' && errno == 0;
  if (isNumber && value < 0) return quoted + " is not a positive number";
  if (isNumber) {
    return quoted + " is not written as digits with at most one point";
  }
  return quoted + " is not a number";
}

std::string DescribeDataError(const char* cell, const char* menuText) {
  const std::string quoted = std::string("\"") + cell + "\"";
  if (std::strcmp(menuText, kMenuNotPositiveNumber) == 0) {
    return DescribeRefusedValue(quoted, cell);
  }
  if (std::strcmp(menuText, kMenuOxideValueTooLong) == 0) {
    return "value " + quoted + "... is longer than 15 characters";
  }
  if (std::strcmp(menuText, kMenuSurplusValueTooLong) == 0) {
    return "cell " + quoted + "... is longer than 63 characters";
  }
  if (std::strcmp(menuText, kMenuLoneCarriageReturn) == 0) {
    return "carriage return without a line feed after " + quoted;
  }
  if (std::strcmp(menuText, kMenuOxideUsedTwice) == 0) {
    return quoted + " names a column that an earlier header cell names";
  }
  return quoted + ": " + menuText;
}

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
  // The state that the engine's OpenInputFile sets, for a name of any
  // length: the engine keeps the name only for its own reports.
  inputRow = 0;
  inputCol = 0;
  inputDefined = true;
  inputHeaderRead = false;
  CopyName(inputFileName.name, displayName_);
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
  if (!CloseTables()) end = RunEnd::kWriteError;
  return end;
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
        SkipRestOfLine();
        continue;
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

void AnalysisRun::SkipRestOfLine() {
  if (lastReadResult == kOK || lastReadResult == kDataTruncated) {
    int c;
    do {
      c = inputFile.Get();
    } while (c != EOF && c != '\n');
    lastReadResult = c == EOF ? kEndOfFile : kEndOfLine;
  }
  ++inputRow;
  validRow = false;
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
  if (validRow) ResolveOwnIron();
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
  PELORAN::GetTabDelimitedStr(input, inStr, maxLen);
  // The first cell of a data line tells an empty line, and the end of the
  // file where a line would start.
  if (inputCol != 0 || !inputHeaderRead || inStr[0] != '\0') return;
  if (lastReadResult == kEndOfLine) ++emptyLinesSeen_;
  if (lastReadResult == kEndOfFile) endWithoutLine_ = true;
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
  if (AllValuesZero(oxide)) {
    ++summary_.nameOnlyLines;
    std::string text = "the line holds a name and no value (\"" +
                       specimenAsRead_ +
                       "\"): it is named as an all-zero analysis";
    if (specimenAsRead_.find_first_of(",;") != std::string::npos) {
      text += "; are its columns separated by commas, not tabs?";
    }
    reporter_.Warning(AnalysisPlace(), text);
  }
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

std::string AnalysisRun::ColumnInReport() const {
  if (!inputHeaderRead) return "header";
  if (inputCol == 0) return "specimen name";
  if (inputCol > numOxides) return "beyond the 29 value columns";
  const int field = oxOrder[inputCol - 1];
  if (field < 0) return "ignored column";
  return std::string("column ") + oNames[field].name;
}

void AnalysisRun::AbortDataError(const char* inStr, const char* mess) {
  // A bad header or line end leaves no line that could be passed over.
  dataErrorRecoverable_ =
      inputHeaderRead && std::strcmp(mess, kMenuLoneCarriageReturn) != 0;
  const std::string where = displayName_ + ":" + std::to_string(inputRow + 1) +
                            ":" + std::to_string(inputCol + 1);
  const std::string text =
      DescribeDataError(inStr, mess) + " (" + ColumnInReport() + ")";
  reporter_.Error(where, text);
  if (firstError_.empty()) firstError_ = where + ": " + text;
  stop_ = Stop::kDataError;
  Abort();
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
