// Input and reporting: the object's construction, the buffered reader of
// tab-delimited analysis files, the console dialogues for the calculation
// options and for typing an analysis, the console line reader and keyboard
// poll, and the reports of data errors, programming errors, write errors and
// warnings.

#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "engine/peloran.h"

namespace {

// ---------------------------------------------------------------------------
// Input file.

// Buffers of the cells that are not read into a member.  A header cell may
// be long, a value cell of the 29 value columns holds at most 15
// characters, and a cell beyond them at most 63.
constexpr int lenHeaderCell = 256;
constexpr int lenValueCell = 16;
constexpr int lenSurplusCell = 64;

// A NUL byte is an ordinary character of a cell.  It is kept as a space so
// that it cannot end the text early: a specimen name keeps its full length
// and the tables their columns, a header cell holding one names no oxide and
// a value cell holding one is no number.
constexpr char kNulStandIn = ' ';

// A last line whose values add up to less than this holds no analysis.
constexpr double kMinDataTotal = 0.1;

constexpr char kNotPositiveNumber[] = "Oxide values must be positive numbers.";
constexpr char kLoneCarriageReturn[] =
    "String terminated with Carriage Return not followed by Line Feed.";
constexpr char kOxideUsedTwice[] = "Oxide name has already been used.";
constexpr char kOxideValueTooLong[] =
    "Oxide values may have at most 15 characters.";
constexpr char kSurplusValueTooLong[] =
    "Values after the 29 oxide columns may have at most 63 characters.";

// The longest file name that inputFileName holds.
constexpr std::size_t kMaxFileNameChars = lenFileName - 1;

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
      if (input.Get() != '\n') pel.AbortDataError(text, kLoneCarriageReturn);
      return true;
    default:
      return false;
  }
}

// Words of eight bytes, read on a little-endian machine first byte lowest:
// a byte value in every byte, and the high bit of every byte.
constexpr std::uint64_t kEachByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// Bytes above the carriage return cannot end a cell.
bool IsOrdinaryByte(char c) { return static_cast<unsigned char>(c) > '\r'; }

// The number of ordinary bytes, at most limit, at the start of bytes.
std::size_t OrdinaryRunLength(std::string_view bytes, std::size_t limit) {
  const char* const start = bytes.data();
  const char* const end = start + std::min(bytes.size(), limit);
  const char* run = start;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time: the lowest flagged byte of a word is its first
    // byte below 14; a borrow can flag only bytes after it.
    constexpr std::uint64_t kFirstOrdinaryByte = '\r' + 1;
    while (end - run >= 8) {
      std::uint64_t word;
      std::memcpy(&word, run, sizeof word);
      const std::uint64_t below =
          (word - kEachByte * kFirstOrdinaryByte) & ~word & kHighBits;
      if (below != 0) return run - start + std::countr_zero(below) / 8;
      run += 8;
    }
  }
  while (run < end && IsOrdinaryByte(*run)) ++run;
  return run - start;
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
// exact double, and so is every power of ten it may be divided by.
constexpr int kMaxExactDigits = 15;
constexpr double kExactPowersOfTen[kMaxExactDigits + 1] = {
    1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

double LibraryDecimalValue(const char* text) {
  double value = 0.0;
  const std::from_chars_result converted =
      std::from_chars(text, text + std::strlen(text), value);
  return converted.ec == std::errc() ? value : 0.0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads text when IsPositiveNumber accepts it (a non-empty run of digits
// with at most one point), in the same pass: value becomes its decimal
// value, rounded to the nearest double as the library rounds it.  The
// digits of a value cell (at most 15) and the power of ten of its decimals
// are exact doubles, so their quotient is rounded once, and correctly;
// longer texts go to the library.  A lone point has no digit and stands
// for 0.  False, with value unchanged, for any other text.
bool ReadPositiveNumber(const char* text, double& value) {
  std::uint64_t digits = 0;  // wraps beyond 19 digits, and is then unused
  int count = 0;
  int decimals = 0;
  int points = 0;
  const char* c = text;
  for (; *c != '\0'; ++c) {
    if (*c == '.') {
      if (++points > 1) return false;
    } else if (IsDigit(*c)) {
      digits = digits * 10 + static_cast<unsigned>(*c - '0');
      ++count;
      decimals += points;
    } else {
      return false;
    }
  }
  if (c == text) return false;
  value = count <= kMaxExactDigits
              ? static_cast<double>(digits) / kExactPowersOfTen[decimals]
              : LibraryDecimalValue(text);
  return true;
}

// The high bit of each byte of x that is zero.
std::uint64_t ZeroBytes(std::uint64_t x) {
  return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
}

// The first n bytes of a word, n from 0 to 7.
std::uint64_t FirstBytes(int n) { return (std::uint64_t{1} << 8 * n) - 1; }

// The number of the k digit values (0 to 9) in the low bytes of digits,
// the first digit lowest, k from 0 to 7: moved to the top of the word,
// after leading zeros, and combined two, four, then eight at a time.
std::uint64_t DigitsValue(std::uint64_t digits, int k) {
  std::uint64_t x = digits << 8 * (7 - k) << 8;
  x = (x * (10 * 256 + 1)) >> 8 & 0x00FF00FF00FF00FF;
  x = (x * (100 * 65536 + 1)) >> 16 & 0x0000FFFF0000FFFF;
  return (x * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;
}

// Reads a short plain value cell from the first eight bytes of ahead as one
// word, on a little-endian machine: at most 7 digits and points, one point
// at most, ended by a tab or a line feed.  Returns the bytes the cell takes,
// its end included, with its value in value and how it ended in end; 0,
// with nothing set, for any other cell.
//
// Most value cells are such cells.  Their lengths and the places of their
// points follow no order that a processor could foresee, so a reader that
// looks at their bytes one by one takes a wrong turn at nearly every cell;
// the word is judged and converted without a branch on its bytes.
std::size_t ReadShortValueCell(std::string_view ahead, double& value,
                               EReadStatus& end) {
  if (std::endian::native != std::endian::little || ahead.size() < 8) {
    return 0;
  }
  std::uint64_t word;
  std::memcpy(&word, ahead.data(), sizeof word);
  // A digit's high half is 3 and its low half at most 9.
  const std::uint64_t lowHalves = word & kEachByte * 0x0F;
  const std::uint64_t notDigits =
      ((word & kEachByte * 0xF0) ^ kEachByte * 0x30) |
      ((lowHalves + kEachByte * 6) & kEachByte * 0x10);
  const std::uint64_t points = ZeroBytes(word ^ kEachByte * '.');
  const std::uint64_t others = ~(ZeroBytes(notDigits) | points) & kHighBits;
  if (others == 0) return 0;
  const int length = std::countr_zero(others) / 8;
  const auto stop = static_cast<char>(word >> 8 * length);
  const std::uint64_t cellPoints = points & FirstBytes(length);
  if ((stop != tabChar && stop != '\n') ||
      (cellPoints & (cellPoints - 1)) != 0) {
    return 0;
  }
  // The digits close up over the point; without one, it stands just past
  // the cell.
  const bool hasPoint = cellPoints != 0;
  const int point = hasPoint ? std::countr_zero(cellPoints) / 8 : length;
  const std::uint64_t digits = (lowHalves & FirstBytes(point)) |
                               (lowHalves >> 8 * point >> 8 << 8 * point);
  const int count = length - hasPoint;
  value = static_cast<double>(DigitsValue(digits & FirstBytes(count), count)) /
          kExactPowersOfTen[length - point - hasPoint];
  end = stop == tabChar ? kOK : kEndOfLine;
  return length + 1;
}

// Reads a plain value cell in place: digits and points only, ended by a tab
// or a line feed within the first lenValueCell bytes at hand.  True, with
// the cell read, its value in value (as ReadPositiveNumber gives it, 0 for
// an empty cell) and how it ended in end, when the cell is such a one and a
// positive number or empty.  False, with nothing read, for every other
// cell: one with another byte, one too long, one cut by the end of the
// bytes at hand, or one with two points, which the reader then reads and
// judges byte by byte.  Short cells are read as a word, longer ones byte by
// byte.
bool ReadPlainValueCell(AnalysisFile& input, double& value, EReadStatus& end) {
  const std::string_view ahead = input.Buffered();
  if (const std::size_t taken = ReadShortValueCell(ahead, value, end)) {
    input.Skip(taken);
    return true;
  }
  const std::size_t limit =
      std::min(ahead.size(), static_cast<std::size_t>(lenValueCell));
  std::uint64_t digits = 0;
  int decimals = 0;
  int points = 0;
  for (std::size_t i = 0; i < limit; ++i) {
    const char c = ahead[i];
    if (IsDigit(c)) {
      digits = digits * 10 + static_cast<unsigned>(c - '0');
      decimals += points;
    } else if (c == '.') {
      ++points;
    } else {
      if ((c != tabChar && c != '\n') || points > 1) return false;
      value = static_cast<double>(digits) / kExactPowersOfTen[decimals];
      end = c == tabChar ? kOK : kEndOfLine;
      input.Skip(i + 1);
      return true;
    }
  }
  return false;
}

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
    pel.AbortDataError(cell, kSurplusValueTooLong);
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

// Sets count values to zero, four at a time: a plain loop becomes a string
// instruction, which is slow to start for records this short, and every
// analysis of a batch clears two of them.
void ClearValues(double* values, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    values[i] = 0.0;
    values[i + 1] = 0.0;
    values[i + 2] = 0.0;
    values[i + 3] = 0.0;
  }
  for (; i < count; ++i) values[i] = 0.0;
}

// ---------------------------------------------------------------------------
// Console dialogues.

// The keyboard is looked at no more often than this.  A key press is then
// seen within a few milliseconds, which no user can tell from at once, and
// a batch of a million analyses does not pay for four terminal calls per
// analysis, which on a terminal cost more than reading, naming and writing
// the analysis together.
constexpr std::chrono::milliseconds kKeyboardPollInterval{5};

// A monotonic clock in milliseconds, read at every call of UserAbort.  Where
// the system offers a coarse clock (a few milliseconds fine, and read in a
// third of the time of the exact one) that one is read: the exact clock
// would cost as much as the keyboard poll saves.
std::chrono::milliseconds CoarseClock() {
#ifdef CLOCK_MONOTONIC_COARSE
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0) {
    return std::chrono::seconds(now.tv_sec) +
           std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::nanoseconds(now.tv_nsec));
  }
#endif
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

// Reads the answer to a menu into textInput, ends its line and returns the
// first character; the end of console input gives the terminator.
char ReadChoice(char* textInput) {
  ReadConsoleLine(textInput, lenTextInput);
  std::cout << std::endl;
  return textInput[0];
}

// The last line of a menu, left open for the answer.
void PrintExitChoice(const char* taskName) {
  std::cout << "      any other character to exit task";
  if (taskName[0] != '\0') std::cout << ' ' << taskName;
  std::cout << ":  " << std::flush;
}

void PrintRecalculationMenu(const char* taskName) {
  std::cout << "Enter 1 to recalculate to 100% IGNORING water and CO2"
            << std::endl
            << "             (THE SUBCOMMISSION'S RECOMMENDED OPTION)"
            << std::endl
            << "      2 to recalculate to 100% WITH water and CO2" << std::endl
            << "      3 DO NOT recalculate the analysis" << std::endl;
  PrintExitChoice(taskName);
}

void PrintCO2Menu(const char* taskName) {
  std::cout << "Enter 1 to calculate CO2 as Na2CO3" << std::endl
            << "      2 to calculate CO2 as CaCO3, MgCO3 and FeCO3" << std::endl
            << "      3 to put CO2 in others  " << std::endl;
  PrintExitChoice(taskName);
}

void PrintEntryInstructions() {
  std::cout << std::endl
            << "For each oxide displayed enter:" << std::endl
            << "    a NEW VALUE or" << std::endl
            << "    RETURN to leave current value unchanged or " << std::endl
            << "    any non-numeric character if finished" << std::endl
            << std::endl;
}

// What an answer in the oxide entry asks for.
enum EOxideAnswer {
  kNextOxide,      // the field is kept or set: go on
  kEntryFinished,  // a single non-digit: this field and the rest become 0
  kConsoleEnded,   // nobody is left to answer: the rest stay as they are
};

// Shows one field with its value and asks until the answer keeps it, sets
// it or ends the entry.  The answer is read into textInput.
EOxideAnswer AskForOxide(const char* label, double& value, char* textInput) {
  for (;;) {
    std::cout << label << " = ";
    WriteFixed2(std::cout, value);
    std::cout << ":  " << std::flush;
    if (!ReadConsoleLine(textInput, lenTextInput)) {
      // No answer will ever come; the open prompt line is ended here.
      std::cout << std::endl;
      return kConsoleEnded;
    }
    if (textInput[0] == '\0') return kNextOxide;
    if (textInput[1] == '\0' && !IsDigit(textInput[0])) return kEntryFinished;
    if (ReadPositiveNumber(textInput, value)) return kNextOxide;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Console.

bool ReadConsoleLine(char* buf, int size) {
  std::string line;
  const bool answered = static_cast<bool>(std::getline(std::cin, line));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::size_t kept =
      std::min(line.size(), static_cast<std::size_t>(size - 1));
  line.copy(buf, kept);
  buf[kept] = '\0';
  return answered;
}

bool ConsoleInputEnded() {
  if (!std::cin.good()) return true;
  // Nothing ready means that more can still come: a terminal or an open
  // pipe.  Only input that is ready can be peeked at without waiting.
  pollfd console = {STDIN_FILENO, POLLIN, 0};
  if (poll(&console, 1, 0) <= 0) return false;
  if (std::cin.rdbuf()->in_avail() > 0) return false;
  return std::cin.peek() == std::char_traits<char>::eof();
}

bool UserAbort() {
  static std::chrono::milliseconds nextPoll{0};
  const std::chrono::milliseconds now = CoarseClock();
  if (now < nextPoll) return false;
  nextPoll = now + kKeyboardPollInterval;
  if (isatty(STDIN_FILENO) == 0) return false;
  termios found;
  if (tcgetattr(STDIN_FILENO, &found) != 0) return false;
  // Without line editing a single key is ready at once, and without echo it
  // leaves no trace on the screen.
  termios keyMode = found;
  keyMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keyMode.c_cc[VMIN] = 1;
  keyMode.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &keyMode) != 0) return false;
  pollfd keyboard = {STDIN_FILENO, POLLIN, 0};
  bool pressed = poll(&keyboard, 1, 0) > 0 && (keyboard.revents & POLLIN);
  if (pressed) {
    char key;
    pressed = read(STDIN_FILENO, &key, 1) == 1;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &found);
  return pressed;
}

// ---------------------------------------------------------------------------
// Free report functions.

bool IsPositiveNumber(const char* inStr) {
  if (inStr[0] == '\0') return false;
  int points = 0;
  for (const char* c = inStr; *c != '\0'; ++c) {
    if (*c == '.') {
      if (++points > 1) return false;
    } else if (!IsDigit(*c)) {
      return false;
    }
  }
  return true;
}

namespace {

// Where the reports go; see SetReportStream and SetThreadReportStream.
std::ostream* reportStream = &std::cout;
thread_local std::ostream* threadReportStream = nullptr;

}  // namespace

std::ostream& ReportStream() {
  return threadReportStream != nullptr ? *threadReportStream : *reportStream;
}

void SetReportStream(std::ostream& out) { reportStream = &out; }

void SetThreadReportStream(std::ostream* out) { threadReportStream = out; }

void Warning(const char* mess1, const char* mess2, const char* mess3,
             const char* mess4) {
  ReportStream() << bellChar << sixAst << warnMess << mess1 << mess2 << mess3;
  if (mess4[0] != '\0') {
    ReportStream() << std::endl << sixAst << warnSpaces << mess4;
  }
  ReportStream() << std::endl << std::endl;
}

// ---------------------------------------------------------------------------
// The input file.

AnalysisFile::AnalysisFile() : buffer_(nullptr) {}

AnalysisFile::~AnalysisFile() {
  Close();
  delete[] buffer_;
}

bool AnalysisFile::Open(const char* name) {
  Close();
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return false;
  // A directory opens for reading but yields no bytes.
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode)) {
    std::fclose(file);
    return false;
  }
  // The file is read in blocks into buffer_; a second buffer in the
  // library would only copy each block once more.
  std::setvbuf(file, nullptr, _IONBF, 0);
  if (buffer_ == nullptr) buffer_ = new char[kBufferSize];
  file_ = file;
  return true;
}

void AnalysisFile::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  next_ = nullptr;
  end_ = nullptr;
  replay_.clear();
  replaying_ = false;
  resumeNext_ = nullptr;
  resumeEnd_ = nullptr;
  readFailed_ = false;
}

void AnalysisFile::GiveBack(const std::string& bytes) {
  // What is still unread of earlier given-back bytes follows the new ones.
  std::string replay = bytes;
  if (replaying_) {
    replay.append(next_, end_);
  } else {
    resumeNext_ = next_;
    resumeEnd_ = end_;
  }
  replay_ = std::move(replay);
  replaying_ = true;
  next_ = replay_.data();
  end_ = next_ + replay_.size();
}

int AnalysisFile::Refill() {
  if (replaying_) {
    // The given-back bytes are read: the block of the file goes on.
    replaying_ = false;
    next_ = resumeNext_;
    end_ = resumeEnd_;
    if (next_ < end_) return static_cast<unsigned char>(*next_++);
  }
  if (file_ == nullptr || readFailed_) return EOF;
  const std::size_t length = std::fread(buffer_, 1, kBufferSize, file_);
  next_ = buffer_;
  end_ = buffer_ + length;
  // The bytes read before an error are still served; the error then ends
  // the file.
  if (length < kBufferSize && std::ferror(file_) != 0) readFailed_ = true;
  if (length == 0) return EOF;
  return static_cast<unsigned char>(*next_++);
}

// ---------------------------------------------------------------------------
// Construction and the current analysis.

PELORAN::PELORAN() {
  inputDefined = false;
  inputRecRead = 0;
  for (int i = 0; i < numOutputFiles; ++i) {
    outputDefined[i] = false;
    outputRecWritten[i] = 0;
  }
  multiColTableInUse = -1;
  for (int k = 0; k < numOxides; ++k) {
    oxOrder[k] = -1;
    oxUsed[k] = false;
  }
  Init();
}

PELORAN::~PELORAN() {
  if (inputDefined) inputFile.Close();
  for (int i = 0; i < numOutputFiles; ++i) {
    if (outputDefined[i]) outputFile[i].close();
  }
}

void PELORAN::Init() {
  specimen.name[0] = '\0';
  TASFieldSymbol[0] = '\0';
  TASOptName[0] = '\0';
  TASRootName[0] = '\0';
  ClearValues(oxide.wt, numOxides);
  ClearValues(norm.wt, numNormValues);
}

// ---------------------------------------------------------------------------
// Opening and closing the input file.

bool PELORAN::AskForInputFile(const char* taskName) {
  for (;;) {
    std::cout
        << "Enter name of tab delimited file to be read or RETURN to exit task";
    if (taskName[0] != '\0') std::cout << ' ' << taskName;
    std::cout << ":  " << std::endl;
    ReadConsoleLine(textInput, lenTextInput);
    std::cout << std::endl;
    if (textInput[0] == '\0') return false;
    if (OpenInputFile(textInput)) return true;
  }
}

bool PELORAN::OpenInputFile(const char* fName) {
  if (std::strlen(fName) > kMaxFileNameChars) {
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
    AbortDataError(cell, kOxideValueTooLong);
  } else if (cell[0] == '\0') {
    f = 0.0;
  } else if (!ReadPositiveNumber(cell, f)) {
    AbortDataError(cell, kNotPositiveNumber);
  }
}

bool PELORAN::StringsEqual(const char* inStr1, const char* inStr2) {
  if (inStr1[0] == '\0') return false;
  auto upper = [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  };
  for (; *inStr1 != '\0' && *inStr2 != '\0'; ++inStr1, ++inStr2) {
    if (upper(*inStr1) != upper(*inStr2)) return false;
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
      if (oxUsed[n]) AbortDataError(cell, kOxideUsedTwice);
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
      (GetAnalysisTotal() < kMinDataTotal || inputFile.ReadFailed());
  if (!finished) {
    PrintProgress(inputRecRead);
    return false;
  }
  if (multiColTableInUse != -1) {
    WriteVertTable(outputFile[multiColTableInUse]);
  }
  ReportStream() << std::endl << std::endl;
  PrintRecordCounts(*this);
  ReportStream() << std::endl;
  return true;
}

// ---------------------------------------------------------------------------
// Console dialogues.

bool PELORAN::GetWaterCO2(ERecalculate& recalcMode, ECO2Usage& CO2usage,
                          const char* taskName) {
  PrintRecalculationMenu(taskName);
  switch (ReadChoice(textInput)) {
    case '1':
      recalcMode = kWaterCO2Free;
      return true;
    case '2':
      recalcMode = kWithWaterCO2;
      break;
    case '3':
      recalcMode = kDontRecalculate;
      return true;
    default:
      return false;
  }
  // Water and CO2 stay in the analysis, so the norm must know where CO2
  // goes.  The answers do not follow the values of ECO2Usage.
  PrintCO2Menu(taskName);
  switch (ReadChoice(textInput)) {
    case '1':
      CO2usage = kCO2AsNaCarb;
      return true;
    case '2':
      CO2usage = kCO2AsCaMgFeCarb;
      return true;
    case '3':
      CO2usage = kCO2AsOthers;
      return true;
    default:
      return false;
  }
}

void PELORAN::GetOxidesInterActively() {
  PrintEntryInstructions();
  for (double& value : norm.wt) value = 0.0;
  for (int i = 0; i < numAnalysedFields; ++i) {
    const EOxideAnswer answer =
        AskForOxide(oNames[i].name, oxide.wt[i], textInput);
    if (answer == kEntryFinished) {
      std::fill(oxide.wt + i, oxide.wt + numAnalysedFields, 0.0);
    }
    if (answer != kNextOxide) break;
  }
  validRow = true;
}

// ---------------------------------------------------------------------------
// Reports.

void PELORAN::AbortDataError(const char* inStr, const char* mess) {
  ReportStream() << std::endl
                 << std::endl
                 << std::endl
                 << sixAst << "DATA ERROR with string \"" << inStr
                 << "\" in row " << inputRow + 1 << ", column " << inputCol + 1
                 << "." << std::endl
                 << std::endl
                 << sixAst << mess;
  Abort();
}

void PELORAN::AbortProgramingError(const char* routine, const char* mess1,
                                   const char* mess2) {
  AbortProgramingError(routine, mess1);
  if (mess2[0] != '\0') {
    ReportStream() << std::endl << std::endl << sixAst << mess2;
  }
  Abort();
}

void PELORAN::AbortProgramingError(const char* routine, const char* mess1,
                                   int n, const char* mess2) {
  AbortProgramingError(routine, mess1);
  ReportStream() << n << mess2;
  Abort();
}

void PELORAN::AbortProgramingError(const char* routine, const char* mess) {
  ReportStream() << std::endl
                 << std::endl
                 << std::endl
                 << sixAst << "PROGRAMING ERROR in call to \"" << routine
                 << "\"." << std::endl
                 << std::endl
                 << sixAst << mess << std::flush;
}

void PELORAN::UnexpectedWriteError(const char* routine, const char* analName) {
  ReportStream() << std::endl
                 << bellChar << sixAst << "UNEXPECTED WRITE ERROR in routine \""
                 << routine << "\" - with analysis:" << std::endl
                 << warnSpaces << analName << std::endl;
}

void PELORAN::Abort() {
  ReportStream() << std::endl
                 << std::endl
                 << sixAst << "Execution aborted." << std::endl;
  // The program ends without unwinding, so the table files get what they
  // hold in their buffers here: every analysis already written.
  for (int i = 0; i < numOutputFiles; ++i) {
    if (outputDefined[i]) outputFile[i].flush();
  }
  std::exit(1);
}
